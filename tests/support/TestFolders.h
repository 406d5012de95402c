#pragma once

#include <juce_core/juce_core.h>

namespace vantor_test
{

/** The private root that the test binary made for this run ($VANTOR_ROOT); removed at exit. */
juce::File testRoot();

/** A new empty folder below the test root, named after the running test. */
juce::File makeTempFolder (const juce::String& hint = {});

} // namespace vantor_test
