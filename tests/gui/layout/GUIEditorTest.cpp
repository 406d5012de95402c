// The layout editor on a GUI built from a small description: selection, snapping, drags into and
// out of containers, keys, the size limits, description changes reaching the components, and a
// saved description that builds the same editor again. Mouse events are handed to the editor as
// the edited root's nested mouse listener receives them; no display is needed.

#include "../GuiTestKit.h"
#include "../../support/TestFolders.h"

#include "gui/layout/ComponentOverlayComponent.h"
#include "gui/layout/DragContainerComponent.h"
#include "gui/layout/GUIEditor.h"
#include "gui/layout/GUIOverlayComponent.h"
#include "gui/layout/LayoutDescription.h"

#include <gtest/gtest.h>

#include <map>

using namespace vantor_test;
using corvant::GUIEditor;
using corvant::LayoutDescription;

namespace
{
const char* const description = R"(<?xml version="1.0" encoding="UTF-8"?>
<juce-ui>
  <colours>
    <colour name="ink" argb="ff102030"/>
    <colour name="paper" argb="ffffffff"/>
  </colours>
  <editor><grid active="true" origin="0, 0" size="5, 5"/></editor>
  <frames>
    <frame name="main" bounds="0, 0, 600, 400">
      <group name="box" bounds="300, 100, 200, 200">
        <label name="inner" bounds="10, 20, 40, 20"/>
        <group name="nest" bounds="100, 100, 80, 80"/>
      </group>
      <label name="a" bounds="20, 20, 50, 20"/>
      <label name="b" bounds="20, 60, 50, 20"/>
      <probe name="inkProbe" bounds="20, 100, 20, 20" fill="ink"/>
      <probe name="paperProbe" bounds="20, 130, 20, 20" fill="paper"/>
      <probe name="twice" bounds="20, 160, 20, 20" fill="ink" edge="ink"/>
    </frame>
    <frame name="other" bounds="0, 0, 100, 100" visible="false">
      <probe name="outside" bounds="0, 0, 20, 20" fill="ink"/>
    </frame>
  </frames>
</juce-ui>
)";

/** Plain components that count how often the description is applied to each. */
struct ProbeHandler : corvant::ComponentTypeHandler
{
    ProbeHandler() : corvant::ComponentTypeHandler ("probe") {}

    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override
    {
        corvant::ComponentTypeHandler::updateComponentFromState (component, node);
        updates[component->getName()]++;
    }

    std::map<juce::String, int> updates;
};

juce::String boundsText (juce::Rectangle<int> r)
{
    return juce::String (r.getX()) + ", " + juce::String (r.getY()) + ", " + juce::String (r.getWidth()) + ", " + juce::String (r.getHeight());
}

/** The GUI built from a description, with a layout editor in edit mode on it. */
struct LayoutFixture : ::testing::Test
{
    LayoutFixture() { load (description); }

    ~LayoutFixture() override
    {
        editor.reset();
        cache.reset();
        juce::ModifierKeys::currentModifiers = {};
    }

    void load (const juce::String& text)
    {
        editor.reset();
        cache.reset();
        file.file.replaceWithText (text);
        controller.descriptionName = file.getFileName();
        controller.registerHandlers = [this] (corvant::GUIComponentBuilder& b)
        {
            probes = new ProbeHandler();
            b.registerTypeHandler (probes);
        };
        cache = std::make_unique<EditorCache> (controller);
        LayoutDescription::assignInternalIds (cache->getBuilder().getDescription());
        cache->buildFrames();
        cache->setSize (600, 400);
        editor = std::make_unique<GUIEditor> (cache->getBuilder());
        editor->setEditing (true);
    }

    juce::Component& find (const juce::String& name) const
    {
        std::function<juce::Component* (juce::Component&)> search = [&] (juce::Component& c) -> juce::Component*
        {
            if (c.getName() == name)
                return &c;

            for (auto* child : c.getChildren())
                if (auto* found = search (*child))
                    return found;

            return nullptr;
        };

        auto* found = search (*cache);
        jassert (found != nullptr);
        return *found;
    }

    juce::ValueTree node (const juce::String& name) const
    {
        std::function<juce::ValueTree (const juce::ValueTree&)> search = [&] (const juce::ValueTree& n) -> juce::ValueTree
        {
            if (n.getProperty ("name").toString() == name && n.getType().toString() != "colour")
                return n;

            for (const auto& child : n)
                if (auto found = search (child); found.isValid())
                    return found;

            return {};
        };

        return search (cache->getBuilder().getDescription());
    }

    juce::String storedBounds (const juce::String& name) const { return node (name).getProperty ("bounds").toString(); }

    /** A mouse event on the component at a point of the edited root. */
    juce::MouseEvent event (juce::Component& c, juce::Point<int> inRoot, juce::ModifierKeys mods = {}, bool dragged = false) const
    {
        const auto local = c.getLocalPoint (cache.get(), inRoot).toFloat();
        return { juce::Desktop::getInstance().getMainMouseSource(), local, mods, juce::MouseInputSource::defaultPressure,
                 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), pressedAt, juce::Time::getCurrentTime(), 1, dragged };
    }

    void click (juce::Component& c, juce::Point<int> inRoot, juce::ModifierKeys mods = {})
    {
        pressedAt = c.getLocalPoint (cache.get(), inRoot).toFloat();
        editor->mouseDown (event (c, inRoot, mods));
        editor->mouseUp (event (c, inRoot, mods));
    }

    /** Presses on the component, drags through the points and lets go at the last. */
    void drag (juce::Component& c, juce::Point<int> from, std::initializer_list<juce::Point<int>> path, juce::ModifierKeys mods = {})
    {
        pressedAt = c.getLocalPoint (cache.get(), from).toFloat();
        editor->mouseDown (event (c, from, mods));

        for (auto p : path)
            editor->mouseDrag (event (c, p, mods, true));

        editor->mouseUp (event (c, *(path.end() - 1), mods, true));
    }

    std::vector<juce::String> selectedNames() const
    {
        std::vector<juce::String> names;

        for (auto* c : editor->getSelection())
            names.push_back (c->getName());

        return names;
    }

    /** Every node number of the description. */
    juce::Array<int> allIds() const
    {
        juce::Array<int> ids;
        std::function<void (const juce::ValueTree&)> collect = [&] (const juce::ValueTree& n)
        {
            ids.add (LayoutDescription::getInternalId (n));

            for (const auto& child : n)
                collect (child);
        };

        collect (cache->getBuilder().getDescription());
        ids.sort();
        return ids;
    }

    FileBesideModule file { "layout" };
    FakeController controller;
    ProbeHandler* probes = nullptr;
    std::unique_ptr<EditorCache> cache;
    std::unique_ptr<GUIEditor> editor;
    juce::Point<float> pressedAt;
    const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier }, ctrl { juce::ModifierKeys::ctrlModifier };
};
} // namespace

TEST (GUIEditorSnap, GoesToTheNearestGridLineAndLeavesSmallGridsAlone)
{
    struct Case { int value, origin, size, expected; };

    for (const auto& c : { Case { 12, 0, 5, 10 }, Case { 13, 0, 5, 15 }, Case { 10, 0, 5, 10 }, Case { 12, 2, 5, 12 },
                           Case { 15, 2, 5, 17 }, Case { 13, 0, 1, 13 }, Case { 13, 0, 0, 13 }, Case { 13, 0, -4, 13 } })
        EXPECT_EQ (GUIEditor::snap (c.value, c.origin, c.size), c.expected) << c.value << " " << c.origin << " " << c.size;
}

TEST_F (LayoutFixture, ReadsTheGridAndFollowsItsChanges)
{
    EXPECT_TRUE (editor->getGrid().active);
    EXPECT_EQ (editor->getGrid().size, juce::Point<int> (5, 5));

    auto grid = cache->getBuilder().getDescription().getChildWithName ("editor").getChildWithName ("grid");
    grid.setProperty ("size", "0, 8", nullptr);
    EXPECT_EQ (editor->getGrid().size, juce::Point<int> (0, 8));
    EXPECT_EQ (editor->snapToGrid ({ 13, 13 }), juce::Point<int> (13, 16));
}

TEST_F (LayoutFixture, ClicksSelectByModifiersAndClimbToTheEditableAncestor)
{
    auto& a = find ("a");
    auto& b = find ("b");

    click (a, { 30, 30 });
    EXPECT_EQ (selectedNames(), std::vector<juce::String> { "a" });

    click (b, { 30, 70 }, shift);
    EXPECT_EQ (selectedNames(), (std::vector<juce::String> { "a", "b" }));

    click (a, { 30, 30 }, ctrl);
    EXPECT_EQ (selectedNames(), std::vector<juce::String> { "b" });

    // A plain click on one of several selected components selects only it on release.
    click (a, { 30, 30 }, shift);
    click (b, { 30, 70 });
    EXPECT_EQ (selectedNames(), std::vector<juce::String> { "b" });

    // A component the description can't name stands for its nearest editable ancestor.
    juce::Component unnamed;
    unnamed.setBounds (0, 0, 10, 10);
    a.addAndMakeVisible (unnamed);
    click (unnamed, { 22, 22 });
    EXPECT_EQ (selectedNames(), std::vector<juce::String> { "a" });

    // The root stands for the frames and is never selected; Shift+Alt leaves everything alone.
    click (*cache, { 590, 390 }, shift);
    click (b, { 30, 70 }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier));
    EXPECT_EQ (selectedNames(), std::vector<juce::String> { "a" });
    a.removeChildComponent (&unnamed);
}

TEST_F (LayoutFixture, TheTreeWindowFollowsAndDrivesTheSelection)
{
    click (find ("a"), { 30, 30 });

    auto& view = editor->getTreeWindow().getTreeView();
    ASSERT_EQ (view.getNumSelectedItems(), 1);
    auto* item = dynamic_cast<corvant::ValueTreeEditor::Item*> (view.getSelectedItem (0));
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->getNode(), node ("a"));

    // Picking a second node in the tree adds its component.
    ASSERT_TRUE (editor->selectTreeItem (LayoutDescription::getInternalId (node ("b")), cache->getBuilder().getDescription(), true, false));
    auto* bItem = dynamic_cast<corvant::ValueTreeEditor::Item*> (view.getSelectedItem (1));
    ASSERT_NE (bItem, nullptr);
    bItem->setSelected (false, false);
    bItem->setSelected (true, false);
    EXPECT_EQ (selectedNames(), (std::vector<juce::String> { "a", "b" }));
    EXPECT_EQ (editor->getOverlay().getNumOverlays(), 2);
}

TEST_F (LayoutFixture, DragsSnapToTheGridAndWriteBoundsBack)
{
    auto& a = find ("a");
    click (a, { 30, 30 });

    // The press snaps to 30, 30; 31 and 32 stay on that line: nothing moves, nothing is written.
    drag (a, { 30, 30 }, { { 31, 31 }, { 32, 32 } });
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (20, 20, 50, 20));
    EXPECT_EQ (storedBounds ("a"), "20, 20, 50, 20");

    drag (a, { 30, 30 }, { { 33, 31 }, { 42, 48 } });
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (30, 40, 50, 20));
    EXPECT_EQ (storedBounds ("a"), "30, 40, 50, 20");
    EXPECT_EQ (editor->getOverlay().getDragContainer(), nullptr);
}

TEST_F (LayoutFixture, AGroupDraggedWithItsChildMovesAloneAndTheChildFollows)
{
    auto& box = find ("box");
    auto& inner = find ("inner");
    click (box, { 400, 250 });
    click (inner, { 320, 130 }, shift);

    drag (box, { 400, 250 }, { { 410, 250 }, { 420, 260 } });
    EXPECT_EQ (storedBounds ("box"), "320, 110, 200, 200");
    EXPECT_EQ (storedBounds ("inner"), "10, 20, 40, 20");
    EXPECT_EQ (inner.getParentComponent(), &box);
}

TEST_F (LayoutFixture, DropsMoveComponentsBetweenContainersInTheTree)
{
    auto& a = find ("a");
    auto& box = find ("box");
    click (a, { 30, 30 });

    // Into the group: it keeps its place on screen, in the group's coordinates.
    drag (a, { 30, 30 }, { { 35, 30 }, { 330, 160 } });
    EXPECT_EQ (a.getParentComponent(), &box);
    EXPECT_EQ (node ("a").getParent(), node ("box"));
    EXPECT_EQ (storedBounds ("a"), "20, 50, 50, 20");

    // Within the group: the tree position stays, only the bounds change.
    const auto index = node ("box").indexOf (node ("a"));
    drag (a, { 330, 160 }, { { 340, 170 } });
    EXPECT_EQ (node ("box").indexOf (node ("a")), index);
    EXPECT_EQ (storedBounds ("a"), "30, 60, 50, 20");

    // And out again, onto the frame.
    drag (a, { 340, 170 }, { { 100, 300 } });
    EXPECT_EQ (a.getParentComponent(), &find ("main"));
    EXPECT_EQ (node ("a").getParent(), node ("main"));
    EXPECT_EQ (storedBounds ("a"), "90, 290, 50, 20");
}

TEST_F (LayoutFixture, ReparentingNeverLosesAComponent)
{
    const auto idsBefore = allIds();
    auto& box = find ("box");
    auto& nest = find ("nest");

    // The group dragged over its own nested group: it can't go into itself, so it stays where it is.
    click (box, { 310, 110 });
    drag (box, { 310, 110 }, { { 320, 110 }, { 450, 250 } });
    EXPECT_EQ (box.getParentComponent(), &find ("main"));
    EXPECT_EQ (node ("box").getParent(), node ("main"));
    EXPECT_EQ (nest.getParentComponent(), &box);
    EXPECT_EQ (allIds(), idsBefore);

    // A new parent that is the node's own child is refused, and the bounds are still written.
    box.getProperties().set (GUIEditor::newParentProperty, LayoutDescription::getInternalId (node ("nest")));
    box.setTopLeftPosition (200, 50);
    editor->storeComponentInTree (&box);
    EXPECT_EQ (node ("box").getParent(), node ("main"));
    EXPECT_EQ (storedBounds ("box"), "200, 50, 200, 200");
    EXPECT_EQ (allIds(), idsBefore);

    // A number that names no node leaves the node in place too.
    box.getProperties().set (GUIEditor::newParentProperty, 99999);
    editor->storeComponentInTree (&box);
    EXPECT_EQ (node ("box").getParent(), node ("main"));
}

TEST_F (LayoutFixture, ArrowKeysNudgeAndResizeTheSelection)
{
    auto& a = find ("a");
    click (a, { 30, 30 });

    struct Case { int key; juce::ModifierKeys mods; const char* expected; };
    const juce::ModifierKeys ctrlShift (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);

    for (const auto& c : { Case { juce::KeyPress::rightKey, {}, "21, 20, 50, 20" }, Case { juce::KeyPress::downKey, shift, "21, 25, 50, 20" },
                           Case { juce::KeyPress::leftKey, shift, "16, 25, 50, 20" }, Case { juce::KeyPress::rightKey, ctrlShift, "16, 25, 55, 20" },
                           Case { juce::KeyPress::upKey, ctrl, "16, 25, 55, 19" } })
    {
        EXPECT_TRUE (editor->keyPressed (juce::KeyPress (c.key, c.mods, 0), cache.get()));
        EXPECT_EQ (storedBounds ("a"), c.expected);
        EXPECT_EQ (boundsText (a.getBounds()), c.expected);
    }

    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('x'), cache.get()));

    // Without a usable grid size Shift steps by 10.
    cache->getBuilder().getDescription().getChildWithName ("editor").getChildWithName ("grid").setProperty ("size", "1, 0", nullptr);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::rightKey, shift, 0), cache.get());
    editor->keyPressed (juce::KeyPress (juce::KeyPress::downKey, shift, 0), cache.get());
    EXPECT_EQ (storedBounds ("a"), "26, 35, 55, 19");
}

TEST_F (LayoutFixture, ResizesStayWithinTheSizeLimits)
{
    struct Case { int width, dw, expected; };

    // Shrinking stops at 10, growing at 8192 (the largest size a description may give); a
    // component already smaller is never pushed further down.
    for (const auto& c : { Case { 50, -100, 10 }, Case { 50, 8200, 8192 }, Case { 8192, 1, 8192 }, Case { 5, -3, 5 }, Case { 5, 3, 8 },
                           Case { 50, -40, 10 } })
    {
        auto& b = find ("b");
        b.setSize (c.width, 20);
        editor->getSelection().selectOnly (&b);
        editor->resizeSelection (c.dw, 0);
        EXPECT_EQ (b.getWidth(), c.expected) << c.width << " " << c.dw;
        EXPECT_EQ (storedBounds ("b"), boundsText (b.getBounds()));
    }
}

TEST_F (LayoutFixture, OverlaysResizeEverySelectedComponentWithGridAndLimits)
{
    auto& a = find ("a");
    auto& b = find ("b");
    click (a, { 30, 30 });
    click (b, { 30, 70 }, shift);
    ASSERT_EQ (editor->getOverlay().getNumOverlays(), 2);
    auto& overlay = *editor->getOverlay().getOverlay (0);
    EXPECT_EQ (overlay.getBounds(), a.getBounds());

    // Only the 4-pixel band takes the mouse.
    EXPECT_TRUE (overlay.hitTest (1, 10));
    EXPECT_TRUE (overlay.hitTest (48, 10));
    EXPECT_FALSE (overlay.hitTest (25, 10));

    // The right edge snaps to the grid, the left edge doesn't.
    auto check = [&] (juce::Rectangle<int> r, bool left, bool right)
    {
        overlay.checkBounds (r, overlay.getBounds(), { 600, 400 }, false, left, false, right);
        return r;
    };

    EXPECT_EQ (check ({ 20, 20, 52, 20 }, false, true).getWidth(), 50);
    EXPECT_EQ (check ({ 20, 20, 53, 20 }, false, true).getWidth(), 55);
    EXPECT_EQ (check ({ 17, 20, 53, 20 }, true, false), juce::Rectangle<int> (17, 20, 53, 20));

    // Shift keeps the ratio of the start.
    overlay.resizeStart();
    EXPECT_TRUE (editor->isResizing());
    juce::ModifierKeys::currentModifiers = shift;
    EXPECT_EQ (check ({ 20, 20, 100, 20 }, false, true).getHeight(), 40);
    juce::ModifierKeys::currentModifiers = {};

    // Resizing one overlay by 20 widens both components by 20.
    overlay.applyBoundsToComponent (overlay, overlay.getBounds().withWidth (70));
    overlay.resizeEnd();
    EXPECT_FALSE (editor->isResizing());
    EXPECT_EQ (storedBounds ("a"), "20, 20, 70, 20");
    EXPECT_EQ (storedBounds ("b"), "20, 60, 70, 20");
    EXPECT_EQ (editor->getOverlay().getOverlay (1)->getWidth(), 70);

    // A resize that ends where it began stores nothing.
    node ("a").setProperty ("bounds", "20, 20, 70, 20 ", nullptr);
    overlay.applyBoundsToComponent (overlay, overlay.getBounds());
    EXPECT_EQ (storedBounds ("a"), "20, 20, 70, 20 ");

    // Without a grid the limits hold: below 10 or above 8192 is not taken.
    cache->getBuilder().getDescription().getChildWithName ("editor").getChildWithName ("grid").setProperty ("active", false, nullptr);
    EXPECT_EQ (check ({ 20, 20, 4, 3 }, false, true).getWidth(), 10);
    EXPECT_EQ (check ({ 20, 20, 9000, 3 }, false, true).getWidth(), 8192);
    EXPECT_EQ (check ({ 20, 20, 9000, 3 }, false, true).getHeight(), 10);
}

TEST_F (LayoutFixture, DescriptionChangesReachTheBuiltComponents)
{
    node ("a").setProperty ("bounds", "40, 45, 60, 25", nullptr);
    EXPECT_EQ (find ("a").getBounds(), juce::Rectangle<int> (40, 45, 60, 25));

    // A colour change reapplies the description to every component under the main frame that
    // names it, once per naming property, and to nothing else.
    probes->updates.clear();
    cache->getBuilder().getDescription().getChildWithName ("colours").getChild (0).setProperty ("argb", "ff405060", nullptr);
    EXPECT_EQ (probes->updates, (std::map<juce::String, int> { { "inkProbe", 1 }, { "twice", 2 } }));

    // An added node is built, can be edited, and the editor still lies on top.
    auto box = node ("box");
    box.appendChild (element ("label", { { "name", "added" }, { "bounds", "5, 150, 40, 20" } }), nullptr);
    auto& added = find ("added");
    EXPECT_EQ (added.getParentComponent(), &find ("box"));
    EXPECT_NE (GUIEditor::getInternalId (&added), -1);

    // Rebuilding the frames keeps the overlay layer on top, and what was selected is gone from it.
    click (find ("a"), { 50, 50 });
    node ("other").getParent().removeChild (node ("other"), nullptr);
    EXPECT_EQ (cache->getChildComponent (cache->getNumChildComponents() - 1), &editor->getOverlay());
    EXPECT_EQ (editor->getSelection().getNumSelected(), 0);
    EXPECT_EQ (editor->getOverlay().getNumOverlays(), 0);
    click (find ("added"), { 310, 255 });
    EXPECT_EQ (selectedNames(), std::vector<juce::String> { "added" });
}

TEST_F (LayoutFixture, TheSavedDescriptionBuildsTheSameEditor)
{
    auto& a = find ("a");
    click (a, { 30, 30 });
    drag (a, { 30, 30 }, { { 35, 30 }, { 330, 160 } });
    click (find ("b"), { 30, 70 });
    editor->keyPressed (juce::KeyPress (juce::KeyPress::rightKey, ctrl, 0), cache.get());

    std::map<juce::String, std::pair<juce::String, juce::Rectangle<int>>> before;

    for (int i = 0; i < cache->getNumBuiltComponents(); ++i)
        if (auto* c = cache->getBuiltComponent (i); c->getName().isNotEmpty())
            before[c->getName()] = { c->getParentComponent()->getName(), c->getBounds() };

    const auto folder = makeTempFolder();
    const auto saved = folder.getChildFile ("Edited.xml");
    saved.replaceWithText (juce::String::repeatedString ("old ", 100000));
    ASSERT_TRUE (LayoutDescription::save (cache->getBuilder().getDescription(), saved).wasOk());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    EXPECT_FALSE (saved.loadFileAsString().contains ("internalID"));

    load (saved.loadFileAsString());

    std::map<juce::String, std::pair<juce::String, juce::Rectangle<int>>> after;

    for (int i = 0; i < cache->getNumBuiltComponents(); ++i)
        if (auto* c = cache->getBuiltComponent (i); c->getName().isNotEmpty())
            after[c->getName()] = { c->getParentComponent()->getName(), c->getBounds() };

    EXPECT_EQ (after, before);
    EXPECT_EQ (after["a"].first, "box");
    EXPECT_EQ (after["b"].second.getWidth(), 51);

    // A target that can't be replaced is left alone and the failure is reported.
    EXPECT_FALSE (LayoutDescription::save (cache->getBuilder().getDescription(), folder).wasOk());
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (LayoutFixture, OverlaysPaintTheSelectionTheDropTargetAndOnRequestTheBounds)
{
    click (find ("box"), { 400, 250 });
    auto& overlay = *editor->getOverlay().getOverlay (0);
    // Colours read back from a premultiplied image, so a few steps off.
    const auto near = [] (juce::Colour p, juce::Colour c)
    {
        return p.getAlpha() > 0 && std::abs (p.getRed() - c.getRed()) < 8 && std::abs (p.getGreen() - c.getGreen()) < 8
               && std::abs (p.getBlue() - c.getBlue()) < 8 && std::abs (p.getAlpha() - c.getAlpha()) < 8;
    };
    const auto countOf = [&] (const juce::Image& image, juce::Colour colour)
    {
        int n = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += near (image.getPixelAt (x, y).withAlpha ((juce::uint8) 0xff), colour) ? 1 : 0;

        return n;
    };

    // An orange outline with solid corner handles, nothing inside.
    const juce::Colour orange = juce::Colour (0xffffa500).withAlpha (0.7f);
    auto image = overlay.createComponentSnapshot (overlay.getLocalBounds());
    EXPECT_TRUE (near (image.getPixelAt (2, 2), orange)) << image.getPixelAt (2, 2).toString();
    EXPECT_TRUE (near (image.getPixelAt (197, 197), orange)) << image.getPixelAt (197, 197).toString();
    EXPECT_GT (image.getPixelAt (100, 0).getAlpha(), 0x80);
    EXPECT_EQ (image.getPixelAt (100, 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 100).getAlpha(), 0);

    // The bounds are written only inside a document window.
    const juce::Colour cyan (0xff00ffff);
    editor->setShowingBounds (true);
    EXPECT_EQ (countOf (overlay.createComponentSnapshot (overlay.getLocalBounds()), cyan), 0);

    juce::DocumentWindow window ("layout", juce::Colours::black, 0, false);
    window.setContentNonOwned (cache.get(), true);
    EXPECT_GT (countOf (overlay.createComponentSnapshot (overlay.getLocalBounds()), cyan), 10);
    window.clearContentComponent();

    // The drop target's outline: green at half opacity, behind the selection.
    editor->getOverlay().showDragContainer (&find ("nest"));
    auto* outline = editor->getOverlay().getDragContainer();
    ASSERT_NE (outline, nullptr);
    EXPECT_EQ (outline->getBounds(), juce::Rectangle<int> (400, 200, 80, 80));
    EXPECT_EQ (editor->getOverlay().getIndexOfChildComponent (outline), 0);
    const auto green = outline->createComponentSnapshot (outline->getLocalBounds()).getPixelAt (0, 40);
    EXPECT_TRUE (near (green, juce::Colour (0x80008000))) << green.toString();
    editor->getOverlay().hideDragContainer();
    EXPECT_EQ (editor->getOverlay().getDragContainer(), nullptr);
}
