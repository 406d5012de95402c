#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vantor_test
{

/** A product row as the product list gives it ("name" is the id), with its download history. */
inline juce::ValueTree productRow (const juce::String& id, const juce::String& version, const juce::String& downloaded = {},
                                   const juce::String& ignored = {})
{
    juce::ValueTree p ("DOWNLOAD");
    p.setProperty ("id", id, nullptr);
    p.setProperty ("name", id, nullptr);
    p.setProperty ("version", version, nullptr);
    p.setProperty ("windowsURL", "https://example.com/" + id + ".zip", nullptr);

    if (downloaded.isNotEmpty())
        p.setProperty ("downloadedVersion", downloaded, nullptr);

    if (ignored.isNotEmpty())
        p.setProperty ("ignoredVersion", ignored, nullptr);

    return p;
}

/** The download settings file below a folder, as the download manager places it. */
inline juce::File downloadSettingsFileIn (const juce::File& folder)
{
    return folder.getChildFile ("Brackvane").getChildFile ("BrackvaneDownloads.xml");
}

} // namespace vantor_test
