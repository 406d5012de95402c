// Painting each graphic display of the editor into an image at 1x and 2x, at the size the product
// description gives it: "Rebuild" paints after a value change (the curve is built again, what a
// timer tick does while a knob turns), "Cached" paints again with nothing changed.

#include "gui/components/LFODisplayComponent.h"
#include "gui/components/PulseDisplayComponent.h"
#include "gui/components/SineDisplayComponent.h"
#include "gui/components/SuperSawDisplayComponent.h"
#include "gui/components/VantorEqualizerComponent.h"
#include "gui/components/VantorFilterComponent.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace
{
using corvant::GraphicDisplayComponent;

// The caller owns the display. Kinds 0 to 4 have their own case and everything else becomes the
// equaliser, so a new kind needs a case here, an entry in names and a value in the registration.
std::unique_ptr<GraphicDisplayComponent> makeDisplay (int kind)
{
    switch (kind)
    {
        case 0:
        {
            auto sine = std::make_unique<corvant::SineDisplayComponent> (nullptr);
            sine->setParameterValueAt (0, 0.7f);
            sine->setParameterValueAt (3, 0.2f);
            sine->setBounds (0, 0, 57, 34);
            return sine;
        }
        case 1:
        {
            auto pulse = std::make_unique<corvant::PulseDisplayComponent> (nullptr);
            pulse->setParameterValueAt (0, 0.6f);
            pulse->setBounds (0, 0, 57, 34);
            return pulse;
        }
        case 2:
        {
            auto saws = std::make_unique<corvant::SuperSawDisplayComponent> (nullptr);
            saws->setParameterValueAt (4, 1.0f);
            saws->setParameterValueAt (6, 7.0f);
            saws->setBounds (0, 0, 57, 34);
            return saws;
        }
        case 3:
        {
            auto lfo = std::make_unique<corvant::LFODisplayComponent> (nullptr);
            lfo->setParameterIndexAt (7, 1);
            lfo->setHandleSize ({ 7.0f, 7.0f });
            lfo->setBounds (0, 0, 57, 34);
            return lfo;
        }
        case 4:
        {
            auto filter = std::make_unique<corvant::VantorFilterComponent> (nullptr);
            filter->setYMin (-1.0f);
            filter->setBandType (0, 3 | 0x100);
            filter->setStageDirectionValue (0, 0, 0.6f);
            filter->setStageDirectionValue (0, 2, 0.5f);
            filter->setBounds (0, 0, 120, 36);
            return filter;
        }
        default:
        {
            auto eq = std::make_unique<corvant::VantorEqualizerComponent> (nullptr);
            eq->setYMin (-1.0f);
            for (size_t b = 0; b < 4; ++b)
            {
                // Spreads the four stages at 0.2, 0.4, 0.6 and 0.8 in direction 0, while direction
                // 1 alternates between 0.7 and 0.3.
                eq->setStageDirectionValue (b, 0, 0.2f + 0.2f * (float) b);
                eq->setStageDirectionValue (b, 1, b % 2 == 0 ? 0.7f : 0.3f);
                eq->setStageDirectionValue (b, 2, 0.4f);
            }
            eq->setBounds (0, 0, 246, 50);
            return eq;
        }
    }
}

// Indexed by kind, so the order must match the cases of makeDisplay.
const char* const names[] = { "sine", "pulse", "supersaw7", "lfo", "filter", "equaliser" };

void DisplayPaint (benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the display and the image that rely on
    // JUCE.
    const juce::ScopedJuceInitialiser_GUI juce;
    const int kind = (int) state.range (0);
    const float scale = (float) state.range (1);
    const bool rebuild = state.range (2) != 0;
    auto display = makeDisplay (kind);
    display->setVisible (true);
    display->setShowHandles (kind >= 4); // as the description shows them
    const auto bounds = display->getLocalBounds();
    // Allocated once, outside the timing. A 57 x 34 display at 2x gets 114 x 68 pixels.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (bounds.getWidth() * scale), juce::roundToInt (bounds.getHeight() * scale), true);
    float value = 0.3f;

    for (auto _ : state)
    {
        // The value climbs by 0.01 from 0.3 until it passes 0.6 and then returns to 0.3, so two
        // iterations in a row never set the same one.
        if (rebuild)
        {
            // as a turning knob does: the values change, the curve is built again
            value = value > 0.6f ? 0.3f : value + 0.01f;
            // Displays with stages take the value through their first stage, the others through a
            // plain parameter: number 2 for the LFO (kind 3), 0 for the rest.
            if (display->getNumStages() > 0)
                display->setStageDirectionValue (0, 0, value);
            else
                display->setParameterValueAt (kind == 3 ? 2 : 0, value);

            // Cached runs skip this call, and that is the difference the two labels compare.
            display->markLayoutChanged();
        }

        // The image is reused and has an alpha channel, so without clearing, translucent strokes
        // would build up from one pass to the next. The cost is part of the timing in both modes.
        image.clear (image.getBounds());
        // A new context per pass, because addTransform adds to the current transform and a kept
        // one would scale further each time.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        display->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelData());
    }

    state.SetLabel (std::string (names[kind]) + (rebuild ? " rebuild" : " cached"));
}
} // namespace

// The lists are range(0) to range(2): kind, scale and rebuild, which makes 6 * 2 * 2 = 24 runs.
BENCHMARK (DisplayPaint)->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 1, 2 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
