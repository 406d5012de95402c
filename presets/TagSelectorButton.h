#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** One tag as a pill: its name is the stored tag, it shows "_" as spaces, reports its click on
    the mouse press and never toggles itself (the tag panel sets its state). */
class TagSelectorButton : public juce::Button
{
public:
    explicit TagSelectorButton (const juce::String& tag);

    const juce::String& getDisplayText() const noexcept { return displayText; }

    /** Width and height that fit the text. */
    juce::Rectangle<int> getIdealSize() const;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::String displayText;
    juce::Font font { 12.0f };
};

} // namespace corvant
