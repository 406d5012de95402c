/*
 * Generates a multi-stage envelope as a one-line recurrence, level = (level - target) m + target +
 * l, advanced once per block. startStage turns a stage's time, slope and level into m and l;
 * advance applies them and picks the next stage, a loop or the end when the target is reached.
 * Edits and note-ons only mark a stage dirty, and processSample recomputes it before its next
 * step. The level, gate, stage start and target live in the parameter array, so the order in which
 * they are written around startStage matters.
 */
#include "engine/dsp/Envelope.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{
constexpr float floorLevel = 1e-5f;
}

Envelope::Envelope()
{
    setNumParameters (25);
    parameters[2] = 3.0f;
    parameters[3] = 60.0f;
    parameters[4] = 128.0f;
    parameters[14] = 1.0f;
    stages.reserve (64); // the voice's 32 stages never allocate while playing
    stages.push_back ({ 0.0f, 0.0f, 1.0f, true });
    stages.push_back ({ 0.5f, -0.7f, 0.5f, true });
    stages.push_back ({ 0.1f, -0.7f, floorLevel, true });
    updateRates();
}

float Envelope::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    updateRates();
    return duration;
}

void Envelope::setEngine (Engine* engineToUse)
{
    engine = engineToUse;
}

double Envelope::engineTempo() const noexcept
{
    return (engine != nullptr ? *engine : Engine::getDefaultEngine()).getHostTempo();
}

void Envelope::updateRates()
{
    // Steps for a stage time of 1: parameter 3 counts seconds, parameter 4 beats, still to be
    // divided by the tempo. At 120 BPM 128 beats last 64 s. A running stage keeps its curve until
    // it is next recomputed.
    secondsScale = stepRate() * parameters[3];
    beatScale = stepRate() * parameters[4] * 60.0f;
}

float Envelope::toValue (int index, float x) const
{
    const int n = stageCount();
    if (index == 2)
        return 1.0f;
    // With 3 stages, 0.5 gives 1.5, which setParameter truncates to stage 1; the limit n - 1 keeps
    // x = 1 on the last stage.
    if (index >= 9 && index <= 12) // a stage index: the normalised value is kept within 0..1
        return std::min ((float) (n - 1), (float) n * std::clamp (x, 0.0f, 1.0f));
    if (index >= firstStageParameter)
    {
        const int field = (index - firstStageParameter) % 3;
        if (field == 1)
            return std::clamp (x, -1.0f, 1.0f);
        if (field == 2)
            return std::clamp (x, floorLevel, 1.0f);
    }
    return x;
}

float Envelope::toNormalised (int index, float value) const
{
    if (index == 2)
        return 1.0f;
    if (index >= 9 && index <= 12)
        return value / (float) stageCount();
    return value;
}

// Stage fields follow firstStageParameter in threes, as time, slope and level: offset 4 is stage
// 1's slope. A stage that does not exist reads as 0.
float Envelope::getParameter (int index) const
{
    if (index >= firstStageParameter)
    {
        const auto s = (std::size_t) ((index - firstStageParameter) / 3);
        if (s >= stages.size())
            return 0.0f;
        const auto& stage = stages[s];
        const int field = (index - firstStageParameter) % 3;
        return field == 0 ? stage.time : field == 1 ? stage.slope : stage.level;
    }
    if (index >= 9 && index <= 12)
        return (float) stageIndex[index - 9];
    if (index == 20)
        return (float) currentStage;
    return parameters[(std::uint64_t) index];
}

void Envelope::setParameter (int index, float value)
{
    const int n = stageCount();
    if (index >= firstStageParameter)
    {
        const auto s = (std::size_t) ((index - firstStageParameter) / 3);
        if (s >= stages.size())
            return;
        auto& stage = stages[s];
        const int k = (index - firstStageParameter) % 3;
        float& field = k == 0 ? stage.time : k == 1 ? stage.slope : stage.level;
        if (k == 2 && (int) s >= endStage())
            value = floorLevel; // the last stage always ends at silence
        // An unchanged value must not mark the stage dirty, or repeated writes would force a new
        // curve calculation each time.
        if (field == value)
            return;
        field = value;
        stage.dirty = true;
        return;
    }

    switch (index)
    {
        case 2:
        {
            const int count = std::max (0, (int) std::clamp (value, 0.0f, 4096.0f));
            // The list only grows: lowering the count keeps the later stages' settings for when it
            // is raised again. Growing past the reserved capacity allocates.
            while ((int) stages.size() < count)
                stages.push_back ({ 0.0f, 0.0f, 0.0f, true });
            parameters[2] = (float) count;
            for (int& i : stageIndex)
                i = std::min (i, count - 1);
            currentStage = count; // stops until the next note-on
            return;
        }
        case 3:
        case 4:
            parameters[(std::uint64_t) index] = value;
            updateRates();
            return;
        case 9: case 10: case 11: case 12:
        {
            const int stage = std::max (0, std::min (n - 1, (int) std::clamp (value, -1.0f, 4096.0f)));
            stageIndex[index - 9] = stage;
            if (index == 10 && parameters[1] == 0.0f && sustainStage() < endStage() && currentStage <= sustainStage())
                startStage (sustainStage() + 1); // a note-off arrived before the sustain stage moved
            return;
        }
        case 20:
        {
            const int s = (int) std::clamp (value, -1.0f, 4096.0f);
            if (s == currentStage)
                return;
            currentStage = std::min (s, n - 1);
            // Only the index changes here; the dirty mark makes the next step compute the curve
            // that belongs to it.
            if (currentStage >= 0 && currentStage < (int) stages.size())
                stages[(std::size_t) currentStage].dirty = true;
            return;
        }
        case 21:
            parameters[21] = value;
            // The offset enters the sustain stage's target alone, so a held note follows it only
            // if that stage is recomputed.
            if (currentStage == sustainStage() && currentStage >= 0 && currentStage < (int) stages.size())
                stages[(std::size_t) currentStage].dirty = true;
            return;
        case 22: case 23: case 24:
            parameters[(std::uint64_t) index] = value;
            timeFactor[index - 22] = std::pow (4.0f, value);
            return;
        default:
            parameters[(std::uint64_t) index] = value;
            return;
    }
}

// The level from which a loop re-enters stage s: the end level of the stage before it, or the
// envelope's start level for stage 0.
float Envelope::levelBefore (int s) const noexcept
{
    if (s <= 0)
        return parameters[13];
    if (hasReleaseRestartLevel && s - 1 == sustainStage())
        return releaseRestartLevel;
    return stages[(std::size_t) (s - 1)].level;
}

void Envelope::setCurve (float m, float l) noexcept
{
    parameters[16] = m;
    parameters[17] = l;
}

void Envelope::startStage (int s)
{
    const int end = endStage(), n = stageCount();
    if (s > end + 1 || (s >= n && s != end + 1) || s < 0)
        return;
    // One past the end stage is the finished position and has no curve. During a fast release the
    // index moves on, but the ramp's own start, target and curve must survive.
    if (s == end + 1 || fastReleasing)
    {
        currentStage = s;
        return;
    }

    auto& stage = stages[(std::size_t) s];
    float target = stage.level;
    if (s == sustainStage())
        target = std::clamp (target + parameters[21], 0.0f, 1.0f);
    const float slope3 = 3.0f * stage.slope;

    // Equal ends would leave the stage without a direction or a length. Both cases are turned into
    // a slight fall: 0.5 to 0.5 becomes 0.5 to 0.495, and at the floor the start is raised from
    // 1e-5 to 2e-5.
    auto separate = [] (float& start, float& aim) {
        if (start == aim)
        {
            if (start <= floorLevel)
                start += floorLevel;
            else
                aim *= 0.99f;
        }
    };

    float start;
    // Entering a different stage starts from the present level. Recomputing the current one keeps
    // its original start, so an edit reshapes the curve without restarting it; a note-on also
    // takes that path, with the start it stored in parameter 18.
    if (s != currentStage)
    {
        start = s == 0 ? parameters[13] : parameters[0];
        separate (start, target);
        currentStage = s;
    }
    else
    {
        start = parameters[18];
        separate (start, target);
        const float previousTarget = parameters[19];
        // When an edit reverses the direction, the level may lie outside the new range. With start
        // 0.5, old target 0.8, new target 0.3 and level 0.7, it is pulled to 0.5.
        if ((target > start) != (previousTarget > start))
            parameters[0] = std::clamp (parameters[0], std::min (start, target), std::max (start, target));
    }
    parameters[18] = start;
    parameters[19] = target;
    const float diff = target - start;

    double steps;
    const bool afterSustain = s > sustainStage(), inHold = s >= 1 && s <= sustainStage();
    // In this mode times are linear and the modifiers multiply, each as 4^value, so 0.5 doubles
    // the time. In the other mode the modifiers are added to the normalised time before the power
    // curve.
    if (parameters[5] + parameters[6] > 0.5f)
    {
        double t = (double) stage.time * timeFactor[0];
        if (afterSustain)
            t *= timeFactor[2];
        else if (inHold)
            t *= timeFactor[1];
        tempoAtStageStart = engineTempo();
        steps = parameters[5] > 0.5f ? t * beatScale / tempoAtStageStart : t * secondsScale;
    }
    else
    {
        float x = stage.time + parameters[22];
        if (afterSustain)
            x += parameters[24];
        else if (inHold)
            x += parameters[23];
        x = std::clamp (x, 0.0f, 1.0f);
        // The fourth power gives fine control of short times: with a scale of 60 s, x = 0.5 lasts
        // 0.0625 x 60 = 3.75 s.
        steps = std::pow ((double) x, 4.0) * secondsScale;
    }

    float m, l;
    if (std::abs (diff) < 1.1920929e-7f)
    {
        m = 1.0f;
        l = -floorLevel;
    }
    else if (steps == 0.0)
    {
        // No duration: the whole difference is added in one step, which also avoids dividing by
        // zero below.
        m = 1.0f;
        l = diff;
    }
    else if (slope3 > -0.001f && slope3 < 0.001f)
    {
        m = 1.0f;
        l = (float) (diff / steps);
    }
    else
    {
        // m shrinks or grows the distance to the target by 10^slope3 over the stage, and l is
        // solved so that the distance is zero after exactly that many steps. For 0 to 1 with
        // slope3 = -1 in 2 steps, m is 0.316 and l 0.076, giving 0.76 and then 1. A negative slope
        // moves fast first, a positive one slowly.
        const double q = std::clamp ((double) slope3 / steps, -10.0, 10.0);
        m = (float) std::pow (10.0, q);
        const double o = std::pow (10.0, (double) slope3);
        l = (float) (-(double) diff * o * ((double) m - 1.0) / (1.0 - o));
    }

    const float level = parameters[0];
    const float next = (level - target) * m + target + l;
    const bool rising = target > start;
    // A first step against the stage's direction means the level lies outside the curve's range,
    // so it is brought back between start and target.
    if ((rising && next < level) || (! rising && ! (next < level)))
        parameters[0] = std::clamp (level, std::min (start, target), std::max (start, target));

    stage.dirty = false;
    setCurve (m, l);
}

bool Envelope::needsRecompute() const
{
    if (currentStage >= 0 && currentStage < (int) stages.size() && stages[(std::size_t) currentStage].dirty)
        return true;
    // Only beat-timed stages depend on the tempo; startStage stores the new one, so a change
    // triggers a single recalculation.
    return parameters[5] > 0.5f && engineTempo() != tempoAtStageStart;
}

// A held note can end early only if it has reached the floor and no stage between sustain and the
// end stage would raise it again.
bool Envelope::endsWhileHeld (float reachedTarget) const noexcept
{
    if (reachedTarget > floorLevel)
        return false;
    for (int s = sustainStage() + 1; s < endStage(); ++s)
        if (stages[(std::size_t) s].level > floorLevel)
            return false;
    return true;
}

float Envelope::advance (bool sampleForm, bool& finishedWhileHeld)
{
    const float target = parameters[19], start = parameters[18];
    float r = (parameters[0] - target) * parameters[16] + target + parameters[17];

    if ((target > start && r >= target) || (start >= target && r <= target))
    {
        r = target;
        // The level is set before any startStage call, because a new stage takes it as its start.
        // If a held note finds no branch below, it rests here: each further step passes the target
        // again and is set back to it.
        parameters[0] = target;
        if (parameters[1] > 0.0f)
        {
            if (currentStage < sustainStage())
            {
                startStage (currentStage + 1);
            }
            else if (parameters[7] >= 0.5f && sustainLoopStart() <= sustainStage())
            {
                r = levelBefore (sustainLoopStart());
                parameters[0] = r;
                // Moves the index off the loop's first stage, so that startStage treats it as a
                // new stage even when the loop is the sustain stage alone.
                ++currentStage;
                startStage (sustainLoopStart());
            }
            else if (endsWhileHeld (target))
            {
                startStage (endStage() + 1);
                finishedWhileHeld = true;
            }
        }
        else if (! sampleForm && currentStage == endStage() && parameters[8] >= 0.5f && releaseLoopStart() <= endStage())
        {
            r = levelBefore (releaseLoopStart());
            parameters[0] = r;
            startStage (releaseLoopStart());
        }
        else
        {
            startStage (currentStage + 1);
            if (sampleForm && currentStage == endStage())
                parameters[19] = 0.0f; // the per-sample release runs down to zero
        }
    }
    return r;
}

float Envelope::processSample (float)
{
    if (currentStage > endStage() || currentStage >= stageCount() || currentStage < 0)
        return parameters[0];
    if (needsRecompute())
        startStage (currentStage);

    bool finishedWhileHeld = false;
    float r = advance (false, finishedWhileHeld);
    if (! std::isfinite (r))
        r = 0.0f;
    parameters[0] = std::clamp (r, 0.0f, 1.0f);
    return r;
}

void Envelope::processChannel (const float*, float* output, std::size_t count)
{
    const std::size_t piece = std::max<std::size_t> (1, (std::size_t) blockSize);
    const float scale = 1.0f / (float) piece;
    // Each piece is one envelope step, drawn as a straight line whose last sample equals the new
    // level. Only whole pieces are written, so count has to be a multiple of the block size to
    // fill the output.
    for (std::size_t start = 0; start + piece <= count; start += piece)
    {
        const float previous = parameters[0];
        const float next = processSample (0.0f);
        const float step = (next - previous) * scale;
        for (std::size_t k = 0; k < piece; ++k)
            output[start + k] = previous + (float) (k + 1) * step;
    }
}

void Envelope::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    fastReleasing = false;
    hasReleaseRestartLevel = false;
    parameters[0] = parameters[18] = parameters[13];
    parameters[1] = 1.0f;
    currentStage = 0;
    if (! stages.empty())
        stages[0].dirty = true;
}

void Envelope::retrigger()
{
    fastReleasing = false;
    hasReleaseRestartLevel = false;
    // Unlike a note-on, the first stage starts from the present level, which avoids a jump while
    // the envelope still sounds.
    parameters[18] = parameters[0];
    parameters[1] = 1.0f;
    currentStage = 0;
    if (! stages.empty())
        stages[0].dirty = true;
}

void Envelope::noteOff (std::int64_t, int, int, float, std::int32_t)
{
    parameters[1] = 0.0f;
    const int sustain = sustainStage();
    // Release starts at once from the present level, even in mid-attack. Otherwise only the gate
    // drops, and advance moves on when the current target is reached.
    if (currentStage <= sustain && isLoopStageBeforeEnd())
    {
        const auto& held = stages[(std::size_t) sustain];
        const auto& next = stages[(std::size_t) sustain + 1];
        // A release loop that returns to the stage after sustain starts from this value instead of
        // the sustain level, so a falling stage repeats from 1 and a rising one from 0.
        releaseRestartLevel = held.level >= next.level ? 1.0f : 0.0f;
        hasReleaseRestartLevel = true;
        startStage (sustain + 1);
    }
}

void Envelope::fastRelease()
{
    if (fastReleasing)
        return;
    fastReleasing = true;
    // A start just above the target marks the ramp as falling, which the end test in advance
    // relies on. The line drops by 100 per second, so full level takes about 10 ms; repeated calls
    // leave it running.
    parameters[18] = 2e-5f;
    parameters[19] = floorLevel;
    setCurve (1.0f, -100.0f / stepRate());
}

float Envelope::getActivity() const
{
    if (isFinished())
        return 0.0f;
    // The first stage scores 1 to 2, highest when it has just begun. Later stages score their
    // level, plus 0.1 while held with the sustain loop on.
    if (currentStage == 0)
        return 2.0f - parameters[0];
    return parameters[0] + 0.1f * parameters[7] * parameters[1];
}

float Envelope::getStageSpan() const
{
    return parameters[19] - parameters[18];
}

float Envelope::getStageTime (int s) const
{
    return s >= 0 && s < stageCount() && s < (int) stages.size() ? stages[(std::size_t) s].time : 0.0f;
}

} // namespace Morvex
