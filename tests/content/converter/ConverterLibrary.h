/*
 * Constructing a ConverterLibrary registers the libraries, creates their folders and registers the
 * sample file type; after that, tests find folders by library name, put samples and instruments
 * into them and load instruments back. Instruments go to disk and return through the document
 * class, so a test checks what a run left in the file and not a state held in memory. The library
 * registry belongs to the object, while the sample file types and the parameter manager are
 * reached through getInstance.
 */
#pragma once

// A temporary library tree for the converter tests: the eight named libraries in a registry of
// their own, instruments written by the product's document writer and WAV samples.

#include "content/converter/CorvantFactoryContentConverter.h"
#include "model/CorvantParameterManager.h"
#include "model/VantorInstrumentDocument.h"
#include "model/catalogue/CatalogueRows.h"
#include "samples/SampleFileTypeRegistry.h"
#include "tests/samples/AudioFileFixtures.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace converter_test
{

namespace Rows = Morvex::CatalogueRows;

// First argument of getGlobalParameterID for the instrument's own rows. The id it gives with 0 and
// 0 is the base to which a row number is added.
constexpr int instrumentPart = 3;

/** Reads a whole text file as bytes decoded from UTF-8 (line ends kept). */
inline juce::String readBytes (const juce::File& file)
{
    // The load result is not checked: a file that cannot be read gives an empty string, which a
    // comparison with the expected text then exposes.
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return juce::String::fromUTF8 ((const char*) block.getData(), (int) block.getSize());
}

// Must outlive a converter that was given its registry.
struct ConverterLibrary
{
    juce::File root = vantor_test::makeTempFolder ("converter");
    brackvane_utilities::LibraryRegistry registry;

    ConverterLibrary()
    {
        const char* instruments = "*.vantor2inst";
        const char* samples = "*.vantor2sample;*.corvantsample;*.wav;*.aiff;*.aif;*.exs;*.sf2";

        // The loop variable is a juce::String so that the library names can be joined with +. They
        // come out as "public samples" or "private images", the same names that sample paths carry
        // in square brackets.
        for (const juce::String access : { "public", "private" })
        {
            const auto base = root.getChildFile (access == "public" ? "Public" : "Private");
            registry.add (access + " instruments", base.getChildFile ("Instruments"), "Instrument", "vantor2inst", instruments);
            registry.add (access + " sounds", base.getChildFile ("Sounds"), "Sound", "vantor2sound", "*.vantor2sound");
            registry.add (access + " samples", base.getChildFile ("Samples"), "Sample", "vantor2sample", samples);
            registry.add (access + " images", base.getChildFile ("Images"), "Image", "*", "*.*");
        }

        for (const auto& [name, info] : registry.getLibraries())
            info.folder.createDirectory();

        Morvex::SampleFileTypeRegistry::getInstance().registerType ("Vantor 2 Sample", "vantor2_bin", "vantor2sample",
                                                                     "*.vantor2sample", true);
    }

    // The name must be one registered above, because the result of find is used without a test.
    juce::File folder (const juce::String& library) const { return registry.find (library)->folder; }

    /** A short WAV at the path inside the library. */
    juce::File addSample (const juce::String& library, const juce::String& path) const
    {
        const auto file = folder (library).getChildFile (path);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (sample_test::writeWav (file, 1, 64));
        return file;
    }

    static std::unique_ptr<Morvex::VantorInstrumentDocument> newInstrument()
    {
        return std::make_unique<Morvex::VantorInstrumentDocument> (Morvex::CorvantParameterManager::getInstance());
    }

    /** A factory-ready instrument: metadata complete, 40 voices, symmetric pitch bends, sound
        format 20, no sample paths; `edit` changes it before it is written. */
    juce::File addInstrument (const juce::File& file,
                              const std::function<void (Morvex::VantorInstrumentDocument&, Morvex::BaseDocument&)>& edit = {}) const
    {
        auto instrument = newInstrument();
        const auto base = instrument->getGlobalParameterID (instrumentPart, 0, 0);
        instrument->setRealValue (base + 0, 20.0f);
        instrument->setRealValue (base + Rows::instrumentVoiceCount, 40.0f);

        for (const auto& [row, text] : { std::pair { Rows::instrumentCategory, "Pad" }, std::pair { Rows::instrumentStyle, "Modern" },
                                         std::pair { Rows::instrumentCharacter, "Warm" }, std::pair { Rows::instrumentPack, "Pack" },
                                         std::pair { Rows::instrumentAuthor, "Someone" } })
            instrument->setStringValue (base + row, text);

        // Rows of the sound are used as they are, without the base id that the instrument's rows
        // need.
        auto* sound = instrument->getChild (5, 0);
        sound->setRealValue (Rows::soundVersion, 20.0f);
        sound->setRealValue (Rows::soundPitchBendUp, 2.0f);
        // Down is the negative of up, which the converter accepts as symmetric.
        sound->setRealValue (Rows::soundPitchBendDown, -2.0f);

        // Runs after the defaults, so its values win. The test is needed because calling an empty
        // std::function throws.
        if (edit)
            edit (*instrument, *sound);

        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (instrument->writeToFile (file).wasOk());
        return file;
    }

    /** An instrument in the public instruments library whose first oscillator plays the sample path. */
    juce::File addInstrumentPlaying (const juce::String& name, const juce::String& samplePath) const
    {
        return addInstrument (folder ("public instruments").getChildFile (name + ".vantor2inst"),
                              [&] (auto&, Morvex::BaseDocument& sound)
                              {
                                  sound.setRealValue (Rows::soundOsc1Type, 0.0f); // Sample
                                  sound.setStringValue (Rows::soundOsc1SamplePath, samplePath);
                              });
    }

    /** The instrument file read back. */
    static std::unique_ptr<Morvex::VantorInstrumentDocument> load (const juce::File& file)
    {
        // A failed load fails the test but still returns the fresh instrument, so callers can use
        // the result without a null check.
        auto instrument = newInstrument();
        juce::FileInputStream stream (file);
        EXPECT_TRUE (stream.openedOk() && instrument->readFromStream (stream));
        return instrument;
    }
};

} // namespace converter_test
