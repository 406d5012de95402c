#pragma once

#include "BrackvaneAudioProcessorEditorTitlebar.h"
#include "EnableManager.h"
#include "PluginEditorButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brackvane::plugins
{

class BrackvaneAudioProcessor;

/** The editor a frame plug-in derives its own from: the gradient background with edge and
    separator lines, the title bar, the light or dark look following "colourScheme", the mix-lock
    button and the enable manager. */
class BrackvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::ChangeListener,
                                      public juce::ValueTree::Listener
{
public:
    explicit BrackvaneAudioProcessorEditor (BrackvaneAudioProcessor& processor, bool withTitlebar = true);
    ~BrackvaneAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    BrackvaneAudioProcessorEditorTitlebar* getTitlebar() const noexcept { return titlebar.get(); }

protected:
    BrackvaneAudioProcessor& owner;
    std::unique_ptr<BrackvaneAudioProcessorEditorTitlebar> titlebar;

public:
    PluginEditorButton mixLockButton { {}, PluginEditorButton::toggleStyle };
    juce::Array<juce::Rectangle<int>> edgeLines;
    juce::Array<juce::Rectangle<int>> separatorLines;
    EnableManager enableManager;

private:
    juce::ValueTree state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrackvaneAudioProcessorEditor)
};

} // namespace brackvane::plugins
