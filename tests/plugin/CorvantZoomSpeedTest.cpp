// The "Global Zoom Speed Factor" preference drives the envelope editors' mouse-wheel zoom.

#include "ControllerTestKit.h"

#include "gui/components/EnvelopeComponent.h"

#include <gtest/gtest.h>

using namespace controller_test;

TEST (CorvantSetup, TheZoomSpeedPreferenceIsTheEnvelopeEditorsWheelFactor)
{
    using corvant::EnvelopeComponent;
    const int zoomSpeed = globalId (globalPart, 0, CatalogueRows::globalZoomSpeedFactor);

    // A controller saves its preferences when it goes; the next one starts from them.
    {
        Fixture first;
        first.controller().getSideDocument()->setRealValue (zoomSpeed, 37.0f);
    }

    EnvelopeComponent::setMouseWheelSensitivity (1.0f);
    Fixture f;
    EXPECT_EQ (EnvelopeComponent::getMouseWheelSensitivity(), 37.0f);

    // Writing the setting applies it at once, across its whole range.
    auto& c = f.controller();

    for (float real : { 1.0f, 60.0f, 100.0f })
    {
        c.setParameterValue (zoomSpeed, c.toNormalisedValue (zoomSpeed, real));
        EXPECT_EQ (EnvelopeComponent::getMouseWheelSensitivity(), real);
    }

    c.getSideDocument()->setRealValue (zoomSpeed, 1.0f);
    EnvelopeComponent::setMouseWheelSensitivity (1.0f);
}
