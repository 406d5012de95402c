#pragma once

#include "PluginAboutBox.h"
#include "PluginEditorButton.h"
#include "PluginEditorProgramSelector.h"

#include <memory>

namespace brackvane::plugins
{

class BrackvaneAudioProcessor;

/** The frame editor's title bar: the frame menu (colour scheme, help, about), the plug-in's
    name, undo and redo, the program selector and the A/B slot buttons. */
class BrackvaneAudioProcessorEditorTitlebar : public juce::Component,
                                              private juce::Button::Listener,
                                              private juce::ValueTree::Listener,
                                              private juce::ChangeListener
{
public:
    enum MenuIds { aboutId = 1, darkId = 2, lightId = 3, helpId = 4 };

    explicit BrackvaneAudioProcessorEditorTitlebar (BrackvaneAudioProcessor& processor, int preferredHeight = 40);
    ~BrackvaneAudioProcessorEditorTitlebar() override;

    int getPreferredHeight() const noexcept { return preferredHeight; }

    /** A component shown between the name and undo while there is room for it. */
    void setExtraComponent (std::unique_ptr<juce::Component> component);

    juce::PopupMenu createFrameMenu();
    void handleMenuResult (int result);

    /** The help document: "Brackvane/Help/<help file name>" in the machine-wide application data. */
    juce::File getHelpFile() const;

    /** The about box this title bar opened, while it is open. */
    PluginAboutBox* getAboutBox() const noexcept { return aboutBox.getComponent(); }

    juce::Label& getNameLabel() noexcept { return *nameLabel; }
    PluginEditorButton& getMenuButton() noexcept { return *menuButton; }
    PluginEditorButton& getUndoButton() noexcept { return *undoButton; }
    PluginEditorButton& getRedoButton() noexcept { return *redoButton; }
    PluginEditorProgramSelector& getProgramSelector() noexcept { return *programSelector; }
    PluginEditorButton& getSlotButton (int slot) noexcept { return slot == 0 ? *slotA : *slotB; }
    juce::Component& getSlotIndicator() noexcept { return *slotIndicator; }
    juce::Component* getExtraComponent() noexcept { return extra.get(); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void buttonClicked (juce::Button*) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void updateUndoButtons();
    void updateSlotButtons();

    int preferredHeight;
    BrackvaneAudioProcessor* processor;
    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<PluginEditorButton> menuButton, undoButton, redoButton;
    std::unique_ptr<PluginEditorProgramSelector> programSelector;
    std::unique_ptr<PluginEditorButton> slotIndicator, slotA, slotB;
    std::unique_ptr<juce::Component> extra;
    juce::ValueTree state;
    juce::Component::SafePointer<PluginAboutBox> aboutBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrackvaneAudioProcessorEditorTitlebar)
};

} // namespace brackvane::plugins
