#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace juce
{
/** gtest shows string lists as their items. */
inline void PrintTo (const StringArray& list, std::ostream* os)
{
    *os << "{ \"" << list.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce

namespace vantor_test
{

/** The private root that the test binary made for this run ($VANTOR_ROOT); removed at exit. */
juce::File testRoot();

/** A new empty folder below the test root, named after the running test. */
juce::File makeTempFolder (const juce::String& hint = {});

/** Every file and folder below the folder, hidden ones too, links not followed: paths relative
    to it, sorted. For checking that nothing was made where it should not be. */
juce::StringArray pathsBelow (const juce::File& folder);

} // namespace vantor_test
