#pragma once

#include "ComponentTypeHandler.h"
#include "ScrollView.h"

namespace corvant
{

/** Handler of `scrollview`: a ScrollView whose horizontal and vertical positions may be bound
    to parameters (`index`, `indexVertical`), in visible widths and heights. */
class ScrollViewTypeHandler : public ComponentTypeHandler,
                              public ScrollView::Listener
{
public:
    ScrollViewTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

    /** A move by the user: the bound parameters are set with gestures. */
    void scrollViewMoved (ScrollView* view, float horizontal, float vertical) override;
};

} // namespace corvant
