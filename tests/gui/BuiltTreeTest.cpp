/*
 * Writes a small panel description to a file, lets the editor build its components from it, and
 * compares the result with the description element by element. The expected counts come from
 * walking the parsed tree, the built counts from casting each component back to an element name,
 * and two maps are compared. The finished editor is then drawn at one and two times its size, and
 * single pixels of the pictures are checked.
 */
#include "GuiTestKit.h"

#include "gui/builder/EditorCache.h"
#include "gui/builder/Frame.h"
#include "gui/builder/MPEKeyboard2.h"
#include "gui/builder/MidiKeyboard2.h"
#include "gui/components/CorvantFileBrowserComponent.h"
#include "gui/components/FilteredFileTreeComponent.h"

#include <gtest/gtest.h>

#include <map>

using vantor_test::FakeController;
using vantor_test::FileBesideModule;

namespace
{
// Holds one element of each kind that typeOf can name, plus an unknown one with a label inside it.
// The background is dark and the text light, so the pixel checks can tell them apart.
const char* const panel = R"(<juce-ui>
  <colours>
    <colour name="background" argb="ff20242a"/>
    <colour name="text" argb="ffe8e8e8"/>
  </colours>
  <fonts><font name="caption" typeface="Sans" size="14"/></fonts>
  <frames>
    <frame bounds="0, 0, 320, 200" backgroundColour="background">
      <group bounds="10, 10, 300, 180" text="Filter" textColour="text" outlineColour="text">
        <label bounds="20, 30, 120, 20" text="Cutoff" font="caption" textColour="text"/>
        <slider bounds="20, 60, 260, 24" index="Sound Filter 1 Cutoff"/>
        <combobox bounds="20, 100, 120, 24" index="Sound Filter 1 Type"/>
        <texteditor bounds="150, 100, 130, 24" text="notes"/>
        <scrollview bounds="20, 130, 260, 50"><component bounds="0, 0, 600, 50"/></scrollview>
        <unknownwidget bounds="0, 0, 10, 10"><label text="never built"/></unknownwidget>
        <keyboard bounds="150, 20, 140, 30"/>
        <mpekeyboard bounds="150, 55, 140, 30" orientation="left"/>
        <filetree bounds="200, 130, 40, 40" library=""/>
        <filteredfiletree bounds="240, 130, 40, 40" library=""/>
      </group>
    </frame>
  </frames>
</juce-ui>)";

// Counts the descendants of the node by type and leaves out the node itself, so passing "frames"
// adds no entry for "frames". Each level adds the counts of its children's subtrees to its own.
std::map<juce::String, int> countElements (const juce::ValueTree& node)
{
    std::map<juce::String, int> counts;

    for (const auto& child : node)
    {
        ++counts[child.getType().toString()];

        for (auto& entry : countElements (child))
            counts[entry.first] += entry.second;
    }

    return counts;
}

// The first cast that succeeds decides, so a class deriving from another in this list has to be
// tested before it. A kind that is not listed counts as "component" and shows up as a mismatch in
// the comparison.
juce::String typeOf (juce::Component* component)
{
    if (dynamic_cast<Frame*> (component)) return "frame";
    if (dynamic_cast<corvant::MidiKeyboard2*> (component)) return "keyboard";
    if (dynamic_cast<corvant::MPEKeyboard2*> (component)) return "mpekeyboard";
    if (dynamic_cast<corvant::CorvantFileBrowserComponent*> (component)) return "filetree";
    if (dynamic_cast<corvant::FilteredFileTreeComponent*> (component)) return "filteredfiletree";
    if (dynamic_cast<juce::GroupComponent*> (component)) return "group";
    if (dynamic_cast<juce::Label*> (component)) return "label";
    if (dynamic_cast<juce::Slider*> (component)) return "slider";
    if (dynamic_cast<juce::ComboBox*> (component)) return "combobox";
    if (dynamic_cast<juce::TextEditor*> (component)) return "texteditor";
    if (dynamic_cast<juce::Viewport*> (component)) return "scrollview";
    return "component";
}
} // namespace

TEST (BuiltTree, HoldsWhatTheDescriptionNamesAndPaintsAtOneAndTwoTimes)
{
    FileBesideModule file ("test-panel");
    file.file.replaceWithText (panel);

    FakeController controller;
    controller.descriptionName = file.getFileName();
    // The slider and the combobox name their parameters by text; these entries give the controller
    // an id for both texts.
    controller.names["Sound Filter 1 Cutoff"] = FakeController::soundId (FakeController::soundPrototype, 10);
    controller.names["Sound Filter 1 Type"] = FakeController::soundId (FakeController::soundPrototype, 11);
    controller.steps[FakeController::soundId (FakeController::soundPrototype, 11)] = 16;

    EditorCache editor (controller);
    editor.buildFrames();

    // Per element type, what was built matches the description (the unknown element and its
    // subtree left out).
    auto expected = countElements (editor.getBuilder().getDescription().getChildWithName ("frames"));
    // Map equality compares keys as well as counts, so the entry has to go; a count of zero would
    // still differ from a missing key.
    expected.erase ("unknownwidget");
    // countElements also descends into the unknown element, so it finds two labels where one is
    // built.
    expected["label"] -= 1;

    std::map<juce::String, int> built;

    for (int i = 0; i < editor.getNumBuiltComponents(); ++i)
        ++built[typeOf (editor.getBuiltComponent (i))];

    EXPECT_EQ (built, expected);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 320, 200));

    editor.refreshAllComponents();
    editor.updateComponents();

    for (float scale : { 1.0f, 2.0f })
    {
        const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
        ASSERT_EQ (picture.getWidth(), (int) (320 * scale));
        ASSERT_EQ (picture.getHeight(), (int) (200 * scale));
        // The group starts at 10, 10, so this pixel shows the bare frame at both scales.
        EXPECT_EQ (picture.getPixelAt (2, 2), juce::Colour (0xff20242a)) << "the frame's background";

        // The caption's text (inside the group at 10, 10) draws light pixels over the dark background.
        int light = 0;

        // The label sits at 20, 30 in the group, hence at 30, 40 in the editor, and is 120 by 20
        // large: x from 30 to 150 and y from 40 to 60, doubled at scale 2. The text colour has a
        // brightness of about 0.9 and the background about 0.16, so 0.6 separates them.
        for (int y = (int) (40 * scale); y < (int) (60 * scale); ++y)
            for (int x = (int) (30 * scale); x < (int) (150 * scale); ++x)
                light += picture.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;

        // The area grows with the square of the scale, so the limit is 20 pixels at scale 1 and 80
        // at scale 2.
        EXPECT_GT (light, (int) (20 * scale * scale)) << "scale " << scale;

        // Left in the build folder to be looked at.
        const auto png = brackvane_utilities::SpecialFolders::moduleFolder().getChildFile ("built-tree-" + juce::String ((int) scale) + "x.png");
        // A FileOutputStream appends to an existing file, so the picture of an earlier run has to
        // be removed first.
        png.deleteFile();
        juce::FileOutputStream out (png);
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }

    editor.clearComponents();
    EXPECT_EQ (editor.getNumChildComponents(), 0);
}
