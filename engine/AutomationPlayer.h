#pragma once

#include "engine/AudioObject.h"
#include "engine/Automation.h"

#include <map>
#include <memory>

namespace Morvex
{

class Engine;

/** Plays a recording back: walks its lanes as time passes and sends the values that changed to
    its target (setParameterNormalised by lane index) and to the engine (by lane index plus the id
    offset, and as a notification for the host and the documents).

    The cursors mirror the recording's lanes through the listener calls. playBlock runs on the
    audio thread under the recording's lock and does not allocate; time is in beats, samples are
    used only at the block boundary.
*/
class AutomationPlayer : public AudioObject, public Automation::Listener
{
public:
    /** Shortest loop, in beats: keeps the wrap and the interpolation away from a zero length. */
    static constexpr double minimumLoopLength = 1.0 / 64.0;

    /** target and engine may be null; all three must outlive the player. */
    AutomationPlayer (Automation& automationToPlay, AudioObject* targetToUse, Engine* engineToUse);

    /** A player over a recording of its own (a copy for displays), without target or engine. */
    explicit AutomationPlayer (std::unique_ptr<Automation> ownRecording);
    ~AutomationPlayer() override;

    /** Recomputes the beats per sample when the rate or block size changed. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    virtual void setParameterIdOffset (std::int32_t offset) { parameterIdOffset = offset; }

    /** The id under which playBlock reports position / 10000 (Engine::noParameter: none). */
    virtual void setPositionParameter (std::int32_t id) { positionParameter = id; }

    /** Stores the position (beats), wrapped into the loop when looping. Non-finite gives 0. */
    virtual void setPosition (double beats);
    virtual double getPosition() const { return position; }

    /** Not below minimumLoopLength; non-finite values are ignored. */
    virtual void setLoopLength (double beats);
    virtual double getLoopLength() const { return loopLength; }

    /** Moves the position on by samples at the tempo, wrapped. */
    virtual void advanceTime (std::int64_t samples);

    //==============================================================================
    /** Sends the values that changed at the current position, reports the position, then
        advances by numSamples. Nothing while inactive; no values once the position passed the
        loop end with looping off. Lanes whose index is negative, or not below the target's
        parameter count, are skipped. */
    void playBlock (std::int64_t numSamples);

    /** Every lane's value at time into out (by lane index); false when out stays empty or time
        lies beyond the loop. */
    bool getValuesAt (double time, std::map<int, float>& out);

    void setActive (bool shouldBeActive) noexcept { active = shouldBeActive; }
    bool isActive() const noexcept { return active; }

    void setLooping (bool shouldLoop) noexcept { looping = shouldLoop; }
    bool isLooping() const noexcept { return looping; }

    void setInterpolate (bool shouldInterpolate) noexcept { interpolate = shouldInterpolate; }
    bool getInterpolate() const noexcept { return interpolate; }

    /** Beats per minute, not below 0. */
    void setTempo (double beatsPerMinute);
    double getTempo() const noexcept { return tempo; }
    double getBeatsPerSample() const noexcept { return beatsPerSample; }

    /** Makes a cursor for every lane, as when a recording was loaded. */
    void makeAllCursors();

    int getNumCursors() const;

    //==============================================================================
    void automationCleared() override;
    void automationLoaded() override;
    void parameterAdded (int index) override;
    void parameterRemoved (int index) override;
    void parameterChanged (int index) override;

private:
    void updateBeatsPerSample() noexcept;
    void wrapPosition() noexcept;
    void makeCursor (int index);

    std::unique_ptr<Automation> ownedAutomation; // before `automation`: outlives the cursors
    Automation& automation;
    Engine* engine;
    AudioObject* target;
    std::int32_t parameterIdOffset = 0;
    std::int32_t positionParameter = 0x7FFFFFFF;
    std::map<int, std::unique_ptr<AutomatedParameter::Iterator>> cursors;
    bool active = false;
    bool looping = true;
    bool interpolate = true;
    double tempo = 120.0;
    double beatsPerSample = 1.0 / 22050.0;
    double position = 0.0;
    double loopLength = 4.0;
};

} // namespace Morvex
