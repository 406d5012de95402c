/*
 * Builds one processor and probes its host parameter list by index: the slots at the front, then
 * one entry mid-list and the last.
 */
#include "plugin/CorvantAudioProcessor.h"

#include <gtest/gtest.h>

using namespace Morvex;

// Built with the AAX module's definition: only the 40 Automation slots are host parameters.
TEST (AaxHostParameters, TheListHas1024EntriesOfWhichTheAutomationSlotsAreAutomatable)
{
    CorvantAudioProcessor processor ({ "Vantor 2", true, false });
    const auto& parameters = processor.getParameters();
    // Stops the test on a wrong size, so the indexes below, up to 1023, stay in range.
    ASSERT_EQ (parameters.size(), 1024);

    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE (parameters[i]->isAutomatable()) << i;

    EXPECT_EQ (parameters[37]->getName (100), "Master Volume");
    EXPECT_FALSE (parameters[500]->isAutomatable());
    EXPECT_TRUE (parameters[500]->getName (100).isEmpty());
    // A nameless entry still carries its index as its ID; getParameterID needs the cast because
    // the base parameter class lacks it.
    EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[500])->getParameterID(), "500");
    EXPECT_FALSE (parameters[1023]->isAutomatable());
}
