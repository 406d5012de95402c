#include "BackgroundTasks.h"

#include "FutureDeleter.h"

#include <algorithm>
#include <future>
#include <limits>

namespace brackvane_utilities
{

namespace
{

/** Starts `work` on a new asynchronous task whose future the FutureDeleter keeps. The task asks
    the keeper for an update as its last action, whatever way the work ends. */
template <typename Work>
void startKeptTask (Work&& work)
{
    // The keeper must exist before the task starts, or a quick task would end without asking
    // it for the update that releases the future.
    auto* keeper = FutureDeleter::getInstance();
    auto ended = std::make_shared<std::atomic<bool>> (false);

    auto future = std::async (std::launch::async,
                              [work = std::forward<Work> (work), ended]() mutable
                              {
                                  struct EndOfTask
                                  {
                                      std::atomic<bool>& flag;

                                      ~EndOfTask()
                                      {
                                          flag = true;
                                          FutureDeleter::notifyTaskEnded();
                                      }
                                  } endOfTask { *ended };

                                  work();
                              });

    keeper->keep (std::move (future), std::move (ended));
}

constexpr juce::int64 chunkSize = 65536;

/** Copies up to `maxBytes` from the stream into `block` at `offset`, growing the block as
    needed; returns the bytes copied (0 at the end of the stream). */
juce::int64 copyChunk (juce::InputStream& stream, juce::MemoryBlock& block, juce::int64 offset, juce::int64 maxBytes)
{
    const auto needed = (size_t) (offset + maxBytes);

    if (block.getSize() < needed)
        block.setSize (std::max (needed, block.getSize() * 2)); // doubling: unknown lengths stay linear

    juce::int64 copied = 0;

    while (copied < maxBytes)
    {
        const auto wanted = (int) std::min<juce::int64> (maxBytes - copied, std::numeric_limits<int>::max());
        const auto got = stream.read (static_cast<char*> (block.getData()) + offset + copied, wanted);

        if (got <= 0)
            break;

        copied += got;
    }

    return copied;
}

void readWholeStream (juce::InputStream& stream, const StreamReadCompletion& onComplete, const StreamReadProgress& onProgress)
{
    const auto total = stream.getTotalLength();
    const bool lengthKnown = total >= 1;

    juce::MemoryBlock block;

    if (lengthKnown)
        block.setSize ((size_t) total); // throws when it can't be had: the task ends, no callback

    juce::int64 sum = 0;

    for (;;)
    {
        const auto chunk = lengthKnown ? std::min (chunkSize, total - sum) : chunkSize;
        const auto copied = copyChunk (stream, block, sum, chunk);
        sum += copied;

        if (onProgress != nullptr)
            if (! onProgress (lengthKnown ? (float) sum / (float) total : -1.0f))
                return;

        if (copied == 0 || (lengthKnown && sum >= total) || stream.isExhausted())
            break;
    }

    block.setSize ((size_t) sum);

    if (onComplete != nullptr)
        onComplete (block);
}

} // namespace

void callFunctionOnThread (std::function<void()> function)
{
    if (FutureDeleter::isClosed())
        return;

    startKeptTask ([function = std::move (function)] { function(); });
}

void readInputStreamAsync (std::unique_ptr<juce::InputStream> stream,
                           StreamReadCompletion onComplete,
                           StreamReadProgress onProgress)
{
    if (stream == nullptr)
    {
        if (onComplete != nullptr)
        {
            juce::MemoryBlock empty;
            onComplete (empty);
        }

        return;
    }

    if (FutureDeleter::isClosed())
        return; // the stream is deleted here

    std::shared_ptr<juce::InputStream> shared (std::move (stream));

    startKeptTask ([shared, onComplete = std::move (onComplete), onProgress = std::move (onProgress)]
                   { readWholeStream (*shared, onComplete, onProgress); });
}

void readInputStreamAsync (StreamFactory createStream,
                           StreamReadCompletion onComplete,
                           StreamReadProgress onProgress)
{
    if (FutureDeleter::isClosed())
        return;

    startKeptTask ([createStream = std::move (createStream), onComplete = std::move (onComplete), onProgress = std::move (onProgress)]
                   {
                       readInputStreamAsync (createStream != nullptr ? createStream() : nullptr, onComplete, onProgress);
                   });
}

} // namespace brackvane_utilities
