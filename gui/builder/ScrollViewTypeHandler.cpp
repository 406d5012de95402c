/*
 * Ties the two scroll axes of a view to parameters, in both directions. Updating from the element
 * stores the vertical binding as a property of the component; parameter changes and user scrolls
 * later read the bindings back from there. Parameter values become pixel positions, and user moves
 * become parameter values in the same unit, visible sizes.
 */
#include "ScrollViewTypeHandler.h"

#include "GUIPropertyIds.h"
#include "GeometricAttribute.h"

#include "controller/Controller.h"

namespace corvant
{

namespace
{
    int readBinding (const juce::Component& component, const juce::Identifier& property)
    {
        // A view without the property reads as unbound.
        return component.getProperties().getWithDefault (property, ComponentTypeHandlerBase::unboundId);
    }

    /** Pixels for a number of visible sizes; values that are not numbers give 0. */
    int toPixels (int visibleSize, float value)
    {
        // A value of 0.5 in a view 300 pixels wide gives 150. The limit is applied before the cast
        // because converting a double outside the range of int is undefined.
        const double pixels = (double) visibleSize * (double) value;
        return std::isfinite (pixels) ? (int) juce::jlimit (-1.0e9, 1.0e9, pixels) : 0;
    }
}

ScrollViewTypeHandler::ScrollViewTypeHandler()
    : ComponentTypeHandler ("scrollview")
{
}

juce::Component* ScrollViewTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addAndUpdate (std::make_unique<ScrollView>(), node, parent);
}

void ScrollViewTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* view = dynamic_cast<ScrollView*> (component);

    if (view == nullptr)
        return;

    // Repeated updates of the same view are harmless, since a listener is added once.
    view->addListener (this);

    // `part` does not apply to the vertical binding.
    const int vertical = parseParameterIndex (node.getProperty (IDs::indexVertical).toString(), -1);
    view->getProperties().set (IDs::indexVertical, vertical);
    registerParameterComponent (*view, vertical);

    view->setScrollBarsShown (node.getProperty (IDs::showVerticalScrollbar, false),
                              node.getProperty (IDs::showHorizontalScrollbar, false),
                              node.getProperty (IDs::allowVerticalScrollingWithoutScrollbar, false),
                              node.getProperty (IDs::allowHorizontalScrollingWithoutScrollbar, false));

    // 0 or less: the look-and-feel's width.
    view->setScrollBarThickness ((int) GeometricAttribute::readLength (node, IDs::scrollbarWidth, 0.0));
}

void ScrollViewTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    auto* view = dynamic_cast<ScrollView*> (component);

    // An unbound axis holds `unboundId`, so that id would match it below and move the view.
    if (view == nullptr || parameterId == unboundId)
        return;

    // The axis that is not addressed keeps this position. If both axes are bound to one id, the
    // horizontal one takes it.
    const auto position = view->getViewPosition();

    if (parameterId == readBinding (*view, IDs::index))
        view->setViewPosition (toPixels (view->getViewWidth(), value), position.y);
    else if (parameterId == readBinding (*view, IDs::indexVertical))
        view->setViewPosition (position.x, toPixels (view->getViewHeight(), value));
}

void ScrollViewTypeHandler::scrollViewMoved (ScrollView* view, float horizontal, float vertical)
{
    auto* controller = getController();

    if (controller == nullptr || view == nullptr)
        return;

    // Both bound axes are written on each report, even if the user moved just one.
    if (const int id = readBinding (*view, IDs::index); id != unboundId)
        controller->setParameterValueWithGesture (id, horizontal);

    if (const int id = readBinding (*view, IDs::indexVertical); id != unboundId)
        controller->setParameterValueWithGesture (id, vertical);
}

} // namespace corvant
