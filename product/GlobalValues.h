#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace Morvex
{

/** The Global values of a product synthesizer, and the commands among them that only the audio
    thread may carry out: multi-CPU, MPE and panic touch voices; the modulation sequence's record,
    engage and clear touch the current instrument.

    Values arrive from the audio thread (host automation) and the message thread (the preferences
    document); a command waits here until the next block takes it. Lock-free and allocation-free
    once made.
*/
class GlobalValues
{
public:
    /** Commands for the voices; -1 where no switch waits. */
    struct VoiceCommands
    {
        int multiCpu = -1;
        int mpe = -1;
        bool panic = false;
    };

    /** Commands for the current instrument's modulation sequence; -1 where no switch waits. */
    struct SequenceCommands
    {
        int recording = -1;
        bool engage = false;
        bool clear = false;
    };

    /** numRows values, all 0. */
    explicit GlobalValues (int numRows);

    /** Any thread: queues the row's command when it has one, then stores the value (rows past the
        store only queue). */
    void set (int row, float value) noexcept;

    /** Any thread; 0 for rows past the store. */
    float get (int row) const noexcept;

    /** Audio thread: the commands that waited since the last take. */
    VoiceCommands takeVoiceCommands() noexcept;
    SequenceCommands takeSequenceCommands() noexcept;

private:
    std::vector<std::atomic<float>> values; // written by the audio and the message thread

    std::atomic<int> queuedMultiCpu { -1 };
    std::atomic<int> queuedMpe { -1 };
    std::atomic<int> queuedPanics { 0 };
    std::atomic<int> queuedRecording { -1 };
    std::atomic<int> queuedEngages { 0 };
    std::atomic<int> queuedClears { 0 };
};

} // namespace Morvex
