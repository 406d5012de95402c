#pragma once

#include "FavouritesList.h"
#include "PresetBrowser.h"
#include "PresetItemIndex.h"
#include "PresetSearchText.h"

namespace brackvane_utilities { class FontAwesome; }

/** The product's preset browser: the generic browser with the Author, Pack, Category, Style and
    Character columns, a search bar, a favourites-only header, a star on favourite rows and the
    selected row, a preview, natural name order and a shared favourites file.

    The creator installs onPresetSelected and onPresetChosen on `presetBrowser`. Minimal: no
    columns and no preview. Message thread.
*/
class PresetBrowserComponent : public juce::Component,
                               private juce::ChangeListener
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x1001320,
        outlineColourId = 0x1001321,
        textColourId = 0x1001322,
        highlightColourId = 0x1001323,
        highlightedTextColourId = 0x1001324,
        headerTextColourId = 0x1001325,
        previewBackgroundColourId = 0x1001326,
        presetListBackgroundColourId = 0x1001327,
        presetHeaderBackgroundColourId = 0x1001328,
        searchBackgroundColourId = 0x1001329,
        buttonFillColourId = 0x100132a,
        searchButtonFillColourId = 0x100132b,
        favouriteIconOnFillColourId = 0x100132f
    };

    /** The drawing of the browser and its parts, with the product's bodies for every operation. */
    struct LookAndFeelMethods : public brackvane_utilities::PresetBrowser::LookAndFeelMethods
    {
        using PresetBrowser = brackvane_utilities::PresetBrowser;

        int getHeaderHeight() override { return 22; }
        int getRowHeight() override { return 22; }
        void layoutPresetBrowser (PresetBrowser& browser, const juce::Array<PresetBrowser::FilterComponent*>& columns,
                                  juce::Component* header, juce::Component* list,
                                  juce::Component* search, juce::Component* preview) override;
        std::unique_ptr<juce::Component> createPreviewImage (PresetBrowser&, PresetBrowser::PreviewComponent&,
                                                             const juce::ValueTree&) override { return {}; }
        void layoutPresetPreview (PresetBrowser& browser, PresetBrowser::PreviewComponent& preview, juce::Component* image,
                                  juce::Label& title, juce::Label& subtitle, juce::TextEditor& description) override;
        void drawPresetListBackground (juce::Graphics& g, juce::Component& list, juce::Rectangle<int> area) override;
        void drawPresetListRow (juce::Graphics& g, juce::Component& list, const juce::ValueTree& preset,
                                juce::Rectangle<int> area, bool selected) override;
        void drawFilterColumnBackground (juce::Graphics& g, PresetBrowser::FilterComponent& column, juce::Colour colour,
                                         juce::Rectangle<int> area) override;
        void drawFilterColumnHeader (juce::Graphics& g, PresetBrowser::FilterComponent& column, const juce::String& name,
                                     juce::Colour colour, juce::Rectangle<int> area) override;
        void drawFilterRow (juce::Graphics& g, PresetBrowser::FilterComponent& column, const juce::String& item,
                            juce::Rectangle<int> area, bool selected) override;
        void fillWithColour (juce::Graphics& g, juce::Component& component, juce::Colour colour) override;
        void drawSearchBackground (juce::Graphics& g, juce::Component& search, juce::Colour colour,
                                   juce::Rectangle<int> area) override;

        /** One row's text; a selected row is filled and its text drawn in black. */
        void drawRowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, bool selected) override;

        /** A box filled with the colour at a quarter of its brightness, outlined 1 pixel thick. */
        void drawColumnBox (juce::Graphics& g, juce::Colour fill, juce::Colour outline, juce::Rectangle<int> area) override;
    };

    /** The bodies above, used by the browser when its look-and-feel does not implement them. */
    static LookAndFeelMethods& getDefaultLookAndFeelMethods();

    PresetBrowserComponent (const juce::ValueTree& libraryTree, juce::Value favouritesOnly,
                            const juce::File& favouritesFile, bool minimal);
    ~PresetBrowserComponent() override;

    /** The favourite key of a preset: its path in bracketed library form. */
    static juce::String getFavouriteKey (const juce::ValueTree& preset);

    /** The trimmed items of a property text split at '|', ',', ';' and '/'. */
    static juce::StringArray splitItems (const juce::String& text);

    /** The column items of a property over some rows: unique, in natural order ignoring case. */
    static juce::StringArray gatherFilterItems (const juce::Identifier& property, const brackvane_utilities::PresetBrowser::Rows& rows);

    /** True when nothing is selected or one of the row's items is selected. */
    static bool presetMatchesFilterSelection (const juce::Identifier& property, const juce::StringArray& selected,
                                              const juce::ValueTree& row);

    /** Names in natural order, case ignored. */
    static int comparePresetNames (const juce::ValueTree& a, const juce::ValueTree& b);

    /** Sets each colour id that the look-and-feel lacks to its default. */
    static void installDefaultPresetBrowserColours (juce::LookAndFeel& lookAndFeel);

    brackvane_utilities::FavouritesList& getFavourites() noexcept { return favourites; }

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::OwnedArray<PresetItemIndex> itemIndices; // one per column; outlives the browser that calls them
    std::unique_ptr<PresetSearchText> searchTexts;  // the list's search, likewise

public:
    brackvane_utilities::PresetBrowser presetBrowser;

private:
    bool presetPassesListFilter (const juce::ValueTree& row) const;
    std::unique_ptr<juce::Component> makeFavouriteRowComponent (const juce::ValueTree& row, bool selected,
                                                               std::unique_ptr<juce::Component> existing);
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    brackvane_utilities::FavouritesList favourites;
    juce::ValueTree libraryTree;
    juce::Value searchText, favouritesOnlyValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserComponent)
};
