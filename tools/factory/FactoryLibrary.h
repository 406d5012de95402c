#pragma once

#include "tools/factory/FactoryPatch.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace Morvex
{

/** The factory library: instruments and sounds built as documents through the parameter names,
    and the sample file they play, written below one folder as
        Instruments/<Name>.vantor2inst
        Sounds/<Name>.vantor2sound
        Samples/Factory/<Name>.wav
    The output depends on nothing but the code, so writing it twice gives the same bytes. */
class FactoryLibrary
{
public:
    /** One patch of the library: its name, the edits made on a new sound and, for an instrument,
        the preset metadata the browser shows (its columns and, split at commas, its tags). */
    struct Patch
    {
        const char* name;
        void (*build) (FactoryPatch&);
        const char* category = "";
        const char* style = "";
        const char* character = "";
    };

    /** Author and pack of every factory instrument. */
    static constexpr const char* author = "Brackvane";
    static constexpr const char* pack = "Factory";

    /** The instruments, "Default" first. */
    static const std::vector<Patch>& instruments();

    /** The sounds written on their own. */
    static const std::vector<Patch>& sounds();

    /** The sample file of the sample-based patches, relative to the Samples folder. */
    static constexpr const char* sampleFile = "Factory/Vantor Pluck C3.wav";

    /** The root key (MIDI note) of the sample file. */
    static constexpr int sampleRootNote = 60;

    /** Writes the whole library below root; fails on the first file that cannot be written
        or the first patch that names a row or a choice that does not exist. */
    static juce::Result writeAll (const juce::File& root);

    /** Renders the sample file: a plucked tone of decaying harmonics, 16-bit mono 44.1 kHz, its root
        key stored in the file. */
    static juce::Result writeSample (const juce::File& file);

    /** Writes one instrument: a new instrument document named after the patch, its sound built
        by the patch. */
    static juce::Result writeInstrument (const Patch& patch, const juce::File& file);

    /** Writes one sound document built by the patch. */
    static juce::Result writeSound (const Patch& patch, const juce::File& file);
};

} // namespace Morvex
