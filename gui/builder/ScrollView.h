#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** A viewport that adopts its first child as its content and tells its listeners where the user
    scrolled it, in units of its visible size (0 is the start, 1 one visible width or height
    further).

    Only moves the user made (wheel, or a mouse on a scroll bar) are reported: a view reports
    while it is the last one the user scrolled, so moves by code or by parameters are not
    written back. Message thread only.
*/
class ScrollView : public juce::Viewport,
                   private juce::AsyncUpdater
{
public:
    struct Listener
    {
        virtual ~Listener() = default;

        /** The view moved to (horizontal, vertical) visible widths and heights. */
        virtual void scrollViewMoved (ScrollView* view, float horizontal, float vertical) = 0;
    };

    explicit ScrollView (const juce::String& name = {});
    ~ScrollView() override;

    /** Adds a listener once. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** The view the user scrolled last, in any plug-in instance; null when it is gone. */
    static ScrollView* getLastUserScrolledView() noexcept;

    /** The view position in visible widths and heights; 0 on an axis with no visible size. */
    juce::Point<float> getScrollPosition() const;

    void childrenChanged() override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;

private:
    void handleAsyncUpdate() override;

    juce::Array<Listener*> listeners;
    juce::Component::SafePointer<juce::Component> adopted;

    JUCE_DECLARE_NON_COPYABLE (ScrollView)
};

} // namespace corvant
