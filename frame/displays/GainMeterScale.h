#pragma once

#include "GainMeter.h"

namespace brackvane::plugins
{

/** Level labels beside a gain meter. */
class GainMeterScale : public juce::Component
{
public:
    GainMeterScale (GainMeter& meter, juce::Array<float> levels) : meter (&meter), levels (std::move (levels)) {}

    void paint (juce::Graphics&) override;

private:
    GainMeter* meter;
    juce::Array<float> levels;
};

} // namespace brackvane::plugins
