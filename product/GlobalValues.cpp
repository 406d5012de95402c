/*
 * Keeps a store of row values next to a small mailbox of atomics: set writes to both, and the two
 * take methods empty their own part of the mailbox. A switch keeps only its latest state, while a
 * trigger counts its arrivals.
 */
#include "product/GlobalValues.h"

#include "product/CorvantSynthesizer.h"

#include <algorithm>

namespace Morvex
{

// Atomics can be neither copied nor moved, so the size is fixed here. A negative count gives an
// empty store.
GlobalValues::GlobalValues (int numRows) : values ((std::size_t) std::max (0, numRows))
{
}

void GlobalValues::set (int row, float value) noexcept
{
    const bool on = value >= 0.5f;

    switch (row)
    {
        case CorvantSynthesizer::globalMultiCpuRow: queuedMultiCpu.store (on ? 1 : 0); break;
        case CorvantSynthesizer::globalMpeActiveRow: queuedMpe.store (on ? 1 : 0); break;
        case CorvantSynthesizer::globalPanicRow: queuedPanics.fetch_add (1); break;
        case CorvantSynthesizer::globalModSeqRecordRow: queuedRecording.store (on ? 1 : 0); break;
        case CorvantSynthesizer::globalModSeqEngageRow: queuedEngages.fetch_add (1); break;
        case CorvantSynthesizer::globalModSeqClearRow: queuedClears.fetch_add (1); break;
        default: break;
    }

    if (row >= 0 && row < (int) values.size())
        values[(std::size_t) row].store (value, std::memory_order_relaxed);
}

float GlobalValues::get (int row) const noexcept
{
    return row >= 0 && row < (int) values.size() ? values[(std::size_t) row].load (std::memory_order_relaxed) : 0.0f;
}

GlobalValues::VoiceCommands GlobalValues::takeVoiceCommands() noexcept
{
    VoiceCommands commands;
    // exchange reads and resets in one step, so a set that lands meanwhile waits for the next take
    // instead of being lost. Three panics before a take come out as one.
    commands.multiCpu = queuedMultiCpu.exchange (-1);
    commands.mpe = queuedMpe.exchange (-1);
    commands.panic = queuedPanics.exchange (0) > 0;
    return commands;
}

GlobalValues::SequenceCommands GlobalValues::takeSequenceCommands() noexcept
{
    SequenceCommands commands;
    commands.recording = queuedRecording.exchange (-1);
    commands.engage = queuedEngages.exchange (0) > 0;
    commands.clear = queuedClears.exchange (0) > 0;
    return commands;
}

} // namespace Morvex
