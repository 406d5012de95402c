#pragma once

namespace vantor_test
{

/** Whether an X display can be opened (the suites that need one run under xvfb-run). Installs
    an X error handler that ignores protocol errors first: the virtual server answers some of
    JUCE's atom requests with BadAtom, which would otherwise end the process. Message thread. */
bool hasDisplay();

} // namespace vantor_test

/** Skips the current test with a message when there is no display. */
#define VANTOR_REQUIRE_DISPLAY()                                                             \
    if (! vantor_test::hasDisplay())                                                         \
        GTEST_SKIP() << "no X display: install xvfb (scripts/setup.sh) to run this test"
