#pragma once

#include "engine/dsp/WaveTable.h"

#include <cstddef>
#include <vector>

/** One waveform as a list of tables: the base cycle at index 0 and, once band-limited, 22
    copies with fewer and fewer harmonics (the highest kept harmonic halves every two copies).

    Built once before any audio thread reads it; read-only afterwards.
*/
class WaveTableSet
{
public:
    static constexpr std::size_t numBandLimitedCopies = 22;

    /** The table for x = (note + 1) / 12: index trunc(2x), 0 for x < 0, the last table past the end.
        The set must not be empty. */
    const WaveTable& select (double x) const noexcept;

    /** Appends a copy of a table. */
    void add (const WaveTable& table) { tables.push_back (table); }

    void clear() noexcept { tables.clear(); }
    std::size_t size() const noexcept { return tables.size(); }
    const WaveTable& operator[] (std::size_t index) const noexcept { return tables[index]; }

    /** Appends the 22 band-limited copies of table 0, which must exist. */
    void buildBandLimited();

    /** The highest harmonic kept by band-limited copy `index` (1..22). */
    static int highestHarmonic (std::size_t index) noexcept;

private:
    std::vector<WaveTable> tables;
};

/** Appends a table of `cycle` (4096 samples) and its band-limited copies. */
void buildFromCycle (WaveTableSet& set, const float* cycle);

/** One table: sample i = sin((i + 0.5) * 2pi / 4096); no band-limited copies. */
void makeSineWaveTableSet (WaveTableSet& set);

/** The triangle cycle (0 rising to 1 at sample 1024, -1 at 3072) and its band-limited copies. */
void makeTriangleWaveTableSet (WaveTableSet& set);

/** The falling saw, sample i = 1 - i/2048, and its band-limited copies. */
void makeSawWaveTableSet (WaveTableSet& set);
