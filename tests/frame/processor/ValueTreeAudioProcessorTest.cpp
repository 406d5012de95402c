/*
 * Checks that live parameters, state tree, undo history and program choice stay in step when a
 * state is restored, a program is loaded or the A/B sets are switched. Most tests edit the tree
 * through param() and read the live parameter through value(), so they also cover the way from
 * tree to parameter. Tests that switch programs with setCurrentProgram() run a block first, since
 * the switch is gated on processed audio after a restore. The last two tests cover the ordering of
 * program names and the property swap on their own.
 */
#include "TestFrameProcessor.h"

#include "frame/processor/ProgramTreeNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace brackvane::plugins;
using frame_test::TestFrameProcessor;

namespace
{

// Takes the route a host takes, which also brings the tree up to date with the parameters before
// it is written.
juce::MemoryBlock stateOf (TestFrameProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (TestFrameProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Sixteen silent samples are enough to make hasProcessedSinceRestore() true, which is half of the
// condition for a program switch.
void runOneBlock (TestFrameProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

} // namespace

TEST (ValueTreeAudioProcessor, StateRoundTripAcceptsOnlyTheSameIdentifierAndType)
{
    TestFrameProcessor source;
    // The value is far from gain's default of 0, so one comparison tells an accepted state (-12.5)
    // from a refused one (0).
    source.param ("gain").setProperty (ids::value, -12.5, nullptr);
    const auto chunk = stateOf (source);

    juce::MemoryBlock wrongType;
    {
        // The stream may keep the block larger than its content until it is destroyed, so the
        // inner scope must end before the block is used.
        juce::MemoryOutputStream out (wrongType, false);
        auto tree = source.getState().createCopy();
        juce::ValueTree other ("OTHER");
        // Properties and children are the same as in the good state, including the plugin
        // identifier, so only the root's type can be the reason for a refusal.
        other.copyPropertiesAndChildrenFrom (tree, nullptr);
        other.writeToStream (out);
    }
    const char garbage[] = "not a value tree at all";
    juce::MemoryBlock garbageBlock (garbage, sizeof (garbage));

    struct Case { const char* name; juce::String identifier; const juce::MemoryBlock* chunk; float expectedGain; };
    const Case cases[] = {
        { "same identifier", "BKCFrameTest", &chunk, -12.5f },
        { "other identifier", "BKCOtherTest", &chunk, 0.0f },
        { "other tree type", "BKCFrameTest", &wrongType, 0.0f },
        { "not a tree", "BKCFrameTest", &garbageBlock, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestFrameProcessor target (c.identifier);
        // Without this block the flag would be false from the start, and the last check of the
        // loop would pass even if the restore did not reset it.
        runOneBlock (target);
        ASSERT_TRUE (target.hasProcessedSinceRestore());
        restore (target, *c.chunk);
        EXPECT_FLOAT_EQ (target.value ("gain"), c.expectedGain);
        // A refused state must not leave its identifier behind: the target made as BKCOtherTest
        // still carries that one.
        EXPECT_EQ (target.getState().getProperty (ids::pluginID).toString(), c.identifier);
        // Accepted or not, the restore arms the program gate.
        EXPECT_FALSE (target.hasProcessedSinceRestore());
    }
}

TEST (ValueTreeAudioProcessor, RestoredValuesThatAreNotFiniteOrOutOfRangeAreIgnoredOrClamped)
{
    TestFrameProcessor source;
    // Each node is damaged in a different way: gain is not a number, freq is finite but far above
    // its range, pct is infinite with a finite second value below its range, and shape is valid as
    // a control.
    source.param ("gain").setProperty (ids::value, std::numeric_limits<double>::quiet_NaN(), nullptr);
    source.param ("freq").setProperty (ids::value, 1.0e9, nullptr);
    source.param ("pct").setProperty (ids::value, -std::numeric_limits<double>::infinity(), nullptr);
    source.param ("pct").setProperty (ids::altValue, -50.0, nullptr);
    source.param ("shape").setProperty (ids::value, 0.75, nullptr);

    // The damaged tree as it stands: the state call would write the parameters' own values.
    juce::MemoryBlock chunk;
    {
        juce::MemoryOutputStream out (chunk, false);
        source.getState().writeToStream (out);
    }

    TestFrameProcessor target;
    // Values other than the defaults show that a bad number is ignored and not replaced by the
    // default: gain must stay at -3, not go to 0.
    target.param ("gain").setProperty (ids::value, -3.0, nullptr);
    target.param ("pct").setProperty (ids::value, 20.0, nullptr);
    restore (target, chunk);

    EXPECT_FLOAT_EQ (target.value ("gain"), -3.0f);
    // A finite value is clamped to the nearer end of the range, so 1e9 becomes 20000, and the -50
    // in pct's altValue below becomes 0.
    EXPECT_FLOAT_EQ (target.value ("freq"), 20000.0f);
    EXPECT_FLOAT_EQ (target.value ("pct"), 20.0f);
    EXPECT_DOUBLE_EQ ((double) target.param ("pct").getProperty (ids::altValue), 0.0);
    EXPECT_FLOAT_EQ (target.value ("shape"), 0.75f);

    for (auto child : target.getState())
        EXPECT_TRUE (std::isfinite ((double) child.getProperty (ids::value))) << child.getProperty (ids::id).toString();
}

TEST (ValueTreeAudioProcessor, ProgramSwitchWaitsSixtySecondsAndOneBlockAfterARestore)
{
    struct Case { const char* name; juce::int64 secondsAfterRestore; bool blockProcessed; bool loads; };
    const Case cases[] = {
        { "10 s, block processed", 10, true, false },
        { "59.9 s, block processed", 59, true, false },
        { "61 s, block processed", 61, true, true },
        { "61 s, no block", 61, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestFrameProcessor processor;
        juce::int64 now = 5'000'000;
        // The clock is replaced before the restore, so that the moment of the restore is measured
        // on it too. The lambda reads now by reference, so raising now later makes time pass
        // without waiting.
        processor.setClock ([&now] { return now; });

        TestFrameProcessor source;
        // 5000 is neither freq's default (440) nor the value in "Dark" (200), so the final value
        // shows which of the two steps took effect.
        source.param ("freq").setProperty (ids::value, 5000.0, nullptr);
        restore (processor, stateOf (source));

        if (c.blockProcessed)
            runOneBlock (processor);

        // The table holds whole seconds, so the 59 case gets 900 ms on top: 59 * 1000 + 900 =
        // 59900, just short of 60000.
        now += c.secondsAfterRestore * 1000 + (c.secondsAfterRestore == 59 ? 900 : 0);
        processor.setCurrentProgram (2);

        EXPECT_FLOAT_EQ (processor.value ("freq"), c.loads ? 200.0f : 5000.0f);
        // The restored state had no program loaded, so a refused switch leaves -1, meaning no
        // current program.
        EXPECT_EQ (processor.getCurrentProgram(), c.loads ? 2 : -1);
    }
}

TEST (ValueTreeAudioProcessor, ProgramLoadSetsMentionedValuesAndDefaultsTheRest)
{
    TestFrameProcessor processor;
    runOneBlock (processor);
    // Program 1 lists neither pct nor dry. Moving both off their defaults first shows that the
    // load puts them back, to 50 and 0.5.
    processor.param ("pct").setProperty (ids::value, 10.0, nullptr);
    processor.param ("dry").setProperty (ids::value, 0.9, nullptr);

    processor.setCurrentProgram (1);

    EXPECT_FLOAT_EQ (processor.value ("gain"), 6.0f);
    EXPECT_FLOAT_EQ (processor.value ("mix"), 50.0f);
    EXPECT_FLOAT_EQ (processor.value ("wet"), 0.25f);
    EXPECT_FLOAT_EQ (processor.value ("pct"), 50.0f);
    EXPECT_FLOAT_EQ (processor.value ("dry"), 0.5f);
    EXPECT_EQ (processor.getState().getProperty (ids::currentProgram).toString(), "Bright");
    EXPECT_FALSE ((bool) processor.getState().getProperty (ids::programDirty));
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    EXPECT_EQ (processor.getProgramName (1), "Bright");
    // An index past the three programs gives an empty name.
    EXPECT_EQ (processor.getProgramName (7), "");

    // Loading the current program again is refused, so an edit survives it.
    processor.param ("gain").setProperty (ids::value, 1.0, nullptr);
    processor.setCurrentProgram (1);
    EXPECT_FLOAT_EQ (processor.value ("gain"), 1.0f);
}

TEST (ValueTreeAudioProcessor, MixLockKeepsTheMixParametersWhetherTheProgramListsThemOrNot)
{
    TestFrameProcessor processor;
    runOneBlock (processor);
    processor.getState().setProperty (ids::mixLock, true, nullptr);
    // The values differ from the defaults as well as from those in "Bright": mix is 70 against 100
    // and 50, wet 0.6 against 1 and 0.25. A value that survives can therefore only be the locked
    // one.
    processor.param ("mix").setProperty (ids::value, 70.0, nullptr);
    processor.param ("wet").setProperty (ids::value, 0.6, nullptr);
    processor.param ("dry").setProperty (ids::value, 0.9, nullptr);
    processor.param ("pct").setProperty (ids::value, 10.0, nullptr);

    processor.setCurrentProgram (1);

    EXPECT_FLOAT_EQ (processor.value ("mix"), 70.0f);   // listed by the program
    EXPECT_FLOAT_EQ (processor.value ("wet"), 0.6f);    // listed by the program
    EXPECT_FLOAT_EQ (processor.value ("dry"), 0.9f);    // not listed
    EXPECT_FLOAT_EQ (processor.value ("pct"), 50.0f);   // not listed, not locked: default
    // Shows that the program was loaded at all; otherwise the unchanged mix values would prove
    // nothing.
    EXPECT_FLOAT_EQ (processor.value ("freq"), 1000.0f);
}

TEST (ValueTreeAudioProcessor, ABSwitchStoresThenExchangesTheTwoSets)
{
    TestFrameProcessor processor;
    runOneBlock (processor);
    processor.setCurrentProgram (2);
    // An edit after the load makes the program dirty, so the switch has a name, a flag and values
    // to carry over.
    processor.param ("gain").setProperty (ids::value, -6.0, nullptr);
    ASSERT_TRUE ((bool) processor.getState().getProperty (ids::programDirty));

    // The other set is still empty at the first switch, so the current one is copied into it and
    // nothing audible changes. Gain is -6 on both sides afterwards.
    processor.setABState (1);
    EXPECT_EQ (processor.getABState(), 1);
    EXPECT_FLOAT_EQ (processor.value ("gain"), -6.0f);
    EXPECT_DOUBLE_EQ ((double) processor.param ("gain").getProperty (ids::altValue), -6.0);
    EXPECT_DOUBLE_EQ ((double) processor.param ("freq").getProperty (ids::altValue), 200.0);
    EXPECT_EQ (processor.getState().getProperty (ids::altCurrentProgram).toString(), "Dark");
    EXPECT_TRUE ((bool) processor.getState().getProperty (ids::altProgramDirty));

    // A deep copy is needed here, because a plain ValueTree would refer to the same data and be
    // equal in any case. Choosing the set that is already active must change nothing in the tree.
    const auto before = processor.getState().createCopy();
    processor.setABState (1);
    EXPECT_TRUE (processor.getState().isEquivalentTo (before));

    // Now the sets differ, with 3 in the active one and -6 in the stored one, so switching back
    // has to exchange them.
    processor.param ("gain").setProperty (ids::value, 3.0, nullptr);
    processor.setABState (0);
    EXPECT_EQ (processor.getABState(), 0);
    EXPECT_FLOAT_EQ (processor.value ("gain"), -6.0f);
    EXPECT_DOUBLE_EQ ((double) processor.param ("gain").getProperty (ids::altValue), 3.0);
    EXPECT_EQ (processor.getState().getProperty (ids::currentProgram).toString(), "Dark");
}

// The parameter state writes a host change into the tree only on its timer, which no test runs:
// whatever reads the tree right after the change must still see it.
TEST (ValueTreeAudioProcessor, AStateAProgramLoadAndAnABSwitchRightAfterAHostChangeSeeIt)
{
    const auto hostSets = [] (TestFrameProcessor& processor, const char* id, float value) {
        auto* parameter = processor.getParameterState().getParameter (id);
        // The host side works with 0 to 1: for gain, -6 becomes (-6 + 60) / 72 = 0.75. The tree
        // still holds the old value after this call.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        ASSERT_FLOAT_EQ (processor.value (id), value);
    };

    {
        SCOPED_TRACE ("state");
        TestFrameProcessor source, target;
        hostSets (source, "gain", -6.0f);
        restore (target, stateOf (source));
        EXPECT_FLOAT_EQ (target.value ("gain"), -6.0f);
    }
    {
        // The program's value equals the one the tree held before the change.
        SCOPED_TRACE ("program load");
        TestFrameProcessor processor;
        processor.applyProgram (1);
        hostSets (processor, "gain", -6.0f);
        // Called directly, since setCurrentProgram() refuses the program that is already current.
        // The tree still holds 6, and writing an equal value to a ValueTree notifies nobody, so
        // without first taking over the host's -6 the parameter would stay there.
        processor.applyProgram (1);
        EXPECT_FLOAT_EQ (processor.value ("gain"), 6.0f);
        EXPECT_FALSE ((bool) processor.getState().getProperty (ids::programDirty));
    }
    {
        SCOPED_TRACE ("A/B switch");
        TestFrameProcessor processor;
        hostSets (processor, "gain", -6.0f);
        processor.setABState (1);
        processor.param ("gain").setProperty (ids::value, 3.0, nullptr);
        // If the first switch had stored the tree's outdated 0 and not the host's -6, that 0 would
        // come back here.
        processor.setABState (0);
        EXPECT_FLOAT_EQ (processor.value ("gain"), -6.0f);
    }
}

TEST (ValueTreeAudioProcessor, AnEditMarksTheProgramDirtyAndADragIsOneUndoTransaction)
{
    TestFrameProcessor processor;
    auto& undo = processor.getUndoManager();
    // The modifiers are a static shared by the whole process, so they are put back before the
    // checks that could leave the test early.
    const auto savedModifiers = juce::ModifierKeys::currentModifiers;

    // Pretends that the mouse button is held down; while it is, timer ticks must not close the
    // undo transaction.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    for (int step = 1; step <= 8; ++step)   // two seconds of dragging, a tick every 250 ms
    {
        processor.param ("gain").setProperty (ids::value, -(double) step, &undo);
        EXPECT_TRUE (processor.isTimerRunning());
        // No message loop runs in the test, so the tick is made by hand.
        processor.timerCallback();
    }
    EXPECT_TRUE ((bool) processor.getState().getProperty (ids::programDirty));
    EXPECT_TRUE (processor.isTimerRunning());

    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    // The first tick after the button is released ends the transaction and stops the timer, so the
    // freq edit that follows is a separate undo step.
    processor.timerCallback();
    EXPECT_FALSE (processor.isTimerRunning());

    processor.param ("freq").setProperty (ids::value, 900.0, &undo);
    processor.timerCallback();

    juce::ModifierKeys::currentModifiers = savedModifiers;

    // The first undo takes back freq alone, from 900 to 440, and leaves gain at -8. The second
    // takes back all eight drag steps at once, and the dirty flag with them.
    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (processor.value ("freq"), 440.0f);
    EXPECT_FLOAT_EQ (processor.value ("gain"), -8.0f);
    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (processor.value ("gain"), 0.0f);
    EXPECT_FALSE ((bool) processor.getState().getProperty (ids::programDirty));
}

TEST (ValueTreeAudioProcessor, DescribesItselfFromItsPluginInfo)
{
    TestFrameProcessor processor;
    juce::PluginDescription description;
    // Both fields start with values that must be overwritten, so the checks for 0 and false below
    // cannot pass by default.
    description.uniqueId = 77;
    description.hasSharedContainer = true;
    processor.fillInPluginDescription (description);

    EXPECT_EQ (description.name, "Frame Test");
    EXPECT_EQ (description.descriptiveName, "A frame test effect");
    EXPECT_EQ (description.manufacturerName, "Brackvane");
    EXPECT_EQ (description.version, "1.2.3");
    EXPECT_EQ (description.pluginFormatName, "BrackvaneInternal");
    EXPECT_EQ (description.category, "Effect");
    EXPECT_EQ (description.fileOrIdentifier, "BKCFrameTest");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.uniqueId, 0);
    EXPECT_FALSE (description.hasSharedContainer);
    EXPECT_EQ (processor.getName(), "Frame Test");
    EXPECT_EQ (processor.getNumPrograms(), 3);
    EXPECT_FALSE (processor.acceptsMidi());
}

TEST (ProgramTreeNode, FactoryDefaultFirstThenNaturalOrderIgnoringCase)
{
    // Only the exact spelling goes first. By natural order the digits of "000 First" would win.
    EXPECT_TRUE (compareProgramNames ("Factory Default", "000 First"));
    EXPECT_FALSE (compareProgramNames ("000 First", "Factory Default"));
    // A strict ordering never places a name before itself.
    EXPECT_FALSE (compareProgramNames ("Factory Default", "Factory Default"));
    EXPECT_TRUE (compareProgramNames ("factory default", "Factory Defaults"));   // not exact: natural order
    // Digits compare as numbers: 9 comes before 10, although the character 1 sorts before 9.
    EXPECT_TRUE (compareProgramNames ("pad 9", "Pad 10"));
    EXPECT_TRUE (compareProgramNames ("Pad 9", "pad 10"));
    EXPECT_FALSE (compareProgramNames ("Pad 10", "pad 9"));

    // The nested "Bank" has its own unsorted children, so the test shows that sorting reaches the
    // lower levels.
    ProgramTreeNode root { "root", { { "Pad 10", {} }, { "Bank", { { "b 2", {} }, { "Factory Default", {} }, { "B 1", {} } } }, { "pad 2", {} }, { "Factory Default", {} } } };
    sortProgramTree (root);

    juce::StringArray top, inner;
    for (auto& c : root.children) top.add (c.name);
    for (auto& c : root.children[1].children) inner.add (c.name);
    EXPECT_EQ (top.joinIntoString ("|"), "Factory Default|Bank|pad 2|Pad 10");
    EXPECT_EQ (inner.joinIntoString ("|"), "Factory Default|B 1|b 2");
}

TEST (ProgramTreeNode, SwapPropertiesCopiesFirstThenExchanges)
{
    juce::ValueTree tree ("T");
    juce::UndoManager undo;
    tree.setProperty ("a", 1, nullptr);

    // b does not exist yet, so it receives a copy of a, and a keeps its value.
    swapProperties (tree, "a", "b", &undo);
    EXPECT_EQ ((int) tree["a"], 1);
    EXPECT_EQ ((int) tree["b"], 1);

    // Set without the undo manager, so the undo at the end returns a to 2 and not to 1.
    tree.setProperty ("a", 2, nullptr);
    swapProperties (tree, "a", "b", &undo);
    EXPECT_EQ ((int) tree["a"], 1);
    EXPECT_EQ ((int) tree["b"], 2);

    swapProperties (juce::ValueTree(), "a", "b", &undo);   // an invalid tree is left alone
    EXPECT_TRUE (undo.undo());
    EXPECT_EQ ((int) tree["a"], 2);
}
