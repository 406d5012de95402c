#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace brackvane_utilities
{

/** Runs the function once on a new background task and returns at once. The task's future is
    kept by the FutureDeleter. After the framework's message loop was told to stop, the function
    is destroyed without running. Any thread. */
void callFunctionOnThread (std::function<void()> function);

/** Called with every byte read, once the whole stream is in memory (on the task's thread). */
using StreamReadCompletion = std::function<void (juce::MemoryBlock&)>;

/** Called after each chunk of up to 65536 bytes with the fraction read (0..1], or -1 when the
    stream's length is unknown; returning false cancels the read (no completion follows). Runs on
    the task's thread. */
using StreamReadProgress = std::function<bool (float)>;

/** Makes the stream to read; may return null. Runs on a background task, so it may block (open a
    connection, say) without holding up the caller. */
using StreamFactory = std::function<std::unique_ptr<juce::InputStream>()>;

/** Reads a whole stream into memory on a background task.

    A null stream completes at once, on the calling thread, with an empty block. Both callbacks
    may be empty and run on the task's thread: a caller that needs the message thread posts there
    itself. After the framework's message loop was told to stop, the stream is deleted and
    nothing is called. Returns at once; any thread.
*/
void readInputStreamAsync (std::unique_ptr<juce::InputStream> stream,
                           StreamReadCompletion onComplete,
                           StreamReadProgress onProgress);

/** As above, with the stream made by `createStream` on a background task first. */
void readInputStreamAsync (StreamFactory createStream,
                           StreamReadCompletion onComplete,
                           StreamReadProgress onProgress);

} // namespace brackvane_utilities
