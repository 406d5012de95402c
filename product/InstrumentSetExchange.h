#pragma once

#include "engine/Synthesizer.h"
#include "model/BaseDocument.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Morvex
{

class CorvantInstrument;
class CorvantSynthesizer;
class InstrumentDocument;
class ParameterManager;

/** The exchange of instrument sets of a product synthesizer: the pending set (an instrument with
    its sounds and buses) that a document change builds off the audio thread, its swap into the
    playing places at the start of a block, the replaced set kept aside until it is deleted off
    the audio thread, and the message-thread work the audio thread asks for.

    Threads: the set lock guards the pending set and the swap. A build holds it from start to
    end; the audio thread only try-locks it to swap, so it never waits for a build (a set that is
    still being built is swapped at a later block). The synthesizer takes the lock around build,
    swap and prepare and calls the operations marked "under the set lock" inside it. A swap moves
    pointers only (every list is reserved for the largest set) and puts the replaced set aside;
    that set is deleted by performMessageThreadWork, by the next build, or at destruction, and no
    swap happens while it waits.
*/
class InstrumentSetExchange : private juce::Timer
{
public:
    /** The most sounds or buses a swap moves without allocating: every list is reserved for it. */
    static constexpr std::size_t maxSetObjects = 256;

    /** synthesizer is the one whose sets are exchanged; both must outlive the exchange. */
    InstrumentSetExchange (CorvantSynthesizer& synthesizer, ParameterManager& manager);
    ~InstrumentSetExchange() override;

    /** Guards the pending set and the swap. */
    std::mutex& getLock() noexcept { return setLock; }

    /** A pending set is complete and waits for the swap. Any thread, without the lock. */
    bool isReady() const noexcept { return nextSetReady.load(); }

    //==============================================================================
    /** Under the set lock, off the audio thread: deletes the set the last swap replaced and a ready
        set that never played, then builds a new pending instrument from the document with its
        sound and bus children, reporting the loading progress. The set is not ready until
        setReady. */
    void build (InstrumentDocument& document);

    /** Under the set lock: builds one sound or bus for a child added to the instrument document
        and appends it to the pending set, with the loading progress continuing from where the
        current instrument shows it. */
    void buildAddedChild (BaseDocument& child);

    /** Under the set lock, after build: the swap may take the set now. */
    void setReady() noexcept { nextSetReady.store (true); }

    /** The sounds of the set being built or waiting for the swap. Under the set lock. */
    const std::vector<Sound*>& getPendingSounds() const noexcept { return nextSounds; }

    /** Under the set lock: prepares a pending set built at an earlier rate or block size. */
    void preparePending (float sampleRate, std::uint64_t blockSize);

    //==============================================================================
    /** Under the set lock: whether a ready set may be swapped now (the set the previous swap
        replaced has been deleted). */
    bool maySwap() const noexcept { return nextSetReady.load() && ! retiredWaiting.load(); }

    /** Under the set lock, on the audio thread: when a pending instrument is there, the playing set
        (instrument, sounds, buses) is put aside to be deleted off the audio thread and the pending
        set takes its places, its sounds made live. Answers whether a set came in. Allocates
        nothing. */
    bool swapInto (std::unique_ptr<CorvantInstrument>& currentInstrument, std::vector<Sound*>& sounds,
                   brackvane_utilities::OwnedGrowableArray<Bus>& buses);

    /** Under the set lock, at the end of a swap: nothing waits any more. */
    void setSwapped() noexcept { nextSetReady.store (false); }

    //==============================================================================
    /** Runs performMessageThreadWork on a timer when there is a message thread. */
    void startMessageThreadWork();
    void stopMessageThreadWork() { stopTimer(); }

    /** Message-thread work the audio thread asks for: deleting a replaced set, building effects
        whose type changed and writing the recorded sequence into its document. Skipped while a
        build holds the set lock (the build deletes the replaced set itself). */
    void performMessageThreadWork();

    /** The recorded modulation sequence is to be written into the current instrument's document
        by the next message-thread work. Any thread. */
    void requestSequenceWrite() noexcept { sequenceWaiting.store (true); }

    //==============================================================================
    /** Makes the effect builder thread let go of the slots of the playing, the pending and the
        replaced sounds and buses, which reach the synthesizer. Takes the set lock. */
    void leaveBuilder (const std::vector<Sound*>& sounds, brackvane_utilities::OwnedGrowableArray<Bus>& buses);

    /** Deletes the pending and the replaced set. Takes the set lock. */
    void deleteWaitingSets();

private:
    struct RetiredSet
    {
        std::unique_ptr<CorvantInstrument> instrument;
        std::vector<Sound*> sounds;
        std::vector<Bus*> buses;
    };

    void timerCallback() override;

    void buildChild (BaseDocument& child, float progress, float stepSize);
    void notifyProgress (float progress);
    void deleteSet (std::unique_ptr<CorvantInstrument>& instrument, std::vector<Sound*>& soundList,
                    std::vector<Bus*>& busList);
    void releaseRetired();

    CorvantSynthesizer& synthesizer;
    ParameterManager& parameterManager;
    std::atomic<bool> nextSetReady { false };
    std::unique_ptr<CorvantInstrument> nextInstrument;
    std::vector<Sound*> nextSounds;
    std::vector<Bus*> nextBuses;
    std::mutex setLock;

    RetiredSet retired;
    std::atomic<bool> retiredWaiting { false };

    // The recorded sequence waiting to be written into the instrument document.
    std::atomic<bool> sequenceWaiting { false };
};

} // namespace Morvex
