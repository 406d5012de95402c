// A host may call into the plug-in from any thread at any time. Each test runs one path that
// another thread may take while the controller changes the instrument: the normal build checks
// what the readers see, the ThreadSanitizer build (scripts/tsan.sh) checks the accesses.

#include "ControllerTestKit.h"

#include "product/CorvantSynthesizer.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace controller_test;

namespace
{
constexpr int macroNameRow = Controller::instrumentMacroNameRow;
constexpr int automationSlots = 40;

/** The stored form of an instrument of the given sounds whose first macro has the name. */
juce::MemoryBlock instrumentState (int sounds, const juce::String& macroName)
{
    VantorInstrumentDocument instrument (&manager());

    while (instrument.getNumChildrenOfType (soundPart) < sounds)
        instrument.insertChild (soundPart, -1, false);

    instrument.setStringValue (globalId (instrumentPart, 0, macroNameRow), macroName);
    juce::MemoryBlock state;
    instrument.writeToMemoryBlock (state);
    return state;
}

/** Every id a host's parameter texts walk the instrument tree for: the Automation slots (which
    stand for rows of the instrument and of the selected sounds) and rows of three sounds. */
std::vector<int> idsReadByHosts()
{
    std::vector<int> ids;

    for (int slot = 0; slot < automationSlots; ++slot)
        ids.push_back (globalId (automationPart, 0, slot));

    for (int sound = 0; sound < 3; ++sound)
        for (int row : { 196, 244, 2493 })
            ids.push_back (globalId (soundPart, sound, row));

    return ids;
}

/** Reads what a host reads, over and over, on a thread of its own until stopped; counts the
    names of the first Automation slot that were neither given name. */
struct HostReader
{
    explicit HostReader (CorvantAudioProcessor& p) : processor (p)
    {
        thread = std::thread ([this] { run(); });
    }

    ~HostReader() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    void run()
    {
        const auto ids = idsReadByHosts();
        auto& controller = *processor.getController();

        while (running)
        {
            const auto name = processor.getParameterName (0);

            if (name != "Alpha" && name != "Beta")
                ++unexpectedNames;

            for (int id : ids)
            {
                controller.getParameterTextForValue (id, 0.5f);
                processor.getParameterText (id);
                controller.getParameterValue (id);
                controller.getParameterStringValue (id);
            }

            ++rounds;
        }
    }

    CorvantAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> rounds { 0 }, unexpectedNames { 0 };
    std::thread thread;
};

/** Waits until the reader has gone round at least n more times. */
void waitForRounds (const HostReader& reader, int n)
{
    const int target = reader.rounds.load() + n;

    while (reader.rounds.load() < target)
        std::this_thread::yield();
}
} // namespace

TEST (ControllerThreads, HostReadsParameterTextsWhileAnotherThreadRestoresState)
{
    Fixture f;
    const auto alpha = instrumentState (1, "Alpha");
    const auto beta = instrumentState (3, "Beta");
    ASSERT_TRUE (f.controller().setStateInformation (alpha.getData(), (int) alpha.getSize()));

    HostReader reader (*f.processor);

    // The host restores on a thread of its own; every restore replaces the whole tree.
    std::atomic<bool> restored { false };
    std::thread restorer ([&] {
        for (int i = 0; i < 30; ++i)
        {
            const auto& state = i % 2 == 0 ? beta : alpha;
            EXPECT_TRUE (f.processor->getController()->setStateInformation (state.getData(), (int) state.getSize()));
            waitForRounds (reader, 1);
        }

        restored = true;
    });

    // Meanwhile the message thread deletes what nobody holds any more.
    while (! restored)
    {
        f.controller().releaseRetiredDocuments();
        std::this_thread::yield();
    }

    restorer.join();

    waitForRounds (reader, 1);
    reader.stop();
    EXPECT_EQ (reader.unexpectedNames.load(), 0);
    EXPECT_EQ (f.processor->getParameterName (0), "Alpha");
    EXPECT_EQ (f.document()->getNumChildrenOfType (soundPart), 1);
}

TEST (ControllerThreads, HostReadsWhileSoundsAreAddedAndRemoved)
{
    Fixture f;
    const auto alpha = instrumentState (1, "Alpha");
    ASSERT_TRUE (f.controller().setStateInformation (alpha.getData(), (int) alpha.getSize()));
    const int add = globalId (globalPart, 0, 238), remove = globalId (globalPart, 0, 240);
    const int select = globalId (instrumentPart, 0, 2616);

    HostReader reader (*f.processor);

    // Every write of a command row runs the command.
    for (int i = 0; i < 10; ++i)
    {
        f.controller().setParameterValue (add, 1.0f);
        waitForRounds (reader, 1);
    }

    EXPECT_EQ (f.document()->getNumChildrenOfType (soundPart), 11);

    for (int i = 0; i < 10; ++i)
    {
        f.document()->setRealValue (select, 1.0f);
        f.controller().setParameterValue (remove, 1.0f);
        f.controller().releaseRetiredDocuments();
        waitForRounds (reader, 1);
    }

    reader.stop();
    EXPECT_EQ (reader.unexpectedNames.load(), 0);
    EXPECT_EQ (f.document()->getNumChildrenOfType (soundPart), 1);
    EXPECT_EQ (f.processor->getParameterName (0), "Alpha") << "the edits keep the instrument's rows";
}

TEST (ControllerThreads, AReplacedInstrumentIsDeletedOnTheMessageThreadOnceNobodyHoldsIt)
{
    Fixture f;
    f.renderAndDeliver(); // the engine plays a set built from the current instrument
    auto* engine = static_cast<CorvantSynthesizer*> (f.processor->getEngine());

    auto held = f.controller().holdCurrentDocument();
    const std::weak_ptr<BaseDocument> former = held;
    const auto state = instrumentState (2, "Beta");
    ASSERT_TRUE (f.controller().setStateInformation (state.getData(), (int) state.getSize()));
    EXPECT_NE (f.document(), held.get());

    f.controller().releaseRetiredDocuments();
    EXPECT_FALSE (former.expired()) << "a reader holds it";
    EXPECT_GE (held->getNumChildrenOfType (soundPart), 1) << "and can still read it";

    held.reset();
    f.controller().releaseRetiredDocuments();
    EXPECT_FALSE (former.expired()) << "the engine still plays it";

    f.renderAndDeliver();              // swaps the new set in
    engine->performMessageThreadWork(); // deletes the set that played the former instrument
    EXPECT_FALSE (former.expired()) << "deleted by the message thread only";

    f.controller().releaseRetiredDocuments();
    EXPECT_TRUE (former.expired());
    EXPECT_EQ (f.controller().getNumRetiredDocuments(), 0);
}

TEST (ControllerThreads, HostParametersSetFromSeveralThreadsWhileRenderingAndRestoring)
{
    Fixture f;
    const auto alpha = instrumentState (1, "Alpha");
    const auto beta = instrumentState (2, "Beta");
    auto& parameters = f.processor->getParameters();
    ASSERT_GE (parameters.size(), automationSlots);

    std::atomic<bool> running { true };
    std::atomic<int> badBlocks { 0 }, blocks { 0 };
    std::vector<std::thread> hosts;

    for (int t = 0; t < 3; ++t)
        hosts.emplace_back ([&, t] {
            std::mt19937 random ((unsigned) t + 1);
            std::uniform_int_distribution<int> slot (0, automationSlots - 1);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);

            while (running)
            {
                auto* parameter = parameters[slot (random)];
                parameter->setValue (value (random));
                parameter->getText (parameter->getValue(), 32);
                std::this_thread::yield();
            }
        });

    std::thread audio ([&] {
        while (running)
        {
            if (! plugin_test::allFinite (plugin_test::render (*f.processor, 64)))
                ++badBlocks;

            // At about a real block rate, so the engine's reports never outrun their delivery.
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // The message thread: the engine's echoes into the documents, saves and restores.
    for (int i = 0; i < 8; ++i)
    {
        for (int k = 0; k < 5; ++k)
            f.processor->deliverEngineChanges();

        juce::MemoryBlock saved;
        f.processor->getStateInformation (saved);
        EXPECT_GT (saved.getSize(), 0u);

        const auto& state = i % 2 == 0 ? beta : alpha;
        f.processor->setStateInformation (state.getData(), (int) state.getSize());
        f.controller().releaseRetiredDocuments();
    }

    running = false;
    audio.join();

    for (auto& host : hosts)
        host.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (badBlocks.load(), 0);
    EXPECT_EQ (f.processor->getParameterName (0), "Alpha");
}

TEST (ControllerThreads, BackgroundLoadWhileTheMessageThreadWritesTheInstrument)
{
    Fixture f;
    const auto folder = vantor_test::makeTempFolder();
    const auto file = f.writeInstrument (folder.getChildFile ("Loaded.vantor2inst"), 0.33f);
    const int volume = globalId (instrumentPart, 0, 230);
    const int cutoff = globalId (soundPart, 0, 196);

    ASSERT_TRUE (f.controller().startFileLoad (0, file));

    // Written into whichever instrument is current while the load builds the new one.
    float x = 0.0f;
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] {
        f.controller().setParameterValue (cutoff, x = x < 0.9f ? x + 0.01f : 0.0f);
        f.controller().getParameterTextForValue (cutoff, x);
        return ! f.controller().isLoadingProgram();
    }));

    EXPECT_NEAR (f.document()->getValue (volume), 0.33f, 1.0e-6f);
    f.renderAndDeliver();
    EXPECT_TRUE (plugin_test::allFinite (plugin_test::render (*f.processor, 64)));
}

TEST (ControllerThreads, SharedAutomationRecordsStayAsTheyAreWhileInstancesAreMade)
{
    // Another instance's threads (a preset scan, a host) read the records shared by every
    // instance while a new instance is made.
    const auto first = plugin_test::makeProcessor();
    std::atomic<bool> running { true };
    std::atomic<int> wrong { 0 };

    std::thread reader ([&] {
        while (running)
            for (int slot = 0; slot < automationSlots; ++slot)
                if (! manager().isAutomatable (automationPart, 0, slot)
                    || manager().getParameterInfo (automationPart, 0, slot).prototype != slot)
                    ++wrong;
    });

    for (int i = 0; i < 3; ++i)
        plugin_test::makeProcessor();

    running = false;
    reader.join();
    EXPECT_EQ (wrong.load(), 0);
}
