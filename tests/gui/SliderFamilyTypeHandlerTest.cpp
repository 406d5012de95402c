/*
 * Builds label sliders, slider displays, meters and LEDs from element properties and checks how
 * those properties turn into component settings. A property may be missing, out of range or name
 * something unknown, and the cases pin down which value is used then. For the meter and the LED,
 * parameter values are also sent through the fixture's cache to see what the component shows. The
 * first test calls the handlers directly, because the fixture always brings a controller.
 */
#include "GuiTestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/GUIPropertyIds.h"
#include "gui/builder/LEDTypeHandler.h"
#include "gui/builder/LabelSliderTypeHandler.h"
#include "gui/builder/SliderDisplayTypeHandler.h"
#include "gui/builder/VUMeterTypeHandler.h"
#include "gui/components/LEDComponent.h"
#include "gui/components/LabelSlider.h"
#include "gui/components/SliderDisplay.h"
#include "gui/components/VUMeter.h"

#include <gtest/gtest.h>

using namespace corvant;

namespace
{
using SliderFamilyFixture = vantor_test::ElementTest;
} // namespace

TEST (SliderFamilyTypeHandlers, WithoutAControllerNoneIsBuilt)
{
    LabelSliderTypeHandler labels;
    SliderDisplayTypeHandler displays;
    VUMeterTypeHandler meters;
    LEDTypeHandler leds;

    // The list type is spelled out because the four pointers have different types, from which a
    // plain braced list could not deduce a common one.
    for (ComponentTypeHandlerBase* handler : std::initializer_list<ComponentTypeHandlerBase*> { &labels, &displays, &meters, &leds })
        EXPECT_EQ (handler->addNewComponentFromState (vantor_test::element ("x", { { "index", "60" } }), nullptr), nullptr)
            << handler->type.toString();
}

TEST_F (SliderFamilyFixture, ALabelSliderShowsNoPopupUnlessAskedAndTakesItsFontAndLabelHeight)
{
    juce::Component editorRoot;
    auto* slider = make<LabelSlider> ("labelslider", { { "index", "60" }, { "style", "rotary" }, { "name", "Cutoff" },
                                                       { "bounds", "0, 0, 60, 60" }, { "extraLabelHeight", "6" } });
    ASSERT_NE (slider, nullptr);
    // The slider gets a parent first, so the null popup parent below comes from the missing
    // showPopup property and not from a missing parent; the second slider shows the opposite.
    editorRoot.addChildComponent (slider);
    EXPECT_EQ (slider->getPopupParent(), nullptr);
    EXPECT_FALSE ((bool) slider->getProperties()[IDs::showValueText]);
    EXPECT_EQ (slider->getNameLabel().getText(), "Cutoff");
    EXPECT_EQ (slider->getNameLabel().getBottom(), 60);
    // The label ends at the bottom of the 60-pixel bounds and grows upwards: the 6 extra pixels
    // plus the font height cut to whole pixels.
    EXPECT_EQ (slider->getNameLabel().getHeight(), 6 + (int) slider->getLabelFont().getHeight());

    auto* asking = make<LabelSlider> ("labelslider", { { "index", "60" }, { "style", "rotary" }, { "showPopup", "true" }, { "font", "unknown" } });
    editorRoot.addChildComponent (asking);
    EXPECT_EQ (asking->getPopupParent(), &editorRoot);
    EXPECT_EQ (asking->getLabelFont(), ComponentTypeHandlerBase::getNamedFont ("unknown")) << "an unknown name gives the default font";
    // A juce::Component does not own its children, so this detaches the sliders without deleting
    // them.
    editorRoot.removeAllChildren();
}

TEST_F (SliderFamilyFixture, ASliderDisplaysSensitivityIsPixelsPerFullRangeAndQuantizeItsSteps)
{
    struct Case { const char* sensitivity; const char* quantize; double change, steps; };
    // The change per pixel is one over the sensitivity: 200 gives 0.005, and a missing value acts
    // like 100 and gives 0.01. Sensitivities of 0 and -5 give 1.0, as one pixel would, which
    // avoids a division by zero or a reversed drag. A quantisation of 0.5 is raised to 1.
    for (auto c : { Case { nullptr, nullptr, 0.01, 1.0 }, Case { "200", nullptr, 0.005, 1.0 }, Case { "0", nullptr, 1.0, 1.0 },
                    Case { "-5", "4", 1.0, 4.0 }, Case { "100", "0.5", 0.01, 1.0 } })
    {
        auto node = vantor_test::element ("sliderdisplay", { { "index", "60" } });
        // A null entry leaves the property out altogether, which tests the default and not the
        // parsing of an empty text.
        if (c.sensitivity != nullptr) node.setProperty ("sensitivity", c.sensitivity, nullptr);
        if (c.quantize != nullptr) node.setProperty ("quantize", c.quantize, nullptr);

        auto* display = make<SliderDisplay> (node);
        ASSERT_NE (display, nullptr);
        EXPECT_DOUBLE_EQ (display->getSensitivity(), c.change) << (c.sensitivity ? c.sensitivity : "none");
        EXPECT_DOUBLE_EQ (display->getQuantisation(), c.steps) << (c.quantize ? c.quantize : "none");
    }
}

TEST_F (SliderFamilyFixture, AMeterTakesTheElementsStyleGradientAndLeak)
{
    auto* plain = make<VUMeter> ("vumeter", { { "index", "60" } });
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->getSliderStyle(), juce::Slider::LinearHorizontal) << "the slider part's default style, which draws nothing";

    // The colour must be registered before the meter is made, because the gradient text refers to
    // it by name.
    ColourManager::getInstance()->addColour ("meterblue", juce::Colour (0xff0000ff));
    auto* meter = make<VUMeter> ("vumeter", { { "index", "60" }, { "style", "linearBarVertical" }, { "leak", "0.05" },
                                              { "gradient", "0 meterblue 1 meterblue" }, { "bounds", "0, 0, 10, 100" } });
    EXPECT_DOUBLE_EQ ((double) meter->getProperties()[VUMeter::leakProperty], 0.05);
    EXPECT_EQ (meter->getGradient().getColourAtPosition (0.0), juce::Colour (0xff0000ff));

    juce::LookAndFeel_V4 look;
    meter->setLookAndFeel (&look);
    EXPECT_EQ (meter->getGradient().getColourAtPosition (0.0), juce::Colour (0xff0000ff)) << "the element's gradient stays";
    // The look-and-feel is a local object and the meter outlives it, so it has to be detached
    // before this scope ends.
    meter->setLookAndFeel (nullptr);

    // Values arrive from the controller and show at the next tick.
    cache->parameterChanged (60, 0.4f);
    EXPECT_DOUBLE_EQ (meter->getValue(), 0.4f);
    EXPECT_FLOAT_EQ (meter->getShownLevel(), 0.0f);
    // Called by hand in place of the tick. Until then the value is already 0.4 while the shown
    // level is still 0.
    meter->updateShownLevel();
    EXPECT_FLOAT_EQ (meter->getShownLevel(), 0.4f);
}

TEST_F (SliderFamilyFixture, AnLEDQuantisesItsParametersValueByItsInterval)
{
    struct Case { const char* interval; float value, shown; };
    int index = 61;
    // With interval 1, the small value 0.01 already shows as fully lit. With 4, 0.3 is 1.2
    // quarters and shows as one quarter, 0.25. Without an interval the value passes unchanged.
    for (auto c : { Case { "1", 0.01f, 1.0f }, Case { "4", 0.3f, 0.25f }, Case { nullptr, 0.3f, 0.3f } })
    {
        // A new parameter for each case, 62 to 64, so no LED starts from a value sent to an
        // earlier one.
        ++index;
        auto node = vantor_test::element ("led", { { "index", index }, { "lineWidth", "3" }, { "cornerRadius", "2" }, { "fillColour", "nosuch" } });
        if (c.interval != nullptr) node.setProperty ("interval", c.interval, nullptr);

        auto* led = make<LEDComponent> (node);
        ASSERT_NE (led, nullptr);
        EXPECT_FLOAT_EQ (led->getLineWidth(), 3.0f);
        EXPECT_FLOAT_EQ (led->getCornerRadius(), 2.0f);
        // "nosuch" is no registered colour, yet the element's fillColour property still sets a
        // colour on the LED.
        EXPECT_TRUE (led->isColourSpecified (LEDComponent::fillColourId));

        cache->parameterChanged (index, c.value);
        EXPECT_FLOAT_EQ (led->getValue(), c.shown) << (c.interval ? c.interval : "none");
    }
}
