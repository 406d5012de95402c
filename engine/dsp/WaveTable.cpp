/*
 * Keeps one cycle in a buffer sized by the constructor; setCycle rewrites it in place, cycle
 * first, then the guards copied from it.
 */
#include "engine/dsp/WaveTable.h"

#include <algorithm>

WaveTable::WaveTable (const float* cycle)
    : storage (guardCount + size + guardCount)
{
    setCycle (cycle);
}

void WaveTable::setCycle (const float* cycle)
{
    float* samples = storage.data() + guardCount;
    std::copy (cycle, cycle + size, samples);
    std::copy (samples, samples + guardCount, samples + size);
    std::copy (samples + size - guardCount, samples + size, samples - guardCount);
}
