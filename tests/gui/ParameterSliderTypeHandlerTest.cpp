/*
 * Checks what a slider element turns into: properties and colours on the PSlider, a popup parent
 * and a two-way link to the controller. Mouse drags end in the fake controller's call log, while
 * controller changes come in through cache->parameterChanged and must not be sent back. A change
 * made on another thread needs the message loop to run before the slider is checked. The sound
 * source button added to a slider's element and the store of cached identifiers are covered as
 * well.
 */
#include "GuiTestKit.h"
#include "components/ControlTestKit.h"

#include "gui/builder/CachedIdentifier.h"
#include "gui/builder/GUIPropertyIds.h"
#include "gui/builder/ParameterSliderTypeHandler.h"
#include "gui/components/PSlider.h"
#include "gui/lookandfeel/CorvantLookAndFeel.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
struct ParameterSliderFixture : vantor_test::ElementTest
{
    // Hides the `make` of the base class, so a test that passes a ready node has to call
    // ElementTest::make by its full name.
    PSlider* make (vantor_test::Attributes attributes, juce::Component* parent = nullptr)
    {
        return ElementTest::make<PSlider> ("parameterslider", attributes, parent);
    }

    ParameterSliderTypeHandler& handler() { return handlerFor<ParameterSliderTypeHandler> ("parameterslider"); }
};

/** A drag from one point of the slider to another, as the mouse sends it. */
void drag (juce::Slider& slider, juce::Point<float> from, juce::Point<float> to)
{
    // The last argument of the later events keeps the point where the press began. The button is
    // already up at mouseUp, so that event carries no modifiers.
    slider.mouseDown (vantor_test::mouseAt (slider, from));
    slider.mouseDrag (vantor_test::mouseAt (slider, to, juce::ModifierKeys::leftButtonModifier, from));
    slider.mouseUp (vantor_test::mouseAt (slider, to, {}, from));
}
} // namespace

TEST_F (ParameterSliderFixture, TheElementsSettingsLandInTheSlidersProperties)
{
    auto* slider = make ({ { "index", "60" }, { "inset", "3" }, { "spring", "true" }, { "center", "0.5" }, { "centerFade", "true" },
                           { "showValueText", "false" }, { "showModulatedValue", "false" }, { "variableDragMode", "false" },
                           { "neutralThumbColour", "nosuchcolour" } });
    ASSERT_NE (slider, nullptr);
    const auto& p = slider->getProperties();
    EXPECT_EQ ((int) p[IDs::inset], 3);
    EXPECT_TRUE ((bool) p[PSlider::springProperty]);
    EXPECT_TRUE ((bool) p[IDs::centerFade]);
    EXPECT_FALSE ((bool) p[IDs::showValueText]);
    EXPECT_FALSE ((bool) p[IDs::showModulatedValue]);
    EXPECT_FALSE ((bool) p[IDs::variableDragMode]);
    EXPECT_DOUBLE_EQ ((double) p[IDs::center], 0.5);
    EXPECT_EQ (slider->findColour (neutralThumbColourId), juce::Colours::black) << "an unknown colour name is black";
    EXPECT_EQ (slider->getParameterIndex(), 60);

    // The defaults.
    const auto& d = make ({ { "index", "60" } })->getProperties();
    EXPECT_TRUE ((bool) d[IDs::showValueText]);
    EXPECT_TRUE ((bool) d[IDs::showModulatedValue]);
    EXPECT_TRUE ((bool) d[IDs::variableDragMode]);
    EXPECT_FALSE ((bool) d[PSlider::springProperty]);
    // A centre that was not given stays void instead of 0, so code that reads it can tell it from
    // a centre set at 0.
    EXPECT_TRUE (d[IDs::center].isVoid());
}

TEST_F (ParameterSliderFixture, PopupsShowForKnobsButNotForBarsUnlessTheElementSays)
{
    juce::Component editorRoot;

    struct Case { const char* style; const char* showPopup; const char* showOnDrag; bool onDrag, onHover; };
    // A null entry is left off the node, so the default of the style applies: no popup for bars,
    // drag and hover for knobs. In this table showPopup changes the drag flag alone, so a rotary
    // with "false" keeps hover. In the last case showOnDrag wins over showPopup.
    for (auto c : { Case { "linearBar", nullptr, nullptr, false, false }, Case { "linearBarVertical", nullptr, nullptr, false, false },
                    Case { "rotary", nullptr, nullptr, true, true }, Case { "rotary", "false", nullptr, false, true },
                    Case { "linearBar", "true", nullptr, true, false }, Case { "rotary", "false", "true", true, true } })
    {
        auto node = vantor_test::element ("parameterslider", { { "index", "60" }, { "style", c.style } });
        if (c.showPopup != nullptr) node.setProperty ("showPopup", c.showPopup, nullptr);
        if (c.showOnDrag != nullptr) node.setProperty ("showOnDrag", c.showOnDrag, nullptr);

        // Built as the builder does: without a parent first.
        auto* slider = ElementTest::make<PSlider> (node);
        EXPECT_EQ (slider->getPopupParent(), nullptr) << "no popup without a parent: it would go on the desktop";

        editorRoot.addChildComponent (slider);
        // Either flag is enough for a popup parent, which follows the slider's place in the
        // component tree and goes again when the slider is removed.
        EXPECT_EQ (slider->getPopupParent(), c.onDrag || c.onHover ? &editorRoot : nullptr) << c.style;
        editorRoot.removeChildComponent (slider);
        EXPECT_EQ (slider->getPopupParent(), nullptr);
    }
}

TEST (ParameterSliderTypeHandler, WithoutABuilderAndItsControllerNothingIsBuilt)
{
    ParameterSliderTypeHandler alone;
    juce::Component parent;
    // The given parent must stay empty too, so a refused element leaves nothing half built behind.
    EXPECT_EQ (alone.addNewComponentFromState (vantor_test::element ("parameterslider", { { "index", "60" } }), &parent), nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST_F (ParameterSliderFixture, DragsReachTheControllerAsOneGesture)
{
    auto* slider = make ({ { "index", "60" }, { "style", "linearHorizontal" }, { "bounds", "0, 0, 200, 20" } });
    drag (*slider, { 20, 10 }, { 150, 10 });

    // The shortest gesture is begin, one value and end; a drag may send more values in between.
    ASSERT_GE (controller.calls.size(), 3u);
    EXPECT_EQ (controller.calls.front(), "begin 60");
    EXPECT_EQ (controller.calls.back(), "end 60");
    for (size_t i = 1; i + 1 < controller.calls.size(); ++i)
        EXPECT_EQ (controller.calls[i].rfind ("value 60 ", 0), 0u) << controller.calls[i];
    EXPECT_NEAR (controller.values[60], slider->getValue(), 1.0e-6);

    // Unbound: moves freely, changes nothing.
    auto* free = make ({ { "style", "linearHorizontal" }, { "bounds", "0, 0, 200, 20" } });
    ASSERT_NE (free, nullptr);
    controller.calls.clear();
    drag (*free, { 20, 10 }, { 150, 10 });
    EXPECT_GT (free->getValue(), 0.5);
    EXPECT_TRUE (controller.calls.empty());
    // An unbound slider must not be listed under the id for "no parameter" either, or such sliders
    // would share a binding.
    EXPECT_EQ (cache->getNumBindings (INT_MAX), 0);
}

TEST_F (ParameterSliderFixture, AutomationFromAnyThreadMovesTheSliderWithinTheUpdaterInterval)
{
    auto* slider = make ({ { "index", "60" } });
    cache->parameterChanged (60, 0.25f);
    EXPECT_DOUBLE_EQ (slider->getValue(), 0.25) << "on the message thread at once";

    // The thread has ended before the loop runs, so the wait below measures delivery on the
    // message loop and not the call itself.
    std::thread host ([this] { cache->parameterChanged (60, 0.75f); });
    host.join();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The wait allows 1000 ms but the check after it 100 ms, so a late update is reported apart
    // from one that does not come. 0.75 is exact in a float, so comparing with == works.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return slider->getValue() == 0.75; }, 1000));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 100.0);
    EXPECT_TRUE (controller.calls.empty()) << "values from the controller are not sent back";
}

TEST_F (ParameterSliderFixture, PrototypeBoundSlidersFollowTheSelectedSound)
{
    const int prototype = FakeController::soundId (FakeController::soundPrototype, 10);
    controller.names["Sound Filter 1 Cutoff"] = prototype;
    auto* slider = make ({ { "index", "Sound Filter 1 Cutoff" } });
    ASSERT_EQ (slider->getParameterIndex(), prototype);

    // A slider bound to a prototype answers for the same number in the active sound: with sound 2
    // active, number 10 of sound 2 moves it and number 10 of sound 1 does not.
    controller.activeSound = 2;
    cache->parameterChanged (FakeController::soundId (2, 10), 0.625f);
    EXPECT_DOUBLE_EQ (slider->getValue(), 0.625);
    cache->parameterChanged (FakeController::soundId (1, 10), 0.125f);
    EXPECT_DOUBLE_EQ (slider->getValue(), 0.625) << "a sound not shown";
}

TEST_F (ParameterSliderFixture, SoundSourceButtonsOnlyForSoundParametersThatHaveASource)
{
    // The one source registered in this test. "Sound Pan" leads to it, while "Sound Volume" finds
    // no counterpart.
    controller.names["Sound Source Pan"] = 9000;

    struct Case { const char* index; int part; bool adds; };
    // The button needs a sound parameter with a source and no part: Pan with part -1 gets one, Pan
    // with part 2 does not, and neither does a destination or a global parameter.
    for (auto c : { Case { "Sound Pan", -1, true }, Case { "Sound Pan", 2, false }, Case { "Sound Dest Pitch", -1, false },
                    Case { "Global CPU", -1, false }, Case { "Sound Volume", -1, false } })
    {
        auto node = vantor_test::element ("parameterslider", { { "index", c.index }, { "part", c.part }, { "rotarySliderFillColour", "accent" } });
        handler().addSoundSourceButton (node);
        const auto button = node.getChildWithName ("soundsource");
        EXPECT_EQ (button.isValid(), c.adds) << c.index << " " << c.part;

        if (button.isValid())
        {
            EXPECT_EQ (button["index"].toString(), "Sound Source Pan");
            EXPECT_EQ (button["bounds"].toString(), "0, 0, 12, 12");
            // Taken from the slider's rotarySliderFillColour, whereas the disabled fill does not
            // follow the slider.
            EXPECT_EQ (button["normalImageFillColour"].toString(), "accent");
            EXPECT_EQ (button["disabledImageFillColour"].toString(), "white22");
            handler().addSoundSourceButton (node);
            EXPECT_EQ (node.getNumChildren(), 1) << "a second call updates the same child";
        }
    }
}

TEST (CachedIdentifier, OneIdentifierPerTextThatStaysValid)
{
    const auto& first = getCachedIdentifier ("rate00");
    // Callers keep the reference, so the store must not move its entries as it grows. A hundred
    // more texts make it grow, and then the address is compared, not just the text.
    for (int i = 0; i < 100; ++i)
        getCachedIdentifier ("stage" + juce::String (i));

    EXPECT_EQ (&getCachedIdentifier ("rate00"), &first);
    EXPECT_EQ (first, juce::Identifier ("rate00"));
    EXPECT_TRUE (getCachedIdentifier ("").isNull());
}
