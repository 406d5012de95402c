#pragma once

#include <juce_core/juce_core.h>

namespace brackvane::plugins
{

/** A source of magnitude spectra for the frame's displays. How it computes them is its owner's
    business; it hands each one to its listeners under its lock. */
class BufferGenerator
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        /** One spectrum: bin i stands for i / numBins of half the sample rate. */
        virtual void bufferGenerated (const float* /*magnitudes*/, int /*numBins*/, double /*sampleRate*/) {}
        virtual void generatorReset() {}
    };

    void addListener (Listener* listener)
    {
        const juce::ScopedLock sl (lock);
        listeners.add (listener);
    }

    void removeListener (Listener* listener)
    {
        const juce::ScopedLock sl (lock);
        listeners.remove (listener);
    }

    /** Hands a spectrum to every listener, on the calling thread. */
    void publish (const float* magnitudes, int numBins, double sampleRate)
    {
        const juce::ScopedLock sl (lock);
        listeners.call ([&] (Listener& l) { l.bufferGenerated (magnitudes, numBins, sampleRate); });
    }

    juce::CriticalSection lock;
    juce::ListenerList<Listener> listeners;
};

} // namespace brackvane::plugins
