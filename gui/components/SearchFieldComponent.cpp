/*
 * Joins an editor and two icon buttons into one search box. Typing, clearing and picking a recent
 * term all change the editor's text, and its change notification comes back to
 * textEditorTextChanged, which updates the clear button and tells the outside code. Return and
 * Escape both end by giving the focus away, and the resulting focus loss is where a typed term
 * enters the recent list. Since outside code may delete the field, deletion is watched through
 * bail-out checkers and safe pointers.
 */
#include "SearchFieldComponent.h"

#include "IconField.h"
#include "utilities/FindLookAndFeelMethods.h"

namespace corvant
{

namespace
{
const IconField::Ids searchIds { SearchFieldComponent::backgroundColourId,  SearchFieldComponent::textColourId,
                                 SearchFieldComponent::highlightColourId,   SearchFieldComponent::highlightedTextColourId,
                                 SearchFieldComponent::outlineColourId,     SearchFieldComponent::focusedOutlineColourId };

/** A ring about (13.7, 13.9), radii 10.5 and 6.5, with a handle to the lower right of a 30 x 30
    box (non-zero winding). */
juce::Path makeMagnifyingGlass()
{
    const juce::Point<float> centre (13.7f, 13.9f);
    const float outer = 10.5f, inner = 6.5f;

    juce::Path glass;
    // The last argument is the hole's size as a proportion of the outer circle: 6.5 / 10.5, about
    // 0.62.
    glass.addPieSegment (centre.x - outer, centre.y - outer, 2.0f * outer, 2.0f * outer, 0.0f,
                         juce::MathConstants<float>::twoPi, inner / outer);

    // The handle's end spans (26.2, 30.0) - (29.8, 26.4); it starts inside the ring and turns the
    // ring's way, so the two add up where they overlap.
    juce::Path handle;
    handle.startNewSubPath (18.26f, 22.06f);
    handle.lineTo (21.86f, 18.46f);
    handle.lineTo (29.8f, 26.4f);
    handle.lineTo (26.2f, 30.0f);
    handle.closeSubPath();

    glass.addPath (handle);
    glass.setUsingNonZeroWinding (true);
    return glass;
}
} // namespace

const juce::Path& SearchFieldComponent::getIcon (int index)
{
    // Both paths are built on the first call and then shared, so the returned reference stays
    // valid. An index out of range is clamped: -1 gives the clear icon, 5 the glass.
    static const juce::Path icons[] = { IconField::makeClearIcon(), makeMagnifyingGlass() };
    return icons[juce::jlimit (0, 1, index)];
}

SearchFieldComponent::LookAndFeelMethods& SearchFieldComponent::getDefaultLookAndFeelMethods()
{
    static LookAndFeelMethods methods;
    return methods;
}

void SearchFieldComponent::LookAndFeelMethods::layoutSearchField (SearchFieldComponent& field, juce::TextEditor& editor,
                                                                  juce::ShapeButton& glassButton, juce::ShapeButton& clearButton)
{
    IconField::layout (field, editor, glassButton, getIcon (1), clearButton);

    const int h = field.getHeight();
    // Subtracting at most h keeps the font height from going negative in a tiny field. A height of
    // 30 gives 28 * 0.7 = 19.6.
    const auto font = juce::Font ((float) (h - std::min (2, h)) * 0.7f);
    editor.setFont (font);
    // setFont covers text entered later; the text already in the editor has to be restyled
    // separately.
    editor.applyFontToAllText (font);
}

void SearchFieldComponent::LookAndFeelMethods::drawSearchField (juce::Graphics& g, SearchFieldComponent& field)
{
    IconField::draw (g, field, (float) field.getCornerRadius(), searchIds, true);
}

//==============================================================================
SearchFieldComponent::SearchFieldComponent()
{
    setColour (backgroundColourId, juce::Colour (0x00000000));
    setColour (textColourId, juce::Colours::white);
    setColour (highlightColourId, juce::Colour (0xff808080));
    setColour (highlightedTextColourId, juce::Colours::white);
    setColour (outlineColourId, juce::Colours::black);
    setColour (focusedOutlineColourId, juce::Colours::black);
    setColour (hintColourId, juce::Colours::white.withAlpha ((juce::uint8) 168));

    glassButton.onClick = [this] { magnifyingGlassButtonClicked(); };
    addAndMakeVisible (glassButton);

    clearButton.onClick = [this]
    {
        if (editor.getText().isNotEmpty())
            editor.setText ({}, true);
    };
    // Added without being shown, because the editor starts empty; textEditorTextChanged reveals
    // it.
    addChildComponent (clearButton);

    editor.addListener (this);
    addAndMakeVisible (editor);
    // Selecting everything on focus lets a new term replace the old one by typing.
    editor.setSelectAllWhenFocused (true);
    editor.setHasFocusOutline (false);
    // 255 * 0.66 rounds to 168, the same alpha that hintColourId gets above.
    editor.setTextToShowWhenEmpty ("Search", juce::Colours::white.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (255 * 0.66))));
    setHasFocusOutline (true);
    colourChanged();
}

SearchFieldComponent::~SearchFieldComponent()
{
    // The editor is a member and outlives this body, so it must drop its pointer to the field
    // before the field is taken apart.
    editor.removeListener (this);
}

SearchFieldComponent::LookAndFeelMethods& SearchFieldComponent::getMethods()
{
    // Looked up afresh on each call, so a changed look-and-feel or parent takes effect at the next
    // layout or paint.
    if (auto* methods = brackvane_utilities::findLookAndFeelMethods<LookAndFeelMethods> (this))
        return *methods;

    return getDefaultLookAndFeelMethods();
}

void SearchFieldComponent::setCornerRadius (int radius)
{
    if (radius != cornerRadius)
    {
        cornerRadius = radius;
        repaint();
    }
}

void SearchFieldComponent::addRecentSearch (const juce::String& term)
{
    if (term.isEmpty() || (! recentSearches.isEmpty() && recentSearches[0] == term))
        return;

    // Removing the older copy first keeps each term unique: adding c to a, b, c gives c, a, b.
    recentSearches.removeString (term);
    recentSearches.insert (0, term);

    // One insertion adds one entry, so dropping a single one is enough for a list that was within
    // the limit: with a limit of 10, the eleventh entry at index 10 goes.
    if (recentSearches.size() > maxRecentSearches)
        recentSearches.remove (maxRecentSearches);
}

void SearchFieldComponent::setRecentSearches (const juce::StringArray& terms)
{
    recentSearches = terms;
    // The second argument is a count, not an end index; JUCE clips it to what is left. Twelve
    // terms with a limit of 10 lose the last two, and a negative limit empties the list.
    recentSearches.removeRange (std::max (0, maxRecentSearches), recentSearches.size());
}

void SearchFieldComponent::resized()
{
    getMethods().layoutSearchField (*this, editor, glassButton, clearButton);
}

void SearchFieldComponent::paint (juce::Graphics& g)
{
    getMethods().drawSearchField (g, *this);
}

void SearchFieldComponent::colourChanged()
{
    const auto text = isColourSpecified (textColourId) ? findColour (textColourId) : juce::Colours::white.withAlpha (0.0f);
    IconField::distributeColours (*this, editor, text, searchIds, glassButton, clearButton);
    // The editor's text colour applies to text inserted later, so existing text is recoloured
    // here.
    editor.applyColourToAllText (text);
    repaint();
}

bool SearchFieldComponent::callListeners (void (Listener::*fn) (SearchFieldComponent&))
{
    // The checker holds a weak reference, so the loop stops after a deletion and the result can be
    // computed without touching the field.
    const juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this, fn] (Listener& l) { (l.*fn) (*this); });
    return ! checker.shouldBailOut();
}

void SearchFieldComponent::textEditorTextChanged (juce::TextEditor&)
{
    clearButton.setVisible (editor.getText().isNotEmpty());

    // The order of the test matters: onTextChange is a member and must not be read once
    // callListeners has returned false.
    if (callListeners (&Listener::searchTextChanged) && onTextChange)
        onTextChange();
}

void SearchFieldComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    if (! callListeners (&Listener::searchReturnKeyPressed))
        return;

    const juce::Component::SafePointer<SearchFieldComponent> alive (this);

    if (onReturnKey)
        onReturnKey();

    // Nothing is stored here; the focus loss this causes leads to textEditorFocusLost, which
    // remembers the term.
    if (alive != nullptr)
        editor.giveAwayKeyboardFocus();
}

void SearchFieldComponent::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    if (! callListeners (&Listener::searchEscapeKeyPressed))
        return;

    const juce::Component::SafePointer<SearchFieldComponent> alive (this);

    if (onEscapeKey)
        onEscapeKey();

    if (alive == nullptr)
        return;

    // Clearing before the focus goes away means the focus loss finds empty text, which
    // addRecentSearch ignores, so an abandoned term is not remembered.
    editor.setText ({}, true);

    if (alive != nullptr)
        editor.giveAwayKeyboardFocus();
}

void SearchFieldComponent::textEditorFocusLost (juce::TextEditor&)
{
    if (! callListeners (&Listener::searchFocusLost))
        return;

    const juce::Component::SafePointer<SearchFieldComponent> alive (this);

    if (onFocusLost)
        onFocusLost();

    // The text is read after the callbacks, so a term they rewrote is remembered as rewritten.
    if (alive != nullptr)
        addRecentSearch (editor.getText());

    repaint();
}

void SearchFieldComponent::magnifyingGlassButtonClicked()
{
    if (recentSearches.isEmpty())
        return;

    // Keeps the button toggled on while the menu is open; the menu's callback turns it off again,
    // even when nothing was picked.
    glassButton.setToggleState (true, juce::dontSendNotification);

    juce::PopupMenu menu;

    // Item ids start at 1 because a menu result of 0 means it was dismissed.
    for (int i = 0; i < recentSearches.size(); ++i)
        menu.addItem (i + 1, recentSearches[i], true, false);

    menu.setLookAndFeel (&glassButton.getLookAndFeel());
    // The menu returns at once and reports later, when the field may be gone, so the callback
    // holds a safe pointer instead of this.
    const juce::Component::SafePointer<SearchFieldComponent> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&glassButton),
                        [safe] (int result)
                        {
                            if (safe == nullptr)
                                return;

                            safe->glassButton.setToggleState (false, juce::dontSendNotification);

                            // The list may have shrunk while the menu was open, hence the upper
                            // bound. Result 3 stands for index 2.
                            if (result > 0 && result <= safe->recentSearches.size())
                            {
                                // A copy, since addRecentSearch removes and reinserts entries in
                                // the list the term comes from.
                                const auto term = safe->recentSearches[result - 1];
                                safe->editor.setText (term, true);

                                if (safe != nullptr)
                                    safe->addRecentSearch (term);
                            }
                        });
}

} // namespace corvant
