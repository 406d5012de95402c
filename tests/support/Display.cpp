/*
 * Answers whether an X server can be reached. probe() loads libX11 at run time, so the binary
 * needs no link to it, then opens and closes one connection. hasDisplay() runs the probe on its
 * first call and keeps that answer for the process.
 */
#include "Display.h"

#include <cstdlib>
#include <dlfcn.h>

namespace vantor_test
{
namespace
{
using OpenDisplay = void* (*) (const char*);
using CloseDisplay = int (*) (void*);
using ErrorHandler = int (*) (void*, void*);
using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

int ignoreProtocolError (void*, void*) { return 0; }

bool probe()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return false;

    auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);

    if (x11 == nullptr)
        return false;

    auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
    auto setHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler"));

    if (open == nullptr || close == nullptr || setHandler == nullptr)
        return false;

    // Xlib keeps one handler per process, so this one outlives the probe's connection.
    setHandler (ignoreProtocolError);
    auto* display = open (nullptr);

    if (display == nullptr)
        return false;

    close (display);
    return true;
}
} // namespace

bool hasDisplay()
{
    static const bool available = probe();
    return available;
}

} // namespace vantor_test
