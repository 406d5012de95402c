/*
 * Declares a timer client that keeps a list of components to repaint or lay out again, together
 * with the start time and duration that isRunning compares.
 */
#pragma once

#include "MeterRefreshTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane::plugins
{

/** Repaints or re-lays-out components on the meters' timer for a while. */
class ComponentRefresher : public MeterRefreshTimer::Client
{
public:
    // The timer must not be null, as the constructor registers with it at once.
    ComponentRefresher (std::shared_ptr<MeterRefreshTimer> timer, double durationSeconds);
    ~ComponentRefresher() override;

    void add (juce::Component* component, bool repaint, bool resize);
    bool isRunning() const;
    void refreshTick() override;

private:
    struct Entry
    {
        // Not owned, and used on each tick, so the component must outlive this object.
        juce::Component* component;
        bool repaint, resize;
    };

    juce::uint32 startTime;
    double duration;
    // Shared ownership keeps the timer alive until the destructor has left it.
    std::shared_ptr<MeterRefreshTimer> timer;
    juce::OwnedArray<Entry> entries;
};

} // namespace brackvane::plugins
