#include "engine/dsp/CKorgThreeFiveFilter.h"
#include "engine/dsp/LadderFilter.h"
#include "engine/dsp/StateVariableFilterOversample.h"
#include "engine/dsp/StateVariableFilterOversample24.h"
#include "reference/FormerKorgThreeFiveFilter.h"
#include "reference/FormerLadderFilter.h"
#include "reference/FormerStateVariableFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr float rate = 48000.0f;

struct Case
{
    int mode;
    float cutoff, resonance, fmAmount;
    bool moving; // a new cutoff every block, sweeping up and down
};

// Modes, cutoffs from near DC to the top of the range, resonance up to self-oscillation, the
// cutoff following the signal, and a cutoff moving every block.
const Case cases[] = {
    { 0, 0.001f, 0.0f, 0.0f, false }, { 0, 0.02f, 0.5f, 0.0f, false }, { 0, 0.25f, 0.9f, 0.0f, false },
    { 0, 0.5f, 1.0f, 0.0f, false },   { 1, 0.02f, 0.7f, 0.0f, false },  { 2, 0.05f, 0.3f, 0.0f, false },
    { 3, 0.1f, 0.6f, 0.0f, false },   { 0, 0.03f, 0.5f, 0.8f, false },  { 1, 0.2f, 0.5f, 1.0f, false },
    { 0, 0.02f, 0.5f, 0.0f, true },   { 2, 0.1f, 0.99f, 0.0f, true },   { 3, 0.05f, 0.4f, 0.5f, true },
};

std::vector<float> signal (std::size_t n)
{
    std::vector<float> x (n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = (float) (0.5 * std::sin (0.031 * (double) i) + 0.3 * ((i / 53) % 2 == 0 ? 1.0 : -1.0) + 0.1 * std::sin (1.7 * (double) i));
    return x;
}

/** Renders a case through two filters block by block and answers the largest difference relative
    to the reference's peak. */
double relativeDifference (Morvex::AudioObject& product, Morvex::AudioObject& former, const Case& c)
{
    const std::size_t total = 9600, step = 16;
    const auto in = signal (total);
    std::vector<float> a (total), b (total);
    for (auto* f : { &product, &former })
    {
        f->prepare (rate, step);
        f->setParameter (0, c.cutoff);
        f->setParameter (1, c.resonance);
        if (f->getNumParameters() > 4) // FM and mode
        {
            f->setParameter (3, c.fmAmount);
            f->setParameter (4, (float) c.mode);
        }
    }
    for (std::size_t start = 0; start < total; start += step)
    {
        if (c.moving)
        {
            const float sweep = 0.5f + 0.45f * (float) std::sin (0.02 * (double) start / (double) step);
            for (auto* f : { &product, &former })
                f->setParameter (0, c.cutoff * 4.0f * sweep);
        }
        product.processChannel (in.data() + start, a.data() + start, step);
        former.processChannel (in.data() + start, b.data() + start, step);
    }
    double worst = 0.0, peak = 0.0;
    for (std::size_t i = 0; i < total; ++i)
    {
        worst = std::max (worst, (double) std::abs (a[i] - b[i]));
        peak = std::max (peak, (double) std::abs (b[i]));
    }
    EXPECT_GT (peak, 1.0e-3) << "the case renders silence";
    return worst / peak;
}

template <typename Filter, typename Former>
void compareWithFormer (const char* name)
{
    for (const auto& c : cases)
    {
        Filter product;
        Former former;
        const double d = relativeDifference (product, former, c);
        // Coefficients may differ in their last bits; a resonance near self-oscillation magnifies
        // that, and with FM they are recomputed (and may differ) every sample.
        EXPECT_LT (d, c.fmAmount > 0.0f ? 1.0e-3 : 1.0e-4) << name << " mode " << c.mode << " cutoff " << c.cutoff << " resonance " << c.resonance
                              << " FM " << c.fmAmount << (c.moving ? " moving" : "");
    }
}

} // namespace

TEST (VoiceFilters, StateVariableFiltersMatchTheirFormerForm)
{
    using namespace Morvex::reference;
    compareWithFormer<StateVariableFilterOversample, FormerStateVariableFilter<StateVariableFilterOversample>> ("12 dB");
    compareWithFormer<StateVariableFilterOversample24, FormerStateVariableFilter<StateVariableFilterOversample24>> ("24 dB");
}

TEST (VoiceFilters, LadderAndKorgThreeFiveMatchTheirFormerForm)
{
    compareWithFormer<LadderFilter, Morvex::reference::FormerLadderFilter> ("ladder");
    compareWithFormer<CKorgThreeFiveFilter, Morvex::reference::FormerKorgThreeFiveFilter> ("Korg35");
}
