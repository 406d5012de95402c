/*
 * Keeps the state of one playable sound and lets a permanently running modulation voice work out
 * its modulation even when no note plays. A parameter change enters through setParameter, which
 * stores it, hands it to the modulation voice and sends it to the module behind its row's route;
 * effect rows go to the effect slots instead. Each block, process steps the modulation in pieces
 * of 16 samples, runs the sends through the effects, adds the dry channels and mixes into the bus.
 * The constructor must set up routes before it applies the document, because loading uses the same
 * setters as live changes.
 */
#include "product/CorvantSound.h"
#include "model/CorvantParameterManager.h"

#include "engine/ArpeggiatorPatternFile.h"
#include "engine/MeteredMix.h"
#include "engine/Synthesizer.h"
#include "engine/ValueConverters.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/MultiLFO.h"
#include "product/CorvantInstrument.h"
#include "product/CorvantSynthesizer.h"
#include "product/CorvantVoice.h"
#include "product/EffectSlots.h"
#include "model/SoundDocument.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{
using namespace PartNumbers;

// Clamps first and then drops the fraction, so 3.9 within 0 to 7 gives 3 and 9.2 gives 7. Callers
// that want the nearest whole number round before calling.
int truncated (float value, int low, int high)
{
    // NaN would pass through std::clamp unchanged and its cast to int is undefined. Infinities
    // also answer the low bound, even positive infinity.
    if (! std::isfinite (value))
        return low;

    return (int) std::clamp (value, (float) low, (float) high);
}
} // namespace

//==============================================================================
CorvantSound::CorvantSound (SoundDocument& soundDocument, Synthesizer* synthesizerToUse)
    : ModulatedSound (synthesizerToUse),
      document (soundDocument),
      treeHold (soundDocument.holdTree()),
      rows (*soundDocument.getParameterManager()),
      documentType (soundDocument.getDocumentType()),
      partIndex (soundDocument.getPartIndex()),
      automation (*this, synthesizerToUse, rows, documentType, partIndex, numParameters)
{
    // The effect slots below take the synthesizer by reference, so construction needs a real one,
    // although several methods still test the pointer.
    jassert (synthesizerToUse != nullptr);
    setNumParameters (numParameters);
    // Global id of the sound's row 0.
    soundIdBase = document.getGlobalParameterID (document.getDocumentType(), document.getPartIndex(), 0);
    setParameterIdBase (soundIdBase);

    // Must exist before the first setParameter call, which forwards every accepted value to it,
    // and before the routes are fetched from it.
    modulationVoice = std::make_unique<CorvantVoice> (*document.getParameterManager(), synthesizerToUse,
                                                    CorvantVoice::RouteForm::everyRow);

    if (auto* product = dynamic_cast<CorvantSynthesizer*> (synthesizerToUse))
        modulationVoice->setDelayHistoryPool (&product->getDelayHistoryPool());
    // The route table belongs to the modulation voice and is indexed by sound row. The effect
    // slots get it shifted, so their row 0 is firstEffectRow here.
    routes = modulationVoice->getRoutes();
    effectSlots = std::make_unique<EffectSlots> (*synthesizerToUse, routes + firstEffectRow);

    for (int i = 0; i < numParameters; ++i)
        if (document.isStringParameter (i))
            storeStringParameter (i, {});

    // A stored oscillator type past the list falls back to Sample.
    for (int k = 0; k < numOscillators; ++k)
    {
        // Each oscillator repeats the same block of rows, one stride apart, so oscillator k's row
        // is the first oscillator's row plus k strides.
        const int row = oscTypeRow + CatalogueRows::soundOscStride * k;

        // Document values are normalised, so anything above 1 lies past the end of the list. The
        // correction is written back to the document because the loading loop further down reads
        // the type from there again.
        if (document.getValue (row) > 1.0f)
        {
            const auto normalised = document.normalise (row, 0.0f);
            document.setValue (row, normalised);
            reportParameter (row, normalised);
        }
    }

    // A provisional rate. prepare() compares the engine's rate with it and redoes the
    // rate-dependent work when they differ.
    sampleRate = 22050.0f;
    // process() reads four inputs: channels 0 and 1 bypass the effects, channels 2 and 3 feed
    // them.
    setNumChannels (4);

    // Starts the modulation voice on note 60 at velocity 96/127, about 0.76, so that modulation
    // has a running voice before the first note. noteOn restarts it with the real note.
    modulationVoice->start (0, 60, 0.0f, 60.0f, 96.0f / 127.0f, false, 0, nullptr, nullptr, 0, this);

    arpeggiator.setParameter (27, 1.0f);

    // Pairs a sound row with an arpeggiator parameter and, where the units differ, a converter.
    // The active and latch rows are left out because setArpeggiatorSwitch combines them with the
    // instrument's switches.
    const struct { int row; int parameter; AudioObject* converter; } arpeggiatorRoutes[] = {
        { CatalogueRows::soundArpFreeze, 5, nullptr },
        { CatalogueRows::soundArpDirection, 14, nullptr },
        { CatalogueRows::soundArpClock, 8, &SharedConverters::arpClock },
        { CatalogueRows::soundArpLength, 9, &SharedConverters::arpLength },
        { CatalogueRows::soundArpOctaveRange, 15, nullptr },
        { CatalogueRows::soundArpRepeat, 16, nullptr },
        { CatalogueRows::soundArpMaximumNotes, 17, &SharedConverters::arpMaxInputNotes },
        { CatalogueRows::soundArpSortOrder, 19, nullptr },
        { CatalogueRows::soundArpVelocityMode, 22, nullptr },
        { CatalogueRows::soundArpFixVelocity, 23, nullptr },
        { CatalogueRows::soundArpNoteMode, 24, nullptr },
        { CatalogueRows::soundArpLowestNote, 25, nullptr },
        { CatalogueRows::soundArpHighestNote, 26, nullptr },
        { CatalogueRows::soundArpSwing, 13, nullptr },
        { CatalogueRows::soundArpRandPosition, 10, nullptr },
        { CatalogueRows::soundArpRandLength, 11, nullptr },
        { CatalogueRows::soundArpRandVel, 12, nullptr },
        { CatalogueRows::soundArpStepCount, 21, nullptr }
    };

    // Has to happen before the document is applied: setParameter ends in route.apply(), which
    // delivers the loaded values to the arpeggiator through these routes.
    for (const auto& route : arpeggiatorRoutes)
        routes[route.row].setModule (&arpeggiator, route.parameter, route.converter);

    for (int row : { CatalogueRows::soundArpPattern, CatalogueRows::soundArpPatternReset, CatalogueRows::soundArpRandStep,
                     CatalogueRows::soundArpRandCv1, CatalogueRows::soundArpRandCv2 })
        routes[row].clear();

    // While this is set, setStringParameter ignores stored sample names and errors and reads no
    // pattern file, and setSampleSet leaves the saved set index alone.
    applyingDocument = true;
    // The smaller count keeps the loop within both the document's rows and this sound's rows.
    const int count = std::min (document.getNumParameters(), numParameters);

    // The ascending order matters for modulation assignments: a destination comes before its
    // depth, and the depth's scaling depends on the destination.
    for (int i = 0; i < count; ++i)
    {
        if (document.isStringParameter (i))
            setStringParameter (i, document.getStringValue (i));
        else
            setParameter (i, toValue (i, document.getValue (i)));
    }

    applyingDocument = false;
    // Puts the bus send straight at the loaded mix, so that the first block does not glide towards
    // it.
    busSend.settle (busSendTarget());
    rebuildModulationDemand(); // built with the sound, off the audio thread

    // Ids of the first slot's three meters. compressorMetersChanged adds the slot number, so the
    // rows of one meter must follow each other slot by slot.
    compressorMeterIds = { toGlobalParameterId (compressorRmsRow), toGlobalParameterId (compressorGainRow),
                           toGlobalParameterId (compressorOutputRow) };
}

CorvantSound::~CorvantSound() = default;

void CorvantSound::releaseModulationVoice()
{
    // The voice was started with a pointer to this sound; detaching ends that tie. A missing or
    // stopped voice is left alone, so repeated calls do nothing more.
    if (modulationVoice != nullptr && modulationVoice->isPlaying())
        modulationVoice->detach();
}

//==============================================================================
void CorvantSound::reset()
{
    effectSlots->reset();
}

void CorvantSound::setNumChannels (std::int64_t count)
{
    Sound::setNumChannels (count);
    // The scratch buffer follows the channel count, since process() uses its first two channels as
    // the effects' second buffer pair.
    effectScratch.setSize ((std::int32_t) numChannels, (std::int32_t) blockSize);
}

float CorvantSound::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    // Done on every call, before the comparison, so the scratch buffer has the right size even
    // when rate and block size are unchanged.
    effectScratch.setSize ((std::int32_t) numChannels, (std::int32_t) newBlockSize);

    if (newSampleRate != sampleRate || newBlockSize != blockSize)
    {
        Sound::prepare (newSampleRate, newBlockSize);

        effectSlots->prepare (newSampleRate, newBlockSize);

        arpeggiator.prepare (newSampleRate, newBlockSize);
        // The modulation voice gets the engine's fixed voice block size, not the caller's block
        // size as the effects and the arpeggiator do.
        modulationVoice->prepare (newSampleRate, Synthesizer::voiceBlockSize);

        // Rate-dependent values again; the effect slots resent theirs above.
        for (int i = 0; i < numParameters; ++i)
            if (! isStringParameter (i) && ! isEffectRow (i))
                setParameterNormalised (i, getParameterNormalised (i));
    }

    // Credits one whole block, so the next stepModulation catches up before any new samples are
    // counted: a block of 512 gives 32 steps of 16.
    modulationSamples = (std::int32_t) newBlockSize;
    return blockDuration;
}

// The sound reads its rows from the catalogue, never from its document: a later load may rebuild
// that document while the sound still plays.
const ParameterInfo& CorvantSound::row (int index) const
{
    return rows.getParameterInfo (documentType, partIndex, index);
}

float CorvantSound::toValue (int index, float normalised) const
{
    // Indexes outside the sound pass the number through unconverted, and so does toNormalised.
    return index >= 0 && index < numParameters ? BaseDocument::denormaliseRow (row (index), normalised) : normalised;
}

float CorvantSound::toNormalised (int index, float value) const
{
    return index >= 0 && index < numParameters ? ParameterInfo::toNormalised (row (index), value) : value;
}

bool CorvantSound::isStringParameter (int index) const
{
    return index >= 0 && index < numParameters && rows.isStringParameter (documentType, partIndex, index);
}

float CorvantSound::instrumentValue (int row) const
{
    // Only a live sound asks the current instrument. While a sound is being built, the synthesizer
    // may still play another instrument, so the value comes from the document's parent instead.
    if (auto* product = dynamic_cast<CorvantSynthesizer*> (synthesizer))
        if (auto* instrument = product->getCurrentInstrument(); instrument != nullptr && isLive())
            return instrument->getParameter (row);

    if (auto* parent = document.getParent(); parent != nullptr && parent->getDocumentType() == instrumentPart)
        return parent->getRealValue (parent->getGlobalParameterID (row)); // the root addresses by global id

    // With no instrument to ask, 1 counts as switched on, so setArpeggiatorSwitch is then decided
    // by the sound's own value.
    return 1.0f;
}

int CorvantSound::numberOfBuses() const
{
    // As in instrumentValue, the synthesizer's buses count only once the sound is live.
    if (isLive() && synthesizer != nullptr)
        return synthesizer->getNumBuses();

    // Still being built: the buses of the set being built, as many as can be addressed.
    if (auto* parent = document.getParent())
        return std::min (parent->getNumChildrenOfType (busPart),
                         CorvantSynthesizer::buildLimit (*document.getParameterManager(), busPart));

    // With no buses, setParameter passes -1 to setOutputBus.
    return 0;
}

//==============================================================================
void CorvantSound::setParameter (int index, float value)
{
    if (index < 0 || index >= numParameters)
        return;

    // The base class stores the value first because the cases below read it back, for example the
    // mute, solo and volume rows through getParameter.
    ModulatedSound::setParameter (index, value);
    modulationVoice->setParameter (index, value);

    bool handled = false;

    switch (index)
    {
        // Rounded before truncation, so a stored 63.6 becomes key 64 and not 63. Voices that the
        // changed zone no longer covers are released at once; the other three zone rows work
        // alike.
        case keyLowRow: keyLow = truncated (std::round (value), 0, 127); releaseOutsideZones(); break;
        case keyHighRow: keyHigh = truncated (std::round (value), 0, 127); releaseOutsideZones(); break;
        case velocityLowRow: velocityLow = truncated (std::round (value), 0, 127); releaseOutsideZones(); break;
        case velocityHighRow: velocityHigh = truncated (std::round (value), 0, 127); releaseOutsideZones(); break;
        // Keeps the voices per note between 1 and 32, so a zero or invalid value still leaves one
        // voice.
        case unisonCountRow: setVoicesPerNote (truncated (value, 1, 32)); break;
        case muteRow:
        // updateMuteGain calls setParameter again for the volume row. That row takes the default
        // path, so the call does not repeat itself.
        case soloRow: updateMuteGain(); break;
        // Limited to the last existing bus: with four buses, a value of 6 selects bus 3. The upper
        // bound of 1 << 20 is exact as a float and keeps the cast in range.
        case outputBusRow: setOutputBus (std::min (numberOfBuses() - 1, truncated (value, 0, 1 << 20))); break;
        case arpActiveRow: setArpeggiatorSwitch (arpActiveRow, 0, value); break;
        case arpLatchRow: setArpeggiatorSwitch (arpLatchRow, 3, value); break;
        default:
            if (isEffectRow (index))
            {
                // The slots send the row's route themselves.
                effectSlots->setParameter (index - firstEffectRow, value);
                // Skips the route code at the end, which would otherwise send the row a second
                // time.
                handled = true;
            }
            else if (index >= firstAssignmentRow && index < firstAssignmentRow + CatalogueRows::soundAssignStride * maxAssignments)
                applyAssignmentRow (index, value);
            break;
    }

    if (handled)
        return;

    // Sent at once; the route stays in the modulation voice's set of changed routes, whose next
    // step adds the modulation.
    auto& route = routes[index];
    // Both fields take the plain value without modulation, the same one that apply() sends.
    route.value = value;
    route.lastSent = value;
    route.apply (value);
}

void CorvantSound::setArpeggiatorSwitch (int soundRow, int arpeggiatorIndex, float value)
{
    // The instrument is asked for the same row number as the sound, and both must be at least 0.5:
    // a sound switch of 1 with an instrument switch of 0 stays off.
    const bool on = value >= 0.5f && instrumentValue (soundRow) >= 0.5f;
    arpeggiator.setParameter (arpeggiatorIndex, on ? 1.0f : 0.0f);
}

void CorvantSound::applyAssignmentRow (int index, float value)
{
    // The quotient picks the assignment and the remainder its field: two strides plus 1 past the
    // first assignment row is source2 of assignment 2.
    const int a = (index - firstAssignmentRow) / CatalogueRows::soundAssignStride;
    auto& assignment = assignments[(std::size_t) a];

    // Sources and destinations index the voices' tables: kept inside them.
    switch ((index - firstAssignmentRow) % CatalogueRows::soundAssignStride)
    {
        case 0:
            assignment.source1 = (std::uint64_t) truncated (value, 0, numModulationSources - 1);

            // The count reaches up to the highest assignment given a source: setting assignment 4
            // when the count is 2 makes it 5, which takes in 2 and 3 as well. Setting a source
            // back to 0 does not lower it.
            if (value > 0.0f && (std::uint64_t) a >= assignmentCount)
                assignmentCount = (std::uint64_t) a + 1;
            break;

        case 1:
            assignment.source2 = (std::uint64_t) truncated (value, 0, numModulationSources - 1);
            break;

        case 2:
            assignment.destination = truncated (value, 0, numParameters - 1);
            break;

        default:
        {
            const float v = std::isfinite (value) ? value : 0.0f;
            // Squares the value but keeps its sign, which gives finer control near zero: 0.5
            // becomes 0.25 and -0.5 becomes -0.25.
            assignment.depth = v * std::abs (v);

            // Depths to Pitch and the four Osc Pitch rows are scaled to two thirds.
            const auto& pitchRows = CatalogueRows::soundPitchRows;

            // Looks at the destination as it stands now, so the destination must be set before the
            // depth. A value of 0.5 aimed at a pitch row ends as 0.25 times two thirds, about
            // 0.167.
            if (std::find (std::begin (pitchRows), std::end (pitchRows), assignment.destination) != std::end (pitchRows))
                assignment.depth *= 0.6666667f;
            break;
        }
    }
}

//==============================================================================
bool CorvantSound::isEffectRow (int index) noexcept
{
    return index >= firstEffectRow && index < firstEffectRow + EffectSlots::numRows;
}

void CorvantSound::setLive (bool isLive) noexcept
{
    // Atomic, so the flag can be read on one thread while another sets it. It decides whether
    // instrument values and bus counts come from the synthesizer or from the document.
    live.store (isLive);
    effectSlots->setLive (isLive);
}

bool CorvantSound::buildPendingEffects()
{
    return effectSlots->buildPendingEffects();
}

void CorvantSound::compressorMetersChanged (int slot, float rms, float gain, float output)
{
    if (synthesizer == nullptr)
        return;

    synthesizer->reportBlockValue (compressorMeterIds[0] + slot, rms);
    synthesizer->reportBlockValue (compressorMeterIds[1] + slot, gain);
    synthesizer->reportBlockValue (compressorMeterIds[2] + slot, output);
}

//==============================================================================
bool CorvantSound::getCurrentEvent (MIDIMessage& out)
{
    return arpeggiator.getCurrentEvent (out);
}

bool CorvantSound::advance()
{
    return arpeggiator.advance();
}

bool CorvantSound::offerToArpeggiator (MIDIMessage message)
{
    return arpeggiator.offerMessage (message);
}

void CorvantSound::advanceTime (std::size_t sampleCount)
{
    arpeggiator.advancePosition ((std::int64_t) sampleCount);
}

void CorvantSound::setTempo (double beatsPerMinute)
{
    arpeggiator.setTempo (beatsPerMinute);
}

void CorvantSound::allSoundOff (int)
{
    // Differs from allNotesOff only in the arpeggiator call; both clear the sound's voices.
    arpeggiator.clearNotesAndRelease();
    clearVoices();
}

void CorvantSound::allNotesOff (int)
{
    arpeggiator.clearNotes();
    clearVoices();
}

bool CorvantSound::isMonophonic()
{
    return getParameterInt (voiceAssignRow) == 1;
}

bool CorvantSound::isSoloed()
{
    return getParameter (soloRow) > 0.5f;
}

bool CorvantSound::isMuted()
{
    return getParameter (muteRow) > 0.5f;
}

void CorvantSound::updateMuteGain()
{
    Sound::updateMuteGain();
    // Sends the stored volume through its route once more, after the base class has updated the
    // mute gain.
    setParameter (volumeRow, getParameter (volumeRow));
}

bool CorvantSound::alwaysRetrigger()
{
    // One oscillator that really plays samples with legato on is enough to answer false. Inactive
    // oscillators and those without sample sets do not count.
    for (int k = 0; k < numOscillators; ++k)
        if (usesSamples (k) && getParameter (oscSampleLegatoRow + CatalogueRows::soundOscStride * k) >= 0.5f)
            return false;

    return true;
}

//==============================================================================
void CorvantSound::controlChange (std::int64_t, int midiChannel, int controller, int value)
{
    controllers.controlChange (*this, midiChannel, controller, value);
}

void CorvantSound::pitchBend (std::int64_t, int midiChannel, int value)
{
    controllers.pitchBend (*this, midiChannel, value);
}

void CorvantSound::channelPressure (std::int64_t, int midiChannel, int value)
{
    controllers.channelPressure (*this, midiChannel, value);
}

void CorvantSound::polyPressure (std::int64_t, int midiChannel, int note, int value)
{
    for (auto* voice : voices)
    {
        // A channel of 0 or below addresses the note on all channels; otherwise voice and message
        // channels must match.
        if (voice->getNote() != note || (midiChannel > 0 && voice->getChannel() != midiChannel))
            continue;

        static_cast<CorvantVoice*> (voice)->setPolyPressure (juce::jlimit (0.0f, 1.0f, (float) value / 127.0f));
    }
}

//==============================================================================
void CorvantSound::noteOn (std::int64_t time, int midiChannel, int note, float noteOffset, float velocity,
                           std::int32_t legato, std::int32_t voiceNumber)
{
    // Tested before Sound::noteOn, which may add the voices counted here.
    if (getNumVoices() == 0)
    {
        // The modulation voice follows the latest note while nothing plays.
        modulationVoice->detach();
        modulationVoice->start (midiChannel, note, noteOffset, (float) note, velocity, false, 0, nullptr, nullptr, 0,
                                this);
    }

    // Sound::noteOn can change lastVoice, so the earlier voice is remembered first.
    auto* previous = lastVoice;
    Sound::noteOn (time, midiChannel, note, noteOffset, velocity, legato, voiceNumber);

    // Monophonic sounds hand their envelopes over in voiceStarted instead.
    if (! isMonophonic())
        handOverEnvelopes (previous, lastVoice);
}

void CorvantSound::handOverEnvelopes (Voice* previous, Voice* newest)
{
    // The modulation voice is no played note, so its envelopes are never handed on to a new one.
    if (previous == nullptr || newest == nullptr || previous == newest || previous == modulationVoice.get())
        return;

    auto& from = *static_cast<CorvantVoice*> (previous);
    auto& to = *static_cast<CorvantVoice*> (newest);

    for (int n = 0; n < CorvantVoice::numEnvelopes; ++n)
    {
        // Each envelope has its own trigger mode: 1 lets the new voice carry on from the previous
        // one, 2 restarts this envelope in the other held voices. Other values leave both alone.
        const int trigger = getParameterInt (envelopeTriggerRow + CatalogueRows::soundEnvStride * n);

        // Carrying on needs the previous key still held; after its release the new note keeps its
        // own envelope start.
        if (trigger == 1 && from.isKeyDown())
        {
            auto& source = from.getEnvelope (n);
            auto& target = to.getEnvelope (n);
            target.setParameter (20, source.getParameter (20));
            // The stage starts between the two copies, so the values copied afterwards are the
            // ones that stand, whatever starting the stage sets.
            target.startStage (source.getCurrentStage());

            for (int p : { 18, 19, 16, 17, 0 })
                target.setParameter (p, source.getParameter (p));
        }
        else if (trigger == 2 && ! isMonophonic() && to.isKeyDown())
        {
            // Released voices are skipped, so their fading envelopes do not start again.
            for (auto* voice : voices)
            {
                if (voice == newest || ! voice->isKeyDown())
                    continue;

                auto& envelope = static_cast<CorvantVoice*> (voice)->getEnvelope (n);
                envelope.setParameter (0, to.getEnvelope (n).getParameter (0));
                envelope.startStage (1);
            }
        }
    }
}

void CorvantSound::voiceStarted (Voice* from, Voice* to)
{
    // Copies the state of mono LFOs from one voice to another. It serves both ways: stepModulation
    // also calls it to bring the modulation voice level with the last played voice.
    if (from == nullptr || to == nullptr || from == to)
        return;

    auto& source = *static_cast<CorvantVoice*> (from);
    auto& target = *static_cast<CorvantVoice*> (to);

    for (int n = 0; n < numLfos; ++n)
    {
        if (getParameter (lfoMonoActiveRow + CatalogueRows::soundLfoStride * n) < 0.5f)
            continue;

        // Uses the source's modulated slot blend and cuts it to a whole slot, so 2.7 reads slot 2.
        // Each slot has six rows, hence the 6 * slot below.
        const int slot = truncated (source.getRouteValue (lfoSlotBlendRow + CatalogueRows::soundLfoStride * n), 0, 7);

        // A start phase other than 0 keeps the target from taking over the free-running modulation
        // voice's LFO. Between played voices the state is copied regardless.
        if (getParameter (lfoStartPhaseRow + 6 * slot + CatalogueRows::soundLfoStride * n) == 0.0f || from != modulationVoice.get())
            for (int p = 0; p <= 5; ++p)
                target.getLFO (n).setParameter (p, source.getLFO (n).getParameter (p));
    }

    // Leaves out the copy back to the modulation voice, which happens each block and must not
    // touch envelopes.
    if (isMonophonic() && alwaysRetrigger() && to != modulationVoice.get())
        handOverEnvelopes (from, to);
}

bool CorvantSound::acceptsNote (std::int64_t time, int midiChannel, int note, int velocityByte)
{
    // Turns the sample offset into seconds, 480 samples at 48000 Hz being 0.01; a rate of 0 gives
    // no offset.
    const double offset = sampleRate > 0.0f ? (double) time / sampleRate : 0.0;
    const double stamp = synthesizer != nullptr ? synthesizer->getTransport().ppqPosition : 0.0;

    // A negative velocity marks a key release. It is only noted for the triggers, and checked
    // against the channel but not against key or velocity zones.
    if (velocityByte < 0)
    {
        if (! acceptsChannel (midiChannel))
            return false;

        triggers.noteReleased (note, NoteTriggers::now() + offset, stamp);
        return true;
    }

    if (! Sound::acceptsNote (time, midiChannel, note, velocityByte) || note < 0 || note > 127)
        return false;

    const int triggerNote = getParameterInt (triggerNoteRow);

    // A trigger note below 1 means no restriction. Otherwise it must equal the instrument's value
    // rounded to the nearest whole number, so 3 matches 2.6.
    if (triggerNote >= 1 && triggerNote != (int) std::lround (instrumentValue (CorvantInstrument::triggerNoteRow)))
        return false;

    // Comes last, so that notes refused above never reach the trigger state.
    return triggers.notePlayed (*this, controllers, note, velocityByte, NoteTriggers::now() + offset, stamp);
}

//==============================================================================
void CorvantSound::transportChanged (double, double, std::size_t)
{
    effectSlots->update();

    // Effect tails run on for as long as the sound counts as sounding.
    if (vuActive != 0)
        setHasAudio (true);

    if (voices.empty())
        return;

    // The front voice leads: its phase is copied to the others every block, which keeps mono LFOs
    // in step across voices.
    auto& first = *static_cast<CorvantVoice*> (voices.front());

    for (int n = 0; n < numLfos; ++n)
    {
        if (getParameter (lfoMonoActiveRow + CatalogueRows::soundLfoStride * n) < 0.5f)
            continue;

        const float phase = first.getLFO (n).getParameter (2);

        for (auto* voice : voices)
            static_cast<CorvantVoice*> (voice)->getLFO (n).setParameter (2, phase);
    }
}

void CorvantSound::storeDisplay (int index, float value)
{
    // Writes the stored value directly, past setParameter, so a display row triggers no route and
    // no modulation. The index is not checked.
    parameters[(std::uint64_t) index] = value;
}

void CorvantSound::idle (std::size_t sampleCount)
{
    // Nothing sounds, so nothing needs to glide: a change made meanwhile holds from the next note
    // on, as it does in an instance restored with it.
    busSend.settle (busSendTarget());
    stepModulation (sampleCount);
}

void CorvantSound::stepModulation (std::size_t sampleCount)
{
    rebuildModulationDemand(); // after a change while live: the table is written on this thread
    // Shows the phases kept at the end of the previous call, so the phase display runs one call
    // behind the LFO outputs stored below.
    for (int n = 0; n < numLfos; ++n)
        storeDisplay (lfoPhaseRow + n, lfoPhaseShown[(std::size_t) n]);

    // Works off whole steps of 16 samples and carries the rest over. New samples are added only
    // afterwards: a block of 100 yields six steps in the next call and leaves 4.
    while (modulationSamples > 15)
    {
        modulationVoice->runModulationStep();
        modulationSamples -= 16;
    }

    modulationSamples += (std::int32_t) sampleCount;

    CorvantVoice* display = modulationVoice.get();

    // The last voice may have moved on to another sound, so its owner is checked before its state
    // is used.
    if (lastVoice != nullptr && lastVoice->getSound() == this)
    {
        voiceStarted (lastVoice, modulationVoice.get());
        display = static_cast<CorvantVoice*> (lastVoice);
    }

    for (int n = 0; n < numLfos; ++n)
    {
        auto& lfo = display->getLFO (n);
        // Maps the LFO's range of -1 to 1 onto 0 to 1, so its middle shows as 0.5.
        storeDisplay (lfoOutputRow + n, lfo.getParameter (0) * 0.5f + 0.5f);
        lfoPhaseShown[(std::size_t) n] = lfo.getParameter (2) * 0.5f + 0.5f;
        storeDisplay (lfoSlotOutputRow + n, display->getRouteValue (lfoSlotBlendRow + CatalogueRows::soundLfoStride * n));
    }
}

void CorvantSound::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    stepModulation (count);

    // Counts down about one second after the last audible block. At 48000 Hz with blocks of 512
    // that is 94 blocks, during which transportChanged keeps the sound marked as sounding.
    vuHoldSamples -= (std::int32_t) count;

    if (vuHoldSamples < 1)
    {
        vuHoldSamples = 0;
        vuActive = 0;
    }

    // The const is cast away because the effects take the send channels as working buffers. The
    // input contents of channels 2 and 3 should not be relied on afterwards.
    float* sends[2] = { const_cast<float*> (inputs[2]), const_cast<float*> (inputs[3]) };
    float* partner[2] = { effectScratch.getChannel (0), effectScratch.getChannel (1) };
    // The effects have two buffer pairs to work with, so only the returned pointers tell where the
    // result lies.
    auto* const* current = effectSlots->process (sends, partner, count, this);

    for (int c = 0; c < 2; ++c)
    {
        // The dry channels join after the effects, so meters and bus send cover both.
        juce::FloatVectorOperations::add (current[c], inputs[c], (int) count);
        const float highest = largestMagnitude (current[c], count);
        // Keeps the larger of the old and the new level; this method never lowers the meters.
        meters[(std::size_t) c] = std::max (meters[(std::size_t) c], highest);
        peak = std::max (peak, highest);
    }

    busSend.addInto (current, outputs, count, busSendTarget());

    // The two channels are summed before the test, and 1.0e-5 is -100 dB of full scale.
    if (meters[0] + meters[1] > 1.0e-5f)
    {
        storeDisplay (vuLeftRow, meters[0]);
        storeDisplay (vuRightRow, meters[1]);
        storeDisplay (vuSumRow, std::max (meters[0], meters[1]));
        vuHoldSamples = (std::int32_t) sampleRate;
        vuActive = 1;
    }
    else
    {
        storeDisplay (vuLeftRow, 0.0f);
        storeDisplay (vuRightRow, 0.0f);
        storeDisplay (vuSumRow, 0.0f);
    }
}

float CorvantSound::busSendTarget() const noexcept
{
    const float mix = parameters[(std::uint64_t) busEffectMixRow];
    return mix > 0.0f ? std::min (mix, 1.0f) : 0.0f; // NaN reads as 0
}

//==============================================================================
juce::String CorvantSound::getStringParameter (int index)
{
    if (index == arpMidiDataRow)
    {
        // Writes the text from the arpeggiator's current pattern and stores it as well, so the
        // stored text matches what was just returned.
        auto text = ArpeggiatorPatternFile::saveText (arpeggiator);
        storeStringParameter (index, text);
        return text;
    }

    return Sound::getStringParameter (index);
}

void CorvantSound::setStringParameter (int index, const juce::String& text)
{
    for (int k = 0; k < numOscillators; ++k)
    {
        if (index == oscSamplePathRow + CatalogueRows::soundOscStride * k)
        {
            // Loads the sets at once and also fills the oscillator's name, error and set count
            // rows.
            setSampleSet (k, text);
            storeStringParameter (index, text);
            return;
        }
    }

    // Sample names and errors follow the sample paths; stored texts do not replace them.
    if (applyingDocument && ((index >= sampleNameRow && index < sampleNameRow + numOscillators)
                             || (index >= sampleErrorRow && index < sampleErrorRow + numOscillators)))
        return;

    if (index == arpMidiDataRow)
    {
        storeStringParameter (index, text);
        readPatternText (text);
        return;
    }

    if (index == arpPatternPathRow)
    {
        // A path never comes back from a document or host state: only a file the user picks
        // now, on a playing sound, is read.
        if (isLive() && ! applyingDocument)
            readPatternFile (text);

        // Cleared whether or not a file was read, in the sound and below in the document, so no
        // path is saved with it.
        storeStringParameter (index, {});

        if (document.getStringValue (arpPatternPathRow).isNotEmpty())
            document.setStringValue (arpPatternPathRow, {});
        return;
    }

    storeStringParameter (index, text);
}

void CorvantSound::readPatternText (const juce::String& text)
{
    ArpeggiatorPatternFile::loadText (arpeggiator, text);
    // After the text is loaded, the sound's own step count row sets the count, so it wins over a
    // count the text may bring.
    arpeggiator.setStepCount (getParameterInt (arpStepCountRow));
}

void CorvantSound::readPatternFile (const juce::String& path)
{
    // Relative paths are refused because juce::File expects an absolute one.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    juce::String text;

    // A file that cannot be read leaves the current pattern in place.
    if (! ArpeggiatorPatternFile::readChosenFile (juce::File (path), text))
        return;

    // The document keeps the pattern's text in place of its path, so the pattern can be restored
    // without the file.
    document.setStringValue (arpMidiDataRow, text);
    setStringParameter (arpMidiDataRow, text);
}

//==============================================================================
void CorvantSound::setSampleSet (int oscillator, const juce::String& path)
{
    if (oscillator < 0 || oscillator >= numOscillators)
        return;

    auto* manager = synthesizer != nullptr ? synthesizer->getMultiSampleManager() : nullptr;
    const auto count = sampleSets.load (oscillator, path, manager);
    const auto name = OscillatorSampleSets::nameOf (path);
    const int k = oscillator;

    // An empty path simply means no sample and gives no error. A path that yields no sets shows
    // its name, as in "Not found: Pad".
    const auto error = count == 0 && path.isNotEmpty() ? "Not found: " + name : juce::String();
    storeStringParameter (sampleErrorRow + k, error);
    storeStringParameter (sampleNameRow + k, name);
    storeDisplay (sampleSetCountRow + CatalogueRows::soundOscStride * k, (float) count);
    // The same results go into the document, which is kept separately from the sound's own values.
    document.setStringValue (sampleErrorRow + k, error);
    document.setStringValue (sampleNameRow + k, name);
    document.setRealValue (sampleSetCountRow + CatalogueRows::soundOscStride * k, (float) count);

    // A new path starts at its first set; a stored instrument keeps the set it was saved with.
    if (! applyingDocument)
    {
        storeDisplay (oscSampleSetRow + CatalogueRows::soundOscStride * k, 0.0f);
        document.setRealValue (oscSampleSetRow + CatalogueRows::soundOscStride * k, 0.0f);
    }
}

Sample* CorvantSound::findSample (int oscillator, int key, int velocity, int unisonIndex)
{
    if (oscillator < 0 || oscillator >= numOscillators)
        return nullptr;

    // Mode and set index are read at each lookup, so a change applies from the next sample search
    // on.
    const int robbingMode = getParameterInt (sampleRobbingRow + CatalogueRows::soundOscStride * oscillator);
    const int setIndex = getParameterInt (oscSampleSetRow + CatalogueRows::soundOscStride * oscillator);
    return sampleSets.find (oscillator, robbingMode, setIndex, key, velocity, unisonIndex);
}

bool CorvantSound::usesSamples (int oscillator) const
{
    if (oscillator < 0 || oscillator >= numOscillators)
        return false;

    const int type = getParameterInt (oscTypeRow + CatalogueRows::soundOscStride * oscillator);
    // An oscillator counts only when it is active, has loaded sets and is of type 0 or 7.
    return getParameter (oscActiveRow + CatalogueRows::soundOscStride * oscillator) != 0.0f
           && sampleSets.hasSets (oscillator) && (type == 0 || type == 7);
}

//==============================================================================
bool CorvantSound::isAutomatableParameter (int index)
{
    return automation.isAutomatable (index);
}

void CorvantSound::beginParameterGesture (double position, int index)
{
    automation.beginGesture (position, index);
}

void CorvantSound::endParameterGesture (double position, int index)
{
    automation.endGesture (position, index);
}

void CorvantSound::clearParameterAutomation (int index)
{
    automation.clearLane (index);
}

void CorvantSound::applyParameterNormalised (double position, int index, float normalised)
{
    // Records the normalised value as it arrived, before it is converted and applied.
    automation.recordValue (position, index, normalised);
    setParameterNormalised (index, normalised);
}

void CorvantSound::applyDefaults()
{
    // The defaults are stored normalised: they become real values first.
    for (int i = 0; i < numParameters; ++i)
        if (! isStringParameter (i))
            setParameter (i, toValue (i, document.getParameterDefault (i)));

    // As in prepare(), credits a full block so that the modulation catches up with the defaults at
    // the next step.
    modulationSamples = (std::int32_t) blockSize;
}

} // namespace Morvex
