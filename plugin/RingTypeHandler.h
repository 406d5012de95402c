#pragma once

#include "gui/builder/GroupTypeHandler.h"
#include "plugin/RingComponent.h"

namespace corvant
{

/** Handler of "xyring": a Morvex::RingComponent with the group's properties, its thumb bound to
    "xIndex" and "yIndex" and its display mode to "animationIndex" (real value truncated: 0 the
    static composition, 2 the animated scene, anything else the scene at rest). The user's drags
    reach the controller as one gesture per axis, x before y; the ring's moves are forwarded only
    while the ring itself is being dragged. Nothing without a controller. */
class RingTypeHandler : public GroupTypeHandler, public Morvex::RingComponent::Listener
{
public:
    RingTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

    void ringValueChanged (Morvex::RingComponent* ring, float x, float y) override;
    void ringDragStarted (Morvex::RingComponent* ring) override;
    void ringDragEnded (Morvex::RingComponent* ring) override;

private:
    const juce::Identifier xIndex { "xIndex" }, yIndex { "yIndex" }, animationIndex { "animationIndex" };
};

} // namespace corvant
