#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvant
{

/** A one-line search field: a text editor between a magnifying-glass button, which offers the
    recent search terms in a menu, and a clear button shown only while there is text.

    Edits reach the listeners first and then the matching callback; a callback or a listener
    may delete the field. A term is remembered when the editor loses the focus or when it is
    picked from the menu (newest first, at most maxRecentSearches). Layout and drawing go
    through LookAndFeelMethods, looked up in the field's look-and-feel and its parents', else a
    default instance. Message thread only.
*/
class SearchFieldComponent : public juce::Component,
                             private juce::TextEditor::Listener
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x7654200,
        textColourId = 0x7654201,
        highlightColourId = 0x7654202,
        highlightedTextColourId = 0x7654203,
        outlineColourId = 0x7654204,
        focusedOutlineColourId = 0x7654205,
        hintColourId = 0x7654207 // passed down by the filtered file tree; the field itself does not read it
    };

    struct Listener
    {
        virtual ~Listener() = default;

        virtual void searchTextChanged (SearchFieldComponent&) {}
        virtual void searchReturnKeyPressed (SearchFieldComponent&) {}
        virtual void searchEscapeKeyPressed (SearchFieldComponent&) {}
        virtual void searchFocusLost (SearchFieldComponent&) {}
    };

    /** The bodies are the defaults used when no look-and-feel implements the interface. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        /** Glass square on the left, clear square on the right, the editor between them two
            pixels short of the bottom; icons inset by a quarter of the height. */
        virtual void layoutSearchField (SearchFieldComponent& field, juce::TextEditor& editor, juce::ShapeButton& glassButton,
                                        juce::ShapeButton& clearButton);

        /** Rounded box in the background colour, outlined; the outline again in the focused
            colour while the focus is in the field. */
        virtual void drawSearchField (juce::Graphics& g, SearchFieldComponent& field);
    };

    SearchFieldComponent();
    ~SearchFieldComponent() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::String getText() const { return editor.getText(); }

    /** Sets the editor's text with notification, as typing does. */
    void setText (const juce::String& text) { editor.setText (text, true); }

    /** Puts the term at the front of the recent terms (once); an empty term is ignored. */
    void addRecentSearch (const juce::String& term);
    const juce::StringArray& getRecentSearches() const noexcept { return recentSearches; }

    /** Replaces the recent terms, newest first; at most maxRecentSearches are kept. */
    void setRecentSearches (const juce::StringArray& terms);

    juce::ShapeButton& getMagnifyingGlassButton() noexcept { return glassButton; }
    juce::ShapeButton& getClearButton() noexcept { return clearButton; }

    /** Corner size of the drawn box; a change repaints. */
    void setCornerRadius (int radius);
    int getCornerRadius() const noexcept { return cornerRadius; }

    /** Icon 0 (clear: a disc with a diagonal cross cut out) and icon 1 (magnifying glass). */
    static const juce::Path& getIcon (int index);

    /** The default drawing, used when no look-and-feel implements LookAndFeelMethods. */
    static LookAndFeelMethods& getDefaultLookAndFeelMethods();

    std::function<void()> onTextChange, onReturnKey, onEscapeKey, onFocusLost;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;

    int maxRecentSearches = 10;

private:
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void focusOfChildComponentChanged (FocusChangeType) override { repaint(); }

    void magnifyingGlassButtonClicked();
    LookAndFeelMethods& getMethods();

    /** Calls fn on every listener; false when the field was deleted meanwhile. */
    bool callListeners (void (Listener::*fn) (SearchFieldComponent&));

    juce::ListenerList<Listener> listeners;
    juce::TextEditor editor;
    juce::ShapeButton glassButton { {}, juce::Colours::black, juce::Colours::black, juce::Colours::black };
    juce::ShapeButton clearButton { {}, juce::Colours::black, juce::Colours::black, juce::Colours::black };
    juce::StringArray recentSearches;
    int cornerRadius = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchFieldComponent)
};

} // namespace corvant
