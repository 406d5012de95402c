#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Morvex
{

/** What the controller calls on the open editor, always under its editor lock: a full refresh,
    single value changes and the oscilloscope feed (the only call from the audio thread). */
class AudioProcessorEditor2 : public juce::AudioProcessorEditor
{
public:
    using juce::AudioProcessorEditor::AudioProcessorEditor;

    /** Re-reads every bound parameter. */
    virtual void refreshAllComponents (int a, int b, int c) = 0;

    /** One parameter's new normalised value; source is none for controller notifications. */
    virtual void parameterChanged (void* source, int id, float value) = 0;

    /** Display samples, valid only during the call. Audio thread: no allocation, no waiting. */
    virtual void sendDisplayData (void* source, int id, const float* samples, int count) = 0;

    /** The preset browser bound to the parameter selects its previous or next preset. */
    virtual void stepPreset (int id, bool next) { juce::ignoreUnused (id, next); }
};

} // namespace Morvex
