#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <functional>

namespace juce
{
// The Linux message loop's own single step (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vantor_host
{

/** Logs the first few X errors instead of letting Xlib end the process: a fresh server (Xvfb)
    answers some of the toolkit's atom queries with BadAtom. */
int logXError (Display* display, XErrorEvent* event);

/** Dispatches this thread's messages for a while (the host's and, through its run loop, those of
    a module). */
void runMessages (int ms);

/** Dispatches every message waiting on this thread now (and what they post meanwhile). */
void dispatchPendingMessages();

/** Dispatches this thread's messages until done() holds, asking it every pollMs, for at most
    limitMs; returns done()'s last answer. */
bool runMessagesUntil (const std::function<bool()>& done, int limitMs, int pollMs = 50);

/** True when the server shows the window (mapped and viewable). */
bool isViewable (Display* display, ::Window window);

/** Moves the display's pointer to a point of the screen. */
void movePointerTo (Display* display, juce::Point<int> screenPoint);

/** Moves the display's pointer to a point of the window, in the window's own coordinates. */
void movePointer (Display* display, ::Window window, juce::Point<int> point);

/** Presses (down) or releases the left button where the pointer is, and lets the toolkit answer. */
void pressLeftButton (Display* display, bool down, int settleMs);

} // namespace vantor_host
