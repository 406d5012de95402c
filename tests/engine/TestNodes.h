/*
 * Stands in for a real processing node so that a test can check what was delivered to it. Incoming
 * events become short text lines in one log, in order of arrival, and tests compare those lines as
 * strings, so changing a prefix, a field order or a space breaks their expectations. Note offset
 * and velocity stay out of the text and are kept as last-seen values instead. The log grows until
 * a test clears it.
 */
#pragma once

#include "engine/AudioObject.h"

#include <string>
#include <vector>

namespace vantor_test
{

/** A node that multiplies each sample by a factor and logs every note, MIDI, reset and
    parameter call it receives, so tests can see what reached it and in which order. */
class ProbeNode : public Morvex::AudioObject
{
public:
    explicit ProbeNode (float factorToUse = 1.0f, int numParams = 0, bool notes = false,
                        bool* deletedFlag = nullptr)
        : factor (factorToUse), answersNotes (notes), deleted (deletedFlag)
    {
        setNumParameters (numParams);
    }

    // Destruction is reported through the caller's flag, so the flag must outlive the node; null
    // means nobody is watching.
    ~ProbeNode() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }

    float processSample (float sample) override { return sample * factor; }
    bool respondsToNotes() const override { return answersNotes; }
    void reset() override { log.push_back ("reset"); }

    // The line is logged before the base class handles the value. std::to_string prints six
    // decimals, so index 0 with 0.5 logs "set 0 0.500000".
    void setParameter (int index, float value) override
    {
        log.push_back ("set " + std::to_string (index) + " " + std::to_string (value));
        AudioObject::setParameter (index, value);
    }

    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override
    {
        log.push_back ("on t" + std::to_string (time) + " c" + std::to_string (channel) + " n" + std::to_string (note)
                       + " l" + std::to_string (legato) + " v" + std::to_string (voiceNumber));
        lastOffset = noteOffset;
        lastVelocity = velocity;
    }

    // Overwrites the velocity that noteOn left, so lastVelocity belongs to whichever note event
    // came last.
    void noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber) override
    {
        log.push_back ("off t" + std::to_string (time) + " c" + std::to_string (channel) + " n" + std::to_string (note)
                       + " v" + std::to_string (voiceNumber));
        lastVelocity = velocity;
    }

    void pitchBend (std::int64_t time, int channel, int value) override
    {
        log.push_back ("bend t" + std::to_string (time) + " c" + std::to_string (channel) + " " + std::to_string (value));
    }

    void channelPressure (std::int64_t time, int channel, int value) override
    {
        log.push_back ("pressure t" + std::to_string (time) + " c" + std::to_string (channel) + " " + std::to_string (value));
    }

    void polyPressure (std::int64_t time, int channel, int note, int value) override
    {
        log.push_back ("poly t" + std::to_string (time) + " c" + std::to_string (channel) + " n" + std::to_string (note) + " "
                       + std::to_string (value));
    }

    void controlChange (std::int64_t time, int channel, int controller, int value) override
    {
        log.push_back ("cc t" + std::to_string (time) + " c" + std::to_string (channel) + " " + std::to_string (controller)
                       + " " + std::to_string (value));
    }

    // Lets a test read the size of the inherited list without touching the list itself.
    std::size_t numStringParameters() const { return stringParameters.size(); }

    float factor;
    bool answersNotes;
    bool* deleted;
    std::vector<std::string> log;
    float lastOffset = 0.0f, lastVelocity = 0.0f;
};

} // namespace vantor_test
