// The product editor built from the product's GUI description on the product processor,
// headless, as the plug-in tests open it: a full repaint of each page at 1x and at 2x, the cost
// of opening it (building every control and the first paint), and the processor time an open
// editor takes at rest.

#include "plugin/CorvantAudioProcessor.h"
#include "plugin/CorvantController.h"
#include "plugin/CorvantEditor.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>

namespace juce
{
// The Linux message loop's own single step (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
const char* const pageNames[] = { "sound", "envelopes", "lfos", "modulation", "perform", "arp", "effects", "presets", "settings" };

/** Dispatches this thread's messages for `ms` milliseconds, sleeping between them in the run
    loop as the host's message thread does. */
void runMessages (int ms)
{
    bool done = false;
    juce::Timer::callAfterDelay (ms, [&done] { done = true; });

    while (! done)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** Processor seconds of this thread (RUSAGE_THREAD) or of the whole process (RUSAGE_SELF). */
double processorSeconds (int who)
{
    rusage usage {};
    getrusage (who, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
           + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) * 1e-6;
}

struct OpenProcessor
{
    OpenProcessor() { processor.prepareToPlay (48000.0, 512); }
    ~OpenProcessor() { processor.releaseResources(); }

    /** Shows a page of the open editor as its page button would. */
    void showPage (int page)
    {
        auto& controller = *static_cast<Morvex::CorvantController*> (processor.getController());
        const auto id = controller.getParameterIndexForName ("Global Page");
        controller.setParameterValueWithGesture (id, controller.toNormalisedValue (id, (float) page));
        runMessages (300);
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    Morvex::CorvantAudioProcessor processor { { "Vantor 2", true, false } };
};

void EditorPagePaint (benchmark::State& state)
{
    const auto page = (int) state.range (0);
    const float scale = (float) state.range (1);
    OpenProcessor open;

    {
        Morvex::CorvantEditor editor (open.processor);
        open.showPage (page);
        const auto bounds = editor.getLocalBounds();
        editor.createComponentSnapshot (bounds, true, scale); // the first paint brings the controls up to date

        for (auto _ : state)
        {
            auto image = editor.createComponentSnapshot (bounds, true, scale);
            benchmark::DoNotOptimize (image.getPixelData());
        }

        state.SetLabel (pageNames[page]);
        state.counters["pixels"] = (double) bounds.getWidth() * bounds.getHeight() * scale * scale;
        open.showPage (0);
    }
}

/** Building the editor and painting it once; closing it is timed apart. */
void EditorOpen (benchmark::State& state)
{
    OpenProcessor open;
    double closing = 0.0;

    for (auto _ : state)
    {
        auto editor = std::make_unique<Morvex::CorvantEditor> (open.processor);
        auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        benchmark::DoNotOptimize (image.getPixelData());

        state.PauseTiming();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        editor.reset();
        closing += juce::Time::getMillisecondCounterHiRes() - start;
        state.ResumeTiming();
    }

    state.counters["close_ms"] = closing / (double) state.iterations();
}

/** Processor time per second of wall time while an open editor shows a page and nothing changes:
    the message thread's (its timers, whatever they repaint) and the whole process's, whose
    engine threads idle beside it. Page -1 opens no editor: the process's own idle cost. With a
    display (DISPLAY set; run under xvfb-run) the editor is put on it, so what the timers repaint
    is painted as in a host; without one nothing is painted. The second argument is the scale
    the editor is shown at (its size times it). */
void EditorAtRest (benchmark::State& state)
{
    const auto page = (int) state.range (0);
    const auto scale = (int) state.range (1);
    const bool onDisplay = std::getenv ("DISPLAY") != nullptr;
    OpenProcessor open;
    std::unique_ptr<Morvex::CorvantEditor> editor;

    if (page >= 0)
    {
        editor = std::make_unique<Morvex::CorvantEditor> (open.processor);
        editor->setSize (editor->getWidth() * scale, editor->getHeight() * scale);

        if (onDisplay)
            editor->addToDesktop (0);

        editor->setVisible (true);
        open.showPage (page);
        editor->createComponentSnapshot (editor->getLocalBounds());
    }

    runMessages (1000); // meters fall back, the engine's reports settle

    double thread = 0.0, process = 0.0;

    for (auto _ : state)
    {
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        const auto threadStart = processorSeconds (RUSAGE_THREAD), processStart = processorSeconds (RUSAGE_SELF);
        runMessages (3000);
        const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) * 1e-3;
        thread = 100.0 * (processorSeconds (RUSAGE_THREAD) - threadStart) / wall;
        process = 100.0 * (processorSeconds (RUSAGE_SELF) - processStart) / wall;
    }

    state.SetLabel ((juce::String (page >= 0 ? pageNames[page] : "no editor") + (onDisplay ? " on display" : " headless")).toStdString());
    state.counters["message_thread_percent"] = thread;
    state.counters["process_percent"] = process;

    if (editor != nullptr)
        open.showPage (0);
}
} // namespace

BENCHMARK (EditorPagePaint)->ArgsProduct ({ benchmark::CreateDenseRange (0, 8, 1), { 1, 2 } })->Unit (benchmark::kMillisecond);
BENCHMARK (EditorOpen)->Unit (benchmark::kMillisecond);
BENCHMARK (EditorAtRest)->ArgsProduct ({ benchmark::CreateDenseRange (-1, 8, 1), { 1 } })->Args ({ 4, 2 })->Iterations (1)->Unit (benchmark::kMillisecond);
