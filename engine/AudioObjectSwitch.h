#pragma once

#include "engine/AudioObject.h"
#include "engine/ChildParameterAccess.h"

namespace Morvex
{

/** Runs exactly one of its children, chosen by the selector parameter, so that an oscillator
    or filter type can change while notes play.

    The selector is the index `selectorIndex`; every other parameter index belongs to the current
    child. Notes go to every child, so a child selected later is in step; selecting a child that
    responds to notes restarts it with the held note, or resets it and gives it the last note-off.
    The switch does not own its children (whoever built it does); empty places count as outside
    the children.
*/
class AudioObjectSwitch : public AudioObject, public ChildParameterAccess<AudioObjectSwitch>
{
public:
    /** The parameter index of the selector. */
    static constexpr int selectorIndex = 0x7FFFFFFE;

    AudioObjectSwitch() = default;
    ~AudioObjectSwitch() override = default;

    /** Resets the current child only. */
    void reset() override;

    /** Prepares every child; returns the switch's own block duration. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    void setMasterTune (float referencePitch) override;
    bool respondsToNotes() const override { return true; }

    /** Selector: the child index truncation (children * normalised), limited to the children. */
    float toValue (int index, float normalised) const override;

    /** Selector: index / children. */
    float toNormalised (int index, float value) const override;

    /** Selector: selects child truncation (value); an index outside the children changes nothing. */
    void setParameter (int index, float value) override;
    float getParameter (int index) const override;
    std::int32_t getParameterInt (int index) const override;
    void setParameterNormalised (int index, float normalised) override;
    float getParameterNormalised (int index) const override;

    /** Stores the note and passes it to every child. */
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity, std::int32_t legato,
                 std::int32_t voiceNumber) override;

    /** Stores the release and passes it to every child. */
    void noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber) override;

    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;
    void processChannel (const float* inputSamples, float* outputSamples, std::size_t count) override;
    void process16 (const float* const* inputs, float* const* outputs) override;
    void processChannel16 (const float* inputSamples, float* outputSamples) override;

    AudioObject* getChild (std::uint64_t index) const { return children[index]; }
    std::uint64_t getNumChildren() const noexcept { return children.size(); }

    /** Appends a child (not owned); the first child becomes current. */
    void addChild (AudioObject* child);

    /** Puts a child at index, growing the list with empty places; what was there is not deleted. */
    void setChild (std::uint64_t index, AudioObject* child);

    AudioObject* getCurrentChild() const noexcept { return current; }


private:
    brackvane_utilities::GrowableArray<AudioObject*> children;
    AudioObject* current = nullptr;
    std::int64_t selectedIndex = 0;
    bool noteHeld = false;
    std::int32_t lastChannel = 0, lastNote = 0;
    float lastNoteOffset = 0.0f, lastVelocity = 0.0f;
    std::int32_t lastVoiceNumber = 0;
};

} // namespace Morvex
