/*
 * Renames a file within its own folder, so "a.xml" becomes "a.xml.damaged" and the old name is
 * free again.
 */
#include "DamagedFile.h"

namespace brackvane_utilities
{

juce::File setAsideDamagedFile (const juce::File& file)
{
    const auto aside = file.getSiblingFile (file.getFileName() + ".damaged").getNonexistentSibling (false);
    return file.moveFileTo (aside) ? aside : juce::File();
}

} // namespace brackvane_utilities
