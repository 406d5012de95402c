/*
 * Loads editor descriptions from a file beside the module or from the embedded resources, then
 * checks the registries and components that come of them. Constructing an EditorCache loads the
 * description and fills the shared colour, font and image managers, while components appear only
 * after buildFrames. The file and the controller's description name must therefore be in place
 * before the cache is made. Further tests cover reloading, malformed XML, a FIFO and a folder in
 * place of the file, and which parameters the product's editor binds.
 */
#include "GuiTestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/EditorCache.h"
#include "gui/builder/FontManager.h"
#include "gui/builder/ImageManager.h"
#include "support/FifoWatchdog.h"
#include "support/LoggedLines.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;
using vantor_test::FileBesideModule;

namespace
{
// Most entries are a case for the tests below: a repeated colour name, colours with too few, too
// many or no digits, an oversized font and a missing image. The misspelt element has a child so
// that skipping it can be checked for the whole subtree.
const char* const description = R"(<?xml version="1.0" encoding="UTF-8"?>
<juce-ui productname="Test">
  <libraries><library name="public sounds"/></libraries>
  <colours>
    <colour name="panel" argb="ff102030"/>
    <colour name="panel" argb="ff405060"/>
    <colour name="short" argb="00adef"/>
    <colour name="long" argb="12ff00adef"/>
    <something name="loose" argb="#80-ff-00-00"/>
    <colour name="empty"/>
  </colours>
  <fonts>
    <font name="title" typeface="Sans" style="Bold" size="20" kerning="0.05"/>
    <font name="huge" typeface="Sans" size="1e9"/>
  </fonts>
  <images>
    <image name="algorithms" file="Algorithms 2.png"/>
    <image name="missing" file="no-such-image.png"/>
  </images>
  <frames>
    <component name="frame" bounds="0 0 640 480">
      <component name="a" index="Sound Filter 1 Cutoff">
        <component name="a1"/>
      </component>
      <misspelt name="b"><component name="b1"/></misspelt>
      <component name="c" id="cid"/>
    </component>
  </frames>
</juce-ui>
)";

/** A controller and a cache over a description file of our own beside the module. */
struct BuilderFixture : ::testing::Test
{
    // Writes the file and sets the description name before any cache exists, because the cache
    // reads both while it is constructed. The default text lets TEST_F construct the fixture, and
    // a derived fixture can pass another.
    explicit BuilderFixture (const char* text = description)
    {
        file.file.replaceWithText (text);
        controller.descriptionName = file.getFileName();
        controller.names["Sound Filter 1 Cutoff"] = FakeController::soundId (FakeController::soundPrototype, 10);
    }

    // Kept apart from the constructor so that a test can prepare something first, such as
    // capturing the log, before the description is loaded.
    EditorCache& open()
    {
        cache = std::make_unique<EditorCache> (controller);
        return *cache;
    }

    // Gives the names in the order in which the components were built. Call open first, since
    // there is no cache before it.
    juce::StringArray builtNames() const
    {
        juce::StringArray names;

        for (int i = 0; i < cache->getNumBuiltComponents(); ++i)
            names.add (cache->getBuiltComponent (i)->getName());

        return names;
    }

    // Members are destroyed in reverse order, so the cache goes before the controller it was made
    // with and before the file.
    FileBesideModule file { "test-description" };
    FakeController controller;
    std::unique_ptr<EditorCache> cache;
};
} // namespace

TEST_F (BuilderFixture, AFileBesideTheModuleReplacesTheEmbeddedDescription)
{
    auto& editor = open();
    auto& builder = editor.getBuilder();
    EXPECT_EQ (builder.getDescriptionFile(), file.file);
    EXPECT_EQ (builder.getDescription().getProperty ("productname").toString(), "Test");

    auto* colours = ColourManager::getInstance();
    EXPECT_EQ (colours->getColour ("panel", {}), juce::Colour (0xff405060)) << "the later entry wins";
    EXPECT_EQ (colours->getColour ("short", juce::Colours::red), juce::Colour (0x0000adef)) << "six digits: alpha 0";
    // The digits are 12ff00adef; the leading 12 drops out and ff00adef remains.
    EXPECT_EQ (colours->getColour ("long", {}), juce::Colour (0xff00adef)) << "of more than eight digits the last eight";
    EXPECT_EQ (colours->getColour ("loose", {}), juce::Colour (0x80ff0000)) << "any element name, non-digits skipped";
    // Red is the fallback for an unknown name. Getting zero instead shows that the entry exists,
    // with a value of 0 for its missing argb.
    EXPECT_EQ (colours->getColour ("empty", juce::Colours::red), juce::Colour (0x00000000));

    auto* fonts = FontManager::getInstance();
    EXPECT_FLOAT_EQ (fonts->getFont ("title").getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (fonts->getFont ("title").getExtraKerningFactor(), 0.05f);
    EXPECT_FALSE (fonts->contains ("huge")) << "a font height that would make enormous glyphs is refused";

    EXPECT_TRUE (ImageManager::getInstance()->getImage ("algorithms").isValid());
    EXPECT_FALSE (ImageManager::getInstance()->contains ("missing"));
    EXPECT_EQ (editor.getNumBuiltComponents(), 0) << "loading builds nothing";
}

TEST_F (BuilderFixture, FramesAreBuiltDepthFirstAndUnknownElementsAreSkippedWithTheirChildren)
{
    auto& editor = open();
    editor.buildFrames();

    // The walk finishes a1, then a, then c, and the frame last. Neither b nor b1 appears, so four
    // components are built from six elements.
    EXPECT_EQ (builtNames(), juce::StringArray ({ "a1", "a", "c", "frame" })) << "children before their parents";
    // The editor takes its size from the frame's bounds.
    EXPECT_EQ (editor.getBounds().getWidth(), 640);
    EXPECT_EQ (editor.getHeight(), 480);

    auto* frame = editor.getChildComponent (0);
    ASSERT_NE (frame, nullptr);
    // The skipped element leaves no gap among the children: c follows a directly, at index 1.
    ASSERT_EQ (frame->getNumChildComponents(), 2);
    EXPECT_EQ (frame->getChildComponent (0)->getName(), "a");
    EXPECT_EQ (frame->getChildComponent (0)->getChildComponent (0)->getName(), "a1");
    EXPECT_EQ (frame->getChildComponent (1)->getComponentID(), "cid");
    // The one binding comes from element a, whose index names the parameter that the fixture
    // registered.
    EXPECT_EQ (editor.getNumBindings (FakeController::soundId (FakeController::soundPrototype, 10)), 1);

    // A new parse empties the cache: no component and no binding stays.
    editor.getBuilder().parseTree();
    EXPECT_EQ (editor.getNumBuiltComponents(), 0);
    EXPECT_EQ (editor.getNumChildComponents(), 0);
    EXPECT_EQ (editor.getNumBindings (FakeController::soundId (FakeController::soundPrototype, 10)), 0);

    // Built again at the next opening.
    editor.buildFrames();
    EXPECT_EQ (editor.getNumBuiltComponents(), 4);
}

TEST_F (BuilderFixture, ARegistryEntryTheNewDescriptionDropsIsGone)
{
    open();
    EXPECT_TRUE (ColourManager::getInstance()->contains ("panel"));

    // The file is rewritten while the cache is open, and it is read again only when
    // reloadDescription is called.
    file.file.replaceWithText (R"(<juce-ui><colours><colour name="other" argb="ff000001"/></colours></juce-ui>)");
    ASSERT_TRUE (cache->getBuilder().reloadDescription());
    // The managers are shared and outlive a description, so a reload has to remove the old entries
    // as well as add the new ones.
    EXPECT_FALSE (ColourManager::getInstance()->contains ("panel"));
    EXPECT_FALSE (FontManager::getInstance()->contains ("title"));
    EXPECT_FALSE (ImageManager::getInstance()->contains ("algorithms"));
    EXPECT_TRUE (ColourManager::getInstance()->contains ("other"));
}

namespace
{
// The component element is not closed before the frames element ends, so the text is not
// well-formed XML.
struct BrokenDescription : BuilderFixture
{
    BrokenDescription() : BuilderFixture ("<juce-ui><frames><component name=\"x\"></frames></juce-ui>") {}
};
}

TEST_F (BrokenDescription, GivesAnEmptyEditorAndALoggedReasonWithoutFallingBack)
{
    // Capturing starts before open, because the load error is logged while the cache is
    // constructed.
    vantor_test::LoggedLines log;
    auto& editor = open();
    editor.buildFrames();

    EXPECT_FALSE (editor.getBuilder().getDescription().isValid());
    EXPECT_EQ (editor.getNumBuiltComponents(), 0);
    EXPECT_FALSE (editor.getBuilder().getLoadError().isEmpty());
    // One line is expected although buildFrames ran after the load, so the error is not logged a
    // second time. The assertion also guards the access to the first line below.
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_TRUE (log.lines[0].contains (file.getFileName())) << log.lines[0];
}

// A description or image path naming a FIFO is refused at once, never opened for a read that
// blocks: the editor is empty and says why.
TEST (GUIComponentBuilder, AFifoAsDescriptionOrImageIsRefusedAtOnce)
{
    FileBesideModule beside { "fifo-description" };
    // FileBesideModule supplies the name and the FIFO is made under it. An empty File from
    // makeFifo means that it could not be created.
    const auto fifo = vantor_test::makeFifo (beside.file.getParentDirectory(), beside.getFileName());
    ASSERT_NE (fifo, juce::File());
    FakeController controller;
    controller.descriptionName = beside.getFileName();

    // Opening a FIFO for reading normally blocks until a writer appears. The watchdog therefore
    // starts before the cache, whose constructor loads the description, and covers the image
    // attempt too.
    vantor_test::FifoWatchdog watchdog (fifo, std::chrono::seconds (10));
    EditorCache editor (controller);
    editor.buildFrames();
    const bool imageAdded = ImageManager::getInstance()->addImage ("fifo image", fifo.getFullPathName());
    // The watchdog is stopped before the remaining checks, and a true result means that something
    // did block.
    EXPECT_FALSE (watchdog.stop()) << "blocked on the FIFO";

    EXPECT_FALSE (editor.getBuilder().getDescription().isValid());
    EXPECT_FALSE (editor.getBuilder().getLoadError().isEmpty());
    EXPECT_FALSE (imageAdded);
}

// "Sound Arp Pattern" is kept with a sound but nothing plays it, so no element of the product's
// editor binds it; the note range beside where its panel was still binds its rows.
TEST (GUIComponentBuilder, TheProductEditorBindsNoControlToTheUnplayedArpRows)
{
    FakeController controller;
    controller.descriptionName = "Vantor2Editor.xml";
    EditorCache cache (controller);
    const auto root = cache.getBuilder().getDescription();
    ASSERT_TRUE (root.isValid());

    juce::StringArray bindingPattern, bindingNoteRange;
    // The lambda is held in a std::function and captures itself by reference, so it can call
    // itself for the children.
    std::function<void (const juce::ValueTree&)> visit = [&] (const juce::ValueTree& node)
    {
        // Looks at the value of every property, not just those called index, since bindings also
        // sit under names such as xIndex00.
        for (int i = 0; i < node.getNumProperties(); ++i)
        {
            const auto value = node[node.getPropertyName (i)].toString();
            // Describes the place as type, quoted name and property, for example: curve "Arp note
            // range" xIndex00.
            const auto where = node.getType() + " \"" + node["name"].toString() + "\" " + node.getPropertyName (i).toString();

            // Rows the arpeggiator stores but never plays.
            if (juce::StringArray ({ "Sound Arp Pattern", "Sound Arp Pattern Reset", "Sound Arp Rand Step",
                                     "Sound Arp Rand CV1", "Sound Arp Rand CV2" }).contains (value))
                bindingPattern.add (where);
            else if (value == "Sound Arp Lowest Note")
                bindingNoteRange.add (where);
        }

        for (const auto& child : node)
            visit (child);
    };
    visit (root);

    EXPECT_TRUE (bindingPattern.isEmpty()) << bindingPattern.joinIntoString (", ");
    // This also shows that the walk reaches real bindings. Without it, the empty list above would
    // pass just as well if nothing had been visited.
    EXPECT_TRUE (bindingNoteRange.contains ("curve \"Arp note range\" xIndex00")) << bindingNoteRange.joinIntoString (", ");
}

TEST (GUIComponentBuilder, EmbeddedDescriptionOrNothing)
{
    FakeController controller;

    // The embedded description of the product, under its resource name.
    controller.descriptionName = "Vantor2Editor.xml";
    {
        // Each cache lives in a block of its own, so it is gone before the controller's
        // description name changes for the next case.
        EditorCache cache (controller);
        EXPECT_TRUE (cache.getBuilder().getDescription().isValid());
        // An empty File is how the builder reports that the description did not come from disk.
        EXPECT_EQ (cache.getBuilder().getDescriptionFile(), juce::File());
    }

    // No description name: nothing is loaded and nothing built.
    controller.descriptionName = {};
    {
        EditorCache cache (controller);
        cache.buildFrames();
        EXPECT_FALSE (cache.getBuilder().getDescription().isValid());
        EXPECT_EQ (cache.getNumBuiltComponents(), 0);
    }

    // A folder of the description's name is not a description file.
    FileBesideModule folder ("test-folder");
    // The path now exists but is a folder, so a check for existence alone would not be enough to
    // pick a description file.
    ASSERT_TRUE (folder.file.createDirectory());
    controller.descriptionName = folder.getFileName();
    {
        vantor_test::LoggedLines log;
        EditorCache cache (controller);
        EXPECT_EQ (cache.getBuilder().getDescriptionFile(), juce::File());
        EXPECT_FALSE (cache.getBuilder().getDescription().isValid()) << "and there is no embedded one of that name";
    }
}
