/*
 * Registers the product's instrument, sound, sample and image libraries, creates their folders on
 * disk and adds its sample file types. The helpers build each folder below a public or private
 * application-data root and pass an empty root on as an empty file. registerLibraries has to run
 * before createLibraryFolders, which looks the libraries up by name in the shared registry.
 */
#include "plugin/NamedLibraries.h"

#include "samples/SampleFileTypeRegistry.h"
#include "utilities/LibraryRegistry.h"
#include "utilities/platform/SpecialFolders.h"

namespace Morvex
{
namespace
{
// With no application-data folder the root stays empty, and childOf keeps it empty, so no path is
// built on a missing base.
juce::File productRoot (const juce::File& applicationData)
{
    if (applicationData == juce::File())
        return {};

    return applicationData.getChildFile (NamedLibraries::makerFolder).getChildFile (NamedLibraries::productFolder);
}

juce::File childOf (const juce::File& root, const char* name)
{
    return root == juce::File() ? juce::File() : root.getChildFile (name);
}
} // namespace

void NamedLibraries::registerLibraries()
{
    using brackvane_utilities::SpecialFolders;
    auto& registry = brackvane_utilities::getLibraryRegistry();
    const auto publicRoot = productRoot (SpecialFolders::commonApplicationData());
    const auto privateRoot = productRoot (SpecialFolders::userApplicationData());

    // A library is passed to the registry even when its folder is empty; createLibraryFolders
    // skips it later.
    registry.add ("public instruments", childOf (publicRoot, "Instruments"), "Instrument", "vantor2inst", instrumentWildcard);
    registry.add ("public sounds", childOf (publicRoot, "Sounds"), "Sound", "vantor2sound", soundWildcard);
    registry.add ("public samples", childOf (publicRoot, "Samples"), "Sample", "vantor2sample", sampleWildcard);
    registry.add ("public images", childOf (publicRoot, "Images"), "Image", "*", "*.*");
    registry.add ("private instruments", childOf (privateRoot, "Instruments"), "Instrument", "vantor2inst", instrumentWildcard);
    registry.add ("private sounds", childOf (privateRoot, "Sounds"), "Sound", "vantor2sound", soundWildcard);
    registry.add ("private samples", childOf (privateRoot, "Samples"), "Sample", "vantor2sample", sampleWildcard);
    registry.add ("private images", childOf (privateRoot, "Images"), "Image", "*", "*.*");
}

void NamedLibraries::createLibraryFolders()
{
    auto& registry = brackvane_utilities::getLibraryRegistry();

    // The folder comes from the registry rather than from productRoot, so the one registered under
    // the name is the one created. A name that is not registered is skipped.
    for (const auto* name : { "public instruments", "public images", "public samples", "private instruments",
                              "private sounds", "private samples" })
        if (const auto info = registry.find (name); info.has_value() && info->folder != juce::File())
            info->folder.createDirectory();
}

void NamedLibraries::registerProductSampleFormats()
{
    auto& registry = SampleFileTypeRegistry::getInstance();
    registry.registerType ("Vantor 2 Sample", "vantor2_bin", "vantor2sample", "*.vantor2sample", true);
    registry.registerType ("Vantor Sample", "scramble_bin", "corvantsample", "*.corvantsample;*.vantorsample", false);
}

} // namespace Morvex
