#pragma once

#include "engine/AlignedChannelSet.h"
#include "engine/AudioObject.h"

namespace Morvex
{

class Sound;
class Synthesizer;

/** One voice of the synthesizer's pool: the note it plays, the sound it plays for, its
    per-voice blocks, and its key, pedal, stop and steal state.

    A voice is idle (no sound), playing with the key down, released (key up, still sounding until
    it has died away and marks itself finished), stolen (released because its place was needed) or
    marked for stop (the render stops it after its next piece). While it plays for a sound it
    holds one reference on it. Its blocks get its note-on and note-off; the voice adds its output
    into the channels it is given (at most Sound::maxChannels). All operations run on the audio
    thread, process on whichever thread renders the voice.
*/
class Voice : public AudioObject
{
public:
    /** owner: the synthesizer whose pool holds the voice (not owned). */
    explicit Voice (Synthesizer* owner);

    /** Detaches from its sound first. */
    ~Voice() override;

    /** Nothing when rate and block size are unchanged; otherwise stores them and prepares every
        block. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Appends a block that gets the voice's note-on, note-off and prepare. The voice deletes it
        when owned is true; a product voice that keeps its blocks as members passes false. */
    void addBlock (AudioObject* block, bool owned = true);

    AudioObject* getBlock (std::uint64_t index) const { return blocks[index]; }
    std::uint64_t getNumBlocks() const noexcept { return blocks.size(); }

    int getNote() const noexcept { return note; }
    float getVelocity() const noexcept { return velocity; }
    int getChannel() const noexcept { return channel; }
    Sound* getSound() const noexcept { return sound; }
    int getVoiceNumber() const noexcept { return voiceNumber; }

    /** The voice's slot in its synthesizer's pool (-1 before it joins one). */
    int getPoolSlot() const noexcept { return poolSlot; }
    Synthesizer* getOwner() const noexcept { return owner; }

    /** note + noteOffset, in semitones. */
    float getPitch() const noexcept { return (float) note + noteOffset; }

    /** The current output level (0 when silent); the synthesizer steals the quietest voice. */
    virtual float getLevel() = 0;

    int getUnisonIndex() const noexcept { return unisonIndex; }
    Voice* getLinkedVoice() const noexcept { return linkedVoice; }
    bool isLegato() const noexcept { return legato; }
    float getGlideFrom() const noexcept { return glideFrom; }
    float getReleaseVelocity() const noexcept { return releaseVelocity; }

    /** Whether a sound is set. */
    bool isPlaying() const noexcept { return sound != nullptr; }

    /** Called by the voice itself from process once it has died away: the synthesizer detaches
        it after the piece, on the audio thread (a voice never detaches itself while voices of
        its sound may render on other threads). */
    void setFinished() noexcept { finished = true; }
    bool isFinished() const noexcept { return finished; }

    /** Whether the voice may play for sound; true here. */
    virtual bool canPlay (Sound* soundToPlay)
    {
        juce::ignoreUnused (soundToPlay);
        return true;
    }

    /** Starts a note for soundToPlay: stores everything, takes a reference on the sound (unless
        the voice already plays for that very sound), holds the key and gives every block a
        note-on. previousVoice is the sound's voice before this one (for hand-overs of running
        state in product voices). */
    virtual void start (int noteChannel, int noteNumber, float offset, float glideFromPitch, float noteVelocity,
                        bool isLegatoStart, int unison, Voice* linked, Voice* previousVoice, int number,
                        Sound* soundToPlay);

    /** Key up with a release velocity 0..1; the blocks get note-off unless a pedal holds. */
    virtual void release (float velocityOfRelease);

    bool isKeyDown() const noexcept { return keyDown; }

    /** Sustain pedal; letting it go releases the voice when nothing else holds it. */
    virtual void setSustain (bool down);

    /** Sostenuto pedal; letting it go releases the voice when nothing else holds it. */
    virtual void setSostenuto (bool held);

    bool isSustained() const noexcept { return sustained; }
    bool isSostenutoHeld() const noexcept { return sostenutoHeld; }

    /** The render stops the voice after its next piece. */
    void markForStop() noexcept { markedForStop = true; }
    bool isMarkedForStop() const noexcept { return markedForStop; }

    /** With fade: released with velocity 0.5 and marked stolen. Without: detached at once. */
    virtual void stop (bool fade);

    bool isStolen() const noexcept { return stolen; }

    /** Leaves its sound (dropping the reference) and lets the key go. */
    virtual void detach();

    /** Gives every block a note-off when neither the key nor a pedal holds the voice. */
    virtual void releaseIfFree();

protected:
    Synthesizer* owner;
    Sound* sound = nullptr;
    int note = 0;
    int channel = 0;
    bool legato = false;
    int unisonIndex = 0;
    Voice* linkedVoice = nullptr;
    int voiceNumber = 0;
    float velocity = 0.0f;
    float releaseVelocity = 0.5f;
    float noteOffset = 0.0f;
    float glideFrom = 0.0f;
    bool keyDown = false;
    bool sustained = false;
    bool sostenutoHeld = false;
    bool stolen = false;
    bool markedForStop = false;
    bool finished = false;
    brackvane_utilities::GrowableArray<AudioObject*> blocks;
    brackvane_utilities::OwnedGrowableArray<AudioObject> ownedBlocks;
    AlignedChannelSet buffers; // for product voices

private:
    friend class Synthesizer;
    bool inActiveList = false; // kept by the synthesizer
    int poolSlot = -1;         // kept by the synthesizer
};

} // namespace Morvex
