// Preset library and browser costs: scanning 10,000 instrument files (time and memory),
// destroying the library during such a scan, and in both views of 10,000 presets a keystroke in
// the search field and a column click, each from the edit to the list ready to paint.
#include "presets/PresetBrowserComponent.h"
#include "presets/PresetBrowserSearchComponent.h"
#include "presets/PresetIds.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetTable.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <malloc.h>

namespace juce
{
// The Linux message loop's own single step (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
namespace Ids = corvant::PresetIds;
constexpr int presetCount = 10000;

/** JUCE stays set up for the whole run: it is shut down with the process. */
void juceForBenchmarks()
{
    static auto* instance = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (instance);
}

void pumpUntil (const std::function<bool()>& done)
{
    while (! done())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Bytes the allocator has handed out and not got back. */
double allocatedBytes()
{
    return (double) ::mallinfo2().uordblks;
}

/** 10,000 instrument files in 100 folders, made once per run. */
const juce::File& presetTree()
{
    static const juce::File folder = []
    {
        const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("vantor-bench-presets-" + juce::String (juce::Time::currentTimeMillis()));
        const char* categories[] = { "Pad", "Bass", "Lead, Pluck", "Keys", "Atmo / FX" };

        for (int i = 0; i < presetCount; ++i)
        {
            juce::XmlElement outer ("Instrument");
            outer.setAttribute ("author", i % 3 == 0 ? "Lab" : "Core");
            outer.setAttribute ("pack", "Pack " + juce::String (i % 17));
            outer.setAttribute ("category", categories[i % 5]);
            outer.setAttribute ("style", i % 2 == 0 ? "Ambient" : "Dark");
            outer.setAttribute ("comment", "A generated preset for the benchmarks");
            outer.createNewChildElement ("params")->setAttribute ("n", i);
            const auto file = root.getChildFile ("Folder " + juce::String (i / 100)).getChildFile ("Preset " + juce::String (i) + ".vantor2");
            file.getParentDirectory().createDirectory();
            file.replaceWithText (outer.toString());
        }

        return root;
    }();

    return folder;
}

void BM_PresetLibraryScan10000Files (benchmark::State& state)
{
    juceForBenchmarks();
    const auto& folder = presetTree();
    double memory = 0.0;

    for (auto _ : state)
    {
        const auto before = allocatedBytes();
        corvant::PresetLibrary library;
        library.setSearchFolders ({ folder }, "*.vantor2");
        library.reload();
        pumpUntil ([&] { return ! library.isScanning(); });
        pumpUntil ([&] { return library.getTree().getNumChildren() == presetCount; });
        memory = allocatedBytes() - before;
    }

    state.counters["files"] = presetCount;
    state.counters["library_MB"] = memory / (1024.0 * 1024.0);
}
BENCHMARK (BM_PresetLibraryScan10000Files)->Unit (benchmark::kMillisecond)->Iterations (3);

/** From a delete during a scan of the 10,000 files to its return. */
void BM_PresetLibraryDestroyDuringScan (benchmark::State& state)
{
    juceForBenchmarks();
    const auto& folder = presetTree();

    for (auto _ : state)
    {
        state.PauseTiming();
        auto library = std::make_unique<corvant::PresetLibrary>();
        library->setSearchFolders ({ folder }, "*.vantor2");
        library->reload();
        juce::Thread::sleep (50);
        state.ResumeTiming();
        library.reset();
    }
}
BENCHMARK (BM_PresetLibraryDestroyDuringScan)->Unit (benchmark::kMillisecond)->Iterations (10);

/** 10,000 preset records with names, paths, metadata and tags as a scan makes them. */
void fillPresetRecords (juce::ValueTree& library)
{
    const char* categories[] = { "Pad", "Bass", "Lead, Pluck", "Keys", "Atmo / FX" };
    const char* words[] = { "Warm", "Glass", "Deep", "Bright", "Dark", "Soft", "Wide", "Tape" };

    for (int i = 0; i < presetCount; ++i)
    {
        juce::ValueTree preset (Ids::PRESET);
        preset.setProperty (Ids::name, juce::String (words[(i * 7) % 8]) + " Preset " + juce::String ((i * 7919) % presetCount), nullptr);
        preset.setProperty (Ids::path, "/presets/Folder " + juce::String (i / 100) + "/Preset " + juce::String (i) + ".vantor2", nullptr);
        preset.setProperty (Ids::manufacturer, i % 3 == 0 ? "Lab" : "Core", nullptr);
        preset.setProperty (Ids::pack, "Pack " + juce::String (i % 17), nullptr);
        preset.setProperty (Ids::category, categories[i % 5], nullptr);
        preset.setProperty (Ids::style, i % 2 == 0 ? "Ambient" : "Dark", nullptr);
        preset.setProperty (Ids::character, i % 4 == 0 ? "Soft" : "Hard", nullptr);
        preset.setProperty (Ids::tags, juce::String (i % 3 == 0 ? "Lab" : "Core") + "|Pack " + juce::String (i % 17) + "|" + categories[i % 5], nullptr);
        library.appendChild (preset, nullptr);
    }
}

/** Runs every queued message: what follows an edit (change messages, gathered refilters, the
    text editor's change notice) up to the list being ready to paint. Nothing is on screen, so no
    painting happens. */
void runQueuedMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

const juce::String searchKeys[] = { "p", "pr", "pre", "pres", "prese", "preset 1", "preset 12", "" };

/** The product browser over the 10,000 records, laid out, with a preset selected that every
    search key lists, as a user's current preset would be. */
struct BrowserBench
{
    BrowserBench()
    {
        juceForBenchmarks();
        fillPresetRecords (library);
        component.setBounds (0, 0, 900, 600);
        runQueuedMessages();

        for (auto* row : component.presetBrowser.getVisiblePresets())
            if ((*row)[Ids::name].toString().containsIgnoreCase ("preset 12"))
            {
                component.presetBrowser.setCurrentPreset (*row);
                break;
            }
    }

    juce::ValueTree library { Ids::PRESETS };
    PresetBrowserComponent component { library, juce::Value (false),
                                       juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantor-bench-Favourites.txt"),
                                       false };
};

/** One keystroke in the product browser's search bar, from the text change to the list updated
    (refilter, row components, the selection kept). */
void BM_PresetBrowserKeystroke10000Presets (benchmark::State& state)
{
    BrowserBench bench;
    auto& browser = bench.component.presetBrowser;
    auto& editor = dynamic_cast<PresetBrowserSearchComponent&> (*browser.getSearchComponent()).getEditor();
    int k = 0;

    for (auto _ : state)
    {
        editor.setText (searchKeys[k++ % 8], true);
        runQueuedMessages();
        benchmark::DoNotOptimize (browser.getVisiblePresets().size());
    }
}
BENCHMARK (BM_PresetBrowserKeystroke10000Presets)->Unit (benchmark::kMillisecond);

/** One click on an item of the product browser's Category column (selecting, then clearing it),
    up to the following columns and the list updated. */
void BM_PresetBrowserColumnClick10000Presets (benchmark::State& state)
{
    BrowserBench bench;
    auto& browser = bench.component.presetBrowser;
    auto& column = browser.getFilterComponent (2)->getListBox();
    int k = 0;

    for (auto _ : state)
    {
        if (k % 2 == 0)
            column.selectRow ((k / 2) % 4);
        else
            column.deselectAllRows();

        ++k;
        runQueuedMessages();
        benchmark::DoNotOptimize (browser.getVisiblePresets().size());
    }
}
BENCHMARK (BM_PresetBrowserColumnClick10000Presets)->Unit (benchmark::kMillisecond);

/** The table view over the 10,000 records, laid out. */
struct TableBench
{
    TableBench()
    {
        fillPresetRecords (library.getTree());
        table.setBounds (0, 0, 900, 600);
    }

    bool juceReady = (juceForBenchmarks(), true); // before the components
    corvant::PresetLibrary library;
    PresetTable table { library };
};

/** The table view of the library: a keystroke in its search field, from the text change to the
    table updated (refilter, sort, tag panel, visible rows). */
void BM_PresetTableKeystroke10000Presets (benchmark::State& state)
{
    TableBench bench;
    auto& table = bench.table;
    table.getTable().table.getHeader().setSortColumnId (2, true);
    runQueuedMessages();
    int k = 0;

    for (auto _ : state)
    {
        table.getTable().searchEditor.setText (searchKeys[k++ % 8], true);
        runQueuedMessages();
        benchmark::DoNotOptimize (table.getModel().getNumRows());
    }
}
BENCHMARK (BM_PresetTableKeystroke10000Presets)->Unit (benchmark::kMillisecond);

/** Column header clicks on the table view: sorted by the next column (name, tags, category,
    author), each way in turn, up to the table updated; after a library change (a preset
    renamed, untimed) when asked, so that the column's texts are ranked anew. */
void runPresetTableColumnClicks (benchmark::State& state, bool changeLibraryFirst)
{
    TableBench bench;
    auto& library = bench.library;
    auto& table = bench.table;
    runQueuedMessages();
    auto& header = table.getTable().table.getHeader();
    int k = 0;

    for (auto _ : state)
    {
        if (changeLibraryFirst)
        {
            state.PauseTiming();
            library.getTree().getChild (k % presetCount).setProperty (Ids::name, "Renamed " + juce::String (k), nullptr);
            runQueuedMessages();
            state.ResumeTiming();
        }

        header.setSortColumnId (2 + k % 4, (k / 4) % 2 == 0);
        ++k;
        runQueuedMessages();
        benchmark::DoNotOptimize (table.getModel().getRow (0));
    }
}

void BM_PresetTableColumnClick10000Presets (benchmark::State& state) { runPresetTableColumnClicks (state, false); }
BENCHMARK (BM_PresetTableColumnClick10000Presets)->Unit (benchmark::kMillisecond);

void BM_PresetTableColumnClickAfterLibraryChange10000Presets (benchmark::State& state) { runPresetTableColumnClicks (state, true); }
BENCHMARK (BM_PresetTableColumnClickAfterLibraryChange10000Presets)->Unit (benchmark::kMillisecond);

/** A library change under the table view (a preset renamed), up to the table updated, after
    every column was sorted once. */
void BM_PresetTableLibraryChange10000Presets (benchmark::State& state)
{
    TableBench bench;
    auto& library = bench.library;
    auto& table = bench.table;
    auto& header = table.getTable().table.getHeader();

    for (int column = 5; column >= 2; --column)
    {
        header.setSortColumnId (column, true);
        runQueuedMessages();
    }

    int k = 0;

    for (auto _ : state)
    {
        library.getTree().getChild (k % presetCount).setProperty (Ids::name, "Renamed " + juce::String (k), nullptr);
        ++k;
        runQueuedMessages();
        benchmark::DoNotOptimize (table.getModel().getRow (0));
    }
}
BENCHMARK (BM_PresetTableLibraryChange10000Presets)->Unit (benchmark::kMillisecond);

/** The tag index rebuilt after one preset's tags changed (untimed), over 10,000 presets. */
void BM_PresetLibraryTagUpdate10000Presets (benchmark::State& state)
{
    juceForBenchmarks();
    corvant::PresetLibrary library;
    fillPresetRecords (library.getTree());
    int k = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        library.getTree().getChild (k % presetCount).setProperty (Ids::tags, "Lab|Retagged " + juce::String (k % 5), nullptr);
        ++k;
        state.ResumeTiming();
        library.updateTags();
        benchmark::DoNotOptimize (library.getTags().size());
    }
}
BENCHMARK (BM_PresetLibraryTagUpdate10000Presets)->Unit (benchmark::kMillisecond);
} // namespace
