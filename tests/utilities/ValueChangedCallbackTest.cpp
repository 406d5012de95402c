#include "utilities/ValueChangedCallback.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;

TEST (ValueChangedCallback, CallsItsFunctionWithTheValueOfTheSourceItRefersTo)
{
    juce::Value source (juce::var (1)), other (juce::var (0));
    std::vector<int> seen;
    const auto waitForCalls = [&] (size_t n) { return vantor_test::runMessageLoopUntil ([&] { return seen.size() >= n; }, 2000); };

    ValueChangedCallback callback ([&] (juce::Value& v) { seen.push_back ((int) v.getValue()); });
    callback.value.referTo (source); // pointing it elsewhere is itself a change
    EXPECT_EQ (seen, std::vector<int> { 1 });

    source = 5;
    ASSERT_TRUE (waitForCalls (2));
    EXPECT_EQ (seen, (std::vector<int> { 1, 5 }));

    callback.function = nullptr; // an empty function is simply not called
    source = 6;
    vantor_test::runMessageLoopFor (50);
    EXPECT_EQ (seen.size(), 2u);

    // Pointed at another source, it follows that one only.
    callback.function = [&] (juce::Value& v) { seen.push_back ((int) v.getValue()); };
    callback.value.referTo (other);
    seen.clear();

    source = 7;
    other = 8;
    ASSERT_TRUE (waitForCalls (1));
    vantor_test::runMessageLoopFor (50);
    EXPECT_EQ (seen, std::vector<int> { 8 });
}
