/*
 * Plays the current set of one instrument, its sounds and its buses, and routes parameter values
 * to them by global id. An id is decoded into part, instance and row; global rows are queued for
 * the next block, the others go to the object that owns them. documentChanged builds a new set
 * under the set lock and marks it ready, and a later block or prepare swaps it in through
 * setNextSet, which gives up rather than wait for the lock. processWithMIDI fixes the order of a
 * block: queued preferences, swap, tempo, the base's rendering, then output gains, DC filter and
 * reports.
 */
#include "product/CorvantSynthesizer.h"
#include "model/CorvantParameterManager.h"

#include "engine/AutomationPlayer.h"
#include "engine/ValueConverters.h"
#include "engine/dsp/DCFilter.h"
#include "engine/dsp/DspRandom.h"
#include "engine/dsp/NoteToPitch.h"
#include "product/CorvantBus.h"
#include "product/CorvantInstrument.h"
#include "product/CorvantSound.h"
#include "product/CorvantVoice.h"
#include "product/DelayHistoryDemand.h"
#include "model/InstrumentDocument.h"
#include "model/ParameterManager.h"
#include "samples/MultiSampleManager.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{
using namespace PartNumbers;
constexpr int noIndex = ParameterIdDecoder::noIndex;
// documentChanged copies this many rows of the preferences document, from the global part's base
// id on: offsets 0 to 20. A preference row beyond them is not read there.
constexpr int numPreferenceRows = 21;
constexpr int instrumentProgressRow = CorvantInstrument::progressRow;
constexpr std::size_t maxSetObjects = InstrumentSetExchange::maxSetObjects;

NoteToPitch* makeNoteToPitch (float scale, float offset)
{
    auto* converter = new NoteToPitch();
    converter->setParameter (1, scale);
    converter->setParameter (2, offset);
    return converter;
}
} // namespace

//==============================================================================
CorvantSynthesizer::CorvantSynthesizer (EngineListener* listenerToUse, ParameterManager& manager)
    : Synthesizer (listenerToUse), parameterManager (manager), decoder (manager), sets (*this, manager),
      reports (*this, manager), globalValues (manager.getNumParameters (globalPart))
{
    // Blocks draw their start phases while they are built: from a generator of our own, so every
    // instance starts alike, whichever thread builds it and whatever was built before.
    DspRandom buildRandom (DspRandom::seedFor (buildSeed));
    const DspRandom::Scope buildScope (buildRandom);

    // Set before the pool is handed to the voices below.
    combLines.setHistoryLength (CombFilter::bufferSize);

    if (auto* samples = MultiSampleManager::getInstance())
    {
        setMultiSampleManager (samples);
        // Loading progress is addressed to the instrument's progress row; setNextSet puts that row
        // back to 0 once a new set plays.
        samples->setProgressTarget (this, parameterManager.getGlobalId (instrumentPart, 0, instrumentProgressRow));
    }

    addConverter (makeNoteToPitch (192.0f, 60.0f));
    addConverter (makeNoteToPitch (128.0f, -9.0f));
    addConverter (makeNoteToPitch (128.0f, 118.0f));
    addConverter (new ConverterFXModRate (0.01f, 100.0f));
    addConverter (new ConverterReverbTime());
    addConverter (new ConverterDelayTime());
    addConverter (new ConverterClockedDelayTime (this));
    addConverter (new ConverterPPQ (this));
    addConverter (new ConverterLFOClock());
    addConverter (new ConverterLFORate (0.002f, 500.0f));
    addConverter (new ConverterModifierCutoff());
    addConverter (new ConverterModifierRamp());

    // Capacity for the whole voice pool, so that the list does not reallocate on the audio thread
    // while it holds no more than numVoices entries.
    activeVoices.reserve (numVoices);
    // Holds until an instrument is there: updateTempo leaves the tempo alone without one.
    transport.tempo = 120.0;
    publishTempo();
    transport.hostSampleRate = 44100.0;

    leftGain.jumpToTarget();
    rightGain.jumpToTarget();
    outputStage = std::make_unique<StereoAudioObject> (new DCFilter(), new DCFilter());

    setNumInputs (0);
    numChannels = 2;

    // Room for the largest set, so that a swap moves pointers without allocating.
    sounds.reserve (maxSetObjects);
    buses.reserve (maxSetObjects);

    for (int i = 0; i < numVoices; ++i)
    {
        auto* voice = new CorvantVoice (parameterManager, this);
        voice->setDelayHistoryPool (&delayHistories);
        voice->setCombLinePool (&combLines);
        addVoice (voice);
    }

    assignedVoices.fill (nullptr);

    // prepare returns early when rate and block size are both unchanged. The call below passes the
    // current block size, so the rate has to differ from 44100 here, or nothing would be prepared.
    sampleRate = 22000.0f;
    prepare (44100.0f, blockSize);

    for (auto* voice : voicePool)
        voice->setMasterTune (masterTune);

    // Comes last, because work on the message thread may use the voices, pools and gains set up
    // above.
    sets.startMessageThreadWork();
}

CorvantSynthesizer::~CorvantSynthesizer()
{
    // The message thread's work ends first, so that it cannot touch the sets and pools while they
    // are taken down below.
    sets.stopMessageThreadWork();
    voiceMixer.stopThreads();

    // The effect builder thread reads the synthesizer through every sound's and bus's effect
    // slots: it lets go of all of them before anything here goes.
    sets.leaveBuilder (sounds, buses);

    // Voices let go of their sounds before the waiting sets and the modulation voices go.
    for (auto* voice : activeVoices)
        voice->stop (false);

    sets.deleteWaitingSets();

    // A sound's modulation voice holds a reference on it: let go of it before the base drops the
    // synthesizer's references.
    for (auto* sound : sounds)
        if (sound != nullptr)
            static_cast<CorvantSound*> (sound)->releaseModulationVoice();

    outputStage.reset();
    currentInstrument.reset();
}

//==============================================================================
float CorvantSynthesizer::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    // An exact comparison: a repeated call with the same pair costs nothing and leaves filter and
    // gain states as they are.
    if (newSampleRate == sampleRate && newBlockSize == blockSize)
        return blockDuration;

    // Has to come before the lock below: setNextSet tries the same mutex itself, and a std::mutex
    // must not be tried by the thread that already holds it. A set swapped in here is then
    // prepared as the current one.
    if (sets.isReady())
        setNextSet();

    // A build reads the rate under the set lock: it sees the old rate and its set is prepared
    // below, or the new one.
    const std::lock_guard<std::mutex> lock (sets.getLock());

    // Before the voices are prepared, so that they swap their histories for ones of this rate.
    delayHistories.setStepRate (newSampleRate / (float) CorvantVoice::stepSize);

    const auto duration = Synthesizer::prepare (newSampleRate, newBlockSize);

    // A set built at the old rate that has not been swapped in yet.
    sets.preparePending (newSampleRate, newBlockSize);

    delayHistories.fill(); // frees the histories the voices gave back
    combLines.fill();

    outputStage->prepare (newSampleRate, newBlockSize);
    // The setting shrinks as the rate rises: 4 / 44100 is about 0.00009, and at 88200 it is half
    // that. It has to be set again whenever the rate changes.
    outputStage->setParameterNormalised (0, 4.0f / newSampleRate);
    leftGain.prepare (newSampleRate, newBlockSize);
    rightGain.prepare (newSampleRate, newBlockSize);
    transport.hostSampleRate = newSampleRate;

    if (currentInstrument != nullptr)
        currentInstrument->prepare (newSampleRate, newBlockSize);

    return duration;
}

float CorvantSynthesizer::toValue (int globalId, float normalised) const
{
    return parameterManager.denormalise (globalId, normalised);
}

float CorvantSynthesizer::toNormalised (int globalId, float value) const
{
    return parameterManager.normalise (globalId, value);
}

std::int32_t CorvantSynthesizer::getParameterIdBase (int part, int instance) const
{
    return parameterManager.getPartBaseId (part, instance);
}

std::int32_t CorvantSynthesizer::getPartParameterCount (int part, int) const
{
    return parameterManager.getNumParameters (part);
}

// Null for an index outside the current set, and also for a slot of the list that is empty, so
// callers test the result. The cast relies on the list holding CorvantSound objects alone. The
// list changes with a swap, so the pointer must not be kept across blocks.
CorvantSound* CorvantSynthesizer::getCorvantSound (int index) const
{
    if (index < 0 || index >= (int) sounds.size())
        return nullptr;

    return static_cast<CorvantSound*> (sounds[(std::size_t) index]);
}

CorvantBus* CorvantSynthesizer::getCorvantBus (int index) const
{
    if (index < 0 || index >= (int) buses.size())
        return nullptr;

    return static_cast<CorvantBus*> (buses[(std::uint64_t) index]);
}

float CorvantSynthesizer::getGlobalValue (int row) const
{
    return globalValues.get (row);
}

//==============================================================================
bool CorvantSynthesizer::isInstrumentWideRow (int index) const
{
    // Asked with sound rows and with instrument rows alike: routeNormalised passes the row of
    // either part. The two parts therefore have to use the same numbers for the macro rows, pitch
    // bend, mod wheel and effect level, or an instrument value would land on another row of the
    // sounds.
    return (index >= CorvantSound::macroPolarityRow && index <= CatalogueRows::soundMacro032)
           || index == CorvantSound::pitchBendRow || index == CorvantSound::modWheelRow
           || index == CorvantSound::fxLevelRow;
}

void CorvantSynthesizer::notifyInstrumentRow (int row, float normalised)
{
    notifyParameterChanged (0, parameterManager.getGlobalId (instrumentPart, 0, row), normalised);
}

//==============================================================================
void CorvantSynthesizer::setParameterNormalised (int globalId, float normalised)
{
    const auto d = decodeWithAutomation (globalId);

    if (d.part < 0 || d.index == noIndex)
        return;

    // The two calls are all that differs from setParameterFromHost, which hands in calls that also
    // carry the song position.
    routeNormalised (d, normalised,
                     [&] (CorvantSound& sound) { sound.setParameterNormalised (d.index, normalised); },
                     [&] (CorvantBus& bus) { bus.setParameterNormalised (d.index, normalised); });
}

// The one place that decides who gets a normalised value. Sounds and buses receive it through the
// caller's toSound and toBus, so plain setting and positioned host changes share these rules;
// instrument and global rows are turned into real values and go through setParameter.
template <typename ToSound, typename ToBus>
void CorvantSynthesizer::routeNormalised (const Decoded& d, float normalised, ToSound&& toSound, ToBus&& toBus)
{
    switch (d.part)
    {
        case soundPart:
            if (auto* sound = getCorvantSound (d.instance))
            {
                // Macros and the effect level belong to the instrument, so a sound's own row for
                // them is refused here and a value reaches the sounds through the instrument part
                // instead. Pitch bend and mod wheel are let through, which allows a value for a
                // single sound.
                if (isInstrumentWideRow (d.index) && d.index != CorvantSound::pitchBendRow
                    && d.index != CorvantSound::modWheelRow)
                    return;

                toSound (*sound);

                if (d.index == CorvantSound::soloRow)
                    updateSoloState (normalised >= 0.5f);

                // These rows enter into how many delay histories and comb lines the voices may
                // need, so the demand is worked out again once the sound has taken the value.
                if (DelayHistoryDemand::isModifierOperationRow (d.index)
                    || DelayHistoryDemand::isFilterTypeRow (d.index))
                    updateDelayDemand();
            }
            break;

        case instrumentPart:
            // The instrument takes the value first, so a sound that looks at the instrument while
            // it handles the call below finds the new one.
            setParameter (d.globalId, toValue (d.globalId, normalised));

            if (isInstrumentWideRow (d.index))
                for (auto* sound : sounds)
                    if (sound != nullptr)
                        toSound (*static_cast<CorvantSound*> (sound));
            break;

        case busPart:
            if (auto* bus = getCorvantBus (d.instance))
                toBus (*bus);
            break;

        default:
            setParameter (d.globalId, toValue (d.globalId, normalised));
            break;
    }
}

// Takes real values, not normalised ones, and handles the global and the instrument part. An id of
// a sound or a bus changes nothing here; those go through routeNormalised. Instrument rows are
// dropped while there is no instrument.
void CorvantSynthesizer::setParameter (int globalId, float value)
{
    const auto d = decode (globalId);

    if (d.index == noIndex)
        return;

    if (d.part == globalPart)
    {
        // Global rows arrive from the audio thread (host automation) and the message thread (the
        // preferences document). Those that touch voices or the current instrument, which only the
        // audio thread may use, are applied by the next block.
        globalValues.set (d.index, value);
    }
    else if (d.part == instrumentPart && currentInstrument != nullptr)
    {
        // Stored before applyInstrumentRow, whose arpeggiator case makes the sounds work out their
        // switches again and needs the instrument's row to be up to date.
        currentInstrument->setParameter (d.index, value);
        applyInstrumentRow (d.index, value);
    }
}

void CorvantSynthesizer::applyInstrumentRow (int index, float value)
{
    switch (index)
    {
        case instrumentVolumeRow:
            leftGain.setParameterNormalised (0, value);
            rightGain.setParameterNormalised (0, value);
            break;

        // Each sound is given its own stored value once more, not the instrument's, so that it can
        // combine its switch with the instrument's new one. The index serves for both parts, so
        // the two rows must have the same number.
        case instrumentArpActiveRow:
        case instrumentArpLatchRow:
            for (auto* sound : sounds)
                if (sound != nullptr)
                    sound->setParameterNormalised (index, sound->getParameterNormalised (index));
            break;

        case instrumentVoiceCountRow:
            setVoiceLimit (value);
            break;

        case CorvantInstrument::masterTuneRow:
            setMasterTune (value);
            break;

        default:
            break;
    }
}

// Accepts what a document may hold: 16.9 gives 16 voices, 0.5, a negative value, NaN or infinity
// gives 1, and a finite value above numVoices gives numVoices. The limit is thus at least 1, and
// the loop below starts behind the first voice.
void CorvantSynthesizer::setVoiceLimit (float value)
{
    const auto limit = std::isfinite (value) && value >= 1.0f ? std::min<std::uint64_t> ((std::uint64_t) value, numVoices)
                                                              : (std::uint64_t) 1;
    voiceLimit = limit;

    // Voices past the limit stop at once; the render drops them from the list, keeping the order.
    for (std::size_t i = (std::size_t) voiceLimit; i < activeVoices.size(); ++i)
        activeVoices[i]->stop (false);

    updateDelayDemand();
}

// The pools are sized for somewhat more voices than the limit, but not for more than exist: with
// the limit at numVoices the margin adds nothing.
std::uint64_t CorvantSynthesizer::voicesWithMargin() const noexcept
{
    return std::min<std::uint64_t> (voiceLimit + fadingVoiceMargin, numVoices);
}

// Takes the list as an argument so that documentChanged can ask about the pending sounds as well
// as the playing ones.
std::size_t CorvantSynthesizer::delayHistoryDemand (const std::vector<Sound*>& soundList) const noexcept
{
    return DelayHistoryDemand::of (soundList, voicesWithMargin());
}

std::size_t CorvantSynthesizer::combLineDemand (const std::vector<Sound*>& soundList) const noexcept
{
    return DelayHistoryDemand::combLinesOf (soundList, voicesWithMargin());
}

// States the demand and leaves the filling to prepare and documentChanged. This also runs inside a
// block, from a swap or a parameter change, where memory should not be allocated or freed. Call it
// after a change to the voice limit, the sound list or a row that DelayHistoryDemand looks at.
void CorvantSynthesizer::updateDelayDemand() noexcept
{
    delayHistories.setDemand (delayHistoryDemand (sounds));
    combLines.setDemand (combLineDemand (sounds));
}

// Real values of global and instrument rows. An id of a sound or bus gives 0, as does an
// instrument row when there is no instrument or the row is past its last parameter. It takes no
// lock; getParameterForHost holds the set lock around it for instrument rows.
float CorvantSynthesizer::getParameter (int globalId) const
{
    const auto d = decode (globalId);

    if (d.part == globalPart)
        return getGlobalValue (d.index);

    if (d.part == instrumentPart && currentInstrument != nullptr && d.index < CorvantInstrument::numParameters)
        return currentInstrument->getParameter (d.index);

    return 0.0f;
}

juce::String CorvantSynthesizer::getStringParameter (int globalId)
{
    const auto d = decode (globalId);

    if (d.index == noIndex)
        return {};

    switch (d.part)
    {
        case instrumentPart:
            return currentInstrument != nullptr ? currentInstrument->getStringParameter (d.index) : juce::String();
        case soundPart:
            if (auto* sound = getCorvantSound (d.instance))
                return sound->getStringParameter (d.index);
            return {};
        case busPart:
            if (auto* bus = getCorvantBus (d.instance))
                return bus->getStringParameter (d.index);
            return {};
        case globalPart:
            // Named with its class on purpose: a plain call would come back to this method, which
            // would decode the row as if it were a global id.
            return AudioObject::getStringParameter (d.index);
        default:
            return {};
    }
}

void CorvantSynthesizer::setStringParameter (int globalId, const juce::String& text)
{
    const auto d = decode (globalId);

    if (d.index == noIndex)
        return;

    switch (d.part)
    {
        case instrumentPart:
            if (currentInstrument != nullptr)
                currentInstrument->setStringParameter (d.index, text);
            break;
        case soundPart:
            if (auto* sound = getCorvantSound (d.instance))
                sound->setStringParameter (d.index, text);
            break;
        case busPart:
            if (auto* bus = getCorvantBus (d.instance))
                bus->setStringParameter (d.index, text);
            break;
        case globalPart:
            AudioObject::setStringParameter (d.index, text);
            break;
        default:
            break;
    }
}

//==============================================================================
bool CorvantSynthesizer::isAutomatableParameter (std::int32_t id)
{
    if (parameterManager.isAutomatable (id))
        return true;

    // The catalogue marks no host slot automatable; the modulation sequencer records the first
    // two macros all the same while it records.
    const auto d = decodeWithAutomation (id);
    return d.part == instrumentPart && currentInstrument != nullptr
           && currentInstrument->isAutomatableParameter (d.index);
}

void CorvantSynthesizer::setParameterFromHost (std::int32_t id, float normalised)
{
    // Decides about the notification alone; a value for a row that is not automatable is still
    // applied.
    const bool automatable = isAutomatableParameter (id);
    const auto d = decodeWithAutomation (id);

    if (d.part < 0 || d.index == noIndex)
        return;

    if (automatable)
        notifyParameterChanged (0, d.globalId, normalised);

    // Read once, so that the object reached by the routing and the instrument below get the same
    // position.
    const auto position = getHostPpqPosition();

    routeNormalised (d, normalised,
                     [&] (CorvantSound& sound) { sound.applyParameterNormalised (position, d.index, normalised); },
                     [&] (CorvantBus& bus) { bus.applyParameterNormalised (position, d.index, normalised); });

    // The routing above sets the instrument's value without a position. This second call gives it
    // the position as well, which a sound or a bus already received through its own call.
    if (d.part == instrumentPart && currentInstrument != nullptr)
        currentInstrument->setParameterFromHost (position, d.index, normalised);
}

// Sounds, buses and the instrument need no common base for this: the callers pass generic lambdas,
// compiled once for each of the three types, so all three must offer the method a lambda calls.
// Nothing is called for a global id, an unknown row or an owner that is not there.
template <typename Call>
void CorvantSynthesizer::callOwnerOf (const Decoded& d, Call&& call)
{
    if (d.index == noIndex)
        return;

    if (d.part == soundPart)
    {
        if (auto* sound = getCorvantSound (d.instance))
            call (*sound);
    }
    else if (d.part == busPart)
    {
        if (auto* bus = getCorvantBus (d.instance))
            call (*bus);
    }
    else if (d.part == instrumentPart && currentInstrument != nullptr)
    {
        call (*currentInstrument);
    }
}

// Guarded by the same test as endParameterGesture. Keep the two alike, or a gesture could be
// opened and not closed.
void CorvantSynthesizer::beginParameterGesture (std::int32_t id)
{
    if (! isAutomatableParameter (id))
        return;

    const auto d = decodeWithAutomation (id);
    const auto position = getHostPpqPosition();
    callOwnerOf (d, [&] (auto& owner) { owner.beginParameterGesture (position, d.index); });
}

void CorvantSynthesizer::endParameterGesture (std::int32_t id)
{
    if (! isAutomatableParameter (id))
        return;

    const auto d = decodeWithAutomation (id);
    const auto position = getHostPpqPosition();
    callOwnerOf (d, [&] (auto& owner) { owner.endParameterGesture (position, d.index); });
}

// Has no test for automatable rows, unlike the gesture calls, so a request to clear always reaches
// the row's owner if there is one.
void CorvantSynthesizer::clearParameterAutomation (std::int32_t id)
{
    const auto d = decodeWithAutomation (id);
    callOwnerOf (d, [&d] (auto& owner) { owner.clearParameterAutomation (d.index); });
}

float CorvantSynthesizer::getParameterForHost (std::int32_t id)
{
    const auto d = decode (id);

    if (d.part == soundPart && ! sets.isReady())
    {
        // Never waits: a build or swap under way answers the stored value.
        const std::unique_lock<std::mutex> lock (sets.getLock(), std::try_to_lock);

        if (lock.owns_lock())
        {
            if (auto* sound = getCorvantSound (d.instance))
            {
                // With a voice, the host is shown the value of that voice's route for the row;
                // without one, the value stored in the sound. The lock is held until the return,
                // since a swap would replace the sound and its voice.
                if (auto* voice = sound->getLastVoice())
                    return static_cast<CorvantVoice*> (voice)->getRouteValue (d.index);

                return sound->getParameter (d.index);
            }
        }
    }

    // The current instrument is swapped by the audio thread and deleted off it, both under the
    // set lock: its rows are read under the lock too, and a build or swap under way answers 0.
    if (d.part == instrumentPart)
    {
        const std::unique_lock<std::mutex> lock (sets.getLock(), std::try_to_lock);
        // getParameter does not lock by itself, so it can be called while the mutex is held.
        return lock.owns_lock() ? getParameter (id) : 0.0f;
    }

    return getParameter (id);
}

//==============================================================================
bool CorvantSynthesizer::handleTriggerNote (std::int64_t, int, int note, int)
{
    // Note 0 cannot be a trigger, so a sound whose trigger row is 0 has none.
    if (note <= 0)
        return false;

    for (auto* sound : sounds)
    {
        // The first sound with this trigger note settles it; the note reaches the instrument once,
        // even if several sounds share it.
        if (sound == nullptr || sound->getParameterInt (CorvantSound::triggerNoteRow) != note)
            continue;

        if (currentInstrument != nullptr)
        {
            currentInstrument->setParameter (CorvantInstrument::triggerNoteRow, (float) note);
            notifyInstrumentRow (CorvantInstrument::triggerNoteRow,
                                 currentInstrument->getParameterNormalised (CorvantInstrument::triggerNoteRow));
        }

        // True makes noteOn stop before the base, so a trigger note starts no voice through it.
        return true;
    }

    return false;
}

void CorvantSynthesizer::noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                                 std::int32_t legato, std::int32_t voiceNumber)
{
    // The instrument sees the note before the trigger test, so it also learns of notes that the
    // test keeps from the base.
    if (currentInstrument != nullptr)
        currentInstrument->noteOn (time, channel, note, noteOffset, velocity, legato, voiceNumber);

    if (handleTriggerNote (time, channel, note, Sound::toVelocityByte (velocity)))
        return;

    Synthesizer::noteOn (time, channel, note, noteOffset, velocity, legato, voiceNumber);
}

void CorvantSynthesizer::noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber)
{
    if (currentInstrument != nullptr)
        currentInstrument->noteOff (time, channel, note, velocity, voiceNumber);

    // There is no trigger test here: the release of a trigger note reaches the base too, although
    // its noteOn did not.
    Synthesizer::noteOff (time, channel, note, velocity, voiceNumber);
}

void CorvantSynthesizer::pitchBend (std::int64_t time, int channel, int value)
{
    if (currentInstrument != nullptr)
        currentInstrument->pitchBend (time, channel, value);

    Synthesizer::pitchBend (time, channel, value);
}

void CorvantSynthesizer::channelPressure (std::int64_t time, int channel, int value)
{
    if (currentInstrument != nullptr)
        currentInstrument->channelPressure (time, channel, value);

    Synthesizer::channelPressure (time, channel, value);
}

void CorvantSynthesizer::controlChange (std::int64_t time, int channel, int controller, int value)
{
    if (currentInstrument != nullptr)
        currentInstrument->controlChange (time, channel, controller, value);

    Synthesizer::controlChange (time, channel, controller, value);
}

// Sounds with the same voice assign value of 2 or more share one voice, so a new note of any of
// them cuts off the last one. Values 0 and 1, a value past the table and a null sound take a voice
// from the base's allocation. With value 3, for example, the first note fills entry 3 and the next
// note stops and reuses that voice.
Voice* CorvantSynthesizer::allocateVoice (Sound* sound)
{
    const int group = sound != nullptr ? sound->getParameterInt (CorvantSound::voiceAssignRow) : 0;

    if (group < 2 || group >= (int) assignedVoices.size())
    {
        auto* voice = Synthesizer::allocateVoice (sound);

        // The base may hand out a voice that a group still holds. The group loses its claim here;
        // otherwise its next note would stop a voice that by then plays for another sound.
        for (auto& assigned : assignedVoices)
            if (assigned == voice)
                assigned = nullptr;

        return voice;
    }

    auto& shared = assignedVoices[(std::size_t) group];

    if (shared == nullptr)
    {
        shared = Synthesizer::allocateVoice (sound);
        return shared;
    }

    if (shared->isPlaying())
        shared->stop (false);

    // The reused voice did not pass through the base's allocation, so it is made active here.
    makeActive (shared);
    return shared;
}

void CorvantSynthesizer::setTempo (double beatsPerMinute)
{
    if (currentInstrument != nullptr)
        currentInstrument->setTempo (beatsPerMinute);

    Synthesizer::setTempo (beatsPerMinute);
}

void CorvantSynthesizer::beginBlock (std::size_t sampleCount)
{
    Synthesizer::beginBlock (sampleCount);

    // Passed on after the base has begun the block, so the instrument gets the transport as the
    // base leaves it.
    if (currentInstrument != nullptr)
        currentInstrument->transportChanged (transport.ppqPosition, transport.ppqLoopEnd, sampleCount);
}

// Makes an independent player from a copy of the instrument's recording, and the caller takes
// ownership of it. Null has two meanings: with busy false there is no instrument, with busy true
// the recording could not be copied just now and the call can be repeated.
AutomationPlayer* CorvantSynthesizer::createAutomationPlayer (bool& busy)
{
    busy = false;

    if (currentInstrument == nullptr)
        return nullptr;

    auto recording = std::make_unique<Automation>();

    if (! currentInstrument->getAutomation().tryCopyTo (*recording))
    {
        busy = true;
        return nullptr;
    }

    auto& source = currentInstrument->getPlayer();
    auto* player = new AutomationPlayer (std::move (recording));
    player->setLoopLength (source.getLoopLength());
    player->makeAllCursors();
    player->setActive (source.isActive());
    return player;
}

//==============================================================================
void CorvantSynthesizer::documentChanged (BaseDocument* document)
{
    if (document == nullptr)
        return;

    DspRandom buildRandom (DspRandom::seedFor (buildSeed + 1)); // every build of a document alike
    const DspRandom::Scope buildScope (buildRandom);

    if (document->getDocumentType() == globalPart)
    {
        // Preferences need no new set: the stored normalised values go through the usual routing,
        // which converts them and queues them for the next block.
        preferencesDocument = document;
        const auto base = parameterManager.getPartBaseId (globalPart, 0);

        for (int i = 0; i < numPreferenceRows; ++i)
            setParameterNormalised (base + i, document->getValue (base + i));

        return;
    }

    auto* instrumentDocument = dynamic_cast<InstrumentDocument*> (document);

    if (instrumentDocument == nullptr)
        return;

    // Held to the end of the method, so that setNextSet cannot swap in a set that is half built,
    // and host queries for instrument rows answer 0 instead of waiting.
    const std::lock_guard<std::mutex> lock (sets.getLock());
    sets.build (*instrumentDocument);

    // Histories for both sets while the swap is pending; the swap lowers the demand again.
    delayHistories.setDemand (std::max (delayHistoryDemand (sounds), delayHistoryDemand (sets.getPendingSounds())));
    delayHistories.fill();
    combLines.setDemand (std::max (combLineDemand (sounds), combLineDemand (sets.getPendingSounds())));
    combLines.fill();

    // Comes after the pools are filled, because a block that finds the set ready may swap it as
    // soon as the lock is free, and must then find the histories in place.
    sets.setReady();
}

void CorvantSynthesizer::childDocumentAdded (BaseDocument*, BaseDocument* child)
{
    if (child == nullptr)
        return;

    DspRandom buildRandom (DspRandom::seedFor (buildSeed + 2));
    const DspRandom::Scope buildScope (buildRandom);
    // An added part changes the same sets as a full build, so it takes the same lock and keeps a
    // swap away meanwhile.
    const std::lock_guard<std::mutex> lock (sets.getLock());
    sets.buildAddedChild (*child);
}

// How many objects of a part may be built: the catalogue's number, held between 0 and maxSounds or
// maxBuses. For other parts the cap is 0, and so is the answer.
int CorvantSynthesizer::buildLimit (const ParameterManager& manager, int part)
{
    const int cap = part == soundPart ? maxSounds : part == busPart ? maxBuses : 0;
    return std::clamp (manager.getMaxInstances (part), 0, cap);
}

void CorvantSynthesizer::setNextSet()
{
    if (! sets.isReady())
        return;

    // The audio thread never waits for a build: a set still being built swaps at a later block.
    const std::unique_lock<std::mutex> lock (sets.getLock(), std::try_to_lock);

    // Nor does it swap before the set the previous swap replaced has been deleted.
    if (! lock.owns_lock() || ! sets.maySwap())
        return;

    // The voices refer to the sounds about to be replaced, so they stop before the lists change
    // hands. The groups' claims go with them.
    for (auto* voice : activeVoices)
        voice->stop (false);

    assignedVoices.fill (nullptr);

    if (sets.swapInto (currentInstrument, sounds, buses))
    {
        // The swapped-in documents hold no block values yet.
        getBlockValues().resendAll();

        // The new instrument's values through the synthesizer's own routing. Texts stay where
        // the instrument read them at construction.
        const auto base = parameterManager.getPartBaseId (instrumentPart, 0);
        // The smaller of the two counts, so that neither the catalogue nor the instrument is asked
        // for a row it does not have.
        const auto count = std::min (parameterManager.getNumParameters (instrumentPart), CorvantInstrument::numParameters);

        // The instrument already holds these values. Sending them round again is what brings them
        // to the output gains, the voice limit, the master tune and, for the instrument-wide rows,
        // to the new sounds.
        for (int j = 0; j < count; ++j)
            if (! currentInstrument->isStringParameter (j))
                setParameterNormalised (base + j, currentInstrument->getParameterNormalised (j));
    }

    updateSoloState (false);
    // Clears the DC filters, so that what they remember of the old set does not sound in the new
    // one.
    outputStage->reset();

    if (currentInstrument != nullptr)
    {
        setTempo (currentInstrument->getParameter (CorvantInstrument::tempoRow));
    }

    updateDelayDemand();
    notifyInstrumentRow (instrumentProgressRow, 0.0f);
    // Reported last, still under the lock, when sounds, tempo and demand all belong to the new
    // set.
    sets.setSwapped();
}

//==============================================================================
void CorvantSynthesizer::parameterChanged (BaseDocument* document, int documentType, int, int index, float value)
{
    // Follows the preferences alone; the value is a real one, as setParameter expects. Changes in
    // other documents are passed over here.
    if (document != nullptr && documentType == globalPart)
        setParameter (document->getGlobalParameterID (index), value);
}

//==============================================================================
void CorvantSynthesizer::applyQueuedPreferences()
{
    // A negative number means that nothing was queued for the switch; 0 turns it off and anything
    // above turns it on.
    const auto voiceCommands = globalValues.takeVoiceCommands();

    if (voiceCommands.multiCpu >= 0)
        setMultiCPU (voiceCommands.multiCpu != 0);

    if (voiceCommands.mpe >= 0)
        mpeActive = voiceCommands.mpe != 0;

    if (voiceCommands.panic)
        allSoundOff (-1);

    // Returns before the sequence commands are taken, so they stay queued until there is an
    // instrument to carry them out.
    if (currentInstrument == nullptr)
        return;

    const auto sequenceCommands = globalValues.takeSequenceCommands();

    if (sequenceCommands.recording >= 0)
    {
        currentInstrument->setRecording (sequenceCommands.recording != 0);

        // The document is written on the message thread, never the audio thread.
        if (sequenceCommands.recording == 0)
            sets.requestSequenceWrite();
    }

    if (sequenceCommands.engage)
        currentInstrument->getPlayer().setPosition (0.0);

    if (sequenceCommands.clear)
        currentInstrument->clearSequence();
}

// Picks the tempo of the block. With external sync on and a host tempo above 0 the host leads: at
// 128 against a soundTempo of 120, the instrument's row, the listener and the sounds all get 128.
// Otherwise the instrument's own row leads, also when the host reports 0.
void CorvantSynthesizer::updateTempo()
{
    if (currentInstrument == nullptr)
        return;

    const double hostTempo = transport.tempo;

    if (currentInstrument->getParameter (CorvantInstrument::syncExternalRow) >= 0.5f && hostTempo > 0.0)
    {
        if (hostTempo != soundTempo)
        {
            currentInstrument->setParameter (CorvantInstrument::tempoRow, (float) hostTempo);
            notifyInstrumentRow (CorvantInstrument::tempoRow,
                                 currentInstrument->getParameterNormalised (CorvantInstrument::tempoRow));
            setTempo (hostTempo);
        }

        return;
    }

    // Overwrites the host's tempo, so that whatever reads the transport later in the block agrees
    // with the instrument.
    transport.tempo = (double) currentInstrument->getParameter (CorvantInstrument::tempoRow);
    publishTempo();

    if (transport.tempo != soundTempo)
        setTempo (transport.tempo);
}

void CorvantSynthesizer::processWithMIDI (const float* const* inputs, float* const* outputs, std::size_t count,
                                          MIDIBuffer* midiInput, MIDIBuffer* midiOutput)
{
    const juce::ScopedNoDenormals noDenormals;

    reports.startBlock();

    // Before the swap, so a queued stop of the recording reaches the instrument that was
    // recording.
    applyQueuedPreferences();

    // Before the tempo and position are set, so that a new instrument gets both in its first
    // block.
    if (sets.isReady() && isSwapAllowed())
        setNextSet();

    updateTempo();

    if (currentInstrument != nullptr && (transport.transportFlags & Engine::transportChanged) != 0)
        currentInstrument->getPlayer().setPosition (transport.ppqPosition);

    Synthesizer::processWithMIDI (inputs, outputs, count, midiInput, midiOutput);

    // Length of the block in seconds: 512 samples at 44100 are about 0.0116.
    const float duration = (float) count / sampleRate;

    if (outputs != nullptr && count > 0)
    {
        // Works in place on the finished mix, volume first and DC filter after it, so the reported
        // level is what leaves the synthesizer. Needs two output channels whenever outputs is
        // given.
        leftGain.processChannel (outputs[0], outputs[0], count);
        rightGain.processChannel (outputs[1], outputs[1], count);
        outputStage->process (outputs, outputs, count);
        reports.reportOutput (outputs, count, duration);
    }

    reports.reportSounds();
    // Comes last, so that the time since startBlock covers the whole block.
    reports.reportLoad (count, duration);
}

} // namespace Morvex
