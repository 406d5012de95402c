#pragma once

#include "model/catalogue/CatalogueRows.h"

#include <limits>

namespace Morvex
{

class CorvantInstrument;
class ParameterManager;

/** Takes apart the global parameter ids a product synthesizer is handed: directly through the
    parameter manager, or with the 40 host-automation slots of the Automation part first mapped
    onto their instrument-wide targets (the 32 macros, the arpeggiator, FX level and volume rows,
    and the LFO rows of the sound that the instrument's LFO selectors pick).
*/
class ParameterIdDecoder
{
public:
    static constexpr int noIndex = std::numeric_limits<int>::max();
    static constexpr int numAutomationSlots = CatalogueRows::automationRowCount;

    /** A decoded id; an id of no parameter keeps part and instance -1 and index noIndex. */
    struct Decoded
    {
        int globalId = noIndex;
        int part = -1;
        int instance = -1;
        int index = noIndex;
    };

    /** manager must outlive the decoder. */
    explicit ParameterIdDecoder (const ParameterManager& manager) noexcept : parameterManager (manager) {}

    Decoded decode (int id) const;

    /** Maps an automation slot onto its target, then decodes. The LFO slots need instrument (may be
        null) for the sound they address; without it they decode to nothing. */
    Decoded decodeWithAutomation (int id, const CorvantInstrument* instrument) const;

private:
    const ParameterManager& parameterManager;
};

} // namespace Morvex
