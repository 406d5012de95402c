#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace brackvane::plugins
{

/** The frame editor's button: text, an icon path or a drawable, or text beside an icon, with a
    hover and press overlay and the frame's colours. In the check-box style the icon square is a
    check box of its own: a press that starts there runs onCheckBoxClick instead of clicking. */
class PluginEditorButton : public juce::Button
{
public:
    enum Style { plainStyle = 0, toggleStyle, fixedStyle, iconToggleStyle, checkBoxStyle, filledStyle };

    explicit PluginEditorButton (const juce::String& text = {}, Style style = plainStyle);
    ~PluginEditorButton() override;

    void setStyle (int newStyle) { style = newStyle; repaint(); }
    void setText (const juce::String& newText) { text = newText; repaint(); }
    void setIcon (const juce::Path& newIcon, bool stroke = false) { icon = newIcon; strokeIcon = stroke; repaint(); }
    void setDrawable (std::unique_ptr<juce::Drawable> newDrawable) { drawable = std::move (newDrawable); repaint(); }
    void setMargin (int newMargin) { margin = newMargin; repaint(); }
    void setFontHeight (float height) { fontHeight = height; repaint(); }
    void setIconOnLeft (bool left) { iconOnLeft = left; repaint(); }
    void setCheckBoxTicked (bool ticked) { checkBoxTicked = ticked; repaint(); }
    bool isCheckBoxTicked() const noexcept { return checkBoxTicked; }
    juce::Rectangle<int> getIconArea() const noexcept { return iconArea; }

    /** The content colour of the current style and state. */
    juce::Colour getContentColour() const;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /** Text below the icon (or drawable) instead of beside it. */
    void paintButtonStacked (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown);
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;

    /** Recolours plain fills and strokes of a drawable and its children: the colour's red, green
        and blue, the smaller of the two alphas. Gradients and images stay. */
    static void tintDrawable (juce::Drawable& drawable, juce::Colour colour);

    std::function<void()> onCheckBoxClick;

protected:
    int style = plainStyle;
    std::unique_ptr<juce::Drawable> drawable;
    juce::String text;
    juce::Path icon;
    int margin = 0;
    bool strokeIcon = false;
    bool checkBoxTicked = false;
    bool iconOnLeft = false;
    bool checkBoxPressed = false;
    juce::Rectangle<int> iconArea;
    float fontHeight = 13.0f;

private:
    void drawOverlay (juce::Graphics&, bool highlighted, bool down) const;
    juce::Colour dimmedIfDisabled (juce::Colour) const;
    void drawIcon (juce::Graphics&, const juce::Path&, juce::Rectangle<float> area, juce::RectanglePlacement placement) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditorButton)
};

} // namespace brackvane::plugins
