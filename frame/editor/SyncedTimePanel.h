#pragma once

#include "PluginEditorButton.h"

#include "frame/processor/ParameterRef.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

namespace brackvane::plugins
{

/** A time of up to 5 seconds, set freely in milliseconds or in note values at the host's tempo:
    a knob, a note-value box and four note buttons placed where their notes lie on the knob. */
class SyncedTimePanel : public juce::Component,
                        private juce::Slider::Listener,
                        private juce::Button::Listener,
                        private juce::ComboBox::Listener
{
public:
    struct ParameterIds
    {
        juce::String sync, noteValue, multiplier, freeTime, second;
    };

    using PositionSource = std::function<juce::Optional<juce::AudioPlayHead::PositionInfo>()>;

    SyncedTimePanel (juce::AudioProcessorValueTreeState& state, const ParameterIds& ids, PositionSource positionSource);
    ~SyncedTimePanel() override;

    /** The synchronised knob's range in seconds: a thirty-second note to a whole note, within 0 to 5. */
    juce::Range<float> getSyncedRange() const;
    float noteDuration (int noteValue) const;

    void updateFromParameters();

    juce::Slider& getKnob() noexcept { return knob; }
    PluginEditorButton& getNoteButton (int n) noexcept { return *noteButtons[(size_t) n]; }
    juce::ComboBox& getNoteBox() noexcept { return noteBox; }
    juce::ComboBox& getSecondBox() noexcept { return secondBox; }
    juce::Label& getTimeLabel() noexcept { return timeLabel; }
    juce::Label& getFreeLabel() noexcept { return freeLabel; }

    void resized() override;

private:
    bool isSynced() const { return sync.rawValue != nullptr && sync.rawValue->load() != 0.0f; }
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void placeNoteButtons();

    juce::Slider knob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    std::array<std::unique_ptr<PluginEditorButton>, 4> noteButtons;
    juce::ComboBox noteBox, secondBox;
    juce::Label timeLabel, multiplierLabel, freeLabel;
    ParameterRef sync, noteValue, multiplier, freeTime, second;
    PositionSource position;
    bool updating = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SyncedTimePanel)
};

} // namespace brackvane::plugins
