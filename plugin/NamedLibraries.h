#pragma once

#include <juce_core/juce_core.h>

namespace Morvex
{

/** The eight named libraries of the product: public (machine-wide) and private (per user)
    folders for instruments, sounds, samples and images, below "Brackvane/Vantor" in the
    application-data folders. Process-wide: the first instance defines them. */
struct NamedLibraries
{
    static constexpr const char* makerFolder = "Brackvane";
    static constexpr const char* productFolder = "Vantor";

    static constexpr const char* instrumentWildcard = "*.vantor2inst;*.vantorinstrument;*.tzrninst;*.corvantinstrument";
    static constexpr const char* soundWildcard = "*.vantor2sound;*.vantorsound;*.tzrnsound;*.corvantsound";
    static constexpr const char* sampleWildcard
        = "*.vantor2sample;*.corvantsample;*.tzrnsample;*.wav;*.aiff;*.aif;*.exs;*.sf2";

    /** Adds the eight libraries, each only when its name is not registered yet. */
    static void registerLibraries();

    /** Creates the current folders of the public instruments, images and samples and of the
        private instruments, sounds and samples libraries; failures are skipped. */
    static void createLibraryFolders();

    /** The product's two sample container formats ("Vantor 2 Sample" the default). */
    static void registerProductSampleFormats();
};

} // namespace Morvex
