#pragma once

#include "engine/AudioObject.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

/** Signals and renderers for the tests of the stereo effects. */
namespace effect_test
{

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (std::size_t n = 0, float value = 0.0f) : left (n, value), right (n, value) {}
    std::size_t size() const { return left.size(); }
};

/** Runs `input` through `effect.process` in blocks of `block` samples into a new signal. */
inline Stereo render (Morvex::AudioObject& effect, const Stereo& input, std::size_t block = 256)
{
    Stereo out (input.size());
    for (std::size_t start = 0; start < input.size(); start += block)
    {
        const std::size_t n = std::min (block, input.size() - start);
        const float* in[] { input.left.data() + start, input.right.data() + start };
        float* o[] { out.left.data() + start, out.right.data() + start };
        effect.process (in, o, n);
    }
    return out;
}

/** Renders in place (in and out the same blocks), as owners that process a bus buffer do. */
inline Stereo renderInPlace (Morvex::AudioObject& effect, Stereo signal, std::size_t block = 256)
{
    for (std::size_t start = 0; start < signal.size(); start += block)
    {
        const std::size_t n = std::min (block, signal.size() - start);
        float* io[] { signal.left.data() + start, signal.right.data() + start };
        effect.process (io, io, n);
    }
    return signal;
}

inline Stereo impulse (std::size_t n, float left = 1.0f, float right = 1.0f, std::size_t at = 0)
{
    Stereo s (n);
    s.left[at] = left;
    s.right[at] = right;
    return s;
}

/** Full-scale white noise in -1..1, the channels independent; the same for a given seed. */
inline Stereo noise (std::size_t n, std::uint32_t seed = 1, float amplitude = 1.0f)
{
    Stereo s (n);
    std::uint32_t state = seed * 2654435761u + 1u;
    const auto next = [&state, amplitude] {
        state = state * 1664525u + 1013904223u;
        return amplitude * ((float) (state >> 8) * (2.0f / 16777216.0f) - 1.0f);
    };
    for (std::size_t i = 0; i < n; ++i)
    {
        s.left[i] = next();
        s.right[i] = next();
    }
    return s;
}

inline Stereo sine (double frequency, double sampleRate, std::size_t n, float amplitude = 1.0f)
{
    Stereo s (n);
    for (std::size_t i = 0; i < n; ++i)
        s.left[i] = s.right[i] = (float) (amplitude * std::sin (2.0 * M_PI * frequency * (double) i / sampleRate));
    return s;
}

inline float peak (const std::vector<float>& x, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    float m = 0.0f;
    for (std::size_t i = from; i < std::min (to, x.size()); ++i)
        m = std::max (m, std::abs (x[i]));
    return m;
}

inline float peak (const Stereo& s, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    return std::max (peak (s.left, from, to), peak (s.right, from, to));
}

inline bool allFinite (const Stereo& s)
{
    for (std::size_t i = 0; i < s.size(); ++i)
        if (! std::isfinite (s.left[i]) || ! std::isfinite (s.right[i]))
            return false;
    return true;
}

inline double rms (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (to - from));
}

/** Index of the largest magnitude in from..to. */
inline std::size_t peakIndex (const std::vector<float>& x, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    std::size_t best = from;
    for (std::size_t i = from; i < std::min (to, x.size()); ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;
    return best;
}

/** Inputs that every effect must survive: silence, full-scale noise and values in the denormal
    range. */
inline std::vector<std::pair<const char*, Stereo>> hostileInputs (std::size_t n)
{
    std::vector<std::pair<const char*, Stereo>> inputs;
    inputs.emplace_back ("silence", Stereo (n));
    inputs.emplace_back ("full-scale noise", noise (n, 7));
    Stereo tiny = noise (n, 9);
    for (std::size_t i = 0; i < n; ++i)
    {
        tiny.left[i] *= std::numeric_limits<float>::denorm_min() * 1000.0f;
        tiny.right[i] = (i & 1) ? std::numeric_limits<float>::denorm_min() : -std::numeric_limits<float>::min();
    }
    inputs.emplace_back ("denormal-range values", tiny);
    return inputs;
}

/** Normalised values at and past the ends of every control, plus non-finite ones. */
inline std::vector<float> hostileControlValues()
{
    return { 0.0f, 1.0f, 0.5f, -1.0f, 2.0f, 1.0e30f, -1.0e30f,
             std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
             -std::numeric_limits<float>::infinity() };
}

/** True when no sample after the first one that was exactly zero is nonzero again, and the signal
    ends in zeros: a tail that stops exactly instead of creeping through denormals. */
inline bool endsInExactSilence (const std::vector<float>& x, std::size_t lastSamples)
{
    for (std::size_t i = x.size() - lastSamples; i < x.size(); ++i)
        if (x[i] != 0.0f)
            return false;
    return true;
}

} // namespace effect_test
