#pragma once

#include "engine/AudioObject.h"
#include "product/Dest.h"
#include "product/EffectBuilder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Morvex
{

class StereoCompressor;
class Synthesizer;

/** The four insert-effect slots of a sound or a bus: per slot an Active row, a Type row and 30
    effect rows (32 rows a slot), the block the type builds, its routes and the compressor meters.

    Rows are numbered within the slots: slot k's Active row is 32 k, its Type row 32 k + 1 and its
    effect row d is 32 k + 2 + d, whose route is firstRoute[32 k + 2 + d] (the owner's routes).

    Before setLive the blocks a change needs are built at once on the calling thread (the owner's
    construction). From setLive on, a type, filter-type or drive-type change only records what the
    slot wants: the effect builder thread (or buildPendingEffects) makes the block, and the next
    update on the audio thread binds the routes to it, sends their current values and hands the
    old block back for deletion. Until then the old block keeps playing; after a type change its
    routes are inert. Nothing here allocates, frees or locks on the audio thread.
*/
class EffectSlots : private EffectBuilder::Job
{
public:
    static constexpr int numSlots = 4;
    static constexpr int rowsPerSlot = 32;
    static constexpr int numRows = numSlots * rowsPerSlot;
    static constexpr int activeRow = 0;
    static constexpr int typeRow = 1;
    static constexpr int firstEffectRow = 2;

    /** Hears the compressor meters of a slot after each block (audio thread). */
    class MeterListener
    {
    public:
        virtual ~MeterListener() = default;

        /** rms, gain and output: the compressor's parameters 8, 9 and 10, normalised. */
        virtual void compressorMetersChanged (int slot, float rms, float gain, float output) = 0;
    };

    /** firstRoute: the owner's route of slot 0's Active row; numRows routes follow it. Both
        must outlive the slots. */
    EffectSlots (Synthesizer& synthesizer, Dest* firstRoute);

    /** Leaves the builder, then deletes every block. Never on the audio thread. */
    ~EffectSlots() override;

    /** Stops the builder thread from touching the slots (and the synthesizer they read) from now
        on; waits for a build under way. Before the synthesizer goes. Never on the audio thread. */
    void leaveBuilder();

    /** Sets a row (a real value; rows outside 0..127 are ignored): Active switches the slot
        (resetting its block when switched on), Type rebuilds it, row 00 of a distortion or a
        filter rebuilds its drive or filter, row 02 of a delay switches between time and clock.
        Every effect row's route then takes the value and sends it. */
    void setParameter (int row, float value);

    /** Changes go through the builder from now on (see the class comment). */
    void setLive (bool isLive) noexcept { live = isLive; }
    bool isLive() const noexcept { return live; }

    /** At a block start, on the audio thread: installs the blocks the builder finished. */
    void update() noexcept;

    /** Off the audio thread: deletes replaced blocks and builds the wanted ones. Answers whether
        a built block waits for update. The builder thread calls it every few milliseconds. */
    bool buildPendingEffects();

    /** Whether a slot waits for a block from the builder. */
    bool isBuildPending (int slot) const noexcept;

    /** Prepares every block and sends the routes' values again (rate-dependent coefficients). */
    void prepare (float sampleRate, std::uint64_t blockSize);

    /** Resets every block. */
    void reset();

    /** Runs the active slots in order over pair (two channels), ping-ponging with partner, and
        answers which of the two holds the result. Compressor meters go to listener (may be null). */
    float* const* process (float* const* pair, float* const* partner, std::size_t count, MeterListener* listener) noexcept;

    AudioObject* getEffect (int slot) const noexcept { return slots[(std::size_t) slot].effect.get(); }
    bool isActive (int slot) const noexcept { return slots[(std::size_t) slot].active; }

    /** The type the slot's Type row selects (0..8), -1 before it was set. */
    int getType (int slot) const noexcept { return slots[(std::size_t) slot].type; }

private:
    void runPendingWork() override { buildPendingEffects(); }

    struct Slot
    {
        std::unique_ptr<AudioObject> effect;
        StereoCompressor* compressor = nullptr;
        bool active = false;
        bool bound = false; // the routes drive effect (false while a new type is on its way)
        int type = -1;

        // Wanted (generation, type, sub-type), written on the owner's thread. The builder makes
        // what it reads; update installs a block only while it still matches.
        std::atomic<std::uint64_t> wanted { 0 };
        std::atomic<AudioObject*> built { nullptr };
        std::uint64_t builtTag = 0;           // written by the builder before built
        std::atomic<AudioObject*> retired { nullptr };
        std::atomic<std::uint64_t> builderGeneration { 0 }; // written by the builder only
    };

    Dest* routesOf (int slot) const noexcept { return firstRoute + slot * rowsPerSlot + firstEffectRow; }
    void setEffectRow (int slot, int d, float value);
    void changeType (int slot, int type);
    void changeSubType (int slot, int subType);
    void request (Slot& slot, int type, int subType) noexcept;
    void install (int index, Slot& slot, AudioObject* block, std::uint64_t tag) noexcept;
    void settle (int index, int type);

    static std::uint64_t pack (std::uint64_t generation, int type, int subType) noexcept;
    static int typeOf (std::uint64_t tag) noexcept { return (int) ((tag >> 8) & 0xFF); }
    static int subTypeOf (std::uint64_t tag) noexcept { return (int) (tag & 0xFF); }
    static std::uint64_t generationOf (std::uint64_t tag) noexcept { return tag >> 16; }

    Synthesizer& synthesizer;
    Dest* firstRoute;
    std::array<Slot, numSlots> slots;
    bool live = false;
    std::mutex buildLock; // builders only, never the audio thread
    juce::SharedResourcePointer<EffectBuilder> builder;
};

} // namespace Morvex
