#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brackvane::plugins
{

/** A row of tabs made from names and icons; reports the selected index. */
class ParameterHeader : public juce::Component
{
public:
    enum ColourIds { headerBackgroundColourId = 0x30000008, headerLineColourId = 0x30000009 };

    /** One toggle button per name; showIcons draws the icon beside the name, fontHeight is the
        names' height. */
    ParameterHeader (const juce::StringArray& names, const juce::Array<juce::Path>& icons, bool showIcons, float fontHeight);

    void setJustification (juce::Justification newJustification) { justification = newJustification; resized(); }
    void setButtonSize (int width, int height) { buttonWidth = width; buttonHeight = height; resized(); }

    /** Selects a tab (also the selected one, also outside the tabs) and tells onChange. */
    void setSelected (int index);
    int getSelected() const noexcept { return selected; }
    juce::Button* getButton (int index) const { return buttons[index]; }

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void (int)> onChange;

private:
    juce::Justification justification { juce::Justification::centredLeft };
    int selected = 0;
    int buttonWidth = 80, buttonHeight = 24;
    juce::OwnedArray<juce::Button> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterHeader)
};

} // namespace brackvane::plugins
