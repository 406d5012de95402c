#pragma once

#include "ComponentTypeHandler.h"

#include "gui/components/XYPad.h"

namespace corvant
{

/** Handler of "xypad": an XYPad whose axes are the parameters of "xIndex" and "yIndex" (fixed
    when it is made), with "dotRadius" (10), "xDivisions" and "yDivisions" (10) copied into its
    properties for the look-and-feel, and an optional "animationIndex" kept there too.

    As the pads' listener it sends drags to the controller: both gestures begin (x first) on a
    press and end (x first) on release, and values go out only while a mouse button is held.
    Changes of either axis' parameter move the point. None without a controller.
*/
class XYPadTypeHandler : public ComponentTypeHandler,
                         public XYPad::Listener
{
public:
    XYPadTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId,
                                       float value) override;

    void xyPadValueChanged (XYPad* pad, float x, float y) override;
    void xyPadDragStarted (XYPad* pad) override;
    void xyPadDragEnded (XYPad* pad) override;

    /** Whether a mouse button is held now; values are sent only then. */
    virtual bool isMouseButtonDown() const;

private:
    const juce::Identifier xIndex { "xIndex" }, yIndex { "yIndex" }, animationIndex { "animationIndex" },
        dotRadius { "dotRadius" }, xDivisions { "xDivisions" }, yDivisions { "yDivisions" };
};

} // namespace corvant
