/*
 * Checks a caller that keeps functions under integer ids and runs the triggered ones later, from
 * the message loop. The tests register counting lambdas, trigger ids and then pump the loop, as a
 * count can only move while the loop runs. Between trigger and run they merge, replace or delete,
 * to pin what happens to a call still pending.
 */
#include "utilities/AsyncFunctionCaller.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace brackvane_utilities;

TEST (AsyncFunctionCaller, CallsBeforeTheUpdateMergeIntoOneRun)
{
    AsyncFunctionCaller caller;
    int runsA = 0, runsB = 0;
    caller.addFunction (1, [&] { ++runsA; });
    caller.addFunction (2, [&] { ++runsB; });

    caller.callFunction (1);
    caller.callFunction (1);
    // Joined before the loop runs, so this trigger is pending together with the two above and has
    // to merge with them.
    std::thread other ([&] { caller.callFunction (1); });
    other.join();
    caller.callFunction (99); // never added

    vantor_test::runMessageLoopFor (50);
    EXPECT_EQ (runsA, 1);
    EXPECT_EQ (runsB, 0);

    caller.callFunction (1);
    caller.callFunction (2);
    vantor_test::runMessageLoopFor (50);
    EXPECT_EQ (runsA, 2);
    EXPECT_EQ (runsB, 1);
}

TEST (AsyncFunctionCaller, ReplacedFunctionIsNotPendingAndTheNewOneRuns)
{
    AsyncFunctionCaller caller;
    int oldRuns = 0, newRuns = 0;
    caller.addFunction (7, [&] { ++oldRuns; });
    caller.callFunction (7);
    caller.addFunction (7, [&] { ++newRuns; });

    vantor_test::runMessageLoopFor (50);
    EXPECT_EQ (oldRuns + newRuns, 0);

    caller.callFunction (7);
    vantor_test::runMessageLoopFor (50);
    EXPECT_EQ (oldRuns, 0);
    EXPECT_EQ (newRuns, 1);
}

TEST (AsyncFunctionCaller, FunctionMayTriggerItselfAgain)
{
    AsyncFunctionCaller caller;
    int runs = 0;
    caller.addFunction (3, [&] { if (++runs < 3) caller.callFunction (3); });

    caller.callFunction (3);
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return runs == 3; }));
}

TEST (AsyncFunctionCaller, NothingRunsAfterTheCallerIsDeleted)
{
    // Outlives the caller, so a run that came too late would still be counted and fail the test.
    int runs = 0;
    {
        AsyncFunctionCaller caller;
        caller.addFunction (1, [&] { ++runs; });
        caller.callFunction (1);
    }

    vantor_test::runMessageLoopFor (50);
    EXPECT_EQ (runs, 0);
}
