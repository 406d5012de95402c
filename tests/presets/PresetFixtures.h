/*
 * Builds the data that the preset tests run on: small instrument files on disk and loose preset
 * records in memory.
 */
#pragma once

#include "presets/PresetIds.h"
#include "support/TestFolders.h"

#include <juce_data_structures/juce_data_structures.h>

#include <initializer_list>
#include <ostream>
#include <utility>

namespace vantor_test
{

using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

/** An instrument file whose outer element carries the given metadata attributes. */
inline void writeInstrumentFile (const juce::File& file, Attributes attributes)
{
    const juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    juce::XmlElement outer ("Instrument");

    for (const auto& [key, value] : attributes)
        outer.setAttribute (key, value);

    outer.createNewChildElement ("params");
    // Creates missing parent folders too, so a test can name a nested path directly.
    file.getParentDirectory().createDirectory();
    // The XML declaration is already in the text above, so the writer must leave out its own; a
    // second one would make the file malformed.
    file.replaceWithText (text + outer.toString (juce::XmlElement::TextFormat().withoutHeader()));
}

/** A detached preset record with the given properties. */
inline juce::ValueTree makePreset (std::initializer_list<std::pair<juce::Identifier, juce::String>> properties)
{
    juce::ValueTree preset (corvant::PresetIds::PRESET);

    for (const auto& [property, value] : properties)
        preset.setProperty (property, value, nullptr);

    return preset;
}

} // namespace vantor_test
