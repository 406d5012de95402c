/*
 * Checks copy and paste buttons: how their index lists become parameter ids, and how copied values
 * find their targets. A click on a copy button writes the listed parameters as XML to
 * ParameterClipboard; a click on a paste button reads that text back and sends the values to the
 * controller as gestures. Copied entries carry a key built from the prototype index, so a value
 * can move to another parameter with the same key. The clipboard text is the state shared by the
 * two clicks, so copying has to come first.
 */
#include "GuiTestKit.h"

#include "gui/builder/ButtonTypeHandler.h"
#include "gui/builder/EditorCache.h"
#include "gui/builder/ParameterClipboard.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
/** The fake controller with text parameters and catalogue prototypes. */
struct ButtonController : FakeController
{
    // Parameters in this set are pasted as text instead of as a number.
    std::set<int> stringParameters;
    std::map<int, int> prototypes; // id -> prototype index
    // Ends up in the clipboard's "name" attribute; a paste of text that carries another name is
    // ignored.
    juce::String pluginName = "Vantor 2";

    bool isStringParameter (int id) const override { return stringParameters.count (id) != 0; }
    juce::String getPluginName() const override { return pluginName; }

    int getParameterPrototypeIndex (int id) const override
    {
        const auto found = prototypes.find (id);
        return found != prototypes.end() ? found->second : FakeController::getParameterPrototypeIndex (id);
    }
};

struct CopyPasteFixture : ::testing::Test
{
    CopyPasteFixture() : cache (std::make_unique<EditorCache> (controller)) {}

    juce::Button* make (const juce::ValueTree& node)
    {
        auto* component = cache->getBuilder().getHandlerForState (node)->addNewComponentFromState (node, nullptr);
        // Ownership is taken before the cast, so a component that turns out not to be a button is
        // still deleted, although the caller gets null.
        owned.add (component);
        return dynamic_cast<juce::Button*> (component);
    }

    ButtonTypeHandler& handler() { return *dynamic_cast<ButtonTypeHandler*> (cache->getBuilder().getHandlerForState (juce::ValueTree ("textbutton"))); }

    /** A click as the button reports it. */
    void click (juce::Button& button) { handler().buttonClicked (&button); }

    // Declared before the cache that is built on it, so it is destroyed after it; the components
    // in `owned` go first of the three.
    ButtonController controller;
    std::unique_ptr<EditorCache> cache;
    juce::OwnedArray<juce::Component> owned;
};
} // namespace

TEST_F (CopyPasteFixture, IndexListsExpandToIds)
{
    controller.names["Sound Osc 1 Pitch"] = FakeController::soundId (FakeController::soundPrototype, 1);
    controller.names["Sound Osc 1 Fine"] = FakeController::soundId (FakeController::soundPrototype, 3);
    controller.names["Sound Drive-Mix"] = FakeController::soundId (FakeController::soundPrototype, 9);

    const juce::String prototype = juce::String (FakeController::soundId (FakeController::soundPrototype, 1));
    // Ranges include both ends and empty entries are skipped, so "4100 - 4102;;20," gives four
    // ids. A reversed or open-ended range empties the whole list, even the valid 20 before it.
    // Oversized ranges give nothing either, and the two up to 40000 are refused together, being
    // 80002 ids. A registered name with a hyphen gives nothing, while an unknown name stays in the
    // list as 2147483647.
    const std::pair<const char*, juce::String> cases[] = {
        { "4100-4102, 20", "4100;4101;4102;20;" },
        { "4100 - 4102;;20,", "4100;4101;4102;20;" },
        { "20, 4102-4100", "" },
        { "20, 4100-", "" },
        { "Sound Drive-Mix", "" },
        { "0-2147483646", "" },
        { "0-40000, 0-40000", "" },
        { "Unknown", "2147483647;" },
        { "Sound Osc 1 Pitch", prototype + ";" },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (handler().parseIndexList (text, -1), expected) << text;

    // A part moves the ends of a range to that instance, not a single name.
    const auto moved = handler().parseIndexList ("Sound Osc 1 Pitch - Sound Osc 1 Fine, Sound Osc 1 Pitch", 2);
    // The range runs from number 1 to number 3 of sound 2 and fills in number 2, which has no name
    // here; the lone name after it keeps its prototype id.
    EXPECT_EQ (moved, juce::String (FakeController::soundId (2, 1)) + ";" + juce::String (FakeController::soundId (2, 2)) + ";"
                          + juce::String (FakeController::soundId (2, 3)) + ";" + prototype + ";");
}


TEST_F (CopyPasteFixture, PastingMatchesCopiedValuesByPrototype)
{
    // Two effect slots whose three settings share prototypes 100 to 102.
    const int slot1 = FakeController::soundId (FakeController::soundPrototype, 200);
    const int slot2 = FakeController::soundId (FakeController::soundPrototype, 300);

    for (int i = 0; i < 3; ++i)
    {
        controller.prototypes[slot1 + i] = controller.prototypes[slot2 + i] = 100 + i;
        controller.steps[slot1 + i] = controller.steps[slot2 + i] = 10;
        // Gives 0.1, 0.2 and 0.3. The third setting is declared a text parameter below, so its
        // number does not appear among the pasted calls.
        controller.values[slot1 + i] = (float) (i + 1) / 10.0f;
    }

    controller.stringParameters = { slot1 + 2, slot2 + 2 };
    controller.texts[slot1 + 2] = "[public samples]/Piano/C3.wav";

    const auto list = [] (int first) { return juce::String (first) + "-" + juce::String (first + 2); };
    click (*make (vantor_test::element ("textbutton", { { "copy", list (slot1) } })));

    const auto clipboard = juce::parseXML (ParameterClipboard::getText());
    ASSERT_NE (clipboard, nullptr);
    EXPECT_EQ (clipboard->getStringAttribute ("name"), "Vantor 2");
    EXPECT_EQ (clipboard->getNumChildElements(), 3);
    // The key is the prototype index placed in sound 0, so it names no particular slot: the first
    // setting of slot1 and that of slot2 both lead to 100.
    EXPECT_EQ (clipboard->getChildElement (0)->getIntAttribute ("copy"), FakeController::soundId (0, 100));

    // The paste list names the slot's settings in another order: matched by key, not position.
    const juce::String reversed = juce::String (slot2 + 2) + ";" + juce::String (slot2) + "; " + juce::String (slot2 + 1);
    auto* paste = make (vantor_test::element ("textbutton", { { "paste", reversed } }));
    controller.calls.clear();
    click (*paste);

    const auto id = [] (int value) { return std::to_string (value); };
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin " + id (slot2), "value " + id (slot2) + " 0.100", "end " + id (slot2),
                                                             "begin " + id (slot2 + 1), "value " + id (slot2 + 1) + " 0.200", "end " + id (slot2 + 1),
                                                             "begin " + id (slot2 + 2), "text " + id (slot2 + 2) + " [public samples]/Piano/C3.wav",
                                                             "end " + id (slot2 + 2) }));

    // Foreign or damaged clipboards are ignored.
    const auto copied = ParameterClipboard::getText();

    // The last case renames the opening and the closing tag, so the XML still parses and the root
    // tag alone decides.
    for (const juce::String foreign : { copied.replace ("Vantor 2", "Other Synth"), juce::String ("not xml <"), juce::String(),
                                        copied.replace ("<params", "<other").replace ("</params>", "</other>") })
    {
        ParameterClipboard::setText (foreign);
        controller.calls.clear();
        click (*paste);
        EXPECT_TRUE (controller.calls.empty()) << foreign;
    }
}


TEST_F (CopyPasteFixture, TargetsSharingAKeyArePastedByPosition)
{
    const int a = FakeController::soundId (FakeController::soundPrototype, 10);
    const int b = FakeController::soundId (FakeController::soundPrototype, 11);
    const int c = FakeController::soundId (FakeController::soundPrototype, 12);
    controller.prototypes = { { a, 10 }, { b, 10 }, { c, 12 } };
    controller.values[a] = 0.25f;
    controller.values[b] = 0.5f;
    controller.values[c] = 0.75f;

    // The copied order is a, c, b, so the keys run 10, 12, 10 with the values 0.25, 0.75, 0.5.
    click (*make (vantor_test::element ("textbutton", { { "copy", juce::String (a) + "," + juce::String (c) + "," + juce::String (b) } })));
    controller.calls.clear();

    // Targets a, b share one key: pair i goes only where the keys agree (a<-a; b<-c skipped).
    click (*make (vantor_test::element ("textbutton", { { "paste", juce::String (a) + "," + juce::String (b) } })));
    // b gets nothing although its own 0.5 lies third on the clipboard, since the second position
    // holds the key 12 of c.
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin " + std::to_string (a), "value " + std::to_string (a) + " 0.250",
                                                             "end " + std::to_string (a) }));
}
