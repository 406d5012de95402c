// The render of several CorvantVoices side by side, their filters in SIMD lanes.

#include "product/CorvantVoice.h"

#include "engine/dsp/LadderFilterLanes.h"
#include "engine/dsp/StateVariableFilterLanes.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace Morvex
{

namespace
{
/** Runs the filter of voices[first] together with those of the later voices that can share lanes
    with it (marking them done); answers the number run, 0 when that voice's filter is of another
    kind. `get` answers a voice's filter of the kind, or null. */
template <typename Lanes, typename Get>
int runLaneGroup (CorvantVoice* const* voices, std::size_t numVoices, std::size_t first,
                  std::array<bool, CorvantVoice::maxSideBySide>& done, Get&& get,
                  const std::array<const float*, CorvantVoice::maxSideBySide>& inputs,
                  const std::array<float*, CorvantVoice::maxSideBySide>& outputs)
{
    auto* lead = get (*voices[first]);

    if (lead == nullptr)
        return 0;

    using Filter = std::remove_pointer_t<decltype (lead)>;
    std::array<Filter*, CorvantVoice::maxSideBySide> group {};
    std::array<const float*, CorvantVoice::maxSideBySide> groupInputs {};
    std::array<float*, CorvantVoice::maxSideBySide> groupOutputs {};
    std::array<std::size_t, CorvantVoice::maxSideBySide> members {};
    int size = 0;

    for (std::size_t w = first; w < numVoices; ++w)
    {
        if (done[w] || voices[w] == nullptr || inputs[w] == nullptr)
            continue;

        auto* filter = get (*voices[w]);

        if (filter == nullptr || ! Lanes::canShare (*lead, *filter))
            continue;

        const auto lane = (std::size_t) size++;
        group[lane] = filter;
        groupInputs[lane] = inputs[w];
        groupOutputs[lane] = outputs[w];
        members[lane] = w;
    }

    if (size < 2)
        return 0; // alone: the voice's own path

    Lanes::process (group.data(), size, groupInputs.data(), groupOutputs.data(), CorvantVoice::stepSize);

    for (int m = 0; m < size; ++m)
        done[members[(std::size_t) m]] = true;

    return size;
}
} // namespace

void CorvantVoice::runFilterSideBySide (CorvantVoice* const* voices, std::size_t numVoices, int f)
{
    std::array<bool, maxSideBySide> done {};
    std::array<const float*, maxSideBySide> inputs {};
    std::array<float*, maxSideBySide> outputs {};

    for (std::size_t v = 0; v < numVoices; ++v)
    {
        auto* voice = voices[v];

        if (voice != nullptr && voice->filterActive (f))
        {
            inputs[v] = voice->filterInput (f);
            outputs[v] = voice->filterOutput (f);
        }
    }

    for (std::size_t v = 0; v < numVoices; ++v)
    {
        if (done[v] || inputs[v] == nullptr)
            continue;

        if (runLaneGroup<StateVariableFilterLanes> (voices, numVoices, v, done,
                                                    [f] (CorvantVoice& voice) { return voice.stateVariableFilter (f); }, inputs, outputs) == 0
            && runLaneGroup<LadderFilterLanes> (voices, numVoices, v, done,
                                                [f] (CorvantVoice& voice) { return voice.ladderFilter (f); }, inputs, outputs) == 0)
        {
            const DspRandom::Scope ownRandom (voices[v]->getRandom());
            voices[v]->renderFilter (f);
        }
    }
}

static_assert (CorvantVoice::maxSideBySide <= SampleEnvelope::maxSideBySide);

void CorvantVoice::processSideBySide (CorvantVoice* const* voices, std::size_t numVoices, const float* const* inputs,
                                      float* const* const* outputs, std::size_t count, Output output)
{
    juce::ScopedNoDenormals noDenormals;

    // More voices than lanes: in groups.
    for (; numVoices > maxSideBySide; numVoices -= maxSideBySide, voices += maxSideBySide, outputs += maxSideBySide)
        processSideBySide (voices, maxSideBySide, inputs, outputs, count, output);

    if (numVoices == 0)
        return;

    // Each voice draws from its own generator, as when it renders alone; between the voices'
    // stages the thread draws from what it drew from before.
    DspRandom::Scope random (voices[0]->getRandom());
    auto forEach = [&] (auto&& stage) {
        for (std::size_t v = 0; v < numVoices; ++v)
        {
            random.lend (voices[v]->getRandom());
            stage (*voices[v], v);
        }

        random.lendPrevious();
    };

    std::array<std::size_t, maxSideBySide> steps {};
    std::size_t mostSteps = 0;

    forEach ([&] (CorvantVoice& voice, std::size_t v) {
        steps[v] = voice.beginPiece (outputs[v], count, output);
        mostSteps = std::max (mostSteps, steps[v]);
    });

    // The voices step by step; one whose piece has fewer steps sits out the last ones.
    std::array<CorvantVoice*, maxSideBySide> stepping {};

    for (std::size_t step = 0; step < mostSteps; ++step)
    {
        for (std::size_t v = 0; v < numVoices; ++v)
            stepping[v] = step < steps[v] ? voices[v] : nullptr;

        std::array<SampleEnvelope*, maxSideBySide> envelopes {};
        std::array<float*, maxSideBySide> envelopeOutputs {};

        for (std::size_t v = 0; v < numVoices; ++v)
        {
            if (stepping[v] != nullptr)
            {
                envelopes[v] = &stepping[v]->amplitudeEnvelope;
                envelopeOutputs[v] = stepping[v]->buffers.getChannel (4);
            }
        }

        SampleEnvelope::processSideBySide (envelopes.data(), envelopeOutputs.data(), numVoices, stepSize);
        forEach ([&] (CorvantVoice& voice, std::size_t v) { if (stepping[v] != nullptr) voice.renderSourcesAfterEnvelope(); });
        runFilterSideBySide (stepping.data(), numVoices, 0);
        forEach ([&] (CorvantVoice& voice, std::size_t v) { if (stepping[v] != nullptr) voice.renderDrive(); });
        runFilterSideBySide (stepping.data(), numVoices, 1);
        forEach ([&] (CorvantVoice& voice, std::size_t v) {
            if (stepping[v] != nullptr)
            {
                voice.renderOutputs (voice.beginStep (step));
                voice.endStep (step);
            }
        });
    }

    forEach ([&] (CorvantVoice& voice, std::size_t) { voice.endPiece(); });
}

} // namespace Morvex
