/*
 * Registers itself with a processor on construction and counts how often parameter gestures begin
 * and end, until its destruction unregisters it.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace frame_test
{

/** Counts the change gestures a processor reports while it listens. */
struct GestureCounter : juce::AudioProcessorListener
{
    explicit GestureCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureCounter() override { processor.removeListener (this); }

    // The base class declares this and the next callback without a body, so both must exist even
    // though they count nothing.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }

    juce::AudioProcessor& processor;
    int begins = 0, ends = 0;
};

} // namespace frame_test
