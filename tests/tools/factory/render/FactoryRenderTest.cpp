// Plays every factory instrument through the product synthesizer: each must sound (finite, audible,
// not clipping) at the pitch of the key it is played with.

#include "tools/factory/FactoryLibrary.h"

#include "tests/product/ProductTestKit.h"
#include "utilities/LibraryRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

using namespace product_test;

namespace
{
const juce::File factoryFolder { VANTOR_FACTORY_FOLDER };

struct RenderCase
{
    const char* file;
    double note;          // the pitch heard when C4 is held, 0 for unpitched patches
    double partial = 0.0; // a partial (times the pitch's frequency) that must be heard, 0 for none
};

const double fmSideband = 1.0 + std::pow (2.0, 22.0 / 12.0); // carrier plus a modulator 22 semitones up

const RenderCase renderCases[] = {
    { "Default", 60 },        { "Saw Lead", 60 },        { "Pulse Bass", 48 },     { "Sine FM Bell", 60, fmSideband },
    { "Super Wave Pad", 60 }, { "Noise Wind", 0 },       { "Granular Cloud", 0 },  { "Sample Pluck", 60 },
    { "Filter Sweep", 60 },   { "Band Pass Vowel", 60 }, { "Ladder Bass", 48 },    { "Tube Drive", 60 },
    { "Effects Showcase", 60 }, { "Compressed Keys", 60 }, { "Arp Sequence", 0 },  { "MPE Expressive", 60 },
};

struct Render
{
    std::vector<float> held, released;
};

Render play (const juce::String& name)
{
    ProductRig rig;
    juce::FileInputStream in (factoryFolder.getChildFile ("Instruments").getChildFile (name + ".vantor2inst"));
    EXPECT_TRUE (in.openedOk() && rig.document->readFromStream (in)) << name;
    rig.load();

    rig.noteOn (60, 0.8f);
    Render r;
    r.held = rig.capture ((int) rate / blockSize);   // one second held
    rig.noteOff (60);
    r.released = rig.capture ((int) rate / blockSize / 2);
    return r;
}

double peakOf (const std::vector<float>& x)
{
    double peak = 0.0;
    for (auto v : x)
        peak = std::max (peak, (double) std::abs (v));
    return peak;
}

bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}
} // namespace

TEST (FactoryRender, EveryInstrumentSoundsAtItsPitchWithoutClipping)
{
    brackvane_utilities::getLibraryRegistry().add ("public samples", factoryFolder.getChildFile ("Samples"), "Sample",
                                                   "wav", "*.wav");

    for (const auto& c : renderCases)
    {
        const auto r = play (c.file);
        ASSERT_TRUE (allFinite (r.held) && allFinite (r.released)) << c.file;

        const auto peak = std::max (peakOf (r.held), peakOf (r.released));
        const auto level = rms (r.held, r.held.size() / 5);
        EXPECT_GT (level, 0.01) << c.file;   // clearly audible
        EXPECT_LT (peak, 1.0) << c.file;     // never at full scale

        std::cout << "  " << c.file << ": peak " << juce::Decibels::gainToDecibels (peak) << " dB, rms "
                  << juce::Decibels::gainToDecibels (level) << " dB";

        if (c.note > 0.0)
        {
            // The fundamental stands well above a frequency a quarter tone away.
            const auto f0 = frequencyOfNote (c.note);
            const auto atPitch = magnitudeAt (r.held, f0, r.held.size() / 5);
            const auto offPitch = magnitudeAt (r.held, f0 * std::pow (2.0, 0.5 / 12.0), r.held.size() / 5);
            EXPECT_GT (atPitch, 4.0 * offPitch) << c.file;
            std::cout << ", " << f0 << " Hz " << juce::Decibels::gainToDecibels (atPitch / offPitch) << " dB over a quarter tone";

            if (c.partial > 0.0)
            {
                EXPECT_GT (magnitudeAt (r.held, f0 * c.partial, r.held.size() / 5), 0.01 * atPitch) << c.file;
            }
        }

        std::cout << "\n";
    }
}
