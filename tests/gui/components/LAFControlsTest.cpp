/*
 * Checks how three JUCE-derived controls react to colour changes, button state and text edits.
 * Text is judged by painting the editor into an image and counting pixels near a colour, icons by
 * reading the fill of a shape among the button's children. The button tests share a fixture that
 * puts a button with a square icon inside a parent, and the label test runs one edit script on two
 * labels and compares what their listeners counted.
 */
#include "gui/components/LAFDrawableButton.h"
#include "gui/components/LAFTextEditor.h"
#include "gui/components/WindowsBugfixLabel.h"

#include <gtest/gtest.h>

namespace
{
/** The number of pixels of the component's painting that are close to the colour. */
int countPixelsNear (juce::Component& component, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    {
        // The inner scope ends the graphics context before the pixels are read, so drawing it may
        // still hold back has reached the image.
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
    }

    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // The comparison and && bind looser than the sums, so each pixel adds 0 or 1. For pure
            // red, an opaque pixel of (230, 20, 10) differs by 25 + 20 + 10 = 55 and counts, while
            // a black one differs by 255 and doesn't.
            count += std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                             + std::abs (p.getBlue() - colour.getBlue()) < 60 && p.getAlpha() > 200;
        }

    return count;
}

// Searches direct children only and returns the first shape's fill. With no shape it records a
// non-fatal failure and returns transparent black, so the calling test carries on.
juce::Colour shapeFill (const juce::DrawableButton& button)
{
    for (auto* child : button.getChildren())
        if (auto* shape = dynamic_cast<juce::DrawableShape*> (child))
            return shape->getFill().colour;

    ADD_FAILURE() << "no icon shape";
    return {};
}

struct LAFButton
{
    LAFButton()
    {
        // The icon may be a local because setImages() makes its own copy of the drawable.
        juce::DrawablePath icon;
        juce::Path square;
        square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
        icon.setPath (square);
        button.setImages (&icon);
        button.setBounds (0, 0, 20, 20);
        parent.addAndMakeVisible (button);
    }

    // Declared before the button so that it is destroyed after it.
    juce::Component parent;
    LAFDrawableButton button;
};
} // namespace

TEST (LAFTextEditor, ALookAndFeelChangeRecoloursTheTextAlreadyThere)
{
    juce::LookAndFeel_V4 red, blue;
    red.setColour (juce::TextEditor::textColourId, juce::Colour (0xffff0000));
    // Both backgrounds are black, so pixels near red or blue can come only from the text.
    red.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    blue.setColour (juce::TextEditor::textColourId, juce::Colour (0xff0000ff));
    blue.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);

    juce::Component parent;
    LAFTextEditor editor;
    parent.setLookAndFeel (&red);
    parent.addAndMakeVisible (editor);
    editor.setBounds (0, 0, 200, 40);
    editor.setFont (juce::Font (30.0f));
    editor.setText ("WWWWWW");
    ASSERT_GT (countPixelsNear (editor, juce::Colour (0xffff0000)), 50);

    parent.setLookAndFeel (&blue);
    // JUCE's text editor stores a colour with each run of text, so text typed under the old look
    // and feel would still paint red if only new text took the new colour.
    EXPECT_EQ (countPixelsNear (editor, juce::Colour (0xffff0000)), 0);
    EXPECT_GT (countPixelsNear (editor, juce::Colour (0xff0000ff)), 50);

    editor.setColour (juce::TextEditor::textColourId, juce::Colour (0xff00ff00));
    editor.sendLookAndFeelChange();
    EXPECT_GT (countPixelsNear (editor, juce::Colour (0xff00ff00)), 50) << "the editor's own colour comes first";

    parent.setLookAndFeel (nullptr);
}

TEST (LAFDrawableButton, HoverAndPressTintTheIconTowardsTheMiddle)
{
    const struct
    {
        // The expected brightness is a factor on the fill's own: 0xff000080 has 128 / 255, about
        // 0.5, which hovering multiplies by 1.1 and pressing by 1.2. White drops to 0.9 and 0.8
        // instead, black stays 0, and a disabled button ignores the press.
        juce::Colour fill;
        juce::Button::ButtonState state;
        bool enabled;
        float brightness;
    } cases[] = {
        { juce::Colours::white, juce::Button::buttonNormal, true, 1.0f },
        { juce::Colours::white, juce::Button::buttonOver, true, 0.9f },
        { juce::Colours::white, juce::Button::buttonDown, true, 0.8f },
        { juce::Colours::white, juce::Button::buttonDown, false, 1.0f },
        { juce::Colours::black, juce::Button::buttonOver, true, 0.0f },
        { juce::Colour (0xff000080), juce::Button::buttonOver, true, 0.5f * 1.1f },
        { juce::Colour (0xff000080), juce::Button::buttonDown, true, 0.5f * 1.2f },
    };

    for (const auto& c : cases)
    {
        LAFButton b;
        b.button.setColour (LAFDrawableButton::fillColourId, c.fill);
        b.button.setEnabled (c.enabled);
        // Forced after setEnabled(), because JUCE works out a button's state afresh when its
        // enablement changes.
        b.button.setState (c.state);
        b.button.updateIconColours();
        EXPECT_NEAR (shapeFill (b.button).getBrightness(), c.brightness, 0.01f) << c.fill.toString() << " state " << (int) c.state;
        EXPECT_NEAR (shapeFill (b.button).getHue(), c.fill.getHue(), 0.01f);
    }
}

TEST (LAFDrawableButton, ToggledOnTheIconTakesTheOnColoursAndUndefinedIdsLeaveItAlone)
{
    LAFButton b;
    b.button.updateIconColours();
    EXPECT_EQ (shapeFill (b.button), juce::Colours::black) << "no colour id defined: the icon keeps its own fill";

    b.button.setColour (LAFDrawableButton::fillColourId, juce::Colour (0xff204060));
    b.button.setColour (LAFDrawableButton::fillColourOnId, juce::Colour (0xff60a020));
    b.button.setColour (LAFDrawableButton::strokeColourOnId, juce::Colour (0xffa0a0a0));
    b.button.sendLookAndFeelChange();
    EXPECT_EQ (shapeFill (b.button), juce::Colour (0xff204060));

    // The toggle sends no notification and no update call follows, so the recolouring must not
    // depend on click listeners.
    b.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (shapeFill (b.button), juce::Colour (0xff60a020));

    for (auto* child : b.button.getChildren())
        if (auto* shape = dynamic_cast<juce::DrawableShape*> (child))
            EXPECT_EQ (shape->getStrokeFill().colour, juce::Colour (0xffa0a0a0));
}

TEST (WindowsBugfixLabel, EditsApplyWithoutEditorShownOrHiddenCalls)
{
    struct Counts : juce::Label::Listener
    {
        void labelTextChanged (juce::Label*) override { ++changed; }
        void editorShown (juce::Label*, juce::TextEditor&) override { ++shown; }
        void editorHidden (juce::Label*, juce::TextEditor&) override { ++hidden; }
        int changed = 0, shown = 0, hidden = 0, callbacks = 0;
    };

    // The same edit for both labels. Listener and callbacks are attached before the editor opens,
    // the text is set silently, and hideEditor (false) keeps the edit instead of discarding it.
    const auto edit = [] (juce::Label& label, Counts& counts)
    {
        label.setBounds (0, 0, 100, 20);
        label.setEditable (true);
        label.addListener (&counts);
        label.onEditorShow = [&counts] { ++counts.callbacks; };
        label.onEditorHide = [&counts] { ++counts.callbacks; };
        label.showEditor();

        if (auto* editor = label.getCurrentTextEditor())
            editor->setText ("0.25", false);

        label.hideEditor (false);
        label.removeListener (&counts);
    };

    Counts fixed, plain;
    WindowsBugfixLabel label ("value", "0.5");
    juce::Label framework ("value", "0.5");
    edit (label, fixed);
    edit (framework, plain);

    EXPECT_EQ (label.getText(), "0.25");
    EXPECT_EQ (fixed.changed, 1);
    EXPECT_EQ (fixed.shown + fixed.hidden + fixed.callbacks, 0);
    // Four is one listener call and one callback for showing, and the same two for hiding.
    EXPECT_EQ (plain.shown + plain.hidden + plain.callbacks, 4) << "the framework's label does tell";
}
