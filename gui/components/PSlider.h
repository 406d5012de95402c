#pragma once

#include "utilities/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>

namespace Morvex
{
class Controller;
}

namespace corvant
{

/** The editor's slider: a juce::Slider whose value is one parameter's normalised value (0..1).

    Texts, steps, the default and the unit come from the controller. A "center" property in the
    open interval (0, 1) gives a detent that holds a drag at the centre over a tenth of the
    travel ("spring" returns there on release). A continuous slider of a suitable style repaints
    on the shared 50 ms timer while the engine's value of its parameter moves. Its value popup
    always lives inside the component tree (the plug-in's editor when there is one), never on
    the desktop: a window without a parent brings down hosts that run without a display.

    The element's settings that the look-and-feels read live in the slider's own properties:
    "center", "spring", "variableDragMode", "showModulatedValue", "numSteps", "showValueText",
    "centerFade", "inset". Message thread only.
*/
class PSlider : public juce::Slider,
                public brackvane_utilities::SharedTimerClient,
                public juce::Timer
{
public:
    static constexpr int unboundId = INT_MAX;

    /** Half the width of the centre detent, in normalised units. */
    static constexpr double detentHalfWidth = 0.05;

    static inline const juce::Identifier springProperty { "spring" };

    /** Rotary, no text box, the value text shown by the look-and-feels, wheel enabled. */
    PSlider (Morvex::Controller* controller, int parameterIndex);
    ~PSlider() override;

    Morvex::Controller* getController() const noexcept { return controller; }
    int getParameterIndex() const noexcept { return parameterIndex; }

    /** Drag mode, double-click default, range and steps, suffix and the engine-value poll, from
        the parameter. Run by the handler after each element update and by every mouse-down. */
    void setupFromParameter();

    /** The value popup: while dragging, while hovering (hidden after the time-out). It is shown
        inside the nearest plug-in editor up the parents, else inside the topmost parent, and
        not at all while the slider has no parent. */
    void setPopupDisplay (bool onDrag, bool onHover, int hoverTimeoutMs);

    /** The component the value popup goes into now; none while it is off. */
    juce::Component* getPopupParent() const noexcept { return popupParent; }

    //==============================================================================
    /** The step interval of a parameter with `steps` steps: 1 / steps for 1..INT_MAX-1, else 0
        (continuous). */
    static double intervalForSteps (int steps);

    /** The detent mapping of an attempted value onto a centre 0 < c < 1: a band of twice the
        half-width around c gives c, the rest of the travel is stretched so both ends stay. */
    static double snapToCentre (double attempted, double centre);

    /** The inverse of snapToCentre: the drag position that gives the value. */
    static double unsnapFromCentre (double value, double centre);

    /** True while the detent acts: some mouse button is down over this slider, the style is
        not incDecButtons and "center" lies in (0, 1). */
    bool isDetentActive() const;

    //==============================================================================
    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void valueChanged() override;
    void parentHierarchyChanged() override;

    /** The engine-value poll; repaints only when that value moved (and twice more). */
    void sharedTimerCallback() override;

    /** Whether the poll is registered with the shared timer. */
    bool isPollingEngineValue() const noexcept { return polling; }

    //==============================================================================
    virtual double unsnapValue (double value, DragMode dragMode);

    /** A click that opens the value text editor instead of dragging; none in this product. */
    virtual bool isTextEntryClick (const juce::MouseEvent& e);

    /** Opens an editable value box below the slider; it closes when it loses the focus. */
    virtual void showValueTextEditor();

    /** Closes the value box, applying its text. */
    virtual void hideValueTextEditor();

protected:
    /** The value text, a space and the unit label; empty when unbound. */
    juce::String valueTextWithLabel (double value) const;

private:
    void timerCallback() override;
    void updatePopupParent();

    Morvex::Controller* controller;
    const int parameterIndex;
    juce::TextEditor* valueTextEditor = nullptr;
    int modulationCountdown = 0;
    float lastEngineValue = -1.0f;
    bool polling = false;
    juce::SharedResourcePointer<brackvane_utilities::SharedTimer<50>> sharedTimer;

    bool popupOnDrag = false, popupOnHover = false;
    int popupTimeoutMs = 2000;
    juce::Component* popupParent = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PSlider)
};

} // namespace corvant
