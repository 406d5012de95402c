#pragma once

#include "engine/AudioObject.h"

namespace Morvex
{

/** A modulation modifier: combines or shapes two modulation values once per 16-sample
    modulation step. a is Source A, b is Source B (or the slot's constant). Runs on the thread
    that renders its voice; never allocates. */
class Modifier : public AudioObject
{
public:
    /** The modified value. The base gives 0. */
    virtual float modify (float a, float b)
    {
        juce::ignoreUnused (a, b);
        return 0.0f;
    }
};

/** Base of the modifiers that keep state between steps. The converter turns b into a rate, a
    coefficient or a length (not owned; none at construction, which counts as the identity). */
class ModVariable : public Modifier
{
protected:
    /** converter.toValue (0, x); x itself without a converter. */
    float convert (float x) const { return converter != nullptr ? converter->toValue (0, x) : x; }

    /** Recomputes rate from b when b changed (or is NaN). */
    void refresh (float b)
    {
        if (! (b == lastControl))
        {
            lastControl = b;
            rate = convert (b);
        }
    }

    AudioObject* converter = nullptr;
    float lastControl = 0.0f;
    float rate = 0.0f;
    float state = 0.0f;
};

} // namespace Morvex
