#include "WaveformPreviewComponent.h"

#include <cmath>

namespace corvant
{

WaveformPreviewComponent::WaveformPreviewComponent (Morvex::Controller* c, size_t positions, size_t startPhase)
    : GraphicDisplayComponent (c), startPhasePosition (startPhase)
{
    setNumParameters (positions);
    setYMin (-1.0f);
    setYMax (1.0f);
    setYCenter (0.0f);
}

void WaveformPreviewComponent::setParameterValueAt (size_t position, float value)
{
    GraphicDisplayComponent::setParameterValueAt (position, value);
    markLayoutChanged();
}

void WaveformPreviewComponent::paintBackground (juce::Graphics& g)
{
    drawProportionLine (g, getLocalBounds(), getParameterValueAt (startPhasePosition), getLineWidth());
}

float WaveformPreviewComponent::syncFactor (float syncPitch) noexcept
{
    return std::exp2 (5.0f * syncPitch);
}

// std::floor instead of a loop of subtractions: the same result for the finite phases here, and
// no endless loop for a huge one
float WaveformPreviewComponent::wrapUnit (float x) noexcept
{
    return std::isfinite (x) ? x - std::floor (x) : 0.0f;
}

float WaveformPreviewComponent::wrapSigned (float x) noexcept
{
    return std::isfinite (x) ? x - 2.0f * std::floor ((x + 1.0f) * 0.5f) : 0.0f;
}

} // namespace corvant
