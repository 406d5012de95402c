/*
 * Builds and selects the tables of a waveform. The make functions compute a cycle, clear the set
 * and add it as table 0; for triangle and saw, buildBandLimited then transforms that table once
 * and derives each copy by clearing upper bins and transforming back. Playback picks a copy by
 * pitch through select.
 */
#include "engine/dsp/WaveTableSet.h"

#include "engine/dsp/JuceFFTWrapper.h"

#include <algorithm>
#include <cmath>

const WaveTable& WaveTableSet::select (double x) const noexcept
{
    std::size_t index = 0;
    // A NaN fails this test and gets table 0. The upper bound is compared as a double, so a huge x
    // is never cast to an integer.
    if (x >= 0.0)
        index = 2.0 * x >= (double) tables.size() ? tables.size() - 1 : (std::size_t) (2.0 * x);
    return tables[std::min (index, tables.size() - 1)];
}

int WaveTableSet::highestHarmonic (std::size_t index) noexcept
{
    // Copies come in pairs for b = 2048, 1024, ..., 2: first trunc(b / sqrt 2), then b / 2.
    const int b = 2048 >> ((index - 1) / 2);
    // Copies 1 to 4 keep 1448, 1024, 724 and 512 harmonics; copy 22 has b = 2 and keeps 1.
    return (index % 2 == 1) ? (int) ((float) b * 0.70710677f) : b / 2;
}

void WaveTableSet::buildBandLimited()
{
    constexpr int n = (int) WaveTable::size;
    auto fft = JuceFFTWrapper::create();
    std::vector<float> cycle ((size_t) (2 * n)), spectrum ((size_t) (2 * n)), work ((size_t) (2 * n), 0.0f);

    std::copy (tables[0].getSamples(), tables[0].getSamples() + n, cycle.begin());
    std::copy (cycle.begin(), cycle.begin() + n, spectrum.begin());
    fft->forwardTransformInPlace (spectrum.data());

    for (std::size_t index = 1; index <= numBandLimitedCopies; ++index)
    {
        const int c = highestHarmonic (index);
        // The inverse transform overwrites its buffer, so each copy starts again from the full
        // spectrum.
        work = spectrum;
        // Bins c + 1 .. 4094 - c; the inverse rebuilds the upper half from the lower one.
        std::fill (work.begin() + 2 * c + 2, work.begin() + (2 * n - 2) - 2 * c, 0.0f);
        fft->inverseTransformInPlace (work.data());
        std::copy (work.begin(), work.begin() + n, cycle.begin());
        tables.emplace_back (cycle.data());
    }
}

void buildFromCycle (WaveTableSet& set, const float* cycle)
{
    // The set must be empty on entry: add appends, while buildBandLimited filters table 0.
    set.add (WaveTable (cycle));
    set.buildBandLimited();
}

void makeSineWaveTableSet (WaveTableSet& set)
{
    std::vector<float> cycle (WaveTable::size);
    for (size_t i = 0; i < cycle.size(); ++i)
        cycle[i] = (float) std::sin (((double) i + 0.5) * 2.0 * M_PI / 4096.0);
    set.clear();
    set.add (WaveTable (cycle.data()));
}

void makeTriangleWaveTableSet (WaveTableSet& set)
{
    std::vector<float> cycle (WaveTable::size);
    for (int i = 0; i < 4096; ++i)
    {
        float v;
        if (i < 1024)
            v = (float) i / 1024.0f;
        else if (i < 2048)
            v = 1.0f - (float) (i - 1024) / 1024.0f;
        else if (i < 3072)
            v = -(float) (i - 2048) / 1024.0f;
        else
            v = (float) (i - 3072) / 1024.0f - 1.0f;
        cycle[(size_t) i] = v;
    }
    set.clear();
    buildFromCycle (set, cycle.data());
}

void makeSawWaveTableSet (WaveTableSet& set)
{
    std::vector<float> cycle (WaveTable::size);
    for (int i = 0; i < 4096; ++i)
        cycle[(size_t) i] = 1.0f - (float) i / 2048.0f;
    set.clear();
    buildFromCycle (set, cycle.data());
}
