#pragma once

#include <array>
#include <cstdint>

namespace Morvex
{

class ModulatedSound;

/** What a voice's modulation step recomputes after the first step of a process call, when
    nothing but the sources that change every step has moved since the step before: the
    assignments (indices, in table order) whose destination some such source reaches, the
    oscillators whose pitch route must be worked out again, and whether the pan is. Every other
    route keeps the value and the block setting of the step before. */
struct MovingRoutes
{
    static constexpr int maxAssignments = 200;

    std::array<std::uint8_t, maxAssignments> assignments {};
    int count = 0;
    std::uint32_t pitchOscillators = 0; // bit k: oscillator k
    bool pan = false;
};

/** Which of the sources a product voice computes in its modulation step (its eight LFOs, the
    three free envelopes and the 32 modifier slots) something of its sound reads, as a bit set:
    LFO n at bit n, envelope e at bit 8 + e, modifier m at bit 16 + m.

    A source is read when an assignment of a depth other than 0 names it (source 1 or 2), when a modifier that is read
    names it as an input (so chains of modifiers, in either order, are followed), when a voice
    hands its state to another (a mono LFO, an envelope with a trigger mode), when it draws from
    the voice's random generator (an LFO with a sample-and-hold or smooth-random slot, or whose
    slot type is modulated) or when a display shows it (the LFO displays show the sound's last
    voice, which computes every LFO). The other sources are not run: their state does not advance
    while nothing reads them.
*/
class ModulationDemand
{
public:
    static constexpr std::uint64_t everything = ~std::uint64_t { 0 };
    static constexpr std::uint64_t allLFOs = 0xff;

    static constexpr std::uint64_t lfoBit (int n) noexcept { return std::uint64_t { 1 } << n; }
    static constexpr std::uint64_t envelopeBit (int e) noexcept { return std::uint64_t { 1 } << (8 + e); }
    static constexpr std::uint64_t modifierBit (int m) noexcept { return std::uint64_t { 1 } << (16 + m); }

    /** The bit of a source index; 0 for the sources the step does not compute. */
    static std::uint64_t ofSource (std::uint64_t source) noexcept;

    /** Whether a sound row is an input of the demand: an assignment row, a modifier's inputs,
        an LFO's mono switch or slot types, or an envelope's trigger mode. */
    static bool isInputRow (int row) noexcept;

    /** The demand of a sound's assignments and rows. Bounded work, no allocation. */
    static std::uint64_t of (const ModulatedSound& sound) noexcept;

    /** The oscillators (bit k for oscillator k) whose block parameters, pitch or whether they
        play may change from one modulation step to the next while no event arrives: an assignment
        of a depth other than 0 from an LFO, an envelope or a modifier reaches one of the
        oscillator's rows, a row every oscillator's pitch reads, or the ring modulation that
        oscillators 1 and 2 feed. The others hold still between events, apart from the pitch
        glide (and the key source, which follows it), which the voice checks itself. Bounded
        work, no allocation. */
    static std::uint32_t movingOscillators (const ModulatedSound& sound) noexcept;

    /** The routes of the sound's assignments that move between events (see MovingRoutes). Bounded
        work, no allocation. */
    static void movingRoutes (const ModulatedSound& sound, MovingRoutes& moving) noexcept;

    static constexpr std::uint32_t allOscillators = 0xf;
};

} // namespace Morvex
