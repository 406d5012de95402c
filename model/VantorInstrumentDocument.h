#pragma once

#include "model/InstrumentDocument.h"
#include "model/catalogue/CatalogueRows.h"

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
    static constexpr int anyArpActiveRow = CatalogueRows::instrumentAnyArpActive;
    static constexpr int anyArpLatchedRow = CatalogueRows::instrumentAnyArpLatched;
    static constexpr int anyMpeActiveRow = CatalogueRows::instrumentAnyMpeActive;
    static constexpr int arpActiveRow = CatalogueRows::soundArpActive;  // also the Sound row
    static constexpr int arpLatchRow = CatalogueRows::soundArpLatch;    // also the Sound row
    static constexpr int mpeActiveRow = CatalogueRows::soundMpeActive;  // the Sound row
    static constexpr int meterLeftRow = CatalogueRows::instrumentVuLeft;
    static constexpr int meterRightRow = CatalogueRows::instrumentVuRight;

    explicit VantorInstrumentDocument (ParameterManager* manager);

    /** The instrument migration, then the post-load step; true when the migration changed the
        content. */
    bool upgradeAfterLoad (juce::String& report) override;

    /** The largest value (normalised, at least 0) of the sound row over the sound children,
        stored straight into the instrument row (nobody is told) and returned. */
    virtual float gatherFromSounds (int instrumentRow, int soundRow);
};

} // namespace Morvex
