// The product editor on the real processor and description: size limits and scale, OpenGL,
// reopening, values both ways between controls, host and engine, the selected sound, repeated
// opening while audio renders, display samples and preset steps.

#include "ControllerTestKit.h"

#include "../gui/GuiTestKit.h"
#include "../support/AllocationCounter.h"
#include "../support/MessageLoop.h"
#include "../support/TestFolders.h"

#include "gui/components/CompressorComponent.h"
#include "content/converter/FactoryContentConverter.h"
#include "gui/components/FactoryContentConverterComponent.h"
#include "gui/components/FileDropComponent.h"
#include "gui/components/GranularOscComponent.h"
#include "gui/components/OscilloscopeComponent.h"
#include "gui/builder/EditorCache.h"
#include "gui/builder/Frame.h"
#include "gui/builder/MidiKeyboard2.h"
#include "gui/builder/MyComboBox.h"
#include "gui/components/CorvantFileBrowserComponent.h"
#include "gui/components/FilteredFileTreeComponent.h"
#include "presets/PresetBrowserComponent.h"
#include "presets/PresetIds.h"
#include "gui/components/CurveComponent.h"
#include "gui/components/CustomGroupComponent.h"
#include "gui/components/Enabler.h"
#include "gui/components/LEDComponent.h"
#include "gui/components/LabelSlider.h"
#include "gui/components/LineComponent.h"
#include "gui/components/GraphComponent.h"
#include "gui/components/XYPathComponent.h"
#include "gui/components/PSlider.h"
#include "gui/builder/GUIPropertyIds.h"
#include "gui/lookandfeel/LookAndFeelDrawing.h"
#include "gui/components/SliderDisplay.h"
#include "gui/components/VUMeter.h"
#include "gui/components/Visibler.h"
#include "model/catalogue/Catalogue.h"
#include "plugin/CorvantEditor.h"
#include "plugin/RingComponent.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <chrono>
#include <set>

using namespace controller_test;

namespace
{
int idOf (const char* name) { return manager().findGlobalIdByName (name); }

/** The processor with its size and OpenGL preferences set for the test; the user's preferences
    persist, so they are put back. */
struct EditorFixture : Fixture
{
    EditorFixture()
    {
        side()->setRealValue (size, 1.0f);
        side()->setRealValue (openGL, 0.0f);
    }

    ~EditorFixture()
    {
        side()->setRealValue (size, sizeBefore);
        side()->setRealValue (openGL, openGLBefore);
    }

    const int size = idOf ("Global Editor Size"), openGL = idOf ("Global Open GL");
    const float sizeBefore = side()->getRealValue (size), openGLBefore = side()->getRealValue (openGL);

    BaseDocument* side() { return controller().getSideDocument(); }

    std::unique_ptr<CorvantEditor> open() { return std::make_unique<CorvantEditor> (*processor); }

    /** The first paint, as the window would make it. */
    static void paint (CorvantEditor& editor) { editor.createComponentSnapshot (editor.getLocalBounds()); }
};

/** Lets go of the description's own preset browsers, which are bound to the step commands
    before any a test binds. */
void unbindPresetBrowsers (CorvantEditor& editor)
{
    std::function<void (juce::Component&)> unbind = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (dynamic_cast<PresetBrowserComponent*> (child) != nullptr)
                editor.getEditorCache()->unregisterComponentEverywhere (child);

            unbind (*child);
        }
    };
    unbind (editor);
}

/** The built component of type T bound to the id (its `index`). */
template <typename T>
T* findBound (juce::Component& root, int id)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<T*> (child); typed != nullptr && (int) child->getProperties().getWithDefault ("index", INT_MAX) == id)
            return typed;

        if (auto* found = findBound<T> (*child, id))
            return found;
    }

    return nullptr;
}

/** A drag across a slider from one fraction of its width to another. */
void drag (juce::Slider& slider, float from, float to)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto y = (float) slider.getHeight() / 2.0f;
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> start (from * (float) slider.getWidth(), y), end (to * (float) slider.getWidth(), y);

    const auto event = [&] (juce::Point<float> at, juce::ModifierKeys keys, bool dragged)
    {
        return juce::MouseEvent (source, at, keys, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, now, start, now, 1, dragged);
    };

    slider.mouseDown (event (start, juce::ModifierKeys::leftButtonModifier, false));
    slider.mouseDrag (event (end, juce::ModifierKeys::leftButtonModifier, true));
    slider.mouseUp (event (end, {}, true));
}

/** The heap in use once the global string pool has let go of the strings nothing else holds:
    by itself it does so at most every 30 s, so the identifiers of an editor that has closed
    would still count. */
size_t heapInUse()
{
    juce::StringPool::getGlobalPool().garbageCollect();
    malloc_trim (0);
    return mallinfo2().uordblks;
}
} // namespace

TEST (CorvantEditor, SizeStaysBetweenHalfAndFourTimesTheDescriptionAtItsAspectRatio)
{
    EditorFixture f;
    auto editor = f.open();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1024, 768));

    const auto& limits = editor->getSizeLimits();
    EXPECT_EQ (limits.getMinimumWidth(), 512);
    EXPECT_EQ (limits.getMinimumHeight(), 384);
    EXPECT_EQ (limits.getMaximumWidth(), 4096);
    EXPECT_EQ (limits.getMaximumHeight(), 3072);
    EXPECT_DOUBLE_EQ (limits.getFixedAspectRatio(), 4.0 / 3.0);

    // The host's resize becomes the scale preference, and the preference sizes the window.
    editor->setSize (1536, 1152);
    EXPECT_NEAR (f.controller().getParameterRealValue (idOf ("Global Editor Size")), 1.5f, 1.0e-4f);
    EXPECT_FLOAT_EQ (editor->getEditorCache()->getTransform().mat00, 1.5f);

    f.side()->setRealValue (idOf ("Global Editor Size"), 0.75f);
    EXPECT_EQ (editor->getWidth(), 768);
    EXPECT_EQ (editor->getHeight(), 576);
    EXPECT_FLOAT_EQ (editor->getEditorCache()->getTransform().mat00, 0.75f);
}

TEST (CorvantEditor, ScalesThatCannotBeShownChangeNothingAndTheWindowIsCapped)
{
    EditorFixture f;
    auto editor = f.open();
    const auto before = editor->getBounds();

    for (float scale : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 0.0f, -1.0f })
    {
        editor->setUiScale (scale);
        EXPECT_EQ (editor->getBounds(), before) << scale;
    }

    editor->setUiScale (100.0f);
    EXPECT_EQ (editor->getWidth(), AudioProcessorEditor2::maxSide);
    EXPECT_EQ (editor->getHeight(), AudioProcessorEditor2::maxSide * 3 / 4);

    // Without a native size neither a scale nor a resize does anything.
    editor->setUiScale (1.0f);
    const float sizeBefore = f.controller().getParameterRealValue (idOf ("Global Editor Size"));
    editor->setNativeSize (0, 0);
    editor->setUiScale (2.0f);
    EXPECT_EQ (editor->getBounds(), before);
    editor->setSize (700, 525);
    EXPECT_EQ (f.controller().getParameterRealValue (idOf ("Global Editor Size")), sizeBefore);
}

TEST (CorvantEditor, OpenGLIsAttachedAtTheFirstPaintOnlyWhenAskedForAndAvailable)
{
    for (bool wanted : { false, true })
    {
        EditorFixture f;
        f.side()->setRealValue (idOf ("Global Open GL"), wanted ? 1.0f : 0.0f);
        auto editor = f.open();
        EXPECT_FALSE (editor->isOpenGLAttached());

        EditorFixture::paint (*editor);
        EXPECT_EQ (editor->isOpenGLAttached(), wanted && CorvantEditor::isOpenGLAvailable()) << wanted;
    }
}

TEST (CorvantEditor, ReopeningRebuildsTheGuiWithTheValuesSetWhileItWasClosed)
{
    EditorFixture f;
    const int cutoff = globalId (soundPart, 0, 196);
    const int prototypeCutoff = idOf ("Sound Filter 1 Cutoff");

    juce::Component::SafePointer<juce::Slider> first;
    {
        auto editor = f.open();
        EditorFixture::paint (*editor);
        first = findBound<juce::Slider> (*editor, prototypeCutoff);
        ASSERT_NE (first, nullptr);
    }

    EXPECT_EQ (first, nullptr); // deleted with the editor
    EXPECT_EQ (f.controller().getEditorCache()->getNumBuiltComponents(), 0);
    EXPECT_EQ (f.controller().getEditorCache()->getNumBindings (prototypeCutoff), 0);

    f.document()->setValue (cutoff, 0.25f);

    auto editor = f.open();
    EditorFixture::paint (*editor);
    auto* slider = findBound<juce::Slider> (*editor, prototypeCutoff);
    ASSERT_NE (slider, nullptr);
    EXPECT_NEAR (slider->getValue(), 0.25, 1.0e-6);

    auto* text = findBound<juce::Label> (*editor, prototypeCutoff);
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getText(), f.controller().getParameterText (cutoff, 0.25f));
}

TEST (CorvantEditor, HostAutomationReachesTheBoundControlThroughTheQueuesAndTheTimer)
{
    EditorFixture f;
    const int cutoff = globalId (soundPart, 0, 196);
    auto editor = f.open();
    EditorFixture::paint (*editor);
    auto* slider = findBound<juce::Slider> (*editor, idOf ("Sound Filter 1 Cutoff"));
    ASSERT_NE (slider, nullptr);

    const float target = slider->getValue() > 0.5 ? 0.2f : 0.8f;
    std::thread host ([&] { f.processor->getParameters()[cutoff]->setValue (target); });
    host.join();
    std::thread audio ([&] { plugin_test::render (*f.processor, 256); });
    audio.join();

    // The processor's 50 ms timer hands the engine's echo to the document, the document to the
    // control; nothing here delivers it by hand.
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return std::abs (slider->getValue() - target) < 1.0e-6; }, 2000));
}

TEST (CorvantEditor, DraggingAControlSetsTheEngineThroughTheQueuesWithAHostGesture)
{
    EditorFixture f;
    HostListener host;
    f.processor->addListener (&host);

    const int cutoff = globalId (soundPart, 0, 196);
    auto editor = f.open();
    EditorFixture::paint (*editor);
    auto* slider = findBound<juce::Slider> (*editor, idOf ("Sound Filter 1 Cutoff"));
    ASSERT_NE (slider, nullptr);

    drag (*slider, 0.1f, 0.7f);
    const float value = (float) slider->getValue();
    EXPECT_NEAR (value, 0.7f, 0.05f);

    ASSERT_GE (host.gestures.size(), 2u);
    EXPECT_EQ (host.gestures.front(), cutoff);
    EXPECT_EQ (host.gestures.back(), -1 - cutoff);

    // The value waits in the host-to-engine queue until the next block.
    std::thread audio ([&] { plugin_test::render (*f.processor, 256); });
    audio.join();
    EXPECT_NEAR (f.processor->getEngineValue (cutoff), value, 1.0e-6f);
    f.processor->removeListener (&host);
}

TEST (CorvantEditor, ControlsOfTheSoundPrototypeFollowTheSelectedSound)
{
    // An instrument of two sounds, loaded as a file or a state would be: into the spare document,
    // then swapped in.
    EditorFixture f;
    auto* loaded = f.controller().getSpareDocument();
    while (loaded->getNumChildrenOfType (soundPart) < 2)
        loaded->insertChild (soundPart, -1, false);
    f.controller().swapInLoadedDocument();
    const int select = idOf ("Instrument Sound Select");
    const int prototypeCutoff = idOf ("Sound Filter 1 Cutoff");

    auto editor = f.open();
    EditorFixture::paint (*editor);
    auto* slider = findBound<juce::Slider> (*editor, prototypeCutoff);
    ASSERT_NE (slider, nullptr);

    f.document()->setValue (globalId (soundPart, 1, 196), 0.375f);
    f.document()->setRealValue (select, 1.0f);
    f.controller().refreshAfterChange();
    EXPECT_NEAR (slider->getValue(), 0.375, 1.0e-6);

    f.document()->setValue (globalId (soundPart, 1, 196), 0.625f);
    EXPECT_NEAR (slider->getValue(), 0.625, 1.0e-6);

    f.document()->setValue (globalId (soundPart, 0, 196), 0.125f); // not shown
    EXPECT_NEAR (slider->getValue(), 0.625, 1.0e-6);
}

TEST (CorvantEditor, OpeningAndClosingAHundredTimesWhileAudioRendersLeaksNothing)
{
    EditorFixture f;
    plugin_test::loadSaw (*f.processor);
    plugin_test::render (*f.processor, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<std::int64_t> audioAllocations { 0 };
    std::atomic<float> peak { 0.0f };

    std::thread audio ([&]
                       {
                           juce::MidiBuffer midi;
                           midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
                           juce::AudioBuffer<float> buffer (2, 256);

                           while (running)
                           {
                               {
                                   vantor_test::AllocationCounter counter;
                                   f.processor->processBlock (buffer, midi);
                                   audioAllocations += counter.count();
                               }
                               midi.clear();
                               peak = juce::jmax (peak.load(), buffer.getMagnitude (0, 256));
                               ++blocks;
                               std::this_thread::sleep_for (std::chrono::milliseconds (1));
                           }
                       });

    const auto cycle = [&]
    {
        auto editor = f.open();
        EditorFixture::paint (*editor);
        f.processor->deliverEngineChanges();
        vantor_test::runMessageLoopFor (2);
    };

    // Caches settle in the first round; the renderer's glyph cache grows while texts miss it,
    // by a few slots every so many glyphs drawn, so it settles over many paints.
    {
        auto editor = f.open();
        for (int i = 0; i < 200; ++i)
            EditorFixture::paint (*editor);
    }
    cycle();
    vantor_test::runMessageLoopFor (50);
    const auto heapBefore = heapInUse();
    const int topLevelBefore = juce::Desktop::getInstance().getNumComponents();
    const int blocksBefore = blocks.load();

    for (int i = 0; i < 100; ++i)
        cycle();

    vantor_test::runMessageLoopFor (100);
    const auto heapAfter = heapInUse();
    running = false;
    audio.join();

    EXPECT_LT ((long long) heapAfter - (long long) heapBefore, 48 * 1024);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), topLevelBefore);
    EXPECT_EQ (f.controller().getEditorCache()->getNumBuiltComponents(), 0);
    EXPECT_GT (blocks.load(), blocksBefore);
    EXPECT_GT (peak.load(), 0.01f);
    EXPECT_EQ (audioAllocations.load(), 0);
}

TEST (CorvantEditor, EveryControlOfTheDescriptionIsBuiltAndBoundToItsCatalogueRow)
{
    EditorFixture f;
    auto editor = f.open();
    auto* cache = editor->getEditorCache();
    auto& builder = cache->getBuilder();
    const auto frames = builder.getDescription().getChildWithName ("frames");
    ASSERT_TRUE (frames.isValid());

    // Elements the builder has a handler for (below elements it builds), per type; every index
    // names a catalogue row.
    std::map<juce::String, int> described;
    int bound = 0;
    std::function<void (const juce::ValueTree&)> walk = [&] (const juce::ValueTree& node)
    {
        for (const auto& child : node)
        {
            if (builder.getHandlerForState (child) == nullptr)
                continue;

            ++described[child.getType().toString()];

            if (child.hasProperty ("index"))
            {
                ++bound;
                EXPECT_NE (f.controller().getParameterIndexForName (child["index"].toString()), INT_MAX) << child["index"].toString();
            }

            walk (child);
        }
    };
    walk (frames);
    EXPECT_GT (bound, 100);

    const std::pair<const char*, std::function<bool (juce::Component*)>> types[] = {
        { "frame", [] (auto* c) { return dynamic_cast<Frame*> (c) != nullptr; } },
        { "group", [] (auto* c) { return dynamic_cast<juce::GroupComponent*> (c) != nullptr && dynamic_cast<corvant::FileDropComponent*> (c) == nullptr
                                         && dynamic_cast<corvant::CustomGroupComponent*> (c) == nullptr && dynamic_cast<Morvex::RingComponent*> (c) == nullptr; } },
        { "filedrop", [] (auto* c) { return dynamic_cast<corvant::FileDropComponent*> (c) != nullptr; } },
        { "oscilloscope", [] (auto* c) { return dynamic_cast<corvant::OscilloscopeComponent*> (c) != nullptr; } },
        { "compressor", [] (auto* c) { return dynamic_cast<corvant::CompressorComponent*> (c) != nullptr; } },
        { "granular", [] (auto* c) { return dynamic_cast<corvant::GranularOscComponent*> (c) != nullptr; } },
        { "customgroup", [] (auto* c) { return dynamic_cast<corvant::CustomGroupComponent*> (c) != nullptr; } },
        { "xyring", [] (auto* c) { return dynamic_cast<Morvex::RingComponent*> (c) != nullptr; } },
        { "line", [] (auto* c) { return dynamic_cast<corvant::LineComponent*> (c) != nullptr; } },
        { "xypath", [] (auto* c) { return dynamic_cast<corvant::XYPathComponent*> (c) != nullptr; } },
        { "graph", [] (auto* c) { return dynamic_cast<corvant::GraphComponent*> (c) != nullptr; } },
        { "label", [] (auto* c) { return dynamic_cast<juce::Label*> (c) != nullptr; } },
        { "slider", [] (auto* c) { return dynamic_cast<juce::Slider*> (c) != nullptr && dynamic_cast<corvant::PSlider*> (c) == nullptr; } },
        { "parameterslider", [] (auto* c) { return typeid (*c) == typeid (corvant::PSlider); } },
        { "labelslider", [] (auto* c) { return dynamic_cast<corvant::LabelSlider*> (c) != nullptr; } },
        { "sliderdisplay", [] (auto* c) { return dynamic_cast<corvant::SliderDisplay*> (c) != nullptr; } },
        { "vumeter", [] (auto* c) { return dynamic_cast<corvant::VUMeter*> (c) != nullptr; } },
        { "led", [] (auto* c) { return dynamic_cast<corvant::LEDComponent*> (c) != nullptr; } },
        { "combobox", [] (auto* c) { return dynamic_cast<corvant::MyComboBox*> (c) != nullptr; } },
        { "textbutton", [] (auto* c) { return dynamic_cast<juce::TextButton*> (c) != nullptr; } },
        { "texteditor", [] (auto* c) { return dynamic_cast<juce::TextEditor*> (c) != nullptr; } },
        { "keyboard", [] (auto* c) { return dynamic_cast<corvant::MidiKeyboard2*> (c) != nullptr; } },
        { "filetree", [] (auto* c) { return dynamic_cast<corvant::CorvantFileBrowserComponent*> (c) != nullptr; } },
        { "filteredfiletree", [] (auto* c) { return dynamic_cast<corvant::FilteredFileTreeComponent*> (c) != nullptr; } },
        { "presetbrowser", [] (auto* c) { return dynamic_cast<PresetBrowserComponent*> (c) != nullptr; } },
        { "visibler", [] (auto* c) { return dynamic_cast<corvant::Visibler*> (c) != nullptr; } },
        { "enabler", [] (auto* c) { return dynamic_cast<corvant::Enabler*> (c) != nullptr; } },
        { "factorycontentconverter", [] (auto* c) { return dynamic_cast<corvant::FactoryContentConverterComponent*> (c) != nullptr; } },
    };

    for (const auto& [type, matches] : types)
    {
        int built = 0;
        for (int i = 0; i < cache->getNumBuiltComponents(); ++i)
            built += matches (cache->getBuiltComponent (i)) ? 1 : 0;

        EXPECT_EQ (built, described[type]) << type;
    }

    // The ring paints all of itself: the panel behind it is not painted again at every frame.
    for (int i = 0; i < cache->getNumBuiltComponents(); ++i)
        if (auto* ring = dynamic_cast<Morvex::RingComponent*> (cache->getBuiltComponent (i)))
            EXPECT_TRUE (ring->isOpaque());

    EXPECT_EQ (cache->getWidth(), 1024);
    EXPECT_EQ (cache->getHeight(), 768);
}

/** The first component below root (depth first) with that name; null when none. */
static juce::Component* findNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;

        if (auto* found = findNamed (*child, name))
            return found;
    }

    return nullptr;
}

// The page buttons set the page parameter through the controller, and the visibler of each page
// shows its page alone; switches bound to a sound's type follow that type.
TEST (CorvantEditor, PageButtonsShowOnePageAndTypeSwitchesShowTheControlsOfTheType)
{
    EditorFixture f;
    const int page = idOf ("Global Page");
    const float pageBefore = f.side()->getRealValue (page);
    auto editor = f.open();
    EditorFixture::paint (*editor);

    const auto named = [&] (const juce::String& name) { return findNamed (*editor, name); };

    // Each page button shows its own page alone and lights alone.
    const std::pair<const char*, const char*> pages[] = {
        { "SOUND page", "Sound page" },     { "ENVELOPES page", "Envelope page" }, { "LFOS page", "LFO page" },
        { "MODULATION page", "Modulation page" }, { "PERFORM page", "Performance page" }, { "ARP page", "Arp page" },
        { "EFFECTS page", "Effects page" }, { "PRESETS page", "Preset page" },    { "SETTINGS page", "Settings page" },
    };

    for (size_t shown = 0; shown < std::size (pages); ++shown)
    {
        auto* button = dynamic_cast<juce::Button*> (named (pages[shown].first));
        ASSERT_NE (button, nullptr) << pages[shown].first;
        button->triggerClick();
        EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return named (pages[shown].second)->isVisible(); }, 1000))
            << pages[shown].second;
        EXPECT_FLOAT_EQ (f.side()->getRealValue (page), (float) shown);

        for (size_t other = 0; other < std::size (pages); ++other)
        {
            EXPECT_EQ (named (pages[other].second)->isVisible(), other == shown) << pages[other].second << " with " << pages[shown].second;
            EXPECT_EQ (dynamic_cast<juce::Button*> (named (pages[other].first))->getToggleState(), other == shown) << pages[other].first;
        }
    }

    // The modulation page pages its slots, modifiers and macros on a row of its own.
    const int subPage = idOf ("Global Page Select Mod Matrix");
    const float subPageBefore = f.side()->getRealValue (subPage);
    auto* slots = named ("Matrix page 9");
    auto* macros = named ("Matrix page 13");
    auto* macrosButton = dynamic_cast<juce::Button*> (named ("MACROS 17-32 sub-page"));
    auto* slotsButton = dynamic_cast<juce::Button*> (named ("181-200 sub-page"));
    ASSERT_TRUE (slots != nullptr && macros != nullptr && macrosButton != nullptr && slotsButton != nullptr);
    slotsButton->triggerClick();
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return slots->isVisible(); }, 1000));
    EXPECT_FALSE (macros->isVisible());
    EXPECT_TRUE (findBound<juce::Slider> (*slots, idOf ("Sound Assign 200 Depth")) != nullptr);
    macrosButton->triggerClick();
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return macros->isVisible(); }, 1000));
    EXPECT_FALSE (slots->isVisible());
    EXPECT_FLOAT_EQ (f.side()->getRealValue (subPage), 13.0f);
    f.side()->setRealValue (subPage, subPageBefore);

    auto* soundButton = dynamic_cast<juce::Button*> (named ("SOUND page"));
    soundButton->triggerClick();
    vantor_test::runMessageLoopUntil ([&] { return named ("Sound page")->isVisible(); }, 1000);

    // Oscillator 1's type picks the control beside its detune: Shape for Sine, Width for Pulse.
    auto* shape = named ("Shape Sound Osc 1 Type");
    auto* width = named ("Width Sound Osc 1 Type");
    ASSERT_TRUE (shape != nullptr && width != nullptr);
    f.controller().setParameterValueWithGesture (idOf ("Sound Osc 1 Type"), f.controller().toNormalisedValue (idOf ("Sound Osc 1 Type"), 3.0f));
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return width->isVisible(); }, 1000));
    EXPECT_FALSE (shape->isVisible());

    f.side()->setRealValue (page, pageBefore);
}

// What the pictures showed: captions of the description's buttons cut to an ellipsis, a bar's
// value written twice (the slider's own text under the label over it) and bars in the look's
// orange. Every page's components are built, shown or not, so one walk sees them all.
TEST (CorvantEditor, ButtonCaptionsFitAndBarsShowOneTextInTheirDescribedColour)
{
    EditorFixture f;
    auto editor = f.open();
    int buttons = 0, bars = 0;

    std::set<juce::String> described;
    std::function<void (const juce::ValueTree&)> collect = [&] (const juce::ValueTree& node)
    {
        for (const auto& child : node)
        {
            if (child.hasType ("textbutton"))
                described.insert (child.getProperty ("name").toString());

            collect (child);
        }
    };
    collect (editor->getEditorCache()->getBuilder().getDescription());

    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && described.count (button->getName()) > 0)
            {
                const auto font = button->getLookAndFeel().getTextButtonFont (*button, button->getHeight());
                const auto indents = corvant::lookandfeel::getButtonTextIndents (*button, font, 0);
                EXPECT_LE (font.getStringWidthFloat (button->getButtonText()), (float) (button->getWidth() - indents.left - indents.right))
                    << button->getName() << " (" << button->getWidth() << " wide)";
                ++buttons;
            }

            if (auto* slider = dynamic_cast<corvant::PSlider*> (child);
                slider != nullptr && dynamic_cast<corvant::VUMeter*> (child) == nullptr && slider->getSliderStyle() == juce::Slider::LinearBar)
            {
                EXPECT_FALSE ((bool) slider->getProperties().getWithDefault (corvant::IDs::showValueText, false)) << slider->getName();
                EXPECT_TRUE (slider->isColourSpecified (juce::Slider::rotarySliderFillColourId)) << slider->getName();
                ++bars;
            }

            walk (*child);
        }
    };
    walk (*editor);

    EXPECT_GT (buttons, 100);
    EXPECT_GT (bars, 100);
}

// What the pictures showed: the bend ranges' bars, 0.6 pixel a semitone from the centre, a mark
// through their digits. Every value bar with the label over it, pictured at 1x and 2x at the
// values it is built with, either draws nothing or reaches past its text.
TEST (CorvantEditor, NoValueBarIsAMarkInsideItsText)
{
    EditorFixture f;
    auto editor = f.open();
    EditorFixture::paint (*editor);
    int cells = 0;

    const auto checkCell = [&] (corvant::PSlider& slider, juce::Label& label)
    {
        const auto area = label.getLookAndFeel().getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).toFloat();
        const float textWidth = label.getFont().getStringWidthFloat (label.getText());
        const float textLeft = (float) (label.getX() - slider.getX()) + area.getX() + (area.getWidth() - textWidth) / 2.0f;

        for (const float scale : { 1.0f, 2.0f })
        {
            const auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, scale);
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            int barLeft = INT_MAX, barRight = INT_MIN;

            for (int x = 0; x < image.getWidth(); ++x)
                if (pixels.getPixelColour (x, image.getHeight() / 2).getAlpha() > 0)
                    barLeft = juce::jmin (barLeft, x), barRight = juce::jmax (barRight, x);

            const bool inside = barLeft <= barRight && (float) barLeft >= std::floor (textLeft * scale)
                                && (float) (barRight + 1) <= std::ceil ((textLeft + textWidth) * scale);
            EXPECT_FALSE (inside) << slider.getName() << " \"" << label.getText() << "\" at " << scale << "x: bar " << barLeft << ".."
                                  << barRight;
        }

        ++cells;
    };

    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* slider = dynamic_cast<corvant::PSlider*> (child); slider != nullptr && dynamic_cast<corvant::VUMeter*> (child) == nullptr
                && slider->getSliderStyle() == juce::Slider::LinearBar && slider->getWidth() > slider->getHeight())
            {
                const auto index = slider->getProperties()["index"];

                for (auto* sibling : c.getChildren())
                    if (auto* label = dynamic_cast<juce::Label*> (sibling);
                        label != nullptr && label->getProperties()["index"] == index && label->getBounds().contains (slider->getBounds()))
                        checkCell (*slider, *label);
            }

            walk (*child);
        }
    };
    walk (*editor);

    EXPECT_GT (cells, 100);
}

// What the pictures showed: the arpeggiator's sort order squeezed into its box. The look draws a
// box's text in its own combo-box font, whatever the description names, so each name of the
// arpeggiator's choices fits the text area of its box at the font its label draws with (the
// editor's scale transforms the laid-out text, so a fit at 1x is a fit at 2x).
TEST (CorvantEditor, TheArpChoicesShowEveryNameUnsqueezed)
{
    EditorFixture f;
    auto editor = f.open();
    EditorFixture::paint (*editor);
    auto* page = findNamed (*editor, "Arp page");
    ASSERT_NE (page, nullptr);

    for (const auto* row : { "Sound Arp Sort Order", "Sound Arp Note Mode" })
    {
        auto* box = findBound<corvant::MyComboBox> (*page, idOf (row));
        ASSERT_NE (box, nullptr) << row;
        juce::Label* label = nullptr;

        for (auto* child : box->getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                label = l;

        ASSERT_NE (label, nullptr) << row;
        const auto area = label->getLookAndFeel().getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds());
        ASSERT_GT (box->getNumItems(), 2) << row;

        for (int i = 0; i < box->getNumItems(); ++i)
            EXPECT_LE (label->getFont().getStringWidthFloat (box->getItemText (i)), (float) area.getWidth())
                << row << ": \"" << box->getItemText (i) << "\" in a box " << box->getWidth() << " wide";
    }
}

// The converter's button shows only while the converter is available; it opens the converter
// page, whose panel works on the process's converter.
TEST (CorvantEditor, TheConverterButtonShowsOnlyWhereAvailableAndOpensTheConverterPage)
{
    EditorFixture f;
    const int available = idOf ("Global Convert Available"), page = idOf ("Global Page Convert");
    f.side()->setRealValue (available, 0.0f);
    f.side()->setRealValue (page, 0.0f);
    auto editor = f.open();
    EditorFixture::paint (*editor);

    const auto named = [&] (const juce::String& name) { return findNamed (*editor, name); };

    auto* buttonGroup = named ("Factory Content Converter button");
    auto* button = dynamic_cast<juce::Button*> (named ("Factory Content Converter"));
    auto* converterPage = named ("Converter page");
    auto* panel = dynamic_cast<corvant::FactoryContentConverterComponent*> (named ("Factory Content Converter panel"));
    ASSERT_TRUE (buttonGroup != nullptr && button != nullptr && converterPage != nullptr && panel != nullptr);
    EXPECT_FALSE (buttonGroup->isVisible());
    EXPECT_FALSE (converterPage->isVisible());

    f.side()->setRealValue (available, 1.0f);
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return buttonGroup->isVisible(); }, 1000));

    button->triggerClick();
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return converterPage->isVisible(); }, 1000));
    EXPECT_FLOAT_EQ (f.side()->getRealValue (page), 1.0f);

    // Its dry run reports through the process's converter.
    bool finished = false;
    panel->onTaskFinished = [&finished] { finished = true; };
    panel->instrumentsSelector.setPath (vantor_test::makeTempFolder ("empty").getFullPathName());
    ASSERT_TRUE (panel->runConversion (false));
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return finished; }, 20000));
    EXPECT_TRUE (panel->logEditor.getText().startsWith ("Conversions"));
    EXPECT_TRUE (f.controller().getFactoryContentConverter()->logFile.existsAsFile());

    f.side()->setRealValue (page, 0.0f);
    f.side()->setRealValue (available, 0.0f);
}

// The converter panel's captions fit their buttons in the editor's own typeface.
TEST (CorvantEditor, TheConverterCaptionsFitTheirButtonsInTheEditorsTypeface)
{
    EditorFixture f;
    auto editor = f.open();
    EditorFixture::paint (*editor);

    auto* panel = dynamic_cast<corvant::FactoryContentConverterComponent*> (findNamed (*editor, "Factory Content Converter panel"));
    ASSERT_NE (panel, nullptr);

    const auto fontOf = [] (juce::TextButton& b) { return b.getLookAndFeel().getTextButtonFont (b, b.getHeight()); };
    const auto reference = fontOf (panel->convertButton);

    for (auto* button : { &panel->encryptButton, &panel->dryRunButton, &panel->convertButton, &panel->copyPayloadButton })
    {
        const auto font = fontOf (*button);
        const auto indents = corvant::lookandfeel::getButtonTextIndents (*button, font, 0);
        EXPECT_LE (font.getStringWidthFloat (button->getButtonText()), (float) (button->getWidth() - indents.left - indents.right))
            << button->getButtonText() << " (" << button->getWidth() << " wide)";
        EXPECT_EQ (font.getTypefacePtr(), reference.getTypefacePtr()) << button->getButtonText();
    }
}

// Each effect type captions a slot's two rows by what they are for it, named after the rows of
// the type's parameter table; exactly one caption shows in each row.
TEST (CorvantEditor, EffectSlotCaptionsNameTheRowsOfTheChosenEffectType)
{
    struct Case
    {
        int type;
        const char* rows[2];     // the catalogue names of the type's rows 0 and 1
        const char* captions[2];
    };
    const Case cases[] = {
        { 0, { "Sound Overdrive Type", "Sound Overdrive Drive" }, { "Type", "Drive" } },
        { 1, { "Sound Chorus Mix", "Sound Chorus Stage Count" }, { "Mix", "Stages" } },
        { 2, { "Sound Phaser Mix", "Sound Phaser Stage Count" }, { "Mix", "Stages" } },
        { 3, { "Sound Compressor Gain", "Sound Compressor Threshold" }, { "Gain", "Thresh" } },
        { 4, { "Sound Filter Type", "Sound Filter Cutoff" }, { "Type", "Cutoff" } },
        { 5, { "Sound Delay Mix", "Sound Delay Time" }, { "Mix", "Time" } },
        { 6, { "Sound Reverb Mix", "Sound Reverb Type" }, { "Mix", "Type" } },
        { 7, { "Sound Reverb Mix", "Sound Reverb Type" }, { "Mix", "Type" } },
        { 8, { "Sound Reverb Mix", "Sound Reverb Type" }, { "Mix", "Type" } },
    };

    EditorFixture f;
    auto editor = f.open();
    EditorFixture::paint (*editor);

    // The caption groups of slot 2's rows ("Sound FX2 00 Mix 1" ...), each holding one label.
    std::vector<juce::Component*> groups[2];
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            for (int row = 0; row < 2; ++row)
                if (child->getName().startsWith ("Sound FX2 0" + juce::String (row) + " ") && dynamic_cast<juce::GroupComponent*> (child) != nullptr)
                    groups[row].push_back (child);

            collect (*child);
        }
    };
    collect (*editor);
    ASSERT_FALSE (groups[0].empty() || groups[1].empty());

    const auto shownCaptions = [&] (int row)
    {
        juce::StringArray shown;
        for (auto* group : groups[row])
            for (auto* child : group->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && group->isVisible())
                    shown.add (label->getText());
        return shown;
    };

    const int typeId = idOf ("Sound FX2 Type");
    const float typeBefore = f.controller().getParameterRealValue (typeId);

    for (const auto& c : cases)
    {
        const auto table = Morvex::catalogue::effectTypeTable (c.type);
        ASSERT_GE (table.numRows, 2);

        f.controller().setParameterValueWithGesture (typeId, f.controller().toNormalisedValue (typeId, (float) c.type));
        vantor_test::runMessageLoopUntil ([&] { return shownCaptions (0) == juce::StringArray (c.captions[0])
                                                        && shownCaptions (1) == juce::StringArray (c.captions[1]); }, 1000);

        for (int row = 0; row < 2; ++row)
        {
            EXPECT_STREQ (table.rows[row].name, c.rows[row]) << c.type;
            EXPECT_EQ (shownCaptions (row), juce::StringArray (c.captions[row])) << "type " << c.type << ", row " << row;
        }
    }

    f.controller().setParameterValueWithGesture (typeId, f.controller().toNormalisedValue (typeId, typeBefore));
}

//==============================================================================
namespace
{
/** A handler of the test's own displays and browsers, registered with the editor's builder. */
template <typename Handler>
Handler* addHandler (CorvantEditor& editor, Handler* handler)
{
    editor.getEditorCache()->getBuilder().registerTypeHandler (handler);
    return handler;
}
} // namespace

// Each rendered block's left output reaches the open editor's displays under the engine's id;
// a detached or busy editor is skipped without waiting, and the feed allocates nothing.
// The arpeggiator page holds no pattern panel (nothing plays "Sound Arp Pattern"), and the note
// range gives each of its keys room to read.
TEST (CorvantEditor, TheArpPageHasNoPatternPanelAndTheNoteRangeKeysApart)
{
    EditorFixture f;
    auto editor = f.open();
    EditorFixture::paint (*editor);

    EXPECT_EQ (findNamed (*editor, "Arp pattern"), nullptr);
    auto* range = dynamic_cast<corvant::CurveComponent*> (findNamed (*editor, "Arp note range"));
    ASSERT_NE (range, nullptr);
    EXPECT_GE ((float) range->getDisplayArea().getWidth() / (float) corvant::CurveComponent::numKeys, 3.0f);
}

// A library folder field names the library's default folder while none is chosen, and the chosen
// folder once there is one.
TEST (CorvantEditor, LibraryFolderFieldsShowTheFolderInForce)
{
    EditorFixture f;
    const int id = idOf ("Global Public Sound Path");
    const auto before = f.side()->getStringValue (id);
    f.side()->setStringValue (id, {});
    auto editor = f.open();
    EditorFixture::paint (*editor);

    auto* field = dynamic_cast<juce::TextEditor*> (findNamed (*editor, "Public sounds folder"));
    ASSERT_NE (field, nullptr);
    const auto defaultFolder = f.controller().getLibraryFolderName (id);
    ASSERT_TRUE (defaultFolder.isNotEmpty());
    EXPECT_TRUE (field->getText().isEmpty());
    EXPECT_EQ (field->getTextToShowWhenEmpty(), defaultFolder);
    EXPECT_TRUE (field->isReadOnly());

    const auto chosen = vantor_test::makeTempFolder ("chosen sounds").getFullPathName();
    f.controller().setParameterText (id, chosen);
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return field->getText() == chosen; }, 1000));
    EXPECT_TRUE (f.side()->getStringValue (id) == chosen);

    f.side()->setStringValue (id, before);
}

TEST (CorvantEditor, RenderedBlocksReachTheDisplaysOfTheOpenEditorOnly)
{
    EditorFixture f;
    const int vuLeft = idOf ("Instrument VU Left");
    const int next = idOf ("Global Next Instrument");
    plugin_test::loadSaw (*f.processor);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    plugin_test::render (*f.processor, 256, midi);

    vantor_test::TestScope scope, onPrototype;
    juce::Component browser;
    auto editor = f.open();
    unbindPresetBrowsers (*editor);
    auto* cache = editor->getEditorCache();
    auto* handler = addHandler (*editor, new vantor_test::RecordingHandler ("testscope"));
    auto* stepper = addHandler (*editor, new vantor_test::TestStepper());
    cache->registerComponent (&scope, handler, vuLeft);
    cache->registerComponent (&browser, stepper, next);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer none;
    const auto renderBlock = [&] { f.processor->processBlock (buffer, none); };

    {
        vantor_test::AllocationCounter counter;
        renderBlock();
        EXPECT_EQ (counter.count(), 0);
    }

    ASSERT_FALSE (scope.ids.empty());
    EXPECT_EQ (scope.ids, std::vector<int> (scope.ids.size(), vuLeft));
    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.01f);
    EXPECT_EQ (scope.samples, std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + 256));

    // The shown sound's samples also reach displays bound to the prototype sound, allocation-free.
    const int prototypeCutoff = idOf ("Sound Filter 1 Cutoff");
    cache->registerComponent (&onPrototype, handler, prototypeCutoff);
    {
        vantor_test::AllocationCounter counter;
        cache->feedOscilloscope (globalId (soundPart, 0, 196), buffer.getReadPointer (0), 16);
        EXPECT_EQ (counter.count(), 0);
    }
    EXPECT_EQ (onPrototype.ids, std::vector<int> { prototypeCutoff });

    // Detached, as the first step of closing does: nothing arrives.
    scope.ids.clear();
    scope.samples.clear();
    f.controller().setEditor (nullptr);
    renderBlock();
    EXPECT_TRUE (scope.ids.empty());
    f.controller().setEditor (editor.get());

    // The message thread holds the editor lock through a preset step while a block renders on
    // the audio thread: the block completes and its samples are skipped.
    std::thread audio;
    std::atomic<bool> rendered { false };
    bool renderedWhileLocked = false;
    stepper->whileStepping = [&]
    {
        audio = std::thread ([&] { renderBlock(); rendered = true; });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (! rendered && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        renderedWhileLocked = rendered;
    };
    f.controller().setParameterValue (next, 1.0f);
    audio.join();
    ASSERT_EQ (stepper->steps.size(), 1u);
    EXPECT_TRUE (renderedWhileLocked) << "the audio thread waited for the editor";
    EXPECT_TRUE (scope.ids.empty());

    renderBlock();
    EXPECT_FALSE (scope.ids.empty()) << "fed again once the editor is free";

    // Closed: the bindings are gone with the components.
    editor.reset();
    scope.ids.clear();
    renderBlock();
    EXPECT_TRUE (scope.ids.empty());
}

// "Global Previous Instrument" and "Global Next Instrument" step the first browser bound to them,
// once per write, and only while an editor is open.
// The description's output scope and granular views are fed by the engine: the scope takes the
// rendered blocks over on its tick, the granular views ask for the shown sound's grains, and
// neither feed allocates on the audio thread.
TEST (CorvantEditor, TheOutputScopeAndTheGranularViewsAreFedWithoutAllocating)
{
    EditorFixture f;
    plugin_test::loadSaw (*f.processor);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    plugin_test::render (*f.processor, 256, midi);

    auto editor = f.open();
    auto* cache = editor->getEditorCache();
    corvant::OscilloscopeComponent* scope = nullptr;
    std::vector<corvant::GranularOscComponent*> grains;

    for (int i = 0; i < cache->getNumBuiltComponents(); ++i)
    {
        if (auto* s = dynamic_cast<corvant::OscilloscopeComponent*> (cache->getBuiltComponent (i)))
            scope = s;
        if (auto* g = dynamic_cast<corvant::GranularOscComponent*> (cache->getBuiltComponent (i)))
            grains.push_back (g);
    }

    ASSERT_NE (scope, nullptr);
    ASSERT_EQ (grains.size(), 4u);

    for (auto* g : grains)
        g->sharedTimerCallback(); // asks for the shown sound

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer none;
    {
        vantor_test::AllocationCounter counter;
        f.processor->processBlock (buffer, none);
        EXPECT_EQ (counter.count(), 0);
    }

    scope->sharedTimerCallback();
    const int end = scope->getWritePosition();
    ASSERT_GE (end, 256);
    for (int i = 0; i < 256; i += 37)
        EXPECT_EQ (scope->getRingSample (end - 256 + i), buffer.getSample (0, i)) << i;

    grains.front()->sharedTimerCallback();
    EXPECT_EQ (grains.front()->getSnapshot().sound, 0);
    EXPECT_TRUE (grains.front()->getSnapshot().hasVoice);
}

TEST (CorvantEditor, PresetStepCommandsReachTheFirstBrowserBoundToTheirIndex)
{
    EditorFixture f;
    const int previous = idOf ("Global Previous Instrument"), next = idOf ("Global Next Instrument");
    ASSERT_EQ (previous, globalId (globalPart, 0, 257));
    ASSERT_EQ (next, globalId (globalPart, 0, 258));

    auto editor = f.open();
    unbindPresetBrowsers (*editor);

    auto* stepper = addHandler (*editor, new vantor_test::TestStepper());
    juce::Component browser, secondBrowser;
    editor->getEditorCache()->registerComponent (&browser, stepper, previous);
    editor->getEditorCache()->registerComponent (&browser, stepper, next);
    editor->getEditorCache()->registerComponent (&secondBrowser, stepper, next);

    f.controller().setParameterValue (next, 0.0f);
    f.controller().setParameterValue (previous, 1.0f);
    using Step = vantor_test::TestStepper::Step;
    EXPECT_EQ (stepper->steps, (std::vector<Step> { { &browser, next, true }, { &browser, previous, false } }));

    f.controller().setEditor (nullptr);
    f.controller().setParameterValue (next, 1.0f);
    EXPECT_EQ (stepper->steps.size(), 2u) << "no editor open";
    f.controller().setEditor (editor.get());
}

// The preset page's browser over the shared preset library: the previous and next instrument
// commands reach it through the open editor and load the preset stepped to; its state outlasts
// the editor.
TEST (CorvantEditor, PresetBrowserStepsThroughTheLibraryAndLoads)
{
    EditorFixture f;
    auto library = f.controller().getPresetLibrary();
    ASSERT_NE (library, nullptr);

    const auto folder = vantor_test::makeTempFolder();
    const int volume = globalId (instrumentPart, 0, 230);
    juce::Array<juce::ValueTree> added;

    for (auto [name, level] : { std::pair { "Aaa Step One", 0.31f }, std::pair { "Aaa Step Two", 0.32f } })
    {
        const auto file = f.writeInstrument (folder.getChildFile (juce::String (name) + ".vantor2inst"), level);
        juce::ValueTree preset (corvant::PresetIds::PRESET);
        preset.setProperty (corvant::PresetIds::name, name, nullptr);
        preset.setProperty (corvant::PresetIds::path, file.getFullPathName(), nullptr);
        library->getTree().appendChild (preset, nullptr);
        added.add (preset);
    }

    const int previous = idOf ("Global Previous Instrument"), next = idOf ("Global Next Instrument");

    for (int round = 0; round < 2; ++round)
    {
        auto editor = f.open();
        EditorFixture::paint (*editor);
        vantor_test::runMessageLoopFor (50); // the browser reads the added presets

        PresetBrowserComponent* browser = nullptr;
        std::function<void (juce::Component&)> find = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (auto* b = dynamic_cast<PresetBrowserComponent*> (child))
                    browser = b;
                find (*child);
            }
        };
        find (*editor);
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ ((int) browser->getProperties()["downIndex"], previous);
        EXPECT_EQ ((int) browser->getProperties()["upIndex"], next);

        const auto& rows = browser->presetBrowser.getVisiblePresets();
        ASSERT_GE (rows.size(), 2);
        ASSERT_EQ ((*rows[0])[corvant::PresetIds::name].toString(), "Aaa Step One") << "names in natural order";

        if (round == 0)
        {
            // Nothing selected: next loads the second preset, previous then the first.
            editor->stepPreset (next, true);
            ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! f.controller().isLoadingProgram(); }));
            EXPECT_NEAR (f.document()->getValue (volume), 0.32f, 1.0e-6f);

            editor->stepPreset (previous, false);
            ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! f.controller().isLoadingProgram(); }));
            EXPECT_NEAR (f.document()->getValue (volume), 0.31f, 1.0e-6f);
            EXPECT_EQ (browser->presetBrowser.getPresetList().getListBox().getSelectedRow (0), 0);
        }
        else
        {
            // The reopened editor's browser selects the preset stepped to last.
            EXPECT_EQ (browser->presetBrowser.getPresetList().getListBox().getSelectedRow (0), 0);
            EXPECT_EQ (f.controller().getSelectedFile(), folder.getChildFile ("Aaa Step One.vantor2inst"));
        }
    }

    for (auto& preset : added)
        library->getTree().removeChild (preset, nullptr);
}
