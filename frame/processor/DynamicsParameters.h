#pragma once

namespace brackvane::plugins
{

/** The settings of a compressor / expander gain stage. Levels in dB, times in ms. */
struct DynamicsParameters
{
    bool enabled = false;
    float threshold = 0.0f;
    float ratio = 1.0f;
    float attack = 0.0f;
    float hold = 0.0f;
    float release = 0.0f;
    float firstExtraGain = 0.0f;
    float makeUpGain = 0.0f;
    float knee = 0.0f;          ///< half the width of the knee around the threshold
    float lookAhead = 0.0f;
    float secondExtraGain = 0.0f;
    bool hard = false;          ///< extreme slope: a limiter or a gate
    bool secondFlag = false;
    bool thirdFlag = false;     ///< sets the model's flag mode: 0 when set, 2 when clear
    bool fourthFlag = false;
    bool autoMakeUp = false;

    bool operator== (const DynamicsParameters& other) const noexcept
    {
        return enabled == other.enabled && threshold == other.threshold && ratio == other.ratio && attack == other.attack
               && hold == other.hold && release == other.release && firstExtraGain == other.firstExtraGain
               && makeUpGain == other.makeUpGain && knee == other.knee && lookAhead == other.lookAhead
               && secondExtraGain == other.secondExtraGain && hard == other.hard && secondFlag == other.secondFlag
               && thirdFlag == other.thirdFlag && fourthFlag == other.fourthFlag && autoMakeUp == other.autoMakeUp;
    }

    bool operator!= (const DynamicsParameters& other) const noexcept { return ! (*this == other); }
};

} // namespace brackvane::plugins
