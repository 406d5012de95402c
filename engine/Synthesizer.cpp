#include "engine/Synthesizer.h"

#include "engine/MIDISequence.h"
#include "engine/NanReporter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace Morvex
{

namespace
{
constexpr std::size_t maxVoicesAddedTogether = 8;

/** destination[i] += sources[0][i], then sources[1][i] and so on: the sums of one add per
    source, with one load and store of the destination. */
void addInOrder (float* destination, const float* const* sources, std::size_t numSources, std::size_t count) noexcept
{
    std::size_t i = 0;

    for (; i + 4 <= count; i += 4)
    {
        __m128 sum = _mm_loadu_ps (destination + i);

        for (std::size_t s = 0; s < numSources; ++s)
            sum = _mm_add_ps (sum, _mm_loadu_ps (sources[s] + i));

        _mm_storeu_ps (destination + i, sum);
    }

    for (; i < count; ++i)
    {
        float sum = destination[i];

        for (std::size_t s = 0; s < numSources; ++s)
            sum += sources[s][i];

        destination[i] = sum;
    }
}

/** A time in samples as a whole sample offset (events take effect at the sample they fall in). */
std::int64_t toSampleOffset (double samples) noexcept
{
    if (! (samples > -9.0e15 && samples < 9.0e15))
        return samples > 0.0 ? std::numeric_limits<std::int64_t>::max() : 0;

    return (std::int64_t) std::floor (samples);
}
} // namespace

Synthesizer::Synthesizer (EngineListener* listenerToUse)
    : Engine (listenerToUse), sincFIRManager (std::make_unique<SincFIRManager>())
{
    numChannels = 2;
    setNumInputs (numInputs);

    // Input events are read into these on the audio thread: system-exclusive ones too.
    dueEvent.reserve ((std::uint64_t) MIDIMessage::maxSize);
    candidate.reserve ((std::uint64_t) MIDIMessage::maxSize);

    // The blocks' NaN reporters were made as the module loaded; they log from now on.
    NanReporter::startReports();
}

Synthesizer::~Synthesizer()
{
    voiceMixer.stopThreads(); // no block renders now; the workers are idle

    for (auto* voice : activeVoices)
        voice->inActiveList = false;

    activeVoices.clear();
    voicePool.clear(); // each voice lets go of its sound

    for (auto* sound : sounds)
    {
        if (sound != nullptr)
        {
            sound->setSynthesizer (nullptr);
            sound->decReferenceCount();
        }
    }

    sounds.clear();
    buses.clear();
}

template <typename Function>
void Synthesizer::forEachSound (Function&& function)
{
    for (auto* sound : sounds)
        if (sound != nullptr)
            function (*sound);
}

//==============================================================================
void Synthesizer::reset()
{
    allSoundOff (-1);
    forEachSound ([] (Sound& sound) { sound.reset(); });

    for (auto* bus : buses)
        bus->reset();
}

float Synthesizer::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    if (newSampleRate == sampleRate && newBlockSize == blockSize)
        return blockDuration;

    allSoundOff (-1);
    nanosecondsPerSample = 1.0e9 / (double) newSampleRate;
    samplesPerNanosecond = (double) newSampleRate / 1.0e9;

    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    voiceMixer.setNumThreads (juce::SystemStats::getNumCpus() - 1, newSampleRate, newBlockSize);

    // The converters first: voices, sounds and buses send their values through them again.
    for (auto* converter : converters)
        converter->prepare (newSampleRate, newBlockSize);

    for (auto* voice : voicePool)
        voice->prepare (newSampleRate, voiceBlockSize);

    forEachSound ([=] (Sound& sound) { sound.prepare (newSampleRate, newBlockSize); });

    for (auto* bus : buses)
        bus->prepare (newSampleRate, newBlockSize);

    sizeMixBuffers();
    return duration;
}

void Synthesizer::sizeMixBuffers()
{
    while (mixBuffers.size() < voicePool.size())
        mixBuffers.push_back (std::make_unique<AlignedChannelSet>());

    for (auto& buffer : mixBuffers)
        buffer->setSize (Sound::maxChannels, (std::int32_t) blockSize);

    mixTargets.resize (mixBuffers.size(), nullptr);
    mixChannels.resize (mixBuffers.size(), 0);
    batches.resize (mixBuffers.size());
    activeVoices.reserve (voicePool.size());
}

void Synthesizer::setMasterTune (float referencePitch)
{
    if (referencePitch == masterTune)
        return;

    masterTune = referencePitch;
    forEachSound ([=] (Sound& sound) { sound.setMasterTune (referencePitch); });

    for (auto* voice : voicePool)
        voice->setMasterTune (referencePitch);
}

void Synthesizer::setNumInputs (std::int64_t count)
{
    AudioObject::setNumInputs (count);
    inputCursor.assign ((std::size_t) std::max<std::int64_t> (count, 0), nullptr);
}

//==============================================================================
void Synthesizer::addVoice (Voice* voice)
{
    voice->prepare (sampleRate, voiceBlockSize);
    voice->poolSlot = (int) voicePool.size();
    voice->random = DspRandom (DspRandom::seedFor ((std::uint64_t) voice->poolSlot + 1));
    voicePool.add (voice);
    sizeMixBuffers();
}

void Synthesizer::removeAllVoices()
{
    for (auto* voice : activeVoices)
        voice->inActiveList = false;

    activeVoices.clear();
    voicePool.clear();
    voiceCursor = 0;
}

void Synthesizer::makeActive (Voice* voice)
{
    if (! voice->inActiveList)
    {
        voice->inActiveList = true;
        activeVoices.push_back (voice);
    }
}

Voice* Synthesizer::allocateVoice (Sound* sound)
{
    const auto poolSize = (std::int64_t) voicePool.size();

    if (poolSize == 0)
        return nullptr;

    if ((std::int64_t) activeVoices.size() >= (std::int64_t) getMaxVoices() && ! activeVoices.empty())
    {
        // At the limit: fade out the quietest voice that is not fading already.
        Voice* quietest = nullptr;
        float lowest = 10.0f;

        for (auto* voice : activeVoices)
        {
            if (voice->isStolen())
                continue;

            const float level = voice->getLevel();

            if (level < lowest)
            {
                lowest = level;
                quietest = voice;
            }
        }

        (quietest != nullptr ? quietest : activeVoices.front())->stop (true);
    }

    voiceCursor = (voiceCursor + 1) % poolSize;
    const auto start = voiceCursor;
    float best = voicePool[(std::uint64_t) voiceCursor]->getLevel();
    Voice* taken = nullptr;

    for (std::int64_t k = 0; k < poolSize; ++k)
    {
        const auto index = (start + k) % poolSize;
        auto* voice = voicePool[(std::uint64_t) index];

        if (! voice->canPlay (sound))
            continue;

        const float level = voice->getLevel();

        if (level == 0.0f || ! voice->isPlaying())
        {
            taken = voice;
            voiceCursor = index;
            break;
        }

        if (level < best)
        {
            voiceCursor = index;
            best = level;
        }
    }

    auto* chosen = taken != nullptr ? taken : voicePool[(std::uint64_t) voiceCursor];
    chosen->stop (false); // leaves its previous sound
    makeActive (chosen);
    return chosen;
}

Voice* Synthesizer::getLastVoice (int soundIndex) const
{
    if (soundIndex < 0 || soundIndex >= (int) sounds.size() || sounds[(std::size_t) soundIndex] == nullptr)
        return nullptr;

    return sounds[(std::size_t) soundIndex]->getLastVoice();
}

//==============================================================================
void Synthesizer::addSound (Sound* sound)
{
    sound->incReferenceCount();
    sound->setSynthesizer (this);
    sound->prepare (sampleRate, blockSize);
    sounds.push_back (sound);
}

void Synthesizer::setSound (int index, Sound* sound)
{
    if (index < 0)
        return;

    const auto place = (std::size_t) index;

    if (place < sounds.size() && sounds[place] != nullptr)
    {
        auto* old = sounds[place];
        sounds[place] = nullptr;
        old->setSynthesizer (nullptr);
        old->decReferenceCount();
    }

    if (place >= sounds.size())
        sounds.resize (place + 1, nullptr);

    if (sound != nullptr)
    {
        sound->incReferenceCount();
        sound->setSynthesizer (this);
        sound->prepare (sampleRate, blockSize);
    }

    sounds[place] = sound;
}

void Synthesizer::removeSound (int index)
{
    if (index < 0 || index >= (int) sounds.size())
        return;

    auto* sound = sounds[(std::size_t) index];
    sounds.erase (sounds.begin() + index);

    if (sound != nullptr)
    {
        sound->setSynthesizer (nullptr);
        sound->decReferenceCount();
    }
}

bool Synthesizer::holdsSound (const Sound* sound) const noexcept
{
    return sound != nullptr && std::find (sounds.begin(), sounds.end(), sound) != sounds.end();
}

void Synthesizer::addBus (Bus* bus)
{
    bus->setSynthesizer (this);
    bus->prepare (sampleRate, blockSize);
    buses.add (bus);
}

void Synthesizer::addConverter (AudioObject* converter)
{
    converter->prepare (sampleRate, blockSize);
    converters.add (converter);
}

//==============================================================================
void Synthesizer::noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                          std::int32_t legato, std::int32_t voiceNumber)
{
    const int velocityByte = Sound::toVelocityByte (velocity);

    forEachSound ([&] (Sound& sound) {
        if (! sound.acceptsNote (time, channel, note, velocityByte))
            return;

        const MIDIMessage message ((std::uint8_t) (0x90 | channel), (std::uint8_t) note, (std::uint8_t) velocityByte, 64,
                                   (double) time);

        if (! sound.offerToArpeggiator (message))
            sound.noteOn (time, channel, note, noteOffset, velocity, legato, voiceNumber);
    });
}

void Synthesizer::noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber)
{
    forEachSound ([&] (Sound& sound) {
        if (! sound.acceptsNote (time, channel, note, -1))
            return;

        const MIDIMessage message ((std::uint8_t) (0x80 | channel), (std::uint8_t) note,
                                   (std::uint8_t) Sound::toVelocityByte (velocity), 64, (double) time);

        if (! sound.offerToArpeggiator (message))
            sound.noteOff (time, channel, note, velocity, voiceNumber);
    });
}

void Synthesizer::pitchBend (std::int64_t time, int channel, int value)
{
    forEachSound ([&] (Sound& sound) {
        if (sound.acceptsChannel (channel))
            sound.pitchBend (time, channel, value);
    });
}

void Synthesizer::channelPressure (std::int64_t time, int channel, int value)
{
    forEachSound ([&] (Sound& sound) {
        if (sound.acceptsChannel (channel))
            sound.channelPressure (time, channel, value);
    });
}

void Synthesizer::polyPressure (std::int64_t time, int channel, int note, int value)
{
    if (channel >= 0 && channel < 16 && note >= 0 && note < 128)
        polyPressureTable[(std::size_t) channel][(std::size_t) note] = value;

    forEachSound ([&] (Sound& sound) {
        if (sound.acceptsChannel (channel))
            sound.polyPressure (time, channel, note, value);
    });
}

void Synthesizer::controlChange (std::int64_t time, int channel, int controller, int value)
{
    if (controller == 120)
    {
        allSoundOff (channel);
        return;
    }

    if (controller == 123)
    {
        allNotesOff (channel);
        return;
    }

    forEachSound ([&] (Sound& sound) {
        if (! sound.acceptsChannel (channel))
            return;

        const MIDIMessage message ((std::uint8_t) (0xB0 | channel), (std::uint8_t) controller, (std::uint8_t) value, 0,
                                   (double) time);

        if (! sound.offerToArpeggiator (message))
            sound.controlChange (time, channel, controller, value);
    });
}

void Synthesizer::allNotesOff (int channel)
{
    for (auto* voice : voicePool)
        if (voice->isPlaying() && (channel < 0 || voice->getChannel() == channel))
            voice->release (0.5f);

    forEachSound ([channel] (Sound& sound) { sound.allNotesOff (channel); });
}

void Synthesizer::allSoundOff (int channel)
{
    for (auto* voice : voicePool)
        if (voice->isPlaying() && (channel < 0 || voice->getChannel() == channel))
            voice->markForStop();

    forEachSound ([channel] (Sound& sound) { sound.allSoundOff (channel); });
}

void Synthesizer::setTempo (double beatsPerMinute)
{
    soundTempo = beatsPerMinute;
    forEachSound ([=] (Sound& sound) { sound.setTempo (beatsPerMinute); });
}

void Synthesizer::updateSoloState (bool force)
{
    bool anySoloed = force;
    forEachSound ([&] (Sound& sound) { anySoloed = anySoloed || sound.isSoloed(); });
    soloActive.store (anySoloed, std::memory_order_relaxed);
    forEachSound ([] (Sound& sound) { sound.updateMuteGain(); });
}

void Synthesizer::advanceTime (std::size_t sampleCount)
{
    forEachSound ([=] (Sound& sound) { sound.advanceTime (sampleCount); });
}

void Synthesizer::beginBlock (std::size_t sampleCount)
{
    const double position = transport.ppqPosition, loopEnd = transport.ppqLoopEnd;

    forEachSound ([&] (Sound& sound) {
        sound.resetMeters();
        sound.transportChanged (position, loopEnd, sampleCount);
    });

    for (auto* bus : buses)
    {
        bus->resetMeters();
        bus->transportChanged (position, loopEnd, sampleCount);
    }
}

//==============================================================================
void Synthesizer::queueMIDIEvent (const MIDIEvent& event)
{
    MIDIMessage first (event);
    MIDIMessage second (event.getNoteOff());

    if (first.getTime() == -1.0)
    {
        first.setTime (0.0);

        if (! second.isEmpty())
            second.setTime (second.getTime() + 1.0);
    }

    const auto room = eventQueue.getCapacity() - eventQueue.getNumEvents();

    if (! second.isEmpty())
    {
        // A note and its note-off go in together or not at all, so no note is left hanging.
        if (room >= 2 && std::isfinite (first.getTime()) && std::isfinite (second.getTime()))
        {
            eventQueue.addEvent (first);
            eventQueue.addEvent (second);
        }

        return;
    }

    if (room == 0 && MIDISequence::isNoteOff (first) && ! makeRoomForNoteOff())
    {
        handleMIDI (0, first.getData()); // every pending event is a note-off: this one acts now
        return;
    }

    eventQueue.addEvent (first);
}

bool Synthesizer::makeRoomForNoteOff()
{
    // The latest pending event that is not a note-off gives way.
    for (auto i = eventQueue.getNumEvents(); i > eventQueue.getReadIndex(); --i)
    {
        if (eventQueue.getEvent (i - 1, candidate) && ! MIDISequence::isNoteOff (candidate))
            return eventQueue.removeEvent (i - 1);
    }

    return false;
}

void Synthesizer::carryEventQueue (std::size_t count)
{
    const auto total = eventQueue.getNumEvents();
    const auto firstPending = eventQueue.getReadIndex();

    if (total == 0)
        return;

    std::size_t pending = 0;

    for (auto i = firstPending; i < total && pending < queueCarry.size(); ++i)
        if (eventQueue.getEvent (i, queueCarry[pending]))
            ++pending;

    eventQueue.clear();
    eventQueue.rewind();

    for (std::size_t i = 0; i < pending; ++i)
    {
        queueCarry[i].setTime (queueCarry[i].getTime() - (double) count);
        eventQueue.addEvent (queueCarry[i]);
    }
}

bool Synthesizer::nextEvent (MIDIBuffer* midiInput, MIDIMessage& message, std::int64_t position,
                             std::int64_t& samplesUntilEvent)
{
    auto window = samplesUntilEvent;
    eventSource = EventSource::none;
    eventBuffer = nullptr;
    eventSound = nullptr;

    auto choose = [&] (std::int64_t offset, EventSource source, MIDIBuffer* buffer, Sound* sound) {
        window = std::max<std::int64_t> (0, offset);
        message = candidate;
        eventSource = source;
        eventBuffer = buffer;
        eventSound = sound;
    };

    if (eventQueue.getCurrentEvent (candidate))
    {
        const auto offset = toSampleOffset (candidate.getTime() - (double) position);

        if (offset < window)
            choose (offset, EventSource::eventQueue, &eventQueue, nullptr);
    }

    if (midiInput != nullptr && midiInput->getCurrentEvent (candidate))
    {
        // Input times count from the start of the host block, which may hold several blocks.
        const auto time = toSampleOffset (candidate.getTime());
        auto offset = time - (std::int64_t) inputTimeOffset - position;

        // Late events, and times the host put beyond its block, are due at once.
        if (offset < 0 || time >= (std::int64_t) hostBlockLength)
            offset = 0;

        if (offset < window)
            choose (offset, EventSource::midiInput, midiInput, nullptr);
    }

    for (auto* sound : sounds)
    {
        if (sound == nullptr || ! sound->getCurrentEvent (candidate))
            continue;

        const auto offset = toSampleOffset (candidate.getTime());

        if (offset < window)
            choose (offset, EventSource::sound, sound, sound);
    }

    samplesUntilEvent = window;
    return eventSource != EventSource::none;
}

bool Synthesizer::advanceEventSource()
{
    if (eventBuffer == nullptr)
        return false;

    eventBuffer->advance();
    eventBuffer = nullptr;
    eventSound = nullptr;
    eventSource = EventSource::none;
    return true;
}

void Synthesizer::dispatchDueEvent()
{
    if (dueEvent.isEmpty())
        return;

    switch (eventSource)
    {
        case EventSource::eventQueue:
        case EventSource::midiInput:
            eventDue (dueEvent);
            handleMIDI (0, dueEvent.getData());
            break;

        case EventSource::sound:
            eventSound->handleMIDI (0, dueEvent.getData()); // notes a sound's arpeggiator made go back to it
            break;

        case EventSource::sequencePlayer:
            handleMIDI (0, dueEvent.getData());
            break;

        case EventSource::none:
        case EventSource::sequencePlayerInternal:
        case EventSource::sequencePlayerInternalEnd:
            break;
    }
}

//==============================================================================
void Synthesizer::processWithMIDI (const float* const* inputs, float* const* outputs, std::size_t count,
                                   MIDIBuffer* midiInput, MIDIBuffer* midiOutput)
{
    const DspRandom::Scope ownRandom (random); // note-ons and buses draw from the synthesizer's own

    // As on the voice mixer threads, so the output does not depend on which thread rendered a voice.
    const juce::ScopedNoDenormals noDenormals;

    if (midiInput != nullptr)
        midiInput->rewind();

    if (midiOutput != nullptr)
        midiOutput->rewind();

    blockPpqPosition = transport.ppqPosition;

    const bool haveInputs = inputs != nullptr && ! inputCursor.empty() && inputs[0] != nullptr;

    for (std::size_t c = 0; c < inputCursor.size(); ++c)
        inputCursor[c] = haveInputs ? inputs[c] : nullptr;

    chunkInputs = haveInputs ? inputCursor.data() : nullptr;
    hostBlockLength = count;
    mixerFollowsCaller = true;

    // A host block longer than the prepared one is rendered as several blocks.
    const auto limit = std::max<std::size_t> (1, (std::size_t) blockSize);

    for (std::size_t start = 0; start < count; start += limit)
    {
        const auto length = std::min (limit, count - start);
        float* part[2] {};

        if (outputs != nullptr)
            for (int c = 0; c < 2; ++c)
                part[c] = outputs[c] + start;

        inputTimeOffset = start;
        renderBlock (outputs != nullptr ? part : nullptr, length, midiInput);
    }
}

void Synthesizer::renderBlock (float* const* outputs, std::size_t count, MIDIBuffer* midiInput)
{
    beginBlock (count);
    std::size_t position = 0;

    while (position < count)
    {
        auto remaining = (std::int64_t) (count - position);
        const bool due = nextEvent (midiInput, dueEvent, (std::int64_t) position, remaining);
        const auto piece = (std::size_t) remaining;

        if (piece > 0)
            renderActiveVoices (position, piece);

        if (due)
            dispatchDueEvent();

        advanceEventSource();
        advanceTime (piece);
        position += piece;
    }

    carryEventQueue (count);
    mixSoundsAndBuses (outputs, count);
}

void Synthesizer::renderActiveVoices (std::size_t offset, std::size_t count)
{
    renderPiece (offset, count);

    if (chunkInputs != nullptr)
        for (auto& cursor : inputCursor)
            cursor += count;
}

void Synthesizer::renderPiece (std::size_t offset, std::size_t count)
{
    const auto numActive = activeVoices.size();

    if (numActive == 0)
        return;

    for (std::size_t i = 0; i < numActive; ++i)
    {
        auto* voice = activeVoices[i];
        auto* sound = voice->isPlaying() ? voice->getSound() : nullptr;

        if (sound != nullptr)
            sound->incReferenceCount(); // the voice may let go of it while it renders

        mixTargets[i] = sound;
        mixChannels[i] = sound != nullptr ? (int) std::min<std::int64_t> (sound->getNumChannels(), Sound::maxChannels) : 0;
    }

    chunkCount = count;
    chunkOffset = offset;
    const int numBatches = makeBatches();

    if (numActive > 3 && multiCPU)
    {
        MultiCPU::MixerThreadPool::Job job (*this, numBatches, (int) count);
        job.followCaller = mixerFollowsCaller;
        job.moreToFollow = inputTimeOffset + offset + count < hostBlockLength;
        mixerFollowsCaller = false;
        voiceMixer.renderVoices (job); // collects the voices
    }
    else
    {
        for (int b = 0; b < numBatches; ++b)
            renderVoice (b);

        collectVoices();
    }

    dropStoppedVoices();
}

void Synthesizer::collectVoices()
{
    addMixBuffersToSounds (chunkOffset, chunkCount);
}

int Synthesizer::makeBatches()
{
    // The batches still taking voices, at most one per sound; a sound beyond these starts
    // another batch.
    constexpr std::size_t maxOpen = 16;
    std::array<int, maxOpen> open {};
    std::size_t numOpen = 0;
    int numBatches = 0;

    for (std::size_t i = 0; i < activeVoices.size(); ++i)
    {
        auto* sound = mixTargets[i];

        if (sound == nullptr)
            continue;

        std::size_t slot = 0;

        while (slot < numOpen && batches[(std::size_t) open[slot]].sound != sound)
            ++slot;

        if (slot == numOpen)
        {
            if (numOpen == maxOpen)
                slot = 0; // that open batch takes no more voices
            else
                ++numOpen;

            auto& added = batches[(std::size_t) numBatches];
            added.sound = sound;
            added.size = 0;
            added.limit = std::clamp (std::min (voicesSideBySide, sound->getVoicesRenderedTogether()), 1, maxVoicesSideBySide);
            open[slot] = numBatches++;
        }

        auto& batch = batches[(std::size_t) open[slot]];
        batch.members[(std::size_t) batch.size++] = (int) i;

        if (batch.size == batch.limit) // full: the sound's next voice starts a new batch
            open[slot] = open[--numOpen];
    }

    return numBatches;
}

void Synthesizer::renderVoice (int index)
{
    const auto& batch = batches[(std::size_t) index];
    std::array<Voice*, maxVoicesSideBySide> voices {};
    std::array<float* const*, maxVoicesSideBySide> outputs {};

    for (int v = 0; v < batch.size; ++v)
    {
        const auto i = (std::size_t) batch.members[(std::size_t) v];
        voices[(std::size_t) v] = activeVoices[i];
        outputs[(std::size_t) v] = mixBuffers[i]->getChannelPointers(); // written whole by the sound
    }

    batch.sound->renderVoices (voices.data(), (std::size_t) batch.size, chunkInputs, outputs.data(), chunkCount);
}

int Synthesizer::getVoiceKey (int index)
{
    const auto& batch = batches[(std::size_t) index];
    return activeVoices[(std::size_t) batch.members[0]]->getPoolSlot();
}

float Synthesizer::getVoiceCost (int index)
{
    const auto& batch = batches[(std::size_t) index];
    return batch.sound->getVoiceCostEstimate() * (float) batch.size;
}

void Synthesizer::voiceMeasured (int index, float nanosecondsPerSample)
{
    // Side by side, a batch costs about the same however many of its lanes play: a voice's
    // share is the batch's time over its lanes (a batch not full is then underestimated, never
    // a full one overestimated from a batch not full).
    const auto& batch = batches[(std::size_t) index];
    batch.sound->addVoiceCostMeasurement (nanosecondsPerSample / (float) batch.limit);
}

void Synthesizer::addMixBuffersToSounds (std::size_t offset, std::size_t count)
{
    float* destination[Sound::maxChannels] {};
    const float* sources[maxVoicesAddedTogether] {};
    const std::size_t numVoices = activeVoices.size();

    for (std::size_t i = 0; i < numVoices;)
    {
        auto* sound = mixTargets[i];

        if (sound == nullptr)
        {
            ++i;
            continue;
        }

        // The next voices of the same sound and width add in the same pass, each sample taking
        // them in the same order as one pass per voice would.
        std::size_t end = i + 1;

        while (end < numVoices && end - i < maxVoicesAddedTogether && mixTargets[end] == sound && mixChannels[end] == mixChannels[i])
            ++end;

        sound->getChannelPointers (offset, destination);

        for (int c = 0; c < mixChannels[i]; ++c)
        {
            for (std::size_t v = i; v < end; ++v)
                sources[v - i] = mixBuffers[v]->getChannel (c);

            addInOrder (destination[c], sources, end - i, count);
        }

        for (; i < end; ++i)
        {
            sound->setHasAudio (true);
            mixTargets[i] = nullptr;
            sound->decReferenceCount();
        }
    }
}

void Synthesizer::dropStoppedVoices()
{
    std::size_t kept = 0;

    for (auto* voice : activeVoices)
    {
        if (voice->isMarkedForStop() || voice->isFinished())
            voice->stop (false);

        if (voice->isPlaying())
            activeVoices[kept++] = voice;
        else
            voice->inActiveList = false;
    }

    activeVoices.resize (kept);
}

void Synthesizer::mixSoundsAndBuses (float* const* outputs, std::size_t count)
{
    float* soundChannels[Sound::maxChannels] {};
    float* busChannels[Bus::maxInputs] {};

    forEachSound ([&] (Sound& sound) {
        if (! sound.hasAudio())
        {
            sound.idle (count);
            return;
        }

        const auto busIndex = sound.getOutputBus();
        auto* bus = busIndex >= 0 && busIndex < (std::int64_t) buses.size() ? buses[(std::uint64_t) busIndex] : nullptr;

        // A sound whose bus does not exist (or is too narrow for it) is skipped.
        if (bus != nullptr && sound.getNumChannels() <= bus->getNumInputs())
        {
            sound.getChannelPointers (0, soundChannels);
            bus->getChannelPointers (0, busChannels);
            sound.process (soundChannels, busChannels, count);
            bus->setHasInput (true);
        }

        sound.clearBuffers();
        sound.setHasAudio (false);
    });

    for (auto* bus : buses)
    {
        if (! bus->isActive())
            continue;

        bus->getChannelPointers (0, busChannels);

        if (outputs != nullptr)
            bus->process (busChannels, outputs, count);

        bus->clearBuffers();
        bus->setHasInput (false);
    }
}

} // namespace Morvex
