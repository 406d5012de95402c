/*
 * Builds a chooser with a fixed title and a match-all filter; no dialog appears until the caller
 * launches it, and the caller must keep it alive while an asynchronous dialog is open.
 */
#include "FolderChooser.h"

namespace brackvane_utilities
{

std::unique_ptr<juce::FileChooser> createFolderChooser (const juce::File& start,
                                                         bool useNativeDialog,
                                                         bool treatFilePackagesAsFolders,
                                                         juce::Component* parent)
{
    return std::make_unique<juce::FileChooser> ("Select Folder", start, "*", useNativeDialog, treatFilePackagesAsFolders, parent);
}

} // namespace brackvane_utilities
