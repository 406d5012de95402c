#include "CompressorComponent.h"

#include <cmath>

namespace corvant
{

CompressorComponent::CompressorComponent (Morvex::Controller* controllerToUse)
    : GraphicDisplayComponent (controllerToUse)
{
    setNumParameters (numPositions);
}

void CompressorComponent::setParameterValue (int parameterIndex, float value)
{
    if (parameterIndex == unboundId)
        return;

    const int position = indexOfParameter (parameterIndex);

    if (position < 0 || position >= (int) numPositions)
        return;

    compressor.setParameterNormalised (position, value);
    markLayoutChanged();
}

float CompressorComponent::getCurveValueAt (float t)
{
    return compressor.getTransferValue (t);
}

float CompressorComponent::gridStep() noexcept
{
    return std::log (0.5f) / std::log (1000.0f);
}

void CompressorComponent::paintBackground (juce::Graphics& g)
{
    auto area = getDisplayArea().getIntersection (getLocalBounds());
    const int inset = (int) (lineWidth / 2.0f);
    area = { area.getX() + inset, area.getY() + inset, juce::jmax (0, area.getWidth() - 2 * inset),
             juce::jmax (0, area.getHeight() - 2 * inset) };

    const float dx = (float) area.getWidth() * gridStep();
    const float dy = (float) area.getHeight() * gridStep();
    const float height = (float) getHeight();

    // The lines step left and down from the top-right corner (0 dB in, 0 dB out) until both
    // kinds have left the component; a kind whose step is 0 (an empty area) stops after its
    // first line, which the later ones would only repeat.
    for (int n = 0;; ++n)
    {
        const float x = (float) area.getRight() + (float) n * dx;
        const float y = (float) area.getY() - (float) n * dy;
        const bool verticalLeft = x >= 0.0f && (n == 0 || dx != 0.0f);
        const bool horizontalLeft = y <= height && (n == 0 || dy != 0.0f);

        if (! verticalLeft && ! horizontalLeft)
            break;

        if (area.getWidth() > 0)
            g.fillRect (area.getX(), juce::roundToInt (y), area.getWidth(), 1);

        if (area.getHeight() > 0)
            g.fillRect (juce::roundToInt (x), area.getY(), 1, area.getHeight());
    }
}

} // namespace corvant
