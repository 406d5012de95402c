/*
 * Carries one voice through a note: start stores the note and passes it to the blocks, and key or
 * pedal changes end in releaseIfFree, which sends the note-off once nothing holds the voice. The
 * link to the sound is a counted reference, taken in start and dropped in detach.
 */
#include "engine/Voice.h"

#include "engine/Sound.h"

namespace Morvex
{

Voice::Voice (Synthesizer* ownerToUse) : owner (ownerToUse)
{
}

Voice::~Voice()
{
    // A virtual call in a destructor runs this class's own detach, not an override.
    detach();
}

float Voice::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    // Blocks added after a prepare are not reached by a repeat with the same settings.
    if (newSampleRate == sampleRate && newBlockSize == blockSize)
        return blockDuration;

    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);

    for (auto* block : blocks)
        block->prepare (newSampleRate, newBlockSize);

    return duration;
}

void Voice::addBlock (AudioObject* block, bool owned)
{
    blocks.add (block);

    if (owned)
        ownedBlocks.add (block);
}

void Voice::start (int noteChannel, int noteNumber, float offset, float glideFromPitch, float noteVelocity,
                   bool isLegatoStart, int unison, Voice* linked, Voice* previousVoice, int number,
                   Sound* soundToPlay)
{
    juce::ignoreUnused (previousVoice);

    channel = noteChannel;
    note = noteNumber;
    noteOffset = offset;
    glideFrom = glideFromPitch;
    velocity = noteVelocity;
    legato = isLegatoStart;
    unisonIndex = unison;
    linkedVoice = linked;
    voiceNumber = number;
    releaseVelocity = 0.5f;
    stolen = false;
    markedForStop = false;
    finished = false;
    sostenutoHeld = false;

    // Restarting for the same sound skips this, so the voice still holds exactly one reference.
    if (sound != soundToPlay)
    {
        detach(); // a voice plays for one sound at a time

        if (soundToPlay != nullptr)
            soundToPlay->incReferenceCount();

        sound = soundToPlay;
    }

    // Must follow the detach above, which clears keyDown. The sustain state is not reset, so a
    // pedal already down holds the new note too.
    keyDown = true;

    for (auto* block : blocks)
        block->noteOn (0, channel, note, noteOffset, velocity, legato ? 1 : 0, voiceNumber);
}

void Voice::release (float velocityOfRelease)
{
    releaseVelocity = velocityOfRelease;
    keyDown = false;
    releaseIfFree();
}

void Voice::setSustain (bool down)
{
    // Only the change from down to up counts, so repeated pedal-up messages send no further
    // note-off.
    const bool letGo = sustained && ! down;
    sustained = down;

    if (letGo)
        releaseIfFree();
}

void Voice::setSostenuto (bool held)
{
    const bool letGo = sostenutoHeld && ! held;
    sostenutoHeld = held;

    if (letGo)
        releaseIfFree();
}

void Voice::stop (bool fade)
{
    if (fade)
    {
        release (0.5f);
        stolen = true;
    }
    else
    {
        detach();
    }
}

void Voice::detach()
{
    if (auto* playedFor = sound)
    {
        playedFor->detachVoice (this); // while the voice still plays for it: it keeps the pitch
        sound = nullptr;
        // This may drop the last reference, so sound is cleared before it and playedFor is not
        // used after it.
        playedFor->decReferenceCount();
    }

    keyDown = false;
}

void Voice::releaseIfFree()
{
    // With the pedal down, a key-up ends here; the later pedal-up sends the note-off with the
    // velocity stored at key-up.
    if (keyDown || sustained || sostenutoHeld)
        return;

    for (auto* block : blocks)
        block->noteOff (0, channel, note, releaseVelocity, voiceNumber);
}

} // namespace Morvex
