#pragma once

#include "GraphicDisplayComponent.h"
#include "engine/GrainDisplayFeed.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace corvant
{

/** The granular view of one oscillator of a sound: the oscillator's sample as a waveform image
    and, over it, the grains the sound's current voice is playing, redrawn on every tick.

    It never reads the engine's voices, oscillators or grains: on every tick it asks the
    engine's grain feed for the sound (position 0's value) and copies the latest snapshot the
    audio thread published, then draws from that copy. The waveform comes from the loaded sample
    data of the sample's path, kept in the image cache. With no voice it says "Please play a
    note", with no sample in the oscillator (position 1's value, 0 to 3) "Please load a sample".
*/
class GranularOscComponent : public GraphicDisplayComponent,
                             private juce::MidiKeyboardState::Listener
{
public:
    enum Position
    {
        partPosition = 0,
        oscillatorPosition = 1
    };

    /** The controller gives the grain feed and the keyboard state (either may be missing). */
    explicit GranularOscComponent (Morvex::Controller* controller);
    ~GranularOscComponent() override;

    /** Drops the waveform image, then the base behaviour. */
    void setParameterValue (int parameterIndex, float value) override;

    void updatePaths (juce::Rectangle<int> area) override;
    void paintBackground (juce::Graphics&) override {}
    void paintCurve (juce::Graphics& g) override;
    void paintHandles (juce::Graphics& g) override;
    void resized() override;

    /** Asks for the shown sound, copies the latest snapshot, then repaints. */
    void sharedTimerCallback() override;

    const juce::Label& getMessageLabel() const noexcept { return messageLabel; }
    const juce::Image& getWaveformImage() const noexcept { return waveform; }
    float getPixelsPerSample() const noexcept { return pixelsPerSample; }
    const Morvex::GrainDisplaySnapshot& getSnapshot() const noexcept { return snapshot; }

    /** The waveform of channel 0 of the sample data loaded from the path, w x h in colour c;
        an invalid image when no data of that path is loaded. */
    static juce::Image drawWaveform (const juce::String& path, int w, int h, juce::Colour colour);

    /** The image cache's key of a waveform. */
    static juce::String waveformKey (const juce::String& path, int w, int h, juce::Colour colour);

private:
    void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override { noteArrived = true; }
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}

    int shownSound() const noexcept;
    int shownOscillator() const noexcept;
    void showMessage (const juce::String& text);

    Morvex::GrainDisplayFeed* feed = nullptr;
    juce::MidiKeyboardState* keyboardState = nullptr;
    juce::Label messageLabel;
    juce::Image waveform;
    float pixelsPerSample = 0.0f;
    Morvex::GrainDisplaySnapshot snapshot;
    std::atomic<bool> noteArrived { false }; // set wherever the keyboard state plays the note
    bool hadVoice = false;
    std::int64_t shownSamples = 0;
    bool shownGranular = false;
};

} // namespace corvant
