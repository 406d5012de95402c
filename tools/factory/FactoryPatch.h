#pragma once

#include "model/SoundDocument.h"

#include <stdexcept>

namespace Morvex
{

/** Edits one sound document by parameter name, the way a sound designer reads the rows:
    `choose ("Sound Osc 1 Type", "Saw")`, `text ("Sound Filter 1 Cutoff", "800")`. Every name and
    choice must exist: a typo throws std::runtime_error instead of writing a silent default. */
class FactoryPatch
{
public:
    explicit FactoryPatch (SoundDocument& sound);

    /** Sets a row from its display text (a choice entry, a number in the row's unit). A text
        without digits must come back as the same choice. */
    FactoryPatch& text (const juce::String& name, const juce::String& valueText);

    /** Sets a row's real value (a count, a switch, a level between its minimum and maximum). */
    FactoryPatch& real (const juce::String& name, float value);

    /** Sets a row's normalised value (0..1). */
    FactoryPatch& normalised (const juce::String& name, float value);

    /** Sets a text row (names, library paths). */
    FactoryPatch& string (const juce::String& name, const juce::String& value);

    /** Puts an effect type (by its name) into slot 0..3 with its defaults and switches the slot on. */
    FactoryPatch& effect (int slot, const juce::String& typeName);

    /** Sets a row of the effect in a slot by its name ("Sound Chorus Mix") from its display text. */
    FactoryPatch& effectText (int slot, const juce::String& name, const juce::String& valueText);

    /** Adds or updates the assignment source 1 x source 2 -> destination row (names of the source
        list and of the sound's rows); depth -1..1. */
    FactoryPatch& assign (const juce::String& source1, const juce::String& source2, const juce::String& destination,
                          float depth);

    /** The sound row of a full parameter name. */
    int indexOf (const juce::String& name) const;

    SoundDocument& getSound() const noexcept { return sound; }

private:
    void setFromText (int index, const juce::String& name, const juce::String& valueText);
    int sourceIndex (const juce::String& name) const;

    SoundDocument& sound;
};

} // namespace Morvex
