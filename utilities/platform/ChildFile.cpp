#include "ChildFile.h"

namespace brackvane_utilities
{

juce::File childFile (const juce::File& folder, const juce::String& relativePath)
{
    auto path = folder.getFullPathName();

    if (! path.startsWithChar ('/') || relativePath.startsWithChar ('/'))
        return {};

    for (const auto& name : juce::StringArray::fromTokens (relativePath, "/", ""))
    {
        if (name == "..")
            return {};

        if (name.isNotEmpty() && name != ".")
            path = juce::File::addTrailingSeparator (path) + name;
    }

    // Taken as it stands, as a folder listing makes its files: nothing in it is read as a home folder.
    return juce::File::createFileWithoutCheckingPath (path);
}

} // namespace brackvane_utilities
