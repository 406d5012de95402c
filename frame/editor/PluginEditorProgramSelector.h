#pragma once

#include "PluginEditorButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace brackvane::plugins
{

/** The current program of a processor between two arrow buttons; a click opens the program
    menu (the programs, then "Save", "Save as..." and "Delete", the last two only past program
    0). The owner sets what saving, deleting and the arrows do. */
class PluginEditorProgramSelector : public juce::Component, private juce::Button::Listener, public juce::Timer
{
public:
    enum MenuIds { saveId = 50001, saveAsId = 50002, deleteId = 50003 };

    explicit PluginEditorProgramSelector (juce::AudioProcessor& processor);
    ~PluginEditorProgramSelector() override;

    std::function<void (juce::PopupMenu&)> onMenu;
    std::function<void()> onSave, onSaveAs, onDelete, onPrevious, onNext;

    void updateProgramName();
    void setModified (bool isModified) { modified = isModified; repaint(); }
    bool isModified() const noexcept { return modified; }
    const juce::String& getProgramName() const noexcept { return programName; }

    /** The program menu as a click shows it. */
    juce::PopupMenu createMenu();
    /** What a menu choice does. */
    void handleMenuResult (int result);

    PluginEditorButton& getLeftArrow() noexcept { return leftArrow; }
    PluginEditorButton& getRightArrow() noexcept { return rightArrow; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

private:
    void buttonClicked (juce::Button*) override;

    juce::AudioProcessor& processor;
    PluginEditorButton leftArrow, rightArrow;
    bool modified = false;
    juce::String programName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditorProgramSelector)
};

} // namespace brackvane::plugins
