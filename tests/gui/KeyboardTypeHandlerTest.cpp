/*
 * Builds the MIDI and MPE keyboards from element attributes and checks which values are kept,
 * clamped or replaced by defaults. One test opens a real window and presses keys with made-up
 * mouse events, which travel into the controller's keyboard state or MPE instrument, then deletes
 * the keyboards while keys are held. Another paints off-screen with a counting look-and-feel set
 * on an ancestor. The fixture owns the made components, so the tests hold plain pointers that must
 * not be used after close().
 */
#include "GuiTestKit.h"
#include "support/MessageLoop.h"

#include "gui/builder/MPEKeyboard2.h"
#include "gui/builder/MidiKeyboard2.h"

#include <cstdlib>
#include <dlfcn.h>
#include <limits>

namespace
{
using namespace vantor_test;
using corvant::MidiKeyboard2;
using corvant::MPEKeyboard2;
using Orientation = juce::KeyboardComponentBase::Orientation;

// NaN compares false with every number, so a plain range check can let it through; it needs cases
// of its own.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

/** Whether windows can be opened on an X display. The virtual server answers some of the
    framework's atom requests with BadAtom, for which Xlib's default handler would end the
    process (the framework installs its own only in applications), so protocol errors are
    ignored from here on. */
bool canOpenWindows()
{
    // A static initialiser runs once, so repeated calls reuse the first answer and the error
    // handler is installed a single time.
    static const bool available = []
    {
        using ErrorHandler = int (*) (void*, void*);
        // The library is looked up at run time, so this code needs no X11 headers; the two void
        // pointers take the place of Xlib's Display and XErrorEvent pointers.
        auto* x11 = std::getenv ("DISPLAY") != nullptr ? dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL) : nullptr;
        auto* setHandler = x11 != nullptr ? reinterpret_cast<ErrorHandler (*) (ErrorHandler)> (dlsym (x11, "XSetErrorHandler")) : nullptr;

        if (setHandler == nullptr)
            return false;

        // Installed before the display query, whose requests could already raise an error.
        setHandler ([] (void*, void*) { return 0; });
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }();

    return available;
}

/** A mouse event at the centre of the key, as the keyboard receives it. */
juce::MouseEvent mouseOnKey (juce::KeyboardComponentBase& keyboard, int note)
{
    // The position is relative to the keyboard and equals the mouse-down point, so the event is a
    // press, not a drag. The key must be in view: 400 pixels at 16 each show about 25 white keys
    // from note 36, which covers 40, 45 and 48.
    const auto at = keyboard.getRectangleForKey (note).getCentre();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f,
             0.0f, 0.0f, &keyboard, &keyboard, now, at, now, 1, false };
}

/** A keyboard's geometry as the builder sets it without attributes: every note, 16-pixel keys,
    black keys 0.7 of a white key long and wide, 12-pixel scroll buttons. */
void expectDefaultGeometry (const juce::KeyboardComponentBase& k)
{
    EXPECT_EQ (k.getRangeStart(), 0);
    EXPECT_EQ (k.getRangeEnd(), 127);
    EXPECT_EQ (k.getKeyWidth(), 16.0f);
    EXPECT_EQ (k.getBlackNoteLengthProportion(), 0.7f);
    EXPECT_EQ (k.getBlackNoteWidthProportion(), 0.7f);
    EXPECT_EQ (k.getScrollButtonWidth(), 12);
}

struct KeyboardTest : ElementTest
{
    MidiKeyboard2* keyboard (Attributes attributes) { return make<MidiKeyboard2> ("keyboard", attributes); }
    MPEKeyboard2* mpeKeyboard (Attributes attributes) { return make<MPEKeyboard2> ("mpekeyboard", attributes); }

    /** Removes a made component from the test's ownership and deletes it, as closing the editor does. */
    void close (juce::Component* component) { owned.removeObject (component); }
};

TEST_F (KeyboardTest, BoundsAloneGiveTheFullRangeFromNote36WithMouseVelocityOnChannel1)
{
    auto* k = keyboard ({ { "bounds", "0, 0, 400, 60" } });
    ASSERT_NE (k, nullptr);

    expectDefaultGeometry (*k);
    EXPECT_EQ (k->getLowestVisibleKey(), 36);
    EXPECT_EQ (k->getOrientation(), Orientation::horizontalKeyboard);
    EXPECT_TRUE (k->isVelocityFromMousePosition());
    EXPECT_EQ (k->getMouseVelocity(), 1.0f);
    EXPECT_EQ (k->getMidiChannel(), 1);
    EXPECT_EQ (k->getMidiChannelsToDisplay(), 0xffff);
    // Note 60 is labelled C3, which makes the first visible key, 36, C1.
    EXPECT_EQ (k->getOctaveForMiddleC(), 3);
}

TEST_F (KeyboardTest, OrientationAndChannelMaskAreReadExactly)
{
    // The match is case-sensitive, and an unknown word falls back to horizontal.
    for (const auto& [text, expected] : { std::pair { "left", Orientation::verticalKeyboardFacingLeft },
                                          std::pair { "right", Orientation::verticalKeyboardFacingRight },
                                          std::pair { "Left", Orientation::horizontalKeyboard },
                                          std::pair { "vertical", Orientation::horizontalKeyboard } })
    {
        EXPECT_EQ (keyboard ({ { "orientation", text } })->getOrientation(), expected) << text;
        EXPECT_EQ (mpeKeyboard ({ { "orientation", text } })->getOrientation(), expected) << text;
    }

    // The text is read like a C literal: 0x for hexadecimal, a leading 0 for octal, so "010" is 8,
    // which is channel 4 alone. Surrounding spaces are ignored and a word gives 0, which displays
    // no channel.
    for (const auto& [text, mask] : { std::pair { "0xFFFF", 0xffff }, std::pair { "1", 1 }, std::pair { "010", 8 },
                                      std::pair { " 0x3 ", 3 }, std::pair { "channels", 0 } })
        EXPECT_EQ (keyboard ({ { "inChannelMask", text } })->getMidiChannelsToDisplay(), mask) << text;
}

TEST_F (KeyboardTest, OutputChannelIsClamped)
{
    // 20 becomes 16, the nearest valid channel, and not the default of 1.
    EXPECT_EQ (keyboard ({ { "outChannel", 20 } })->getMidiChannel(), 16);
    EXPECT_EQ (keyboard ({ { "outChannel", 0 } })->getMidiChannel(), 1);
    EXPECT_EQ (keyboard ({ { "outChannel", 9 } })->getMidiChannel(), 9);
}

TEST_F (KeyboardTest, AttributesThatWouldBreakTheKeyboardReadAsTheirDefaults)
{
    struct Case
    {
        const char* attribute;
        juce::var value;
    };

    // Each would divide by zero, index a key outside 0..127 or play a velocity that is no number.
    for (const auto& c : { Case { "keyWidth", 0 }, Case { "keyWidth", -3 }, Case { "keyWidth", notANumber },
                           Case { "blackKeyLength", 1.5 }, Case { "blackKeyLength", -0.1 }, Case { "blackKeyWidth", 2 },
                           Case { "blackKeyWidth", notANumber }, Case { "lowKey", -1 }, Case { "highKey", 128 },
                           Case { "scrollButtonWidth", 0 }, Case { "scrollButtonWidth", -5 }, Case { "fixVelocity", notANumber },
                           Case { "fixVelocity", infinity } })
    {
        SCOPED_TRACE (juce::String (c.attribute) + " " + c.value.toString());

        // Elements of a braced list are evaluated left to right, so the MIDI keyboard is made
        // first and the MPE one second. The velocity checks below rely on that order when they
        // take the last two entries of owned.
        for (juce::KeyboardComponentBase* k : { (juce::KeyboardComponentBase*) keyboard ({ { c.attribute, c.value } }),
                                                (juce::KeyboardComponentBase*) mpeKeyboard ({ { c.attribute, c.value } }) })
            expectDefaultGeometry (*k);

        EXPECT_EQ (dynamic_cast<MidiKeyboard2&> (*owned[owned.size() - 2]).getMouseVelocity(), 1.0f);
        EXPECT_EQ (dynamic_cast<MPEKeyboard2&> (*owned.getLast()).getStrikeVelocity(), 0.7f);
    }

    // A reversed range reads as every note; a range inside 0..127 is kept.
    auto* reversed = keyboard ({ { "lowKey", 60 }, { "highKey", 50 } });
    // The pair is dropped as a whole, not swapped into 50..60.
    EXPECT_EQ (reversed->getRangeStart(), 0);
    EXPECT_EQ (reversed->getRangeEnd(), 127);

    auto* narrow = keyboard ({ { "lowKey", 48 }, { "highKey", 72 }, { "initialLowKey", 20 }, { "keyWidth", 24.5 } });
    EXPECT_EQ (narrow->getRangeStart(), 48);
    EXPECT_EQ (narrow->getRangeEnd(), 72);
    // The initial key 20 lies below the range, so the view starts at the range's lowest key, 48.
    EXPECT_EQ (narrow->getLowestVisibleKey(), 48);
    EXPECT_EQ (narrow->getKeyWidth(), 24.5f);

    // A MIDI keyboard keeps a finite velocity as given.
    EXPECT_EQ (keyboard ({ { "fixVelocity", 1.5 }, { "mouseVelocity", false } })->getMouseVelocity(), 1.5f);
}

TEST_F (KeyboardTest, MpeVelocitiesAreClampedAndNonFiniteOnesReadAsDefaults)
{
    auto* defaults = mpeKeyboard ({});
    ASSERT_NE (defaults, nullptr);
    EXPECT_EQ (defaults->getStrikeVelocity(), 0.7f);
    EXPECT_EQ (defaults->getReleaseVelocity(), 0.5f);
    EXPECT_FALSE (defaults->isStrikeFromMouseSourcePressure());

    // Finite values move to the nearer end of 0..1, unlike on the MIDI keyboard, which keeps 1.5.
    auto* clamped = mpeKeyboard ({ { "fixVelocity", 1.5 }, { "offVelocity", -1 }, { "mouseSourcePressure", true } });
    EXPECT_EQ (clamped->getStrikeVelocity(), 1.0f);
    EXPECT_EQ (clamped->getReleaseVelocity(), 0.0f);
    EXPECT_TRUE (clamped->isStrikeFromMouseSourcePressure());

    // NaN has no nearer end, so it gives the default 0.5, not 0 or 1.
    EXPECT_EQ (mpeKeyboard ({ { "offVelocity", notANumber } })->getReleaseVelocity(), 0.5f);
}

TEST_F (KeyboardTest, MpeKeyboardNeedsTheProcessorsInstrument)
{
    controller.hasMPEInstrument = false;
    auto* handler = cache->getBuilder().getHandlerForState (juce::ValueTree ("mpekeyboard"));
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->addNewComponentFromState (element ("mpekeyboard", {}), nullptr), nullptr);
}

// Keys are found by hit-testing, which needs the keyboards in a window on a display.
TEST_F (KeyboardTest, OnDisplayKeysPlayIntoTheStatesAndAreReleasedWhenTheKeyboardsGo)
{
    if (! canOpenWindows())
        GTEST_SKIP() << "needs an X display: run under xvfb-run (package xvfb)";

    juce::Component window;
    window.setBounds (0, 0, 400, 120);
    window.addToDesktop (0);
    window.setVisible (true);

    const auto node = element ("keyboard", { { "bounds", "0, 0, 400, 60" }, { "visible", true }, { "outChannel", 3 } });
    auto* k = make<MidiKeyboard2> (node, &window);
    auto* m = make<MPEKeyboard2> ("mpekeyboard", { { "bounds", "0, 60, 400, 60" }, { "visible", true } }, &window);
    // Gives the window's messages time to be handled before keys are looked up by position.
    runMessageLoopFor (100);

    auto& state = controller.getKeyboardState();
    // The keyboard never plays on channel 2 here, so this note shows whether closing it releases
    // more than its own keys.
    state.noteOn (2, 70, 1.0f); // from the host

    k->mouseDown (mouseOnKey (*k, 40));
    ASSERT_TRUE (state.isNoteOn (3, 40));

    // Another channel releases the keys held on the old one first.
    auto changed = node.createCopy();
    // Plain ValueTree copies share their data; createCopy() is what lets this edit leave node at
    // channel 3.
    changed.setProperty ("outChannel", 4, nullptr);
    // Note 40 was started on channel 3; once the keyboard plays on 4, a release sent there would
    // leave 40 sounding on 3.
    handlerFor<corvant::ComponentTypeHandler> ("keyboard").updateComponentFromState (k, changed);
    EXPECT_FALSE (state.isNoteOn (3, 40));

    k->mouseDown (mouseOnKey (*k, 48));
    ASSERT_TRUE (state.isNoteOn (4, 48));
    // Key 48 is still down and no mouse-up follows, so the deletion itself has to release it.
    close (k);
    EXPECT_FALSE (state.isNoteOn (4, 48)) << "a key held when the editor closed";
    EXPECT_TRUE (state.isNoteOn (2, 70));

    auto& instrument = controller.mpeInstrument;
    instrument.noteOn (16, 80, juce::MPEValue::fromUnsignedFloat (0.5f)); // from the host

    m->mouseDown (mouseOnKey (*m, 45));
    ASSERT_EQ (instrument.getNumPlayingNotes(), 2);
    EXPECT_EQ (m->getNumHeldNotes(), 1);
    close (m);
    ASSERT_EQ (instrument.getNumPlayingNotes(), 1) << "a note held when the editor closed";
    EXPECT_EQ (instrument.getNote (0).initialNote, 80);
}

/** Draws the keys and buttons of both keyboards and counts what it drew. */
struct CountingLookAndFeel : juce::LookAndFeel_V4, MidiKeyboard2::LookAndFeelMethods, MPEKeyboard2::LookAndFeelMethods
{
    // The white and black counts come from the MIDI keyboard alone; the button count is shared by
    // both keyboards.
    void drawWhiteNote (juce::Graphics&, MidiKeyboard2&, int, juce::Rectangle<float>, bool, bool, juce::Colour, juce::Colour) override
    {
        ++whiteKeys;
    }

    void drawBlackNote (juce::Graphics&, MidiKeyboard2&, int, juce::Rectangle<float>, bool, bool, juce::Colour) override { ++blackKeys; }
    void drawUpDownButton (juce::Graphics&, MidiKeyboard2&, int, int, bool, bool, bool) override { ++buttons; }
    void drawUpDownButton (juce::Graphics&, MPEKeyboard2&, int, int, bool, bool, bool) override { ++buttons; }

    int whiteKeys = 0, blackKeys = 0, buttons = 0;
};

TEST_F (KeyboardTest, LookAndFeelOfAnAncestorTakesOverTheDrawing)
{
    CountingLookAndFeel look;
    juce::Component outer, inner;
    outer.addChildComponent (inner);

    auto* k = keyboard ({ { "bounds", "0, 0, 400, 60" } });
    auto* m = mpeKeyboard ({ { "bounds", "0, 0, 400, 60" } });
    inner.addChildComponent (k);
    inner.addChildComponent (m);

    const auto paint = [&]
    {
        // Each keyboard is painted directly, since outer and inner are never made visible and
        // painting outer would not reach them.
        for (auto* c : { (juce::Component*) k, (juce::Component*) m })
        {
            juce::Image image (juce::Image::ARGB, 400, 60, true);
            juce::Graphics g (image);
            c->paintEntireComponent (g, false);
        }
    };

    paint();
    EXPECT_EQ (look.whiteKeys + look.blackKeys + look.buttons, 0) << "the framework draws without such a look";

    outer.setLookAndFeel (&look);
    paint();
    EXPECT_GT (look.whiteKeys, 0);
    EXPECT_GT (look.blackKeys, 0);
    // One scroll-down button from each makes 2; scroll-up buttons may add more, hence the lower
    // bound.
    EXPECT_GE (look.buttons, 2) << "each keyboard scrolled to note 36 shows its scroll-down button";

    // The fixture owns the keyboards and outlives these locals, so they leave inner first. The
    // look is then unset before it is destroyed, as JUCE requires.
    inner.removeChildComponent (k);
    inner.removeChildComponent (m);
    outer.setLookAndFeel (nullptr);
}

} // namespace
