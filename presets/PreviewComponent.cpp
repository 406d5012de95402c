/*
 * Fills a read-only text editor with a preset record's name, description and tags, one below the
 * other, and stretches it over the whole component.
 */
#include "PreviewComponent.h"

#include "PresetIds.h"
#include "PresetTableModel.h"

namespace Ids = corvant::PresetIds;

PreviewComponent::PreviewComponent()
{
    addAndMakeVisible (editor);
    editor.setMultiLine (true, true);
    editor.setReadOnly (true);
    editor.setFont (juce::Font (12.0f));
    editor.setScrollBarThickness (10);
}

void PreviewComponent::showPreset (const juce::ValueTree& record)
{
    // Without a usable record the old text is cleared, so the strip does not go on describing the
    // previous selection.
    if (! record.isValid() || ! record.hasType (Ids::PRESET))
    {
        editor.setText ({}, false);
        return;
    }

    editor.setText (record[Ids::name].toString() + "\r\n" + record[Ids::description].toString() + "\r\n"
                    + "Tags:" + PresetTableModel::getCellText (record, Ids::tags), false);
}

void PreviewComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TreeView::backgroundColourId));
}

void PreviewComponent::resized()
{
    editor.setBounds (getLocalBounds());
}
