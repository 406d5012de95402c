#pragma once

#include "LogoBadge.h"
#include "PluginEditorButton.h"
#include "PluginEditorProgramSelector.h"

#include "frame/displays/GainMeter.h"

namespace brackvane::plugins
{

/** A title bar for editors of plain processors: menu button, name, program selector, two thin
    level meters and the badge. Under the product knob looks it takes their meter colours and
    font. */
class PluginEditorTitlebar : public juce::Component
{
public:
    enum ColourIds { titlebarBackgroundColourId = 0x30000001, titlebarLineColourId = 0x30000003 };

    explicit PluginEditorTitlebar (juce::AudioProcessor& processor, bool showMenuButton = false);

    juce::Label& getNameLabel() noexcept { return nameLabel; }
    GainMeter& getMeter (int index) noexcept { return index == 0 ? leftMeter : rightMeter; }
    PluginEditorButton& getMenuButton() noexcept { return menuButton; }
    PluginEditorProgramSelector& getProgramSelector() noexcept { return programSelector; }
    LogoBadge& getBadge() noexcept { return badge; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override { refreshLook(); }
    void parentHierarchyChanged() override { refreshLook(); }

private:
    void refreshLook();

    juce::Label nameLabel;
    GainMeter leftMeter, rightMeter;
    PluginEditorButton menuButton;
    PluginEditorProgramSelector programSelector;
    LogoBadge badge;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditorTitlebar)
};

} // namespace brackvane::plugins
