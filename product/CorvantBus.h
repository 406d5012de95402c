#pragma once

#include "engine/Bus.h"
#include "model/catalogue/CatalogueRows.h"
#include "product/Dest.h"
#include "product/EffectSlots.h"
#include "product/ParameterAutomationRecorder.h"

#include <array>
#include <cstdint>

namespace Morvex
{

class BaseDocument;
class BusDocument;

/** One of the instrument's effect buses. Sounds add their dry pair into channels 0 and 1 and
    their effect send into channels 2 and 3; the send pair runs through four insert-effect slots,
    the dry pair is added to the result, and that goes into the synthesizer's output with a peak
    meter per channel. The compressor meters of the slots are reported to the engine listener.

    The 142 Bus parameters come from the bus document and reach the effect blocks through one
    route per parameter, without modulation. The automation recording and its player exist like a
    sound's, but nothing activates the player, so no bus parameter is automatable.

    Built on the loading thread, which applies the document at once; from then on every call but
    the document's comes from the audio thread, and effect type changes are built off it (see
    EffectSlots). A bus whose output stays below 1e-5 for a second stops being kept active.
*/
class CorvantBus : public Bus, private EffectSlots::MeterListener
{
public:
    static constexpr int numParameters = CatalogueRows::busRowCount;
    static constexpr int firstSlotRow = CatalogueRows::busFx1Active;
    static constexpr int compressorRmsRow = CatalogueRows::busCompressor1Rms;
    static constexpr int compressorGainRow = CatalogueRows::busCompressor1Gain;
    static constexpr int compressorOutputRow = CatalogueRows::busCompressor1Output;

    /** Applies the document. document and synthesizer must outlive the bus. */
    CorvantBus (BusDocument& document, Synthesizer* synthesizer);
    ~CorvantBus() override;

    /** The base's buffers, then every effect block prepared with its routes sent again. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Resets every effect block. */
    void reset() override;

    /** The document's denormalise / normalise; other indexes pass through. */
    float toValue (int index, float normalised) const override;
    float toNormalised (int index, float value) const override;

    /** Real values; indexes outside 0..141 are ignored. Effect-slot rows 1..128 go to the slots,
        the others to their routes. */
    void setParameter (int index, float value) override;

    /** The stored real value; 0 outside 0..141. */
    float getParameter (int index) const override;

    /** inputs: the bus's own four channels (dry pair, send pair); outputs: the synthesizer's two
        output channels, added into. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    /** At every block start: installs effect blocks built meanwhile, then the automation player. */
    void transportChanged (double ppqPosition, double ppqLoopEnd, std::size_t sampleCount) override;

    /** The automation at the synthesizer's play position, then setParameterNormalised. */
    void applyParameterNormalised (int index, float normalised) override;

    //==============================================================================
    /** False while the automation player is not active (always, here). */
    virtual bool isAutomatableParameter (int index);
    virtual void beginParameterGesture (double timeInBeats, int index);
    virtual void endParameterGesture (double timeInBeats, int index);
    virtual void clearParameterAutomation (int index);

    /** Records into the automation when automatable, then setParameterNormalised. */
    virtual void applyParameterNormalised (double timeInBeats, int index, float normalised);

    /** Every value and text of the document, in row order. */
    virtual void applyDocument();

    //==============================================================================
    /** Whether effect type changes go through the effect builder (on from construction). */
    void setLive (bool isLive) noexcept { slots.setLive (isLive); }

    /** Off the audio thread: builds the effect blocks that wait (the builder thread does it too). */
    bool buildPendingEffects() { return slots.buildPendingEffects(); }

    EffectSlots& getEffectSlots() noexcept { return slots; }
    const Dest& getRoute (int index) const { return routes[(std::size_t) index]; }
    BusDocument& getDocument() const noexcept { return document; }
    Automation& getAutomation() noexcept { return automation.getAutomation(); }
    AutomationPlayer& getAutomationPlayer() noexcept { return automation.getPlayer(); }

    /** Samples left before the bus stops keeping itself active. */
    std::int64_t getHoldSamples() const noexcept { return holdSamples; }

private:
    void compressorMetersChanged (int slot, float rms, float gain, float output) override;

    BusDocument& document;
    std::shared_ptr<BaseDocument> treeHold; // a published tree stays while this object reads it
    std::array<Dest, numParameters> routes;
    EffectSlots slots;
    ParameterAutomationRecorder automation;
    std::int64_t holdSamples = 0;
};

} // namespace Morvex
