#pragma once

namespace brackvane::plugins
{

/** The constants of a soft-knee static gain curve and the gain it gives at a linear level.

    Mode 0 (and any mode but 1) reduces levels above the threshold (a compressor); mode 1 reduces
    levels below it (an expander). The knee branch meets the outer ones without a step. */
struct DynamicsCurve
{
    float kneeLow = 0.0f, kneeHigh = 0.0f, lnThreshold = 0.0f, kneeEdge = 0.0f, slope = 0.0f, kneeCoefficient = 0.0f;

    /** kneeDb: half the knee width; thresholdGain: linear. */
    static DynamicsCurve make (float kneeDb, float thresholdGain, float ratio, int mode, bool hard) noexcept;

    float gain (float x, int mode) const noexcept;
};

/** 10^(dB / 20), and 0 at -100 dB and below. */
float dynamicsDbToGain (float dB) noexcept;

} // namespace brackvane::plugins
