#pragma once

#include "model/InstrumentDocument.h"

namespace Morvex
{

/** The product's instrument document. A new one holds the automation slots, four buses and one
    sound, and is named "Default Instrument". After each load's migration it refreshes the
    instrument's summaries of its sounds (any arpeggiator active or latched, any MPE sound),
    names empty macros ("X", "Y", "Macro 003" ...) and clears the level meters. */
class VantorInstrumentDocument : public InstrumentDocument
{
public:
    // Instrument rows of the post-load step.
    static constexpr int anyArpActiveRow = 2700;
    static constexpr int anyArpLatchedRow = 2701;
    static constexpr int anyMpeActiveRow = 2702;
    static constexpr int arpActiveRow = 2372;       // also the Sound row
    static constexpr int arpLatchRow = 2373;        // also the Sound row
    static constexpr int mpeActiveRow = 2490;       // the Sound row
    static constexpr int meterLeftRow = 2697;
    static constexpr int meterRightRow = 2698;

    explicit VantorInstrumentDocument (ParameterManager* manager);

    /** The instrument migration, then the post-load step; true when the migration changed the
        content. */
    bool upgradeAfterLoad (juce::String& report) override;

    /** The largest value (normalised, at least 0) of the sound row over the sound children,
        stored straight into the instrument row (nobody is told) and returned. */
    virtual float gatherFromSounds (int instrumentRow, int soundRow);
};

} // namespace Morvex
