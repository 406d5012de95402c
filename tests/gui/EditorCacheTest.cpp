/*
 * Checks the cache that links components to parameter ids and passes parameter changes, display
 * samples and preset steps on to them. Components are registered with a handler and an id, and
 * recording doubles note what arrives. A change made on the message thread is delivered at once,
 * while one from another thread waits for the message loop. Sound parameters have a second route:
 * what happens to the shown sound also reaches whatever is bound to the same parameter of the
 * prototype sound.
 */
#include "GuiTestKit.h"

#include "gui/builder/EditorCache.h"
#include "gui/builder/LookAndFeelManager.h"
#include "gui/lookandfeel/VrekLookAndFeel.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace corvant;
using vantor_test::FakeController;
using vantor_test::RecordingHandler;
using vantor_test::TestScope;
using vantor_test::TestStepper;

namespace
{
// Gives each test a fresh controller and cache with two recording handlers. The controller is
// declared before the cache that refers to it, so it is destroyed after it.
struct CacheFixture : ::testing::Test
{
    CacheFixture()
    {
        // Set before the cache is made, because building the cache runs this callback. The tests
        // use both handler pointers straight after.
        controller.registerHandlers = [this] (GUIComponentBuilder& builder)
        {
            first = new RecordingHandler ("first");
            second = new RecordingHandler ("second");
            builder.registerTypeHandler (first);
            builder.registerTypeHandler (second);
        };
        cache = std::make_unique<EditorCache> (controller);
    }

    FakeController controller;
    std::unique_ptr<EditorCache> cache;
    RecordingHandler* first = nullptr;
    RecordingHandler* second = nullptr;
    juce::Component a, b;
};
} // namespace

TEST_F (CacheFixture, OneBindingPerComponentAndIdKeepingTheFirstHandler)
{
    cache->registerComponent (&a, first, 7);
    // The pair of component and id already exists, so this call changes nothing and the first
    // handler keeps the binding. Registering under the unbound id below adds no binding either.
    cache->registerComponent (&a, second, 7);
    cache->registerComponent (&b, second, ComponentTypeHandlerBase::unboundId);
    EXPECT_EQ (cache->getNumBindings (7), 1);
    EXPECT_EQ (cache->getNumBindings (ComponentTypeHandlerBase::unboundId), 0);

    cache->parameterChanged (7, 0.25f);
    ASSERT_EQ (first->changes.size(), 1u) << "delivered before parameterChanged returns on the message thread";
    EXPECT_EQ (first->changes[0].component, &a);
    EXPECT_FLOAT_EQ (first->changes[0].value, 0.25f);
    EXPECT_TRUE (second->changes.empty());

    cache->unregisterComponentEverywhere (&a);
    cache->parameterChanged (7, 0.5f);
    EXPECT_EQ (first->changes.size(), 1u);
}

TEST_F (CacheFixture, ChangesFromAnotherThreadMergeIntoOneDeliveryOfTheLastValue)
{
    cache->registerComponent (&a, first, 7);

    // Both changes are stored before the message loop runs again, so the later 0.9 replaces 0.1
    // and one delivery remains.
    std::thread worker ([this] {
        cache->parameterChanged (7, 0.1f);
        cache->parameterChanged (7, 0.9f);
    });
    worker.join();
    EXPECT_TRUE (first->changes.empty()) << "nothing runs off the message thread";

    // Pending changes are delivered from the message loop, so it needs some time to run.
    vantor_test::runMessageLoopFor (100);
    ASSERT_EQ (first->changes.size(), 1u);
    EXPECT_FLOAT_EQ (first->changes[0].value, 0.9f);
}

TEST_F (CacheFixture, TheShownSoundAlsoReachesControlsOfThePrototypeInstance)
{
    const int prototypeCutoff = FakeController::soundId (FakeController::soundPrototype, 10);
    cache->registerComponent (&a, first, prototypeCutoff);
    cache->registerComponent (&b, first, FakeController::soundId (1, 10));
    // Sound 2 is shown, component a is bound to the prototype's parameter and b to the same
    // parameter of sound 1. A change for sound 2 therefore reaches a through the prototype and
    // passes b by.
    controller.activeSound = 2;

    cache->parameterChanged (FakeController::soundId (2, 10), 0.3f);
    ASSERT_EQ (first->changes.size(), 1u);
    EXPECT_EQ (first->changes[0].component, &a);
    // The handler is told the id the component was registered with, not the id that changed. It
    // can therefore compare it with the component's own binding.
    EXPECT_EQ (first->changes[0].id, prototypeCutoff);

    // A sound that is not shown reaches only the controls bound to it.
    first->changes.clear();
    cache->parameterChanged (FakeController::soundId (1, 10), 0.4f);
    ASSERT_EQ (first->changes.size(), 1u);
    EXPECT_EQ (first->changes[0].component, &b);

    // Global parameters have no prototype: the change reaches its own id only.
    first->changes.clear();
    cache->registerComponent (&a, first, FakeController::globalId (3));
    cache->parameterChanged (FakeController::globalId (3), 1.0f);
    EXPECT_EQ (first->changes.size(), 1u);
}

TEST_F (CacheFixture, RefreshPullsEveryBoundValueFromTheController)
{
    cache->registerComponent (&a, first, 7);
    cache->registerComponent (&b, second, 9);
    // The values are placed in the controller without a notification, so the components can only
    // learn them from the refresh.
    controller.values[7] = 0.7f;
    controller.values[9] = 0.9f;

    cache->refreshAllComponents();
    ASSERT_EQ (first->changes.size(), 1u);
    ASSERT_EQ (second->changes.size(), 1u);
    EXPECT_FLOAT_EQ (first->changes[0].value, 0.7f);
    EXPECT_FLOAT_EQ (second->changes[0].value, 0.9f);

    // Unlike the refresh, this repeats the values the cache already holds.
    cache->updateComponents();
    EXPECT_EQ (first->changes.size(), 2u) << "the stored values are delivered again";

    // After a clear nothing is bound any more.
    cache->clearComponents();
    cache->parameterChanged (7, 0.1f);
    EXPECT_EQ (first->changes.size(), 2u);
}

TEST_F (CacheFixture, DisplaySamplesReachTheDisplaysOfTheIdAndOfThePrototypeOfTheShownSound)
{
    // One display parameter in three instances: the shown sound, the prototype, and a sound that
    // is not shown.
    const int shown = FakeController::soundId (2, 40), prototype = FakeController::soundId (FakeController::soundPrototype, 40);
    const int hidden = FakeController::soundId (1, 40);
    TestScope bound, onPrototype, onHidden;
    cache->registerComponent (&bound, first, shown);
    // If the second registration counted, the scope would receive the block twice and the
    // comparison with three samples would fail.
    cache->registerComponent (&bound, second, shown); // one binding per component and id
    cache->registerComponent (&onPrototype, first, prototype);
    cache->registerComponent (&onHidden, first, hidden);
    cache->registerComponent (&a, first, shown); // not a display
    controller.activeSound = 2;
    const float block[3] { 0.5f, -0.25f, 1.0f };

    {
        vantor_test::AllocationCounter counter;
        cache->feedOscilloscope (shown, block, 3);
        // Read inside the block, while the counter still exists and before the checks below
        // allocate memory of their own.
        EXPECT_EQ (counter.count(), 0);
    }

    EXPECT_EQ (bound.ids, std::vector<int> { shown });
    EXPECT_EQ (bound.samples, std::vector<float> (block, block + 3));
    // As with values, the display sees its own registered id, here the prototype's.
    EXPECT_EQ (onPrototype.ids, std::vector<int> { prototype }) << "the shown sound feeds the prototype's displays";
    EXPECT_TRUE (onHidden.ids.empty());
    EXPECT_TRUE (first->changes.empty()) << "samples are not values";

    cache->feedOscilloscope (hidden, block, 2);
    EXPECT_EQ (onHidden.ids.size(), 1u);
    EXPECT_EQ (onPrototype.ids.size(), 1u) << "a sound not shown reaches its own displays only";

    // Removing this binding leaves the route through the prototype intact, so the next feed adds a
    // second entry there and none here.
    cache->unregisterComponent (&bound, shown);
    cache->feedOscilloscope (shown, block, 3);
    EXPECT_EQ (bound.ids.size(), 1u);
    EXPECT_EQ (onPrototype.ids.size(), 2u);

    cache->clearComponents();
    cache->feedOscilloscope (shown, block, 3);
    cache->feedOscilloscope (hidden, block, 3);
    EXPECT_EQ (onPrototype.ids.size(), 2u);
    EXPECT_EQ (onHidden.ids.size(), 1u);
}

TEST_F (CacheFixture, AStepGoesToTheFirstPresetBrowserOfTheIdOnly)
{
    const int previous = FakeController::globalId (257), next = FakeController::globalId (258);
    auto* stepper = new TestStepper();
    cache->getBuilder().registerTypeHandler (stepper);
    juce::Component browser, otherBrowser;
    // Registered first but under a handler that cannot step presets, so the search has to go past
    // it.
    cache->registerComponent (&a, first, next); // a plain control bound to the same id
    cache->registerComponent (&browser, stepper, previous);
    cache->registerComponent (&browser, stepper, next);
    cache->registerComponent (&otherBrowser, stepper, next);

    cache->stepPresetBrowser (next, true);
    cache->stepPresetBrowser (previous, false);
    cache->stepPresetBrowser (FakeController::globalId (259), true); // nothing bound
    using Step = TestStepper::Step;
    // Of three calls two arrive: the id with nothing bound is ignored. The second browser on the
    // same id gets nothing, so one key press moves one browser.
    EXPECT_EQ (stepper->steps, (std::vector<Step> { { &browser, next, true }, { &browser, previous, false } }));

    cache->unregisterComponentEverywhere (&browser);
    cache->stepPresetBrowser (next, true);
    ASSERT_EQ (stepper->steps.size(), 3u);
    // Once the first browser is gone, the next one registered for the id takes its place.
    EXPECT_EQ (stepper->steps[2], (Step { &otherBrowser, next, true }));

    cache->clearComponents();
    cache->stepPresetBrowser (next, true);
    EXPECT_EQ (stepper->steps.size(), 3u);
}

TEST_F (CacheFixture, RegistersOneVrekLookAndFeelWithoutMakingItTheDefault)
{
    // The registry is shared by the whole process and outlasts a single cache, so a cache must
    // look for the name before it adds an entry.
    auto* registry = LookAndFeelManager::getInstance();
    auto* vrek = registry->getLookAndFeel ("VrekLookAndFeel");
    ASSERT_NE (dynamic_cast<brackvane_utilities::VrekLookAndFeel*> (vrek), nullptr);
    // Compares addresses: the look-and-feel can be found by name, but JUCE's global default stays
    // as it was.
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), vrek);

    FakeController another;
    EditorCache second (another);
    EXPECT_EQ (registry->getLookAndFeel ("VrekLookAndFeel"), vrek) << "a later cache finds the registered one";
}
