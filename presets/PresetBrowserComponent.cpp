/*
 * Builds the preset browser by handing the generic browser its columns, list predicate, name
 * comparator, row stars and slot components, then supplies the default drawing and layout. Presets
 * pass through the columns from left to right; those left then meet the search text and the
 * favourites switch in the predicate before the list shows them. Columns and search work through
 * helper objects that the browser's callbacks point at, so the helpers must exist before the
 * callbacks are installed. A change of the favourites refreshes the whole browser, while the
 * drawing methods keep no state and read colours and properties on each call.
 */
#include "PresetBrowserComponent.h"

#include "FavRowComp.h"
#include "PresetBrowserSearchComponent.h"
#include "PresetHeader.h"
#include "PresetIds.h"
#include "PresetPreview.h"
#include "utilities/FindLookAndFeelMethods.h"
#include "utilities/PlaceholderPaths.h"

#include <cmath>
#include <cstring>

namespace
{
using brackvane_utilities::PresetBrowser;
namespace Ids = corvant::PresetIds;

// Binding the identifier by reference doesn't read it, so filling the table doesn't depend on the
// identifier being constructed yet.
struct ColumnDefinition
{
    const char* name;
    juce::uint32 baseColour;
    const juce::Identifier& property;
};

// The order here is the order of filtering and of layout: Author narrows what Pack lists, and so
// on, and the first two share one grid column.
const ColumnDefinition columnDefinitions[] = {
    { "Author", 0xffa4542f, Ids::manufacturer },
    { "Pack", 0xffa4542f, Ids::pack },
    { "Category", 0xff9b2b2d, Ids::category },
    { "Style", 0xff9b4170, Ids::style },
    { "Character", 0xff6b4597, Ids::character },
};

struct DefaultColour
{
    int id;
    juce::uint32 argb;
};

// Fallbacks only: an id that the look-and-feel already specifies keeps its own colour.
const DefaultColour defaultColours[] = {
    { PresetBrowserComponent::backgroundColourId, 0xff000000 },
    { PresetBrowserComponent::outlineColourId, 0xff000000 },
    { PresetBrowserComponent::textColourId, 0xccffffff },
    { PresetBrowserComponent::highlightColourId, 0xccffffff },
    { PresetBrowserComponent::highlightedTextColourId, 0xff000000 },
    { PresetBrowserComponent::headerTextColourId, 0xffffffff },
    { PresetBrowserComponent::previewBackgroundColourId, 0xff2b1e42 },
    { PresetBrowserComponent::presetListBackgroundColourId, 0xff333333 },
    { PresetBrowserComponent::presetHeaderBackgroundColourId, 0xff333333 },
    { PresetBrowserComponent::searchBackgroundColourId, 0xff333333 },
    { PresetBrowserComponent::buttonFillColourId, 0xccffffff },
    { PresetBrowserComponent::favouriteIconOnFillColourId, 0xffffd700 },
};

} // namespace

//==============================================================================
PresetBrowserComponent::PresetBrowserComponent (const juce::ValueTree& tree, juce::Value favouritesOnly,
                                                const juce::File& favouritesFile, bool minimal)
    : presetBrowser (tree), favourites (favouritesFile), libraryTree (tree)
{
    installDefaultPresetBrowserColours (presetBrowser.getLookAndFeel());

    // The methods live in a function-local static, which meets the browser's demand that they
    // outlive it.
    presetBrowser.setDefaultMethods (&getDefaultLookAndFeelMethods());
    // layoutPresetBrowser reads this property back on each layout, so it is set before the browser
    // is made visible.
    presetBrowser.getProperties().set (Ids::showMinimalPresetList, minimal);
    addAndMakeVisible (presetBrowser);

    // Created early so that searchText can share its text value before the predicate reads it; the
    // component itself moves into its slot further down.
    auto search = std::make_unique<PresetBrowserSearchComponent> (presetBrowser);
    searchText.referTo (search->getTextValue());

    if (! minimal)
        for (const auto& column : columnDefinitions)
        {
            // The lambdas keep this raw pointer. itemIndices is declared before presetBrowser and
            // so is destroyed after it, which keeps the pointer valid for as long as the columns
            // can call it.
            auto* index = itemIndices.add (new PresetItemIndex (presetBrowser, column.property));
            presetBrowser.addFilter (column.name, juce::Colour (column.baseColour).withMultipliedBrightness (0.9f),
                                     [index] (const PresetBrowser::Rows& rows) { return index->gather (rows); },
                                     [index] (const juce::StringArray& selected, const juce::ValueTree& row)
                                     { return index->matches (selected, row); });
        }

    // Must come before setPresetFilter, which refreshes the list at once and so may run the
    // predicate, and the predicate dereferences searchTexts when there is a search text.
    searchTexts = std::make_unique<PresetSearchText> (presetBrowser);
    favouritesOnlyValue.referTo (favouritesOnly);
    presetBrowser.setPresetFilter ([this] (const juce::ValueTree& row) { return presetPassesListFilter (row); });
    presetBrowser.setPresetComparator (comparePresetNames);
    presetBrowser.createRowComponent = [this] (const juce::ValueTree& row, bool selected, std::unique_ptr<juce::Component> existing)
    {
        return makeFavouriteRowComponent (row, selected, std::move (existing));
    };

    // The header receives the same Value that the predicate refers to, so both work on one
    // favourites-only state.
    presetBrowser.setHeaderComponent (std::make_unique<PresetHeader> (presetBrowser, favouritesOnly));
    presetBrowser.setSearchComponent (std::move (search));

    if (! minimal)
        presetBrowser.setPreviewComponent (std::make_unique<PresetPreview>());

    // Called by hand because the clear buttons it colours belong to columns that exist only now.
    lookAndFeelChanged();
    favourites.addChangeListener (this);
}

// The favourites are declared after presetBrowser and so are destroyed before it; with the
// callback cleared, the list can't ask for a new star that would refer to them.
PresetBrowserComponent::~PresetBrowserComponent()
{
    favourites.removeChangeListener (this);

    // Row stars refer to the favourites: let them go first.
    presetBrowser.createRowComponent = nullptr;
}

// The list filter and the row stars both take their keys from here, so they agree on what counts
// as a favourite. A preset without a path starts from an empty text.
juce::String PresetBrowserComponent::getFavouriteKey (const juce::ValueTree& preset)
{
    return brackvane_utilities::toPlaceholderPathIfAbsolute (preset[Ids::path].toString());
}

// Each separator closes an item and so does the end of the text, so empty pieces are kept: "Warm,
// Dark;" gives "Warm", "Dark" and "". An empty text gives no items at all, not one empty item.
juce::StringArray PresetBrowserComponent::splitItems (const juce::String& text)
{
    juce::StringArray items;

    if (text.isEmpty())
        return items;

    // strchr would also find the terminating zero, hence c > 0, and it narrows its argument to a
    // char, hence c < 128: U+012C would otherwise be cut to 0x2C and pass for a comma.
    const auto isSeparator = [] (juce::juce_wchar c) { return c > 0 && c < 128 && std::strchr (Ids::separators, (int) c) != nullptr; };
    auto start = text.getCharPointer();

    // The loop has no end condition because the terminator must still be handled: it closes the
    // last item before the break.
    for (auto p = start;; ++p)
    {
        const auto c = *p;

        if (c == 0 || isSeparator (c))
        {
            items.add (juce::String (start, p).trim());

            if (c == 0)
                break;

            start = p + 1;
        }
    }

    return items;
}

// Duplicates are compared with case, so "Bass" and "bass" both stay, though the sort ignores case.
// A row lacking the property adds nothing; an empty piece, as in "A;;B", becomes an item of its
// own.
juce::StringArray PresetBrowserComponent::gatherFilterItems (const juce::Identifier& property, const PresetBrowser::Rows& rows)
{
    juce::StringArray items;

    for (auto* row : rows)
        for (const auto& item : splitItems ((*row)[property].toString()))
            items.addIfNotAlreadyThere (item);

    items.sortNatural();
    return items;
}

// Items within a column are alternatives: with "Bass" and "Pad" selected, a row holding "Pad/Lead"
// passes. The comparison respects case, and a row without items fails as soon as anything is
// selected.
bool PresetBrowserComponent::presetMatchesFilterSelection (const juce::Identifier& property, const juce::StringArray& selected,
                                                           const juce::ValueTree& row)
{
    if (selected.isEmpty())
        return true;

    for (const auto& item : splitItems (row[property].toString()))
        if (selected.contains (item))
            return true;

    return false;
}

// Natural order puts "Pad 2" before "Pad 10". A missing name counts as empty text and sorts first.
int PresetBrowserComponent::comparePresetNames (const juce::ValueTree& a, const juce::ValueTree& b)
{
    return a[Ids::name].toString().compareNatural (b[Ids::name].toString());
}

// Both conditions must hold. The values are read on each call, so a refresh of the list is enough
// to apply a new search text or switch state.
bool PresetBrowserComponent::presetPassesListFilter (const juce::ValueTree& row) const
{
    const auto text = searchText.toString();

    if (text.isNotEmpty() && ! searchTexts->matches (row, text))
        return false;

    // The key is built only when the switch is on; an unset value converts to false and lets the
    // row pass.
    if (static_cast<bool> (favouritesOnlyValue.getValue()))
        return favourites.isFavourite (getFavouriteKey (row));

    return true;
}

// Returning nothing removes a star that the row had, since `existing` is owned here and destroyed
// on return.
std::unique_ptr<juce::Component> PresetBrowserComponent::makeFavouriteRowComponent (const juce::ValueTree& row, bool selected,
                                                                                   std::unique_ptr<juce::Component> existing)
{
    const auto key = getFavouriteKey (row);

    if (! selected && ! favourites.isFavourite (key))
        return {};

    // The list box reuses row components, so this star may have served another preset and must be
    // given the new key. A component of another type is dropped and replaced below.
    if (auto* star = dynamic_cast<FavRowComp*> (existing.get()))
    {
        star->setName (key);
        return existing;
    }

    return std::make_unique<FavRowComp> (favourites, key);
}

// Safe to repeat, since a second call finds the ids specified and changes nothing. The colours go
// into the look-and-feel itself and so reach every component that shares it.
void PresetBrowserComponent::installDefaultPresetBrowserColours (juce::LookAndFeel& lookAndFeel)
{
    for (const auto& colour : defaultColours)
        if (! lookAndFeel.isColourSpecified (colour.id))
            lookAndFeel.setColour (colour.id, juce::Colour (colour.argb));
}

void PresetBrowserComponent::parentHierarchyChanged()
{
    resized();
}

// A new look-and-feel may lack these ids, so the defaults go in before the button colour is looked
// up.
void PresetBrowserComponent::lookAndFeelChanged()
{
    installDefaultPresetBrowserColours (presetBrowser.getLookAndFeel());
    presetBrowser.setClearButtonColour (findColour (buttonFillColourId));
}

void PresetBrowserComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId, true));
}

void PresetBrowserComponent::resized()
{
    presetBrowser.setBounds (getLocalBounds());
}

// The favourites decide both the stars and, with the switch on, which rows are listed, so the rows
// have to be computed again.
void PresetBrowserComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    presetBrowser.refresh();
}

//==============================================================================
// Default drawing and layout.

PresetBrowserComponent::LookAndFeelMethods& PresetBrowserComponent::getDefaultLookAndFeelMethods()
{
    // One instance serves all browsers, which works because the struct has no fields.
    static LookAndFeelMethods methods;
    return methods;
}

// Columns take the left part, g wide; header, list, search and preview share the rest, r wide. At
// 800 x 600 with every slot filled and the image shown, g is 600 and r 200: the header slot takes
// 22 pixels, the preview the bottom 200, the search bar 30 above it, and the list the 348 left
// from y = 22.
void PresetBrowserComponent::LookAndFeelMethods::layoutPresetBrowser (PresetBrowser& browser,
                                                                     const juce::Array<PresetBrowser::FilterComponent*>& columns,
                                                                     juce::Component* header, juce::Component* list,
                                                                     juce::Component* search, juce::Component* preview)
{
    const bool minimal = browser.getProperties().getWithDefault (Ids::showMinimalPresetList, false);
    const bool showImage = browser.getProperties().getWithDefault (Ids::showPreviewImage, true);
    const int w = browser.getWidth(), h = browser.getHeight(), n = columns.size(), t = getHeaderHeight();
    // Leaves a one-pixel margin on both sides, so 22 becomes 20, and never returns a negative
    // size.
    const auto inner = [] (int size) { return size >= 3 ? size - 2 : 0; };
    // Stays 0 in minimal mode, which gives the right-hand part the full width.
    int g = 0;

    if (! minimal)
    {
        // Three quarters of the width, ties to even; with five columns or more the first two
        // share the first grid column as upper and lower halves.
        g = std::min (w, (int) std::nearbyint (w * 0.75));
        // Five columns make four grid columns, each 150 pixels wide when g is 600.
        const int gridColumns = n >= 5 ? n - 1 : n;

        juce::Grid grid;
        grid.templateRows = { juce::Grid::TrackInfo (juce::Grid::Fr (1)), juce::Grid::TrackInfo (juce::Grid::Fr (1)) };

        for (int c = 0; c < gridColumns; ++c)
            grid.templateColumns.add (juce::Grid::TrackInfo (juce::Grid::Fr (1)));

        for (int i = 0; i < n; ++i)
        {
            auto* column = columns[i];

            // A null entry leaves its cell empty; the others keep their places because the tracks
            // were counted from n.
            if (column == nullptr)
                continue;

            using P = juce::GridItem::Property;

            // Grid lines count from 1 and the area reads row start, column start, row end, column
            // end. Column 0 covers rows 1 to 2 and column 1 rows 2 to 3, both in the first grid
            // column.
            if (n >= 5 && i < 2)
                grid.items.add (juce::GridItem (column).withArea (P (i + 1), P (1), P (i + 2), P (2)));
            else
            {
                const int gridColumn = n >= 5 ? i : i + 1;
                grid.items.add (juce::GridItem (column).withArea (P (1), P (gridColumn), P (3), P (gridColumn + 1)));
            }
        }

        if (gridColumns > 0)
            grid.performLayout ({ 0, 0, g, h });
    }

    const int r = w - g, width = inner (r);
    // `remaining` is the height not yet given away. Each slot is clipped to it, so a low window
    // shrinks slots to nothing instead of overlapping them.
    int remaining = h, top = 0;

    if (header != nullptr)
    {
        top = std::min (h, t);
        header->setBounds (g + 1, 1, width, inner (top));
        remaining -= top;
    }

    if (preview != nullptr)
    {
        // With the image shown the preview slot is as high as it is wide; without it, half as
        // high.
        const int p = std::min (remaining, showImage ? r : r / 2);
        remaining -= p;
        preview->setBounds (g + 1, top + remaining + 1, width, inner (p));
    }

    int listTop = top;

    if (search != nullptr)
    {
        const int s = std::min (remaining, t + 8);
        // Normally the bar sits at the bottom of the remaining space, just above any preview. In
        // minimal mode it goes under the header and pushes the list down: with a 22-pixel header,
        // the list starts at 52.
        int y = top + (remaining - s) + 1;

        if (minimal)
        {
            y = top + 1;
            listTop = top + s;
        }

        search->setBounds (g + 1, y, width, inner (s));
        remaining -= s;
    }

    if (list != nullptr)
        list->setBounds (g, listTop, r, remaining);
}

// Stacks the parts downwards, clipping each to what is left. At height 200 with an image: 10
// pixels of margin, image 47, title 20, subtitle 18, and the description gets the last 105.
void PresetBrowserComponent::LookAndFeelMethods::layoutPresetPreview (PresetBrowser&, PresetBrowser::PreviewComponent& preview,
                                                                     juce::Component* image, juce::Label& title,
                                                                     juce::Label& subtitle, juce::TextEditor& description)
{
    const int w = preview.getWidth(), h = preview.getHeight();
    int y = std::min (10, h);
    int rest = h - y;

    if (image != nullptr)
    {
        const int ih = std::min (rest, (int) (rest * 0.25));
        image->setBounds (0, y, w, ih);

        // A Drawable's content doesn't scale with its bounds, so a transform fits it into the
        // area.
        if (auto* drawable = dynamic_cast<juce::Drawable*> (image))
            drawable->setTransformToFit (juce::Rectangle<int> (0, y, w, ih).toFloat(), juce::RectanglePlacement::centred);

        y += ih;
        rest -= ih;
    }

    const auto white = juce::Colour (0xffffffff);
    const int titleHeight = std::min (20, rest);
    title.setBounds (0, y, w, titleHeight);
    title.setJustificationType (juce::Justification::centredTop);
    title.setFont (juce::Font (18.0f));
    title.setColour (juce::Label::textColourId, white);
    y += titleHeight;
    rest -= titleHeight;

    const int subtitleHeight = std::min (18, rest);
    subtitle.setBounds (0, y, w, subtitleHeight);
    subtitle.setJustificationType (juce::Justification::centredTop);
    subtitle.setFont (juce::Font (16.0f));
    // The cast picks the 0 to 255 overload of withAlpha; a plain int would be ambiguous between
    // that and the float one. 0xa6 is about 65% opaque.
    subtitle.setColour (juce::Label::textColourId, white.withAlpha ((juce::uint8) 0xa6));
    y += subtitleHeight;
    rest -= subtitleHeight;

    description.setBounds (0, y, w, rest);

    if (description.getJustificationType().getFlags() != juce::Justification::centredTop)
        description.setJustification (juce::Justification::centredTop);

    description.applyFontToAllText (juce::Font (12.0f));
    // Text already in the editor carries its own colour, so it is recoloured here; the colour id
    // set next covers text inserted later.
    description.applyColourToAllText (white.withAlpha ((juce::uint8) 0xa6));
    description.setColour (juce::TextEditor::textColourId, white.withAlpha ((juce::uint8) 0xa6));
    description.setColour (juce::TextEditor::backgroundColourId, title.findColour (juce::Label::backgroundColourId));
}

void PresetBrowserComponent::LookAndFeelMethods::drawPresetListBackground (juce::Graphics& g, juce::Component& list,
                                                                          juce::Rectangle<int> area)
{
    // Goes through the virtual drawColumnBox, so overriding that one method restyles both the list
    // and the columns.
    drawColumnBox (g, list.findColour (presetListBackgroundColourId, true), list.findColour (outlineColourId, true), area);
}

void PresetBrowserComponent::LookAndFeelMethods::drawPresetListRow (juce::Graphics& g, juce::Component&, const juce::ValueTree& preset,
                                                                   juce::Rectangle<int> area, bool selected)
{
    drawRowText (g, preset[Ids::name].toString(), area, selected);
}

void PresetBrowserComponent::LookAndFeelMethods::drawFilterColumnBackground (juce::Graphics& g, PresetBrowser::FilterComponent& column,
                                                                      juce::Colour colour, juce::Rectangle<int> area)
{
    drawColumnBox (g, colour, column.findColour (outlineColourId, true), area);
}

// The strip uses the column colour at full brightness, unlike the darkened box behind the items.
// The outline comes last so that the fill can't cover it.
void PresetBrowserComponent::LookAndFeelMethods::drawFilterColumnHeader (juce::Graphics& g, PresetBrowser::FilterComponent& column,
                                                                        const juce::String& name, juce::Colour colour,
                                                                        juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;

    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.setColour (colour);
    g.fillRect (area);
    g.setColour (column.findColour (headerTextColourId, true));
    g.drawText (name, juce::Rectangle<int> (area.getX() + 4, area.getY(), std::max (0, area.getWidth() - 8), area.getHeight()),
                juce::Justification::centredLeft, true);
    g.setColour (column.findColour (outlineColourId, true));
    g.drawRect (area, 1);
}

void PresetBrowserComponent::LookAndFeelMethods::drawFilterRow (juce::Graphics& g, PresetBrowser::FilterComponent&,
                                                               const juce::String& item, juce::Rectangle<int> area, bool selected)
{
    // The label is for display only; the item stays an empty string when selections are matched.
    drawRowText (g, item.isEmpty() ? juce::String ("[empty]") : item, area, selected);
}

void PresetBrowserComponent::LookAndFeelMethods::fillWithColour (juce::Graphics& g, juce::Component&, juce::Colour colour)
{
    g.fillAll (colour);
}

void PresetBrowserComponent::LookAndFeelMethods::drawSearchBackground (juce::Graphics& g, juce::Component&, juce::Colour colour,
                                                                      juce::Rectangle<int>)
{
    g.fillAll (colour);
}

// A selected 100 x 22 row gets a 98 x 20 box in the normal text colour, and its text turns black
// to stay readable on it. The max calls keep very narrow rows from producing negative sizes.
void PresetBrowserComponent::LookAndFeelMethods::drawRowText (juce::Graphics& g, const juce::String& text,
                                                             juce::Rectangle<int> r, bool selected)
{
    if (r.isEmpty())
        return;

    auto colour = juce::Colour (0xccffffff);

    if (selected)
    {
        g.setColour (colour);
        g.fillRect (r.getX() + 1, r.getY() + 1, std::max (0, r.getWidth() - 2), std::max (0, r.getHeight() - 2));
        colour = juce::Colour (0xff000000);
    }

    g.setColour (colour);
    g.drawText (text, juce::Rectangle<int> (r.getX() + 2, r.getY(), std::max (0, r.getWidth() - 4), r.getHeight()),
                juce::Justification::centredLeft, true);
}

void PresetBrowserComponent::LookAndFeelMethods::drawColumnBox (juce::Graphics& g, juce::Colour fill, juce::Colour outline,
                                                            juce::Rectangle<int> r)
{
    if (r.isEmpty())
        return;

    // Only the fill is darkened; the outline keeps its given colour and is drawn second, inside
    // the same area.
    g.setColour (fill.withMultipliedBrightness (0.25f));
    g.fillRect (r);
    g.setColour (outline);
    g.drawRect (r, 1);
}
