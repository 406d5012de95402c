#pragma once

// The factory instruments of Resources/Factory, with their samples installed where the
// instruments find them.

#include "ControllerTestKit.h"

#include <gtest/gtest.h>

namespace factory_test
{
inline const juce::File& factoryFolder()
{
    static const juce::File folder { VANTOR_FACTORY_FOLDER };
    return folder;
}

inline juce::Array<juce::File> factoryInstruments()
{
    auto files = factoryFolder().getChildFile ("Instruments").findChildFiles (juce::File::findFiles, false, "*.vantor2inst");
    files.sort();
    return files;
}

/** The factory samples in this run's public samples library. */
inline void installFactorySamples()
{
    {
        auto probe = plugin_test::makeProcessor(); // registers the libraries
    }
    const auto samples = controller_test::library ("public samples");
    ASSERT_NE (samples, juce::File());
    ASSERT_TRUE (factoryFolder().getChildFile ("Samples").copyDirectoryTo (samples));
}
} // namespace factory_test
