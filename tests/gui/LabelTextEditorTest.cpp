/*
 * Checks how labels and text editors show a parameter and how an edit goes back to the controller.
 * A value travels from cache->parameterChanged to the bound component, which shows the parameter's
 * raw text if it can be edited and the formatted value text if not. An edit travels the other way
 * as one begin, text, value, end sequence in the fake controller's call log. Entries of earlier
 * steps stay in that log, so it is cleared before an action is measured.
 */
#include "GuiTestKit.h"

#include "gui/builder/EditorCache.h"
#include "gui/builder/LabelTypeHandler.h"
#include "gui/builder/TextEditorTypeHandler.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
struct TextFixture : vantor_test::ElementTest
{
    // Looks the handler up once, after the base class has been constructed, so that tests can call
    // its listener method directly. The pointer is not owned here.
    TextFixture() : editors (&handlerFor<TextEditorTypeHandler> ("texteditor")) {}

    TextEditorTypeHandler* editors;
};
} // namespace

TEST_F (TextFixture, LabelsShowTheirTextOrTheirParameter)
{
    auto* caption = make<juce::Label> ("label", { { "text", "Cutoff" }, { "justification", "center" } });
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->getText(), "Cutoff");
    EXPECT_EQ (caption->getJustificationType(), juce::Justification::centred);
    EXPECT_FLOAT_EQ (caption->getFont().getHeight(), 13.0f);
    // The upper-case name is accepted too, and "right" also centres the text vertically.
    EXPECT_EQ (make<juce::Label> ("label", { { "justification", "RIGHT" } })->getJustificationType(), juce::Justification::centredRight);

    controller.texts[40] = "raw text";
    // Both labels share parameter 40, so one change shows the two kinds of text side by side: the
    // editable label takes the stored "raw text", the other one the value 0.5 formatted as "0.50".
    auto* editable = make<juce::Label> ("label", { { "index", "40" }, { "edit", "Double" } });
    auto* display = make<juce::Label> ("label", { { "index", "40" } });
    EXPECT_TRUE (editable->isEditableOnDoubleClick());
    EXPECT_FALSE (editable->isEditableOnSingleClick());

    cache->parameterChanged (40, 0.5f);
    EXPECT_EQ (editable->getText(), "raw text");
    EXPECT_EQ (display->getText(), "text 40 0.50");
    EXPECT_TRUE (controller.calls.empty()) << "a parameter change never echoes back";
}

TEST_F (TextFixture, AnEditedLabelSendsTextAndNumberInOneGesture)
{
    auto* label = make<juce::Label> ("label", { { "index", "40" }, { "edit", "single" } });

    struct Case { const char* text; const char* value; };
    // The text is sent whole, while the number is what can be read from its start: "12dB" gives
    // 12.000, and "abc", which has no number, gives 0.000.
    for (auto c : { Case { "12dB", "12.000" }, Case { "abc", "0.000" } })
    {
        controller.calls.clear();
        label->setText (c.text, juce::sendNotificationSync);
        EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 40", std::string ("text 40 ") + c.text,
                                                                 std::string ("value 40 ") + c.value, "end 40" }));
    }

    // An editable label bound to nothing sends nothing (no edit may land on parameter 0).
    auto* unbound = make<juce::Label> ("label", { { "edit", "single" } });
    controller.calls.clear();
    unbound->setText ("5", juce::sendNotificationSync);
    EXPECT_TRUE (controller.calls.empty());
}

TEST_F (TextFixture, TextEditorsShowValueTextWhenReadOnlyAndCommitOnFocusLoss)
{
    controller.texts[40] = "raw";
    auto* readOnly = make<juce::TextEditor> ("texteditor", { { "index", "40" }, { "text", "start" } });
    ASSERT_NE (readOnly, nullptr);
    EXPECT_TRUE (readOnly->isReadOnly());
    EXPECT_FALSE (readOnly->getWantsKeyboardFocus());
    // The text attribute stands until the first parameter change replaces it.
    EXPECT_EQ (readOnly->getText(), "start");

    cache->parameterChanged (40, 0.25f);
    EXPECT_EQ (readOnly->getText(), "text 40 0.25");

    auto* editable = make<juce::TextEditor> ("texteditor", { { "index", "40" }, { "editable", "true" }, { "multiLine", "true" } });
    EXPECT_FALSE (editable->isReadOnly());
    EXPECT_TRUE (editable->isMultiLine());
    cache->parameterChanged (40, 0.25f);
    EXPECT_EQ (editable->getText(), "raw");

    editable->setEnabled (false);
    cache->parameterChanged (40, 0.25f);
    EXPECT_EQ (editable->getText(), "text 40 0.25") << "a disabled editor shows the value text";
    editable->setEnabled (true);

    // Typing sends nothing; losing the focus commits.
    controller.calls.clear();
    editable->setText ("7 steps", true);
    EXPECT_TRUE (controller.calls.empty());
    // The handler is called directly in place of a real focus change, which would need a window on
    // the screen. "7 steps" goes out whole and is read as 7.000.
    editors->textEditorFocusLost (*editable);
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 40", "text 40 7 steps", "value 40 7.000", "end 40" }));

    auto* unbound = make<juce::TextEditor> ("texteditor", { { "editable", "true" } });
    controller.calls.clear();
    editors->textEditorFocusLost (*unbound);
    EXPECT_TRUE (controller.calls.empty());
}

TEST_F (TextFixture, ALibraryFolderSettingShowsItsFolderAsAFadedPlaceholder)
{
    const int folderSetting = FakeController::globalId (11);
    auto* editor = make<juce::TextEditor> ("texteditor", { { "index", juce::String (folderSetting) }, { "editable", "true" } });
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getTextToShowWhenEmpty(), "/library/folder");
    // The factor scales an alpha of 255 and the result is rounded: 0.66 gives 168.3, so 168, and
    // 0.5 gives 127.5, so 128.
    EXPECT_EQ (TextEditorTypeHandler::fadeAlpha (juce::Colour (0xff123456), 0.66f).getAlpha(), 168);
    EXPECT_EQ (TextEditorTypeHandler::fadeAlpha (juce::Colour (0xff123456), 0.5f).getAlpha(), 128);
    // Putting the alpha back restores the colour, which shows that fading leaves red, green and
    // blue alone.
    EXPECT_EQ (TextEditorTypeHandler::fadeAlpha (juce::Colour (0xff123456), 0.5f).withAlpha ((juce::uint8) 255), juce::Colour (0xff123456));

    auto* given = make<juce::TextEditor> ("texteditor", { { "index", juce::String (folderSetting) }, { "textToShowWhenEmpty", "Type here" },
                                                                  { "editable", "true" } });
    EXPECT_EQ (given->getTextToShowWhenEmpty(), "Type here");

    // The element's own "Type here" holds until this update, when the empty text brings the folder
    // back as the placeholder.
    cache->parameterChanged (folderSetting, 0.0f);
    EXPECT_EQ (given->getTextToShowWhenEmpty(), "/library/folder") << "an empty value shows the folder again";
}
