/*
 * Injects pointer and button events into an X display through XTest and dispatches JUCE messages
 * between them so windows can react. Pointer moves are only flushed to the server, while a button
 * change also runs messages for its settle time.
 */
#include "X11Input.h"

#include <X11/extensions/XTest.h>

#include <atomic>
#include <cstdio>

namespace vantor_host
{

int logXError (Display*, XErrorEvent* event)
{
    static std::atomic<int> reported { 0 };

    if (reported++ < 3)
        std::fprintf (stderr, "X error %d (request %d) ignored\n", (int) event->error_code, (int) event->request_code);

    return 0;
}

void runMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;

    // Sleeps only when the queue is empty, so a backlog drains without pauses.
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

void dispatchPendingMessages()
{
    // The cap ends the loop if handlers keep posting new messages.
    for (int pass = 0; pass < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++pass)
    {
    }
}

bool runMessagesUntil (const std::function<bool()>& done, int limitMs, int pollMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + limitMs;

    while (! done())
    {
        // Asks once more at the deadline, since the last messages run may have satisfied the
        // condition.
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return done();

        runMessages (pollMs);
    }

    return true;
}

bool isViewable (Display* display, ::Window window)
{
    XWindowAttributes attributes {};
    // Waits until the server has handled earlier requests, so a map just sent counts.
    XSync (display, False);
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void movePointerTo (Display* display, juce::Point<int> screenPoint)
{
    XTestFakeMotionEvent (display, -1, screenPoint.x, screenPoint.y, CurrentTime);
    XFlush (display);
}

void movePointer (Display* display, ::Window window, juce::Point<int> point)
{
    int x = 0, y = 0;
    ::Window child = 0;
    // XTest motion takes screen positions, hence the translation to root coordinates.
    XTranslateCoordinates (display, window, DefaultRootWindow (display), point.x, point.y, &x, &y, &child);
    movePointerTo (display, { x, y });
}

void pressLeftButton (Display* display, bool down, int settleMs)
{
    XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
    XFlush (display);
    runMessages (settleMs);
}

} // namespace vantor_host
