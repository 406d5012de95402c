/*
 * Builds two paths from a recording: the stroked trail of a movement and the dots on its whole
 * beats. updatePaths asks the controller for a player, steps through it at fixed beat fractions
 * and turns each pair of values into a point. When the recording is busy it only notes a retry,
 * which repaintIfChanged turns into a new rebuild request.
 */
#include "XYPathComponent.h"

#include "controller/Controller.h"
#include "engine/AutomationPlayer.h"

#include <map>
#include <memory>

namespace corvant
{

XYPathComponent::XYPathComponent (Morvex::Controller* controllerToUse)
    : GraphicDisplayComponent (controllerToUse)
{
    setNumParameters (numPositions);
}

int XYPathComponent::recordingKey (Position position) const
{
    // The recording keys its lanes by the index within the parameter's part.
    int part = -1, instance = -1, index = unboundId;

    if (! controller->decodeParameterIndex (getParameterIndexAt ((size_t) position), part, instance, index))
        return unboundId;

    return index;
}

void XYPathComponent::updatePaths (juce::Rectangle<int> area)
{
    if (controller == nullptr)
        return;

    bool busy = false;
    const std::unique_ptr<Morvex::AutomationPlayer> player (controller->createAutomationPlayer (busy));
    // Stored before the null check, since a busy recording must be remembered even when there is
    // no player to sample.
    retryRebuild = busy;

    if (player == nullptr)
        return;

    const int xKey = recordingKey (xPosition), yKey = recordingKey (yPosition);
    const float d = getHandleSize().y;
    const double length = player->getLoopLength();

    juce::Path trail, dots;
    std::map<int, float> values;
    bool started = false;

    // Whole-number steps keep the test for whole beats exact. A length of 4 beats gives steps 0 to
    // 32, both ends included, with dots at 0, 8, 16, 24 and 32; a negative length gives no
    // samples.
    for (std::int64_t step = 0; length >= 0.0 && (double) step / samplesPerBeat <= length; ++step)
    {
        if (! player->getValuesAt ((double) step / samplesPerBeat, values))
            continue;

        const auto x = values.find (xKey), y = values.find (yKey);

        if (x == values.end() || y == values.end())
            continue;

        const float px = (float) area.getX() + (float) area.getWidth() * x->second;
        // Subtracted from the bottom edge because y grows upwards: in an area at 10 with height
        // 100, 0.25 lands at 85.
        const float py = (float) (area.getY() + area.getHeight()) - (float) area.getHeight() * y->second;

        // A skipped sample does not break the trail; the next valid point is joined to the last
        // one by a straight line.
        if (started)
            trail.lineTo (px, py);
        else
            trail.startNewSubPath (px, py);

        started = true;

        if (step % samplesPerBeat == 0)
            dots.addEllipse (px - d * 0.5f, py - d * 0.5f, d, d);
    }

    outlinePath = dots;
    fillPath.clear();
    juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createStrokedPath (fillPath, trail, juce::AffineTransform(), 1.0f);
    layoutChanged = false;
}

void XYPathComponent::repaintIfChanged()
{
    if (retryRebuild)
    {
        // Cleared before the request so that a further busy attempt in updatePaths can set it
        // again.
        retryRebuild = false;
        markLayoutChanged();
    }

    GraphicDisplayComponent::repaintIfChanged();
}

} // namespace corvant
