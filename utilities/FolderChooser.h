#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brackvane_utilities
{

/** A chooser titled "Select Folder" with the file pattern "*", starting at `start`; the caller
    owns it and launches it (asynchronously: modal loops are off). */
std::unique_ptr<juce::FileChooser> createFolderChooser (const juce::File& start,
                                                         bool useNativeDialog,
                                                         bool treatFilePackagesAsFolders,
                                                         juce::Component* parent);

} // namespace brackvane_utilities
