/*
 * Turns notes into voices from the synthesizer's pool and keeps the sound's voice list, held-note
 * stack and last voice in step with each other. noteOn records the note, then starts voices
 * polyphonically or, for a monophonic sound with a voice still playing, through the mono path;
 * noteOff releases voices or brings back an older note by calling noteOn again. A listed voice may
 * have gone over to another sound, so work on voices goes through forEachPlayingVoice, which
 * checks the owner. The remaining code spreads parameters and controllers to the voices, and
 * handles muting, meters and rendering.
 */
#include "engine/Sound.h"

#include "engine/MeteredMix.h"
#include "engine/Synthesizer.h"
#include "engine/Voice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace Morvex
{

Sound::Sound (Synthesizer* synthesizerToUse) : synthesizer (synthesizerToUse)
{
    voices.reserve (256);
    setNumChannels (2);
}

Sound::~Sound() = default;

void Sound::setNumChannels (std::int64_t count)
{
    // The clamp keeps the buffers and meters at one channel or more; process indexes both by
    // numChannels, so they are resized together.
    AudioObject::setNumChannels (std::clamp<std::int64_t> (count, 1, maxChannels));
    buffers.setSize ((std::int32_t) numChannels, (std::int32_t) blockSize);
    meters.assign ((std::size_t) numChannels, 0.0f);
    resetMeters();
}

float Sound::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    // The base runs first because the buffers are sized from the blockSize it stores.
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    buffers.setSize ((std::int32_t) numChannels, (std::int32_t) blockSize);
    return duration;
}

template <typename Function>
void Sound::forEachPlayingVoice (Function&& function)
{
    // Indexing with a fresh size check stays valid when the function changes the list, where an
    // iterator might not.
    for (std::size_t i = 0; i < voices.size(); ++i)
        if (voices[i]->getSound() == this)
            function (*voices[i]);
}

void Sound::setParameter (int index, float value)
{
    AudioObject::setParameter (index, value);

    if (synthesizer != nullptr)
        forEachPlayingVoice ([index, value] (Voice& voice) { voice.setParameter (index, value); });
}

void Sound::reportParameter (int index, float value)
{
    if (synthesizer != nullptr)
        synthesizer->notifyParameterChanged (0, toGlobalParameterId (index), value);
}

void Sound::setChannel (int newChannel)
{
    if (newChannel == channel)
        return;

    // A sound being built for the next instrument stops nothing of the playing one.
    if (synthesizer != nullptr && synthesizer->holdsSound (this))
        synthesizer->allNotesOff (channel);

    clearVoices();
    channel = newChannel;
}

void Sound::setZones (int keyA, int keyB, int velocityA, int velocityB) noexcept
{
    keyLow = std::min (keyA, keyB);
    keyHigh = std::max (keyA, keyB);
    velocityLow = std::min (velocityA, velocityB);
    velocityHigh = std::max (velocityA, velocityB);
}

bool Sound::acceptsNote (std::int64_t, int midiChannel, int note, int velocityByte)
{
    // A note or velocity of -1 skips its zone test; both zone ends are inclusive. A mute gain of 0
    // refuses new notes altogether.
    return acceptsChannel (midiChannel) && (note == -1 || (keyLow <= note && note <= keyHigh))
           && (velocityByte == -1 || (velocityLow <= velocityByte && velocityByte <= velocityHigh)) && muteGain > 0.0f;
}

void Sound::noteOn (std::int64_t, int midiChannel, int note, float noteOffset, float velocity, std::int32_t legato,
                    std::int32_t)
{
    if (synthesizer == nullptr)
        return;

    // The inner max keeps the upper bound at 1 or more, as std::clamp needs low <= high.
    const int count = std::clamp (voicesPerNote, 1, std::max (1, synthesizer->getMaxVoices()));

    if (noteCount == (std::uint32_t) noteStackSize)
    {
        // Drops the oldest note by shifting the rest down: 256 held notes become 255, and the new
        // one takes index 255.
        std::move (noteStack.begin() + 1, noteStack.end(), noteStack.begin());
        noteCount = noteStackSize - 1;
    }

    // Written at the top, but noteCount grows only at the end, so code run by the voice starts
    // below still sees the count without this note.
    noteStack[noteCount] = { midiChannel, note, noteOffset, velocity };

    // The last voice counts as previous only while it still plays for this sound; the pool may
    // have given it to another.
    Voice* previous = lastVoice != nullptr && lastVoice->getSound() == this ? lastVoice : nullptr;

    if (previous != nullptr)
    {
        // Taken before any voice starts, because the new voices receive lastPitch and the previous
        // voice itself may be restarted.
        lastPitch = previous->getPitch();

        // -1 leaves the choice to the sound: legato when the previous voice's key is still down.
        if (legato == -1)
            legato = previous->isKeyDown() ? 1 : 0;
    }

    if (isMonophonic() && previous != nullptr)
        startMonophonic (midiChannel, note, noteOffset, velocity, legato == 1, count, previous);
    else
        startPolyphonic (midiChannel, note, noteOffset, velocity, legato == 1, count, previous);

    ++noteCount;
}

void Sound::startMonophonic (int midiChannel, int note, float noteOffset, float velocity, bool legato, int count,
                             Voice* previous)
{
    if (alwaysRetrigger() || ! legato)
    {
        auto* first = synthesizer->allocateVoice (this);

        if (first == nullptr)
            return;

        first->start (midiChannel, note, noteOffset, lastPitch, velocity, legato, 0, first, previous, 0, this);
        // The hook comes before lastVoice changes, so it receives the voice that was last until
        // now.
        voiceStarted (lastVoice, first);
        attachVoice (first);

        if (previous != first) // the pool may have handed back the previous voice itself
            previous->stop (true);

        lastVoice = first;

        if (count < 2)
            return;

        // Runs before the unison voices are attached, so it stops older voices and not the ones
        // about to start.
        forEachPlayingVoice ([first, previous] (Voice& voice) {
            if (&voice != first && &voice != previous)
                voice.stop (true);
        });

        for (int k = 1; k < count; ++k)
        {
            if (auto* voice = synthesizer->allocateVoice (this))
            {
                voice->start (midiChannel, note, noteOffset, lastPitch, velocity, legato, k, first, previous, k, this);
                voiceStarted (lastVoice, voice);
                attachVoice (voice);
            }
        }

        return;
    }

    // The legato path restarts the sounding voice under its own voice number; it is in the list
    // already, so it is neither allocated nor attached.
    previous->start (midiChannel, note, noteOffset, lastPitch, velocity, true, 0, previous, previous,
                     previous->getVoiceNumber(), this);
    lastVoice = previous;

    if (count < 2)
        return;

    // Marks the unison places filled by voices already held. With count 3, a held voice at index 1
    // is restarted, one at index 2 whose key is up is left alone, and the last loop starts a new
    // voice for 2.
    bool covered[noteStackSize] {};

    forEachPlayingVoice ([&] (Voice& voice) {
        if (! voice.isKeyDown() || &voice == previous)
            return;

        const int k = voice.getUnisonIndex();

        if (k >= 1 && k < count)
        {
            voice.start (midiChannel, note, noteOffset, lastPitch, velocity, true, k, previous, previous,
                         voice.getVoiceNumber(), this);
            covered[k] = true;
        }
        else
        {
            // A held voice whose index no longer fits, such as 3 after the count fell to 3, is
            // released.
            voice.release (0.5f);
        }
    });

    for (int k = 1; k < count; ++k)
    {
        if (covered[k])
            continue;

        if (auto* voice = synthesizer->allocateVoice (this))
        {
            voice->start (midiChannel, note, noteOffset, lastPitch, velocity, true, k, previous, previous, k, this);
            attachVoice (voice);
        }
    }
}

void Sound::startPolyphonic (int midiChannel, int note, float noteOffset, float velocity, bool legato, int count,
                             Voice* previous)
{
    auto* first = synthesizer->allocateVoice (this);

    if (first == nullptr)
        return;

    // The list size serves as the voice number, read before the voice is attached: with 5 voices
    // listed and none removed meanwhile, a unison of 3 gets 5, 6 and 7.
    first->start (midiChannel, note, noteOffset, lastPitch, velocity, legato, 0, previous, previous,
                  (int) voices.size(), this);
    voiceStarted (lastVoice, first);
    attachVoice (first);
    // Set before the unison loop, so lastVoice stays the note's first voice and the hook gets that
    // voice as the previous one.
    lastVoice = first;

    for (int k = 1; k < count; ++k)
    {
        if (auto* voice = synthesizer->allocateVoice (this))
        {
            voice->start (midiChannel, note, noteOffset, lastPitch, velocity, legato, k, first, previous,
                          (int) voices.size(), this);
            voiceStarted (lastVoice, voice);
            attachVoice (voice);
        }
    }
}

void Sound::noteOff (std::int64_t time, int midiChannel, int note, float velocity, std::int32_t)
{
    // Applies when the newest held note ends and another lies below it. Releasing any other note
    // falls through to the code below.
    if (isMonophonic() && noteCount > 1 && noteStack[noteCount - 1].note == note)
    {
        // Last-note priority: the note held before comes back as a legato continuation.
        const auto older = noteStack[noteCount - 2];
        noteStack[noteCount - 1] = HeldNote();
        // The older note is taken off too, because noteOn pushes it again: with 60 and 64 held,
        // releasing 64 empties the stack and noteOn leaves 60 on it.
        noteStack[noteCount - 2] = HeldNote();
        noteCount -= 2;
        noteOn (time, older.channel, older.note, older.noteOffset, older.velocity, 1, -1);
        return;
    }

    const bool mpe = synthesizer != nullptr && synthesizer->isMPEActive();

    // With MPE active the same note can sound on several channels, so the channel must match as
    // well.
    forEachPlayingVoice ([&] (Voice& voice) {
        if (voice.isKeyDown() && voice.getNote() == note && (! mpe || voice.getChannel() == midiChannel))
            voice.release (velocity);
    });

    removeHeldNotes (note, -1);
}

void Sound::removeHeldNotes (int note, int midiChannel)
{
    std::uint32_t kept = 0;

    // Compacts in place and keeps the order, which last-note priority relies on; -1 matches any
    // note or channel. The freed places are then reset to empty.
    for (std::uint32_t i = 0; i < noteCount; ++i)
    {
        const auto& held = noteStack[i];
        const bool matches = (note == -1 || held.note == note) && (midiChannel == -1 || held.channel == midiChannel);

        if (! matches)
            noteStack[kept++] = held;
    }

    for (auto i = kept; i < noteCount; ++i)
        noteStack[i] = HeldNote();

    noteCount = kept;
}

void Sound::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    for (std::int64_t c = 0; c < numChannels; ++c)
        addWithMeter (inputs[c], outputs[c], count, meters[(std::size_t) c]);
}

void Sound::attachVoice (Voice* voice)
{
    voices.push_back (voice);
}

void Sound::detachVoice (Voice* voice)
{
    const auto found = std::find (voices.begin(), voices.end(), voice);

    if (found == voices.end())
        return;

    // Done before the erase and the change of lastVoice, while the voice whose pitch the next
    // glide starts from is still known.
    if (lastVoice != nullptr && lastVoice->getSound() == this)
        lastPitch = lastVoice->getPitch();

    voices.erase (found);

    if (voice == lastVoice)
        lastVoice = voices.empty() ? nullptr : voices.back();
}

void Sound::clearVoices()
{
    voices.clear();
    removeHeldNotes (-1, -1);
    lastVoice = nullptr;
}

void Sound::forgetChannel (int midiChannel)
{
    if (midiChannel < 0)
    {
        clearVoices();
        return;
    }

    voices.erase (std::remove_if (voices.begin(), voices.end(),
                                  [midiChannel] (Voice* voice) { return voice->getChannel() == midiChannel; }),
                  voices.end());

    // Covers the case where the last voice was among those just removed: the newest one left takes
    // its place.
    if (std::find (voices.begin(), voices.end(), lastVoice) == voices.end())
        lastVoice = voices.empty() ? nullptr : voices.back();

    removeHeldNotes (-1, midiChannel);
}

void Sound::resetControllers()
{
    controlChange (0, channel, 11, 127);

    for (int controller : { 1, 64, 65, 66, 67 })
        controlChange (0, channel, controller, 0);

    // 8192 is the middle of the 14-bit pitch bend range 0 to 16383.
    pitchBend (0, channel, 8192);
    channelPressure (0, channel, 0);

    for (int note = 0; note < 128; ++note)
        polyPressure (0, channel, note, 0);
}

void Sound::setParameterForChannel (int midiChannel, int index, float normalised)
{
    if (synthesizer == nullptr)
        return;

    const float value = toValue (index, normalised);

    if (midiChannel == -1)
    {
        setParameter (index, value);
        return;
    }

    // Calls the base by name: the sound's own setParameter would pass the value to every playing
    // voice, not just this channel's.
    AudioObject::setParameter (index, value);
    forEachPlayingVoice ([=] (Voice& voice) {
        if (voice.getChannel() == midiChannel)
            voice.setParameter (index, value);
    });
}

void Sound::setParameterForNote (int midiChannel, int note, int index, float normalised)
{
    if (synthesizer == nullptr)
        return;

    const float value = toValue (index, normalised);
    // Stores without forwarding, as in setParameterForChannel; the loop then picks the voices by
    // note.
    AudioObject::setParameter (index, value);
    forEachPlayingVoice ([=] (Voice& voice) {
        if (voice.getNote() == note && (midiChannel == -1 || voice.getChannel() == midiChannel))
            voice.setParameter (index, value);
    });
}

void Sound::releaseOutsideZones()
{
    // Collected first: a note-off may start voices (mono), which changes the voice list.
    bool outside[128] {};

    forEachPlayingVoice ([&] (Voice& voice) {
        const int velocityByte = toVelocityByte (voice.getVelocity());
        const int note = voice.getNote();

        // The range test guards the array index. The |= keeps a note marked once any of its held
        // voices lies outside.
        if (voice.isKeyDown() && note >= 0 && note < 128)
            outside[note] |= note < keyLow || note > keyHigh || velocityByte < velocityLow || velocityByte > velocityHigh;
    });

    for (int note = 0; note < 128; ++note)
        if (outside[note])
            noteOff (0, -1, note, 0.5f, -1);
}

void Sound::updateMuteGain()
{
    // Solo is tested first, so a sound both soloed and muted stays audible.
    if (isSoloed())
        muteGain = 1.0f;
    else if (isMuted() || (synthesizer != nullptr && synthesizer->isSoloActive()))
        muteGain = 0.0f;
    else
        muteGain = 1.0f;
}

void Sound::clearBuffers()
{
    for (std::int32_t c = 0; c < buffers.getNumChannels(); ++c)
        juce::FloatVectorOperations::clear (buffers.getChannel (c), (std::size_t) buffers.getNumSamples());
}

void Sound::renderVoices (Voice* const* voicesToRender, std::size_t numVoices, const float* const* inputs,
                          float* const* const* outputs, std::size_t count)
{
    const int channels = (int) std::min<std::int64_t> (getNumChannels(), maxChannels);

    for (std::size_t v = 0; v < numVoices; ++v)
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::clear (outputs[v][c], count);

    for (std::size_t v = 0; v < numVoices; ++v)
    {
        // Lives for one pass of the loop, so each voice draws from its own generator whatever the
        // order or thread.
        const DspRandom::Scope ownRandom (voicesToRender[v]->getRandom());
        voicesToRender[v]->process (inputs, outputs[v], count);
    }
}

void Sound::addVoiceCostMeasurement (float nanosecondsPerSample) noexcept
{
    // A running average: voices of one sound differ little, a single measurement may be late.
    // A change by more than half (the first measurement, voices that became much heavier or
    // lighter) is taken as it is.
    const float estimate = getVoiceCostEstimate();
    // With an estimate of 100, a measurement of 180 moves it to 110, while 250 or 40 replaces it
    // outright.
    const bool jump = estimate <= 0.0f || nanosecondsPerSample > 2.0f * estimate || nanosecondsPerSample < 0.5f * estimate;
    setVoiceCostEstimate (jump ? nanosecondsPerSample : estimate + (nanosecondsPerSample - estimate) * 0.125f);
}

void Sound::resetMeters()
{
    std::fill (meters.begin(), meters.end(), 0.0f);
    peak = 0.0f;
}

void Sound::getChannelPointers (std::size_t offset, float** pointers)
{
    // Fills numChannels entries, so pointers needs room for that many; offset is not checked
    // against the block size.
    for (std::int64_t c = 0; c < numChannels; ++c)
        pointers[c] = buffers.getChannel ((std::int32_t) c) + offset;
}

} // namespace Morvex
