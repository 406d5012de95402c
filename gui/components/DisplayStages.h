#pragma once

#include "GraphicDisplayComponent.h"
#include "controller/Controller.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace corvant
{

/** What the two families of stage displays (GraphicDisplayComponent and GraphicDisplayComponent2)
    do alike: the plain parameter list by position, the lookup of bound directions, the handle and
    area hit tests, the slave redirection, and the hover and grab bookkeeping of the mouse.

    The two families keep separate classes with their own stage records but the same parameter
    and direction records and the same member names, so the functions are templates over the
    stage record or over the display (those befriend this struct). Message thread only.
*/
struct DisplayStages
{
    using Parameter = GraphicDisplayComponent::Parameter;
    using StageDirection = GraphicDisplayComponent::StageDirection;

    //==============================================================================
    // A stage's three directions

    /** The directions' initial axes and behaviours: x relative, y absolute, the slope relative
        over -1..1. */
    static void initDirections (StageDirection (&directions)[3])
    {
        directions[0].axis = GraphicDisplayComponent::horizontal;
        directions[0].behaviour = GraphicDisplayComponent::relative;
        directions[1].axis = GraphicDisplayComponent::vertical;
        directions[1].behaviour = GraphicDisplayComponent::absolute;
        directions[2].axis = GraphicDisplayComponent::slope;
        directions[2].behaviour = GraphicDisplayComponent::relative;
        directions[2].minimum = -1.0f;
    }

    static bool anyChanged (const StageDirection (&directions)[3])
    {
        return directions[0].changed || directions[1].changed || directions[2].changed;
    }

    static void clearChanged (StageDirection (&directions)[3])
    {
        for (auto& d : directions)
            d.changed = false;
    }

    //==============================================================================
    // Plain parameters by position (out of range: unbound, 0, nothing stored)

    static int indexAt (const std::vector<Parameter>& parameters, size_t position)
    {
        return position < parameters.size() ? parameters[position].parameterIndex : GraphicDisplayComponent::unboundId;
    }

    static void setIndexAt (std::vector<Parameter>& parameters, size_t position, int parameterIndex)
    {
        if (position < parameters.size())
            parameters[position].parameterIndex = parameterIndex;
    }

    static float valueAt (const std::vector<Parameter>& parameters, size_t position)
    {
        return position < parameters.size() ? parameters[position].getValue() : 0.0f;
    }

    /** True when the value was stored: it differs from the held one (a NaN always differs). */
    static bool setValueAt (std::vector<Parameter>& parameters, size_t position, float value)
    {
        if (position >= parameters.size() || parameters[position].getValue() == value)
            return false;

        parameters[position].setValue (value);
        return true;
    }

    /** The position of the first parameter bound to the index, -1 when none is. */
    static int positionOf (const std::vector<Parameter>& parameters, int parameterIndex)
    {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].parameterIndex == parameterIndex)
                return (int) i;

        return -1;
    }

    //==============================================================================
    // Stage directions

    /** The first direction bound to the index; null for the unbound index. */
    template <typename Stage>
    static StageDirection* findDirection (std::vector<Stage>& stages, int parameterIndex)
    {
        if (parameterIndex == GraphicDisplayComponent::unboundId)
            return nullptr;

        for (auto& s : stages)
            for (auto& d : s.directions)
                if (d.parameterIndex == parameterIndex)
                    return &d;

        return nullptr;
    }

    /** Every bound index: the plain list's, then the stages' directions'. */
    template <typename Stage>
    static std::vector<int> boundIndices (const std::vector<Parameter>& parameters, const std::vector<Stage>& stages)
    {
        std::vector<int> ids;

        for (auto& p : parameters)
            if (p.parameterIndex != GraphicDisplayComponent::unboundId)
                ids.push_back (p.parameterIndex);

        for (auto& s : stages)
            for (auto& d : s.directions)
                if (d.parameterIndex != GraphicDisplayComponent::unboundId)
                    ids.push_back (d.parameterIndex);

        return ids;
    }

    /** The controller's text and unit label of a direction's value (slopes map -1..1 to 0..1),
        or the plain number when unbound or without a controller. */
    static juce::String valueText (const Morvex::Controller* controller, const StageDirection& d)
    {
        const float v = d.getValue();

        if (d.parameterIndex == GraphicDisplayComponent::unboundId || controller == nullptr)
            return juce::String (v);

        const float u = d.axis == GraphicDisplayComponent::slope ? v * 0.5f + 0.5f : v;
        return controller->getParameterTextForValue (d.parameterIndex, u) + " " + controller->getParameterLabel (d.parameterIndex);
    }

    //==============================================================================
    // Hit tests: the last of the first `count` stages wins; the outputs are only written on a hit

    /** The point handles first, then the slope handles, each box from the stage. */
    template <typename Stage, typename HandleBox, typename SlopeHandleBox>
    static bool hitHandles (std::vector<Stage>& stages, size_t count, juce::Point<float> p, HandleBox handleBox, SlopeHandleBox slopeHandleBox,
                            size_t& stage, StageDirection*& x, StageDirection*& y, StageDirection*& slopeDir)
    {
        for (size_t i = count; i-- > 0;)
        {
            if (handleBox (stages[i]).contains (p))
            {
                stage = i;
                x = &stages[i].directions[GraphicDisplayComponent::horizontal];
                y = &stages[i].directions[GraphicDisplayComponent::vertical];
                return true;
            }
        }

        for (size_t i = count; i-- > 0;)
        {
            if (slopeHandleBox (stages[i]).contains (p))
            {
                stage = i;
                slopeDir = &stages[i].directions[GraphicDisplayComponent::slope];
                return true;
            }
        }

        return false;
    }

    /** The stage areas, each widened to 4 pixels at least; with Alt the slope is grabbed, else
        the point. */
    template <typename Stage, typename AreaOf>
    static bool hitAreas (std::vector<Stage>& stages, size_t count, const juce::MouseEvent& e, AreaOf areaOf, size_t& stage,
                          StageDirection*& x, StageDirection*& y, StageDirection*& slopeDir)
    {
        for (size_t i = count; i-- > 0;)
        {
            juce::Rectangle<float> area = areaOf (stages[i]);

            if (area.getWidth() < 4.0f)
                area = area.withX (area.getX() - 2.0f).withWidth (area.getWidth() + 4.0f);

            if (area.getHeight() < 4.0f)
                area = area.withY (area.getY() - 2.0f).withHeight (area.getHeight() + 4.0f);

            if (area.contains (e.position))
            {
                stage = i;

                if (e.mods.isAltDown())
                {
                    slopeDir = &stages[i].directions[GraphicDisplayComponent::slope];
                }
                else
                {
                    x = &stages[i].directions[GraphicDisplayComponent::horizontal];
                    y = &stages[i].directions[GraphicDisplayComponent::vertical];
                }

                return true;
            }
        }

        return false;
    }

    /** Moves each hit direction to the previous stage's while its own stage's is a slave, then
        drops the disabled ones and the unbound ones (unless `keepUnbound`); true when any is left. */
    template <typename Stage>
    static bool resolveHit (std::vector<Stage>& stages, size_t stage, StageDirection*& x, StageDirection*& y, StageDirection*& slopeDir,
                            bool keepUnbound)
    {
        auto resolve = [&] (StageDirection*& dir, int axis)
        {
            if (dir == nullptr)
                return;

            for (size_t k = stage; k > 0 && stages[k].directions[axis].behaviour == GraphicDisplayComponent::slave; --k)
                dir = &stages[k - 1].directions[axis];

            if (! dir->enabled || (dir->parameterIndex == GraphicDisplayComponent::unboundId && ! keepUnbound))
                dir = nullptr;
        };

        resolve (x, GraphicDisplayComponent::horizontal);
        resolve (y, GraphicDisplayComponent::vertical);
        resolve (slopeDir, GraphicDisplayComponent::slope);
        return x != nullptr || y != nullptr || slopeDir != nullptr;
    }

    //==============================================================================
    // The mouse, over the display's own members

    /** Hovering: the hit directions become the grabbed ones, repainting when they changed. */
    template <typename Display>
    static void hover (Display& d, const juce::MouseEvent& e)
    {
        size_t stage = 0;
        StageDirection *x = nullptr, *y = nullptr, *s = nullptr;

        if (d.hitTestStages (e, stage, x, y, s) && (x != d.grabbedX || y != d.grabbedY || s != d.grabbedSlope))
        {
            d.grabbedX = x;
            d.grabbedY = y;
            d.grabbedSlope = s;
            d.activeStage = stage;
            d.repaint();
        }
    }

    /** The mouse left: nothing stays grabbed. */
    template <typename Display>
    static void endHover (Display& d)
    {
        if (d.grabbedX != nullptr || d.grabbedY != nullptr || d.grabbedSlope != nullptr)
        {
            d.grabbedX = d.grabbedY = d.grabbedSlope = nullptr;
            d.repaint();
        }
    }

    /** A press: grabs what is hit (that stage becomes the active one); false when nothing is. */
    template <typename Display>
    static bool grab (Display& d, const juce::MouseEvent& e)
    {
        d.lastTouchedDirection = d.grabbedX = d.grabbedY = d.grabbedSlope = nullptr;

        size_t stage = 0;

        if (! d.hitTestStages (e, stage, d.grabbedX, d.grabbedY, d.grabbedSlope))
            return false;

        d.activeStage = stage;
        return true;
    }

    /** The press turns into a drag from here: the first drag step follows at once. */
    template <typename Display>
    static void beginDrag (Display& d, const juce::MouseEvent& e)
    {
        d.mouseIsDown = true;
        d.dragModifiers = e.mods.getRawFlags();
        d.lastMousePosition = d.mouseDownPosition = e.position;
        d.mouseDrag (e);
    }

    /** A modifier change mid-drag restarts the drag from the last position and current values. */
    template <typename Display>
    static void rebaseDragOnModifierChange (Display& d, const juce::MouseEvent& e)
    {
        if (e.mods.getRawFlags() == d.dragModifiers)
            return;

        d.mouseDownPosition = d.lastMousePosition;
        d.dragModifiers = e.mods.getRawFlags();

        if (d.grabbedX != nullptr) d.dragStartX = d.grabbedX->getValue();
        if (d.grabbedY != nullptr) d.dragStartY = d.grabbedY->getValue();
        if (d.grabbedSlope != nullptr) d.dragStartSlope = d.grabbedSlope->getValue();
    }

    /** The shared-timer tick: repaints when something shown changed, or always when continuous. */
    template <typename Display>
    static void repaintIfChanged (Display& d)
    {
        if (d.needsRepaint || d.repaintContinuously)
        {
            d.repaint();
            d.needsRepaint = false;
        }
    }

    /** Rebuilds the paths over the curve area when the layout changed. */
    template <typename Display>
    static void prepareLayout (Display& d)
    {
        if (! d.layoutChanged)
            return;

        d.updatePaths (d.getCurveArea());
        d.layoutChanged = false;
    }
};

} // namespace corvant
