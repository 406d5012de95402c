#pragma once

#include "model/MasterDocument.h"
#include "model/catalogue/CatalogueRows.h"

namespace Morvex
{

/** The master document of an instrument (part 3): its own rows, and as children the automation
    slots (not persistent), the buses and the sounds. Every successful load runs the content
    migration (see ContentMigration) and keeps its result as the master value. */
class InstrumentDocument : public MasterDocument
{
public:
    static constexpr int documentType = 3;

    // Rows of the Instrument part used by the documents.
    static constexpr int versionRow = CatalogueRows::soundVersion; // "Instrument Sound Version"
    static constexpr int firstMacroPolarityRow = CatalogueRows::soundMacro001Polarity;
    static constexpr int firstMacroRow = CatalogueRows::soundMacro001;         // 32 macros
    static constexpr int firstMacroNameRow = CatalogueRows::soundMacro001Name; // 32 names
    static constexpr int numMacros = CatalogueRows::numMacros;
    static constexpr int pitchBendRow = CatalogueRows::soundPitchBend;
    static constexpr int instrumentVersionRow = CatalogueRows::instrumentVersion;
    static constexpr int soundSelectRow = CatalogueRows::instrumentSoundSelect;
    static constexpr int nameRow = CatalogueRows::instrumentName;

    explicit InstrumentDocument (ParameterManager* manager);

    void setName (const juce::String& name) override;
    juce::String getName() override;

    /** The base load, then the migration; false (nothing migrated) when the load fails. */
    bool loadFromValueTree (const juce::ValueTree& tree) override;

    /** The instrument migration of older content. */
    bool upgradeAfterLoad (juce::String& report) override;

    /** Automation slots carry the macro names; sound and bus names carry their number
        ("Sound 2 Osc 1 Pitch" for sound part 1). */
    juce::String getParameterName (int id) override;

    /** A macro's default follows its polarity (0.5 bipolar, 0 unipolar). */
    float getParameterDefault (int id) override;

    /** The sound select shows the selected sound's name; macros show -100..100 or 0..100 by
        polarity; other parts' ids are answered by their documents. */
    juce::String getParameterText (int id, float normalisedValue) override;

    /** Automation (not persistent), bus and sound documents; a plain document for other types. */
    std::unique_ptr<BaseDocument> createChildDocument (BaseDocument* parent, int documentType, int partIndex) override;
};

} // namespace Morvex
