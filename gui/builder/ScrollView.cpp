/*
 * Tracks which view the user scrolled last and reports that view's moves to its listeners. Wheel
 * events and scroll-bar drags mark the view, while every scroll-bar move, whatever its cause,
 * schedules an asynchronous update. The update reports only if the view is still the marked one.
 */
#include "ScrollView.h"

namespace corvant
{

namespace
{
    // One pointer for all views of the process; the destructor clears it so it never dangles.
    ScrollView* lastUserScrolledView = nullptr;
}

ScrollView::ScrollView (const juce::String& name)
    : juce::Viewport (name)
{
}

ScrollView::~ScrollView()
{
    cancelPendingUpdate();

    if (lastUserScrolledView == this)
        lastUserScrolledView = nullptr;
}

void ScrollView::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void ScrollView::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

ScrollView* ScrollView::getLastUserScrolledView() noexcept
{
    return lastUserScrolledView;
}

juce::Point<float> ScrollView::getScrollPosition() const
{
    const auto area = getViewArea();
    // Scrolled 150 pixels into a view 300 wide gives 0.5.
    return { area.getWidth() > 0 ? (float) area.getX() / (float) area.getWidth() : 0.0f,
             area.getHeight() > 0 ? (float) area.getY() / (float) area.getHeight() : 0.0f };
}

void ScrollView::childrenChanged()
{
    juce::Viewport::childrenChanged();

    // The content holder and the two scroll bars are children of their own; a fourth child
    // added while there is no content becomes the content (not owned).
    if (getViewedComponent() == nullptr && getNumChildComponents() == 4)
        setViewedComponent (getChildComponent (3), false);
}

void ScrollView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Marked before the wheel is handled, so the move it causes already counts as the user's.
    lastUserScrolledView = this;

    if (e.eventComponent == this && ! useMouseWheelMoveIfNeeded (e, wheel))
        juce::Component::mouseWheelMove (e, wheel);
}

void ScrollView::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() && source.getComponentUnderMouse() == bar)
            lastUserScrolledView = this;

    juce::Viewport::scrollBarMoved (bar, newRangeStart);
    // Several moves before the message loop runs again end in one report of the latest position.
    triggerAsyncUpdate();
}

void ScrollView::handleAsyncUpdate()
{
    if (lastUserScrolledView != this)
        return;

    const auto position = getScrollPosition();

    // Runs backwards so that a listener may remove itself during the call.
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->scrollViewMoved (this, position.x, position.y);
}

} // namespace corvant
