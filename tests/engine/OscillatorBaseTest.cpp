/*
 * Checks what an oscillator inherits from OscillatorBase, through a subclass that outputs zeros:
 * it answers notes even when seen as a plain AudioObject, and its phase reads 0 although 0.75 was
 * set.
 */
#include "engine/OscillatorBase.h"

#include <gtest/gtest.h>

namespace
{

class Silence : public Morvex::OscillatorBase
{
public:
    void setMasterTune (float) override {}
    void noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t) override {}
    void processChannel (const float*, float* out, std::size_t count) override { std::fill_n (out, count, 0.0f); }
};

} // namespace

TEST (OscillatorBase, RespondsToNotesAndHasANeutralPhase)
{
    Silence oscillator;
    Morvex::AudioObject& node = oscillator;
    EXPECT_TRUE (node.respondsToNotes());

    oscillator.setPhase (0.75f);
    EXPECT_EQ (oscillator.getPhase(), 0.0f);
}
