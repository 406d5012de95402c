#include "EditorCommand.h"
#include "X11Input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>

namespace vantor_host
{
namespace
{
size_t heapInUse()
{
    malloc_trim (0);
    return mallinfo2().uordblks;
}

/** Blocks of a held chord, rendered on a thread of its own as a host's audio thread would. */
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p) : instance (p)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    /** The chord ends; blocks go on being rendered, as a host's transport keeps running. */
    void release() noexcept { releasing = true; }

    int getBlocks() const noexcept { return blocks.load(); }
    float getPeak() const noexcept { return peak.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;

        for (int note : { 48, 55, 64 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);

        bool released = false;

        while (running)
        {
            if (releasing && ! released)
            {
                for (int note : { 48, 55, 64 })
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

                released = true;
            }

            buffer.clear();
            instance.processBlock (buffer, midi);
            midi.clear();
            peak = juce::jmax (peak.load(), buffer.getMagnitude (0, blockSize));
            ++blocks;
            std::this_thread::sleep_for (std::chrono::microseconds (2000));
        }
    }

    static constexpr int blockSize = 256;
    juce::AudioPluginInstance& instance;
    std::atomic<bool> running { true }, releasing { false };
    std::atomic<int> blocks { 0 };
    std::atomic<float> peak { 0.0f };
    std::thread thread;
};

/** How long a picture waits for the state it shows (the window at its size, painted, the page
    lit): only a display that never gets there waits this long. */
constexpr int stateLimitMs = 60000;

/** How long a clicked page button may take to light before it is clicked again. */
constexpr int clickAgainMs = 5000;

bool windowHasSize (Display* display, ::Window window, int width, int height)
{
    XWindowAttributes attributes {};
    return isViewable (display, window) && XGetWindowAttributes (display, window, &attributes) != 0
           && attributes.width == width && attributes.height == height;
}

/** The pixels of a window on the display, its child windows (the module's editor) included. */
juce::Image captureWindow (Display* display, ::Window window, int width, int height)
{
    XSync (display, False);
    auto* image = XGetImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image result (juce::Image::RGB, width, height, false);
    juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto p = XGetPixel (image, x, y);
            pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p & image->red_mask) >> 16),
                                                       (juce::uint8) ((p & image->green_mask) >> 8),
                                                       (juce::uint8) (p & image->blue_mask)));
        }

    XDestroyImage (image);
    return result;
}

bool writePng (const juce::Image& image, const juce::File& file, juce::String& error)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! image.isValid() || ! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}

/** Deletes a plug-in window once no message of the toolkit is waiting.

    The embedding component of JUCE 7.0.5 answers a configure event of the plug-in's window by
    posting a message that holds a plain pointer to itself, and deleting the component does not
    take that message back: delivered later, it reads freed memory. So everything pending is
    delivered first, and the window goes at once, before anything new can be posted for it.
*/
void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    dispatchPendingMessages();
    editor.reset();
}

/** Opens the editor in a window of its own; none when the instance has no editor. */
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor != nullptr)
    {
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    return editor;
}

/** The pixel of the window at a point. */
unsigned long pixelAt (Display* display, ::Window window, juce::Point<int> point)
{
    auto* image = XGetImage (display, window, point.x, point.y, 1, 1, AllPlanes, ZPixmap);

    if (image == nullptr)
        return 0;

    const auto pixel = XGetPixel (image, 0, 0);
    XDestroyImage (image);
    return pixel;
}

/** The index of the page button drawn unlike all the others (the page shown), or -1 when none
    or more than one is. Each button is read just inside its left edge, clear of its caption. */
int litPageButton (Display* display, ::Window window, const std::vector<PageButton>& buttons, int width, int height)
{
    if (buttons.size() < 3)
        return -1;

    XSync (display, False);
    std::vector<unsigned long> pixels;

    for (const auto& button : buttons)
    {
        const auto area = button.area.transformedBy (juce::AffineTransform::scale ((float) width, (float) height));
        pixels.push_back (pixelAt (display, window, { juce::roundToInt (area.getX() + area.getHeight() * 0.2f),
                                                      juce::roundToInt (area.getCentreY()) }));
    }

    for (size_t i = 0; i < pixels.size(); ++i)
    {
        const auto other = pixels[i == 0 ? 1 : 0];
        bool othersAlike = other != pixels[i];

        for (size_t j = 0; j < pixels.size() && othersAlike; ++j)
            othersAlike = j == i || pixels[j] == other;

        if (othersAlike)
            return (int) i;
    }

    return -1;
}

/** A left click at a point of the window, as the user makes it: the pointer moves there, the
    button goes down and comes up, and the toolkits get time to answer each step. */
void clickAt (Display* display, ::Window window, juce::Point<int> point)
{
    movePointer (display, window, point);
    runMessages (150);
    pressLeftButton (display, true, 100);
    pressLeftButton (display, false, 400);
}

/** Processor seconds of the calling thread. */
double threadProcessorSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
           + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) * 1e-6;
}

/** The share of a core this (the message) thread takes over `ms` milliseconds, dispatching
    messages as a host's run loop does: asleep until the next one is due. */
double messageThreadPercent (int ms)
{
    bool done = false;
    juce::Timer::callAfterDelay (ms, [&done] { done = true; });
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    const auto start = threadProcessorSeconds();

    while (! done)
        juce::dispatchNextMessageOnSystemQueue (false);

    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) * 1e-3;
    return wall > 0.0 ? 100.0 * (threadProcessorSeconds() - start) / wall : 0.0;
}

bool isUniform (const juce::Image& image)
{
    const auto first = image.getPixelAt (0, 0);

    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            if (image.getPixelAt (x, y) != first)
                return false;

    return true;
}
} // namespace

bool runEditor (juce::AudioPluginInstance& instance, const EditorOptions& options, EditorReport& report, juce::String& error)
{
    XSetErrorHandler (logXError);
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        error = "no display (run under xvfb-run)";
        return false;
    }

    instance.prepareToPlay (48000.0, 256);
    bool ok = true;

    {
        AudioThread audio (instance);

        const auto openStart = juce::Time::getMillisecondCounterHiRes();

        if (auto editor = openEditor (instance); editor != nullptr)
        {
            report.openMilliseconds = juce::Time::getMillisecondCounterHiRes() - openStart;
            runMessages (1500);

            // The editor opens at the size the user chose last, and keeps every size it is given as
            // the next one: it goes back to this one before it closes.
            const auto openingWidth = editor->getWidth(), openingHeight = editor->getHeight();

            // The pictures are taken at the size asked for.
            if (! options.size.isEmpty())
                editor->setSize (options.size.getWidth(), options.size.getHeight());

            report.width = editor->getWidth();
            report.height = editor->getHeight();
            auto window = (::Window) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle();
            const auto showsSize = [&] { return windowHasSize (display, window, editor->getWidth(), editor->getHeight()); };
            runMessagesUntil (showsSize, stateLimitMs);

            // The page shown: the index of its button, -1 for none or a page without a button.
            const auto shownPage = [&] (int scale) { return litPageButton (display, window, options.pageButtons, report.width * scale, report.height * scale); };
            const auto buttonOf = [&] (const PageButton& page)
            {
                for (size_t i = 0; i < options.pageButtons.size(); ++i)
                    if (options.pageButtons[i].caption == page.caption)
                        return (int) i;
                return -1;
            };

            if (! options.clicks.empty())
            {
                for (auto point : options.clicks)
                    clickAt (display, window, point);

                movePointer (display, window, { report.width * 2 + 16, report.height * 2 + 16 });
                runMessages (500);
            }

            const auto resizeTo = [&] (int scale)
            {
                if (editor->getWidth() != report.width * scale)
                    editor->setSize (report.width * scale, report.height * scale);

                runMessagesUntil (showsSize, stateLimitMs);
            };

            // The plug-in lays a new size out on its own message thread: on a busy machine the
            // window can take a size the plug-in never lays out, so the size is given again.
            const auto resizeAgain = [&] (int scale)
            {
                editor->setSize (report.width * scale + 1, report.height * scale);
                runMessagesUntil (showsSize, stateLimitMs);
                resizeTo (scale);
            };

            // The pictures of one page (or of the editor as it stands), at its size and twice it.
            // Each picture waits for what it shows: the window at its size, painted, and the page's
            // button (when it has one) lit at that size.
            const auto takePictures = [&] (const juce::String& suffix, int pageButton)
            {
                for (int scale : { 1, 2 })
                {
                    resizeTo (scale);

                    if (pageButton >= 0)
                    {
                        const auto limit = juce::Time::getMillisecondCounterHiRes() + stateLimitMs;

                        while (! runMessagesUntil ([&] { return shownPage (scale) == pageButton; }, clickAgainMs)
                               && juce::Time::getMillisecondCounterHiRes() < limit)
                            resizeAgain (scale);
                    }

                    report.scaledWidths.push_back (editor->getWidth());
                    juce::Image image;
                    runMessagesUntil ([&]
                    {
                        image = captureWindow (display, window, editor->getWidth(), editor->getHeight());
                        return ! isUniform (image);
                    }, stateLimitMs, 200);

                    if (isUniform (image))
                        report.blankCaptures++;

                    if (options.outPrefix != juce::File())
                        ok = ok && writePng (image, options.outPrefix.getSiblingFile (options.outPrefix.getFileName() + suffix + "-" + juce::String (scale) + "x.png"), error);
                }
            };

            // A rest measurement without --out takes no pictures.
            const bool pictures = options.restSeconds == 0 || options.outPrefix != juce::File();

            if (pictures && options.pages.empty())
                takePictures ({}, -1);

            for (const auto& page : pictures ? options.pages : std::vector<PageButton>())
            {
                resizeTo (1);

                // The plug-in's toolkit can't be asked whether it took the click in; on a busy
                // machine one can land before it has laid out the new size, so a page that does
                // not show gets its size again and is clicked again (its button again is harmless).
                const int button = buttonOf (page);
                const auto clickLimit = juce::Time::getMillisecondCounterHiRes() + stateLimitMs;
                bool shown = false;

                for (bool first = true; ! shown && juce::Time::getMillisecondCounterHiRes() < clickLimit; first = false)
                {
                    if (! first)
                        resizeAgain (1);

                    clickAt (display, window, { juce::roundToInt (page.centre.x * (float) report.width),
                                                juce::roundToInt (page.centre.y * (float) report.height) });
                    movePointer (display, window, { report.width * 2 + 16, report.height * 2 + 16 });
                    shown = runMessagesUntil ([&] { return shownPage (1) == button; }, clickAgainMs);
                }

                if (! shown)
                    report.pagesNotShown.add (page.caption.toLowerCase());

                takePictures ("-" + page.caption.toLowerCase(), button);
            }

            // Each page held still with the chord released: its timers and what they repaint.
            if (options.restSeconds > 0)
            {
                audio.release();

                const auto holdStill = [&] (const juce::String& page)
                {
                    for (int scale : { 1, 2 })
                    {
                        if (editor->getWidth() != report.width * scale)
                            editor->setSize (report.width * scale, report.height * scale);

                        runMessages (1500); // meters fall back, the resize settles
                        report.rest.push_back ({ page, scale, messageThreadPercent (options.restSeconds * 1000) });
                    }
                };

                if (options.pages.empty())
                    holdStill ("editor");

                for (const auto& page : options.pages)
                {
                    if (editor->getWidth() != report.width)
                    {
                        editor->setSize (report.width, report.height);
                        runMessages (1000);
                    }

                    clickAt (display, window, { juce::roundToInt (page.centre.x * (float) report.width),
                                                juce::roundToInt (page.centre.y * (float) report.height) });
                    movePointer (display, window, { report.width * 2 + 16, report.height * 2 + 16 });
                    holdStill (page.caption.toLowerCase());
                }
            }

            editor->setSize (openingWidth, openingHeight);
            runMessages (500);
            closeEditor (editor);
        }
        else
        {
            error = "the plug-in has no editor";
            ok = false;
        }

        // Open and close again while the audio keeps running; the first rounds fill the caches
        // of both toolkits and of the display connection.
        constexpr int warmUp = 10;

        report.heapFloorFirstHalf = report.heapFloorSecondHalf = std::numeric_limits<size_t>::max();

        for (int cycle = 0; ok && options.cycles > 0 && cycle < warmUp + options.cycles; ++cycle)
        {
            if (cycle == warmUp)
                report.heapBefore = heapInUse();

            auto editor = openEditor (instance);
            runMessages (20);
            closeEditor (editor);
            runMessages (5);

            if (cycle >= warmUp)
            {
                auto& floor = cycle < warmUp + options.cycles / 2 ? report.heapFloorFirstHalf : report.heapFloorSecondHalf;
                floor = std::min (floor, heapInUse());
            }
        }

        runMessages (200);
        report.heapAfter = options.cycles > 0 ? heapInUse() : report.heapBefore;

        for (auto* floor : { &report.heapFloorFirstHalf, &report.heapFloorSecondHalf })
            if (*floor == std::numeric_limits<size_t>::max())
                *floor = report.heapBefore;

        report.blocks = audio.getBlocks();
        report.peak = audio.getPeak();
    }

    XCloseDisplay (display);
    return ok;
}

bool saveWhileHeld (juce::AudioPluginInstance& instance, int index, float value, int limitMs, juce::MemoryBlock& state,
                    juce::String& error)
{
    XSetErrorHandler (logXError);
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        error = "no display (run under xvfb-run)";
        return false;
    }

    constexpr int blockSize = 256;
    instance.prepareToPlay (48000.0, blockSize);
    auto editor = openEditor (instance);

    if (editor == nullptr || index < 0 || index >= instance.getParameters().size())
    {
        error = editor == nullptr ? "the plug-in has no editor" : "no parameter " + juce::String (index);
        XCloseDisplay (display);
        return false;
    }

    auto window = (::Window) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle();
    runMessagesUntil ([&] { return windowHasSize (display, window, editor->getWidth(), editor->getHeight()); }, stateLimitMs);
    runMessages (500);

    instance.getParameters()[index]->setValue (value);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);

    std::mutex mutex;
    std::condition_variable returned;
    bool saved = false;

    // The format's own state call, with this (the message) thread held until it returns: the
    // module's messages, and the timer that hands the engine's values on, wait meanwhile.
    const auto save = [&]
    {
        const juce::MessageManagerLock held;
        instance.getStateInformation (state);
        const std::lock_guard<std::mutex> lock (mutex);
        saved = true;
        returned.notify_all();
    };

    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (! returned.wait_for (lock, std::chrono::milliseconds (limitMs), [&] { return saved; }))
        {
            std::cout << "state call returned: no" << std::endl;
            std::_Exit (1);
        }
    });

    std::thread saver (save);
    runMessagesUntil ([&] { const std::lock_guard<std::mutex> lock (mutex); return saved; }, limitMs + 1000);
    saver.join();
    watchdog.join();

    closeEditor (editor);
    instance.releaseResources();
    XCloseDisplay (display);
    return true;
}

} // namespace vantor_host
