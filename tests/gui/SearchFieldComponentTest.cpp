/*
 * Tests the search field and the file selector: colours, layout, icons, notifications and the list
 * of recent terms. Changes to the search field reach its listeners through the message loop, so
 * the tests act, run the loop for a while or until a condition holds, and then compare what a
 * Recorder has collected. The file selector reports its changes at once and needs no loop. Most
 * tests call key, focus and paint methods directly on components without a window; the last one
 * opens a real window because focus and the popup menu need it.
 */
#include "support/Display.h"
#include "support/MessageLoop.h"

#include "gui/components/SearchFieldComponent.h"
#include "gui/components/SelectFileComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using corvant::SearchFieldComponent;
using corvant::SelectFileComponent;

/** Records every notification by name, and may act inside one. */
struct Recorder : SearchFieldComponent::Listener
{
    // The text is read while the notification runs, so the record shows what a listener would see
    // at that moment; an emptied field gives "text " with nothing after the space.
    void searchTextChanged (SearchFieldComponent& f) override { add ("text " + f.getText().toStdString()); }
    void searchReturnKeyPressed (SearchFieldComponent&) override { add ("return"); }
    void searchEscapeKeyPressed (SearchFieldComponent&) override { add ("escape"); }
    void searchFocusLost (SearchFieldComponent&) override { add ("focus"); }

    void add (const std::string& call)
    {
        // The call is recorded before onCall runs, because onCall may delete the field or remove
        // listeners and the entry must be there whatever happens.
        calls.push_back (call);

        if (onCall)
            onCall();
    }

    std::vector<std::string> calls;
    std::function<void()> onCall;
};

juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

TEST (SearchFieldComponent, ColoursDefaultsReachTheEditorAndTheButtons)
{
    SearchFieldComponent field;
    EXPECT_EQ (field.findColour (SearchFieldComponent::backgroundColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (field.findColour (SearchFieldComponent::textColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (field.findColour (SearchFieldComponent::highlightColourId).getARGB(), 0xff808080u);
    EXPECT_EQ (field.findColour (SearchFieldComponent::outlineColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (field.getEditor().getTextToShowWhenEmpty(), "Search");
    EXPECT_EQ (field.getCornerRadius(), 2);

    // Colours are set on the field alone; the editor checks below show that it passes them on to
    // its child.
    field.setColour (SearchFieldComponent::textColourId, juce::Colour (0xff112233));
    field.setColour (SearchFieldComponent::highlightColourId, juce::Colour (0xff445566));

    auto& editor = field.getEditor();
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId).getARGB(), 0xff112233u);
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId).getARGB(), 0xff445566u);

    // The editor's own box, outlines and shadow stay fully transparent, so that the background and
    // outline painted by the field show through.
    for (int id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId,
                    juce::TextEditor::shadowColourId })
        EXPECT_EQ (editor.findColour (id).getAlpha(), 0) << std::hex << id;

    // The clear button's shape is drawn in the text colour.
    field.setBounds (0, 0, 100, 20);
    field.setText ("x");
    juce::Image image (juce::Image::ARGB, 100, 20, true);
    juce::Graphics g (image);
    field.getClearButton().paintEntireComponent (g, true);
    // The button paints from its own origin, not from its place in the field. It is 20 pixels
    // square with an inset of 5, so the disc spans 5 to 15 and x = 6 lies just inside its left
    // edge.
    EXPECT_EQ (pixel (image, 6, 10).getARGB(), 0xff112233u) << "the disc left of the cut-out cross";
}

TEST (SearchFieldComponent, LayoutPutsTheEditorBetweenTwoSquares)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> glass, clear, editor;
        int border;
    };

    // At 200 x 24 each button is a 24-pixel square, leaving the editor 200 - 48 = 152 wide and 24
    // - 2 = 22 high. At 30 x 20 the glass takes its 20 first, the clear button gets the remaining
    // 10 and the editor has no width. At 1 x 1 the editor's height stops at 0 instead of going
    // negative.
    for (const auto& c : { Case { 200, 24, { 0, 0, 24, 24 }, { 176, 0, 24, 24 }, { 24, 0, 152, 22 }, 6 },
                           Case { 100, 10, { 0, 0, 10, 10 }, { 90, 0, 10, 10 }, { 10, 0, 80, 8 }, 2 },
                           Case { 30, 20, { 0, 0, 20, 20 }, { 20, 0, 10, 20 }, { 20, 0, 0, 18 }, 5 },
                           Case { 1, 1, { 0, 0, 1, 1 }, { 1, 0, 0, 1 }, { 1, 0, 0, 0 }, 0 } })
    {
        SearchFieldComponent field;
        field.setBounds (0, 0, c.w, c.h);
        EXPECT_EQ (field.getMagnifyingGlassButton().getBounds(), c.glass) << c.w << "x" << c.h;
        EXPECT_EQ (field.getClearButton().getBounds(), c.clear) << c.w << "x" << c.h;
        EXPECT_EQ (field.getEditor().getBounds(), c.editor) << c.w << "x" << c.h;
        // An editor 22 high gets a font of 15.4. The lower limit of 0.1 keeps the font height
        // positive when the editor has no height, as in the 1 x 1 case.
        EXPECT_FLOAT_EQ (field.getEditor().getFont().getHeight(), std::max (0.1f, (float) c.editor.getHeight() * 0.7f));
    }

    // The icon is inset by a quarter of the height (6 of 24): the disc fills 6..18 left of its cut-out cross.
    SearchFieldComponent field;
    field.setBounds (0, 0, 200, 24);
    juce::Image image (juce::Image::ARGB, 24, 24, true);
    {
        juce::Graphics g (image);
        field.getClearButton().paintEntireComponent (g, true);
    }

    // Columns 0 and 4 lie before the disc's left edge at 6, columns 19 and 23 beyond its right
    // edge at 18.
    for (int x : { 0, 4, 19, 23 })
        EXPECT_EQ (pixel (image, x, 12).getAlpha(), 0) << x;

    // The limit of 200 instead of full opacity leaves room for anti-aliased edges.
    for (int x : { 7, 8, 16 })
        EXPECT_GT (pixel (image, x, 12).getAlpha(), 200) << x;

    EXPECT_EQ (pixel (image, 12, 12).getAlpha(), 0) << "the cross";
}

TEST (SearchFieldComponent, IconsAreADiscWithACrossCutOutAndAMagnifyingGlass)
{
    const auto& clear = SearchFieldComponent::getIcon (0);
    // This icon is drawn in a space one unit wide, so the path test needs a fine tolerance; JUCE's
    // default of 1.0 is as large as the whole shape.
    const auto in = [&clear] (float x, float y) { return clear.contains (x, y, 0.001f); };
    EXPECT_TRUE (in (0.2f, 0.5f));
    EXPECT_FALSE (in (0.5f, 0.5f)) << "the cross's centre is cut out";
    EXPECT_FALSE (in (0.3f, 0.3f)) << "the cross runs along the diagonals";
    // Straight above the centre the point is 0.3 away, inside the disc and between two arms of the
    // cross.
    EXPECT_TRUE (in (0.5f, 0.2f));
    EXPECT_FALSE (in (0.02f, 0.02f)) << "outside the disc";

    const auto& glass = SearchFieldComponent::getIcon (1);
    // The glass uses larger units than the clear icon: the lens is centred on (13.7, 13.9), and
    // going up by 8.5 lands on the ring.
    EXPECT_TRUE (glass.contains (13.7f, 13.9f - 8.5f)) << "the ring";
    EXPECT_FALSE (glass.contains (13.7f, 13.9f)) << "the lens is open";
    EXPECT_TRUE (glass.contains (20.5f, 20.7f)) << "where handle and ring meet";
    EXPECT_TRUE (glass.contains (27.0f, 27.2f)) << "the handle's end";
    // Right of the ring and above the handle, which runs down to the right, so nothing is filled
    // here.
    EXPECT_FALSE (glass.contains (27.0f, 10.0f));

    EXPECT_FALSE (SelectFileComponent::getIcon (1).isEmpty());
    EXPECT_TRUE (SelectFileComponent::getIcon (1).getBounds().getRight() <= 24.0f);
}

TEST (SearchFieldComponent, PaintsItsBoxAndOutline)
{
    SearchFieldComponent field;
    field.setColour (SearchFieldComponent::backgroundColourId, juce::Colour (0xff204060));
    field.setColour (SearchFieldComponent::outlineColourId, juce::Colour (0xffff0000));
    field.setCornerRadius (0);
    field.setBounds (0, 0, 120, 24);

    juce::Image image (juce::Image::ARGB, 120, 24, true);
    juce::Graphics g (image);
    field.paint (g);
    EXPECT_EQ (pixel (image, 60, 12).getARGB(), 0xff204060u);

    // The one-pixel outline on the box's edge covers half of each border pixel.
    const auto edge = pixel (image, 60, 0);
    // Half of the red outline over the box colour gives a red of about (255 + 32) / 2 = 143 and a
    // blue of about 96 / 2 = 48, so both limits hold with room for rounding.
    EXPECT_GT (edge.getRed(), 100);
    EXPECT_LT (edge.getBlue(), 0x60);
}

TEST (SearchFieldComponent, EscapeEmptiesTheFieldAndTellsEscapeThenTheChange)
{
    SearchFieldComponent field;
    Recorder recorder;
    field.addListener (&recorder);
    int escapes = 0, changes = 0;
    field.onEscapeKey = [&] { ++escapes; };
    field.onTextChange = [&] { ++changes; };

    field.setText ("pad");
    // Lets the notification for "pad" arrive now; otherwise it would mix with the calls recorded
    // for the escape key.
    vantor_test::runMessageLoopFor (20);
    EXPECT_TRUE (field.getClearButton().isVisible());
    recorder.calls.clear();
    changes = 0;

    // The key goes straight to the editor, which needs neither a window nor the focus. What
    // follows from it arrives through the message loop, hence the wait.
    field.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    vantor_test::runMessageLoopUntil ([&] { return recorder.calls.size() >= 2; }, 1000);
    EXPECT_EQ (recorder.calls, (std::vector<std::string> { "escape", "text " }));
    EXPECT_EQ (escapes, 1);
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (field.getText().isEmpty());
    EXPECT_FALSE (field.getClearButton().isVisible());

    // The clear button empties the field the same way.
    field.setText ("lead");
    vantor_test::runMessageLoopFor (20);
    // triggerClick() only posts the click, so the field is still full until the loop has run.
    field.getClearButton().triggerClick();
    vantor_test::runMessageLoopFor (40);
    EXPECT_TRUE (field.getText().isEmpty());
    EXPECT_FALSE (field.getClearButton().isVisible());
    // The recorder is declared after the field and so destroyed before it; removing it keeps the
    // field from holding a pointer to a dead listener.
    field.removeListener (&recorder);
}

TEST (SearchFieldComponent, RecentTermsAreNewestFirstOnceEachAndAtMostTen)
{
    SearchFieldComponent field;
    // An empty term is ignored instead of taking one of the ten places.
    field.addRecentSearch ({});
    EXPECT_TRUE (field.getRecentSearches().isEmpty());

    field.addRecentSearch ("pad");
    field.addRecentSearch ("lead");
    field.addRecentSearch ("pad");
    field.addRecentSearch ("pad");
    field.addRecentSearch ("Pad"); // case counts
    // Adding "pad" again moves it ahead of "lead", and repeating it changes nothing. "Pad" is a
    // term of its own and goes in front.
    EXPECT_EQ (field.getRecentSearches(), juce::StringArray ("Pad", "pad", "lead"));

    for (int i = 0; i < 10; ++i)
        field.addRecentSearch ("term " + juce::String (i));

    // Three terms plus ten make thirteen, so "lead", "pad" and "Pad" have dropped off the end and
    // only the new ones remain.
    EXPECT_EQ (field.getRecentSearches().size(), 10);
    EXPECT_EQ (field.getRecentSearches()[0], "term 9");
    EXPECT_EQ (field.getRecentSearches()[9], "term 0") << "the eleventh distinct term drops the oldest";

    // Only losing the focus remembers what is typed.
    field.setText ("bass");
    EXPECT_EQ (field.getRecentSearches()[0], "term 9");
    // Calling focusLost directly stands in for a real loss of focus. The term is remembered only
    // once the message loop has run, so the test waits for it.
    field.getEditor().focusLost (juce::Component::focusChangedDirectly);
    vantor_test::runMessageLoopUntil ([&] { return field.getRecentSearches()[0] == "bass"; }, 1000);
    EXPECT_EQ (field.getRecentSearches()[0], "bass");

    field.setRecentSearches ({ "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l" });
    // The limit holds for a list set as a whole too: twelve terms go in and ten stay.
    EXPECT_EQ (field.getRecentSearches().size(), 10);

    // Without terms the glass offers no menu.
    SearchFieldComponent empty;
    empty.getMagnifyingGlassButton().triggerClick();
    vantor_test::runMessageLoopFor (20);
    // The glass button's toggle state is on while its menu is open, so off means that no menu came
    // up.
    EXPECT_FALSE (empty.getMagnifyingGlassButton().getToggleState());
}

TEST (SearchFieldComponent, ListenersRemovedOrFieldDeletedDuringANotificationAreSafe)
{
    // Held by a unique_ptr so that a listener can delete the field in the middle of a notification
    // further down.
    auto field = std::make_unique<SearchFieldComponent>();
    Recorder first, second;
    field->addListener (&first);
    field->addListener (&second);

    // Whichever is told first removes the other.
    first.onCall = [&] { field->removeListener (&second); };
    second.onCall = [&] { field->removeListener (&first); };
    field->setText ("a");
    vantor_test::runMessageLoopUntil ([&] { return first.calls.size() + second.calls.size() > 0; }, 1000);
    // The loop runs on after the first call so that a second, unwanted one would have time to show
    // up.
    vantor_test::runMessageLoopFor (20);
    EXPECT_EQ (first.calls.size() + second.calls.size(), 1u) << "the removed one is not told";

    // One of the two recorders was removed above, and which one depends on the order of
    // notification, so both are added again.
    field->addListener (&first);
    field->addListener (&second);
    bool callbackRan = false;
    field->onTextChange = [&] { callbackRan = true; };
    // Either recorder deletes the field as soon as it is told. This empties `field`, which the
    // wait below looks for.
    first.onCall = second.onCall = [&] { field.reset(); };
    second.calls.clear();
    first.calls.clear();

    field->setText ("b");
    vantor_test::runMessageLoopUntil ([&] { return field == nullptr; }, 1000);
    vantor_test::runMessageLoopFor (20);
    EXPECT_EQ (field, nullptr);
    EXPECT_EQ (first.calls.size() + second.calls.size(), 1u) << "the walk stops with the field";
    // The field's own callback comes after its listeners, so it must not run once one of them has
    // deleted the field.
    EXPECT_FALSE (callbackRan);
}

TEST (SelectFileComponent, PathShowsWithItsClearButtonAndOnChangeRuns)
{
    SelectFileComponent field;
    EXPECT_EQ (field.chooserFlags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories);
    EXPECT_EQ (field.findColour (SelectFileComponent::backgroundColourId).getARGB(), 0xff262626u);

    int changes = 0;
    field.onChange = [&] { ++changes; };
    field.setPath ("/tmp/x");
    EXPECT_EQ (field.getPath(), "/tmp/x");
    EXPECT_TRUE (field.getClearButton().isVisible());
    // No message loop runs in this test: setPath calls onChange before it returns.
    EXPECT_EQ (changes, 1);

    // onClick is called directly, which clears the path at once, whereas triggerClick() would need
    // the message loop.
    field.getClearButton().onClick();
    EXPECT_TRUE (field.getPath().isEmpty());
    EXPECT_FALSE (field.getClearButton().isVisible());
    EXPECT_EQ (changes, 2);

    field.setBounds (0, 0, 150, 30);
    EXPECT_EQ (field.getBrowseButton().getBounds(), juce::Rectangle<int> (0, 0, 30, 30));
    // The squares at both ends take 30 each, so the label is 150 - 60 = 90 wide, and its height is
    // 2 less than the field's.
    EXPECT_EQ (field.getLabel().getBounds(), juce::Rectangle<int> (30, 0, 90, 28));

    juce::Image image (juce::Image::ARGB, 150, 30, true);
    juce::Graphics g (image);
    field.paint (g);
    EXPECT_EQ (pixel (image, 75, 15).getARGB(), 0xff262626u);

    // The label's in-place editor gets the text colour; the box colours go transparent.
    EXPECT_EQ (field.getLabel().findColour (juce::TextEditor::textColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (field.getLabel().findColour (juce::TextEditor::backgroundColourId).getAlpha(), 0);
}

//==============================================================================
// The recent-term menu is a window of its own.

/** The open popup menu's window: the newest desktop component that is not `except`. */
juce::Component* findMenuWindow (juce::Component* except)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != except && c->isShowing())
            return c;

    // Null means that no menu is showing yet, which lets a caller poll until one opens.
    return nullptr;
}

TEST (SearchFieldComponent, OnDisplayPickingARecentTermPutsItInTheFieldAndFront)
{
    VANTOR_REQUIRE_DISPLAY();

    // The field sits in a window on the desktop because JUCE gives the keyboard focus only to
    // components that are showing.
    juce::Component window;
    window.setBounds (0, 0, 300, 60);
    SearchFieldComponent field;
    field.setBounds (0, 0, 300, 24);
    window.addAndMakeVisible (field);
    window.addToDesktop (0);
    window.setVisible (true);

    Recorder recorder;
    field.addListener (&recorder);

    // Typing and leaving the field remembers the term; escape leaves the field without focus.
    field.getEditor().grabKeyboardFocus();
    // The focus may arrive only after the window system has answered, so the test waits for it
    // before typing.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return field.getEditor().hasKeyboardFocus (false); }));
    field.getEditor().insertTextAtCaret ("pad");
    field.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! field.hasKeyboardFocus (true); }, 1000));
    vantor_test::runMessageLoopFor (20);
    EXPECT_TRUE (field.getRecentSearches().isEmpty()) << "escape empties the field before it loses the focus";

    for (auto* term : { "lead", "bass" })
    {
        field.getEditor().grabKeyboardFocus();
        field.setText (term);
        // Return makes the field give up the focus, and that loss is what stores the term. "lead"
        // goes first, so "bass" ends up in front.
        field.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! field.hasKeyboardFocus (true); }, 1000));
        vantor_test::runMessageLoopFor (20);
    }

    ASSERT_EQ (field.getRecentSearches(), juce::StringArray ("bass", "lead"));
    // Emptied so that the wait for "lead" below can succeed only through the menu.
    field.setText ({});

    field.getMagnifyingGlassButton().triggerClick();
    juce::Component* menu = nullptr;
    // The host window is passed in to be skipped; without that the search would return it instead
    // of the menu.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return (menu = findMenuWindow (&window)) != nullptr; }));
    EXPECT_TRUE (field.getMagnifyingGlassButton().getToggleState());

    // The second item: "lead".
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return field.getText() == "lead"; }));
    EXPECT_FALSE (field.getMagnifyingGlassButton().getToggleState());
    // Picking a term counts as using it, so "lead" moves from second place to the front.
    EXPECT_EQ (field.getRecentSearches(), juce::StringArray ("lead", "bass"));
    field.removeListener (&recorder);
}

} // namespace
