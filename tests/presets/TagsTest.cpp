/*
 * Follows tags from the text stored with each preset to the buttons of the tag panel. Libraries
 * split that text at the bars, the manager merges the tags of its libraries and holds the
 * selection, and the panel makes a button for each tag and turns clicks into selection changes. A
 * change in a library's tree reaches the manager through the message loop, so the tests run the
 * loop first and rebuild the buttons after it.
 */
#include "PresetFixtures.h"

#include "presets/PresetLibrary.h"
#include "presets/TagComponent.h"
#include "presets/TagManager.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace corvant;
using namespace vantor_test;

namespace
{
struct TwoLibraries : ::testing::Test
{
    TwoLibraries()
    {
        // The two libraries differ in the case of "bass" and in the blank before "Warm", which are
        // the near-duplicates that merging has to deal with.
        first.getTree().appendChild (makePreset ({ { PresetIds::tags, "bass|Soft_Pad| Warm" } }), nullptr);
        second.getTree().appendChild (makePreset ({ { PresetIds::tags, "Bass|Lead|Warm" } }), nullptr);
        manager.addLibrary (&first);
        manager.addLibrary (&second);
        manager.addLibrary (&second); // once only
        manager.addLibrary (nullptr);
    }

    ~TwoLibraries() override
    {
        manager.removeLibrary (&first);
        manager.removeLibrary (&second);
    }

    // A button callback carries no modifier keys, so they are set in JUCE's global state for the
    // length of the call. The old state is put back, or later clicks would inherit it.
    void click (TagSelectorButton& button, juce::ModifierKeys modifiers)
    {
        const auto saved = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = modifiers;
        panel.getContent().buttonClicked (&button);
        juce::ModifierKeys::currentModifiers = saved;
    }

    TagSelectorButton& button (const juce::String& tag)
    {
        for (auto* b : panel.getContent().getButtons())
            if (b->getName() == tag)
                return *b;

        // The function returns a reference and so has no way to return nothing. The exception
        // makes the test fail at once.
        throw std::runtime_error ("no button");
    }

    PresetLibrary first, second;
    TagManager manager;
    // The panel refers to the manager, and the manager to the libraries, so they are declared in
    // that order and destroyed in the opposite one.
    TagComponent<TagManager> panel { manager };
};
} // namespace

TEST_F (TwoLibraries, TagsMergeByCharacterCodeKeepingTrimmedTwins)
{
    // Capitals sort before small letters, so "bass" comes last. The second "Warm" is the " Warm"
    // of the first library: it remains a tag of its own although it is listed without its blank.
    EXPECT_EQ (manager.getAllTags(), juce::StringArray ({ "Bass", "Lead", "Soft_Pad", "Warm", "Warm", "bass" }));
    EXPECT_FALSE (manager.tagsOutOfDate);

    manager.toggleTag ("Lead");
    // No library has this tag, so toggling it leaves the selection as it was.
    manager.toggleTag ("Nope");
    manager.toggleTag ("bass");
    EXPECT_EQ (manager.getSelectedTags(), juce::StringArray ({ "Lead", "bass" }));

    // A selected tag that no library carries any more leaves the selection.
    second.removeTagFromAllItems ("Lead");
    runMessageLoopFor (30);
    EXPECT_TRUE (manager.tagsOutOfDate);
    EXPECT_EQ (manager.getSelectedTags(), juce::StringArray ({ "bass" }));

    // Selecting an unknown tag alone still drops the old selection, so "bass" goes and nothing
    // takes its place.
    manager.selectOnlyTag ("Gone");
    EXPECT_TRUE (manager.getSelectedTags().isEmpty());

    // No tags anywhere: the list and the selection are empty.
    manager.toggleTag ("Warm");
    first.getTree().removeAllChildren (nullptr);
    second.getTree().removeAllChildren (nullptr);
    runMessageLoopFor (30);
    EXPECT_TRUE (manager.getAllTags().isEmpty());
    EXPECT_TRUE (manager.getSelectedTags().isEmpty());
}

TEST_F (TwoLibraries, PanelButtonsShowSpacesAndSelectByClick)
{
    // The buttons are looked up by name below, so they have to exist first. The name is the stored
    // tag, and the display text is the form with spaces.
    panel.getContent().rebuildButtons();
    auto& softPad = button ("Soft_Pad");
    EXPECT_EQ (softPad.getDisplayText(), "Soft Pad");
    EXPECT_EQ (softPad.getHeight(), 16);

    click (softPad, {});
    EXPECT_EQ (manager.getSelectedTags(), juce::StringArray ({ "Soft_Pad" }));
    EXPECT_TRUE (softPad.getToggleState());

    click (button ("Bass"), {});
    // "Soft_Pad" is selected already. A plain click would toggle it, while with ctrl it stays and
    // the others go.
    click (softPad, juce::ModifierKeys::ctrlModifier); // alone now
    EXPECT_EQ (manager.getSelectedTags(), juce::StringArray ({ "Soft_Pad" }));
    EXPECT_FALSE (button ("Bass").getToggleState());

    // Without removal a right-click does nothing at all.
    panel.allowRemove = false;
    click (softPad, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (manager.getSelectedTags(), juce::StringArray ({ "Soft_Pad" }));
    EXPECT_EQ (first.getTree().getChild (0)[PresetIds::tags].toString(), "bass|Soft_Pad| Warm");

    // The panel's switch governs clicks; a call to the manager removes the tag all the same. The
    // blank in front of "Warm" survives the rewriting.
    manager.removeTag ("Soft_Pad");
    EXPECT_EQ (first.getTree().getChild (0)[PresetIds::tags].toString(), "bass| Warm");
}

TEST_F (TwoLibraries, ButtonsFlowInRows)
{
    auto& content = panel.getContent();
    auto& buttons = content.getButtons();
    // With the second library gone, the buttons come from the text given to flow alone.
    manager.removeLibrary (&second);

    const auto flow = [&] (const char* tags, std::initializer_list<int> widths)
    {
        first.getTree().getChild (0).setProperty (PresetIds::tags, tags, nullptr);
        runMessageLoopFor (30);
        content.rebuildButtons();
        int i = 0;

        // Fixed widths make the positions independent of the font. They are set after the rebuild,
        // which makes the buttons, and before the layout, which reads them. There must not be more
        // widths than buttons.
        for (int w : widths)
            buttons[i++]->setSize (w, 16);

        content.layoutForWidth (100);
    };

    // Gaps are 2 pixels. The second button starts at 2 + 40 + 2 = 44; the third would run from 86
    // to 126, past 100, so it wraps to y = 2 + 16 + 2 = 20. The height is 20 + 16 = 36.
    flow ("a|b|c", { 40, 40, 40 });
    ASSERT_EQ (buttons.size(), 3);
    EXPECT_EQ (buttons[0]->getPosition(), juce::Point<int> (2, 2));
    EXPECT_EQ (buttons[1]->getPosition(), juce::Point<int> (44, 2));
    EXPECT_EQ (buttons[2]->getPosition(), juce::Point<int> (2, 20));
    EXPECT_EQ (content.getHeight(), 36);

    flow ("a", { 120 }); // wider than the content: the first row stays empty
    EXPECT_EQ (buttons[0]->getPosition(), juce::Point<int> (2, 20));
    EXPECT_EQ (content.getHeight(), 36);

    first.getTree().removeAllChildren (nullptr);
    runMessageLoopFor (30);
    content.rebuildButtons();
    content.layoutForWidth (100);
    EXPECT_EQ (content.getHeight(), 2);

    // No tags: the panel says so in the middle.
    panel.setBounds (0, 0, 200, 60);
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    const auto background = panel.findColour (juce::ListBox::backgroundColourId);
    int textPixels = 0;

    // Looks along the middle line of the 60 pixels for anything that isn't background. The one
    // pixel near the top must be plain background, so a panel filled with another colour doesn't
    // pass.
    for (int x = 0; x < 200; ++x)
        textPixels += image.getPixelAt (x, 30) != background ? 1 : 0;

    EXPECT_GT (textPixels, 10);
    EXPECT_EQ (image.getPixelAt (100, 3), background);
}

TEST (TaggedLibrary, TagsHoldingDoubleQuotesKeepTheTagsAfterThem)
{
    // Tags are made from the metadata as the library's scan makes them.
    juce::ValueTree metaData ("meta");
    metaData.setProperty ("category", "12\" Mix", nullptr);
    metaData.setProperty ("style", "House", nullptr);
    // The comma separates two tags and the blank after it is dropped, while the quotes stay part
    // of the tag.
    metaData.setProperty ("character", "\"Warm\", Dark", nullptr);
    const auto tags = PresetLibrary::makeTagString (metaData);
    EXPECT_EQ (TaggedLibrary::splitTags (tags), juce::StringArray ({ "12\" Mix", "House", "\"Warm\"", "Dark" }));

    PresetLibrary library;
    library.getTree().appendChild (makePreset ({ { PresetIds::tags, tags } }), nullptr);
    library.updateTags();
    EXPECT_EQ (library.getTags(), juce::StringArray ({ "\"Warm\"", "12\" Mix", "Dark", "House" }));

    // Removing one tag rewrites the rest as they were.
    library.removeTagFromAllItems ("House");
    // The row keeps its own order here, unlike the sorted list above.
    EXPECT_EQ (library.getTree().getChild (0)[PresetIds::tags].toString(), "12\" Mix|\"Warm\"|Dark");
}
