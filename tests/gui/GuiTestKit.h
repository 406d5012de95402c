#pragma once

#include "FakeController.h"

#include "gui/builder/ComponentTypeHandler.h"
#include "gui/builder/EditorCache.h"
#include "gui/builder/PresetStepper.h"
#include "gui/builder/SampleDisplay.h"
#include "utilities/platform/SpecialFolders.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <memory>

#include <string>
#include <vector>

namespace vantor_test
{

/** A file beside the module (where a description or the Resources folder is looked for), with a
    name of its own so that tests running in parallel don't see it; removed when it goes. */
struct FileBesideModule
{
    explicit FileBesideModule (const juce::String& stem, const juce::String& extension = ".xml", const juce::String& subfolder = {})
    {
        auto folder = brackvane_utilities::SpecialFolders::moduleFolder();

        if (subfolder.isNotEmpty())
            folder = folder.getChildFile (subfolder);

        folder.createDirectory();
        file = folder.getChildFile (stem + "-" + juce::String::toHexString (juce::Random().nextInt64()) + extension);
    }

    ~FileBesideModule() { file.deleteRecursively(); }

    juce::String getFileName() const { return file.getFileName(); }

    juce::File file;
};

/** A handler of plain components that records every parameter change it is given. */
struct RecordingHandler : corvant::ComponentTypeHandler
{
    explicit RecordingHandler (const juce::Identifier& type) : corvant::ComponentTypeHandler (type) {}

    struct Change
    {
        juce::Component* component;
        int id;
        float value;
    };

    void updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int id, float value) override
    {
        changes.push_back ({ component, id, value });
    }

    std::vector<Change> changes;
};

/** A sample display that keeps what it is fed, up to the room reserved at construction, so that
    taking samples never allocates. */
struct TestScope : juce::Component, corvant::SampleDisplay
{
    explicit TestScope (size_t room = 1 << 16)
    {
        samples.reserve (room);
        ids.reserve (1024);
    }

    void addSamples (int id, const float* data, int count) override
    {
        if (ids.size() < ids.capacity())
            ids.push_back (id);

        for (int i = 0; i < count && samples.size() < samples.capacity(); ++i)
            samples.push_back (data[i]);
    }

    std::vector<int> ids; // one per call
    std::vector<float> samples;
};

/** A preset-browsing handler that records every step it is given. */
struct TestStepper : RecordingHandler, corvant::PresetStepper
{
    TestStepper() : RecordingHandler ("teststepper") {}

    struct Step
    {
        juce::Component* browser;
        int id;
        bool next;

        bool operator== (const Step& other) const { return browser == other.browser && id == other.id && next == other.next; }
    };

    void stepSelection (juce::Component* browser, int id, bool next) override
    {
        steps.push_back ({ browser, id, next });

        if (whileStepping)
            whileStepping();
    }

    std::vector<Step> steps;
    std::function<void()> whileStepping; // runs inside the step, e.g. under the controller's editor lock
};

using Attributes = std::initializer_list<std::pair<const char*, juce::var>>;

/** A description node of that type with the attributes. */
inline juce::ValueTree element (const char* type, Attributes attributes)
{
    juce::ValueTree node (type);

    for (auto& a : attributes)
        node.setProperty (a.first, a.second, nullptr);

    return node;
}

/** An editor cache over a fake controller, with components made by its handlers that the test
    owns (deleted before the cache). */
struct ElementTest : ::testing::Test
{
    ElementTest() : cache (std::make_unique<EditorCache> (controller)) {}

    /** The component the node's handler makes, added to `parent` when given. */
    template <typename ComponentType = juce::Component>
    ComponentType* make (const juce::ValueTree& node, juce::Component* parent = nullptr)
    {
        auto* handler = cache->getBuilder().getHandlerForState (node);
        EXPECT_NE (handler, nullptr) << node.getType().toString();

        if (handler == nullptr)
            return nullptr;

        auto* component = handler->addNewComponentFromState (node, parent);
        owned.add (component);
        return dynamic_cast<ComponentType*> (component);
    }

    template <typename ComponentType = juce::Component>
    ComponentType* make (const char* type, Attributes attributes, juce::Component* parent = nullptr)
    {
        return make<ComponentType> (element (type, attributes), parent);
    }

    /** The handler registered for the element name. */
    template <typename HandlerType>
    HandlerType& handlerFor (const char* type)
    {
        auto* handler = dynamic_cast<HandlerType*> (cache->getBuilder().getHandlerForState (juce::ValueTree (type)));
        jassert (handler != nullptr);
        return *handler;
    }

    FakeController controller;
    std::unique_ptr<EditorCache> cache;
    juce::OwnedArray<juce::Component> owned;
};

} // namespace vantor_test
