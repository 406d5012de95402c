#pragma once

#include "FavouritesList.h"
#include "utilities/EmptyShapeButton.h"

/** The star over one preset-list row: filled for a favourite, outlined otherwise; a click on it
    adds or removes the row's favourite key. Clicks beside the star reach the row. */
class FavRowComp : public juce::Component
{
public:
    FavRowComp (brackvane_utilities::FavouritesList& favourites, const juce::String& key);
    ~FavRowComp() override;

    /** Changes the key (not the component's name) and updates the star. */
    void setName (const juce::String& newKey) override;

    const juce::String& getKey() const noexcept { return key; }
    brackvane_utilities::EmptyShapeButton& getStar() noexcept { return star; }

    bool hitTest (int x, int y) override;
    void resized() override;

    void updateStar();

private:
    void toggleFavourite();

    brackvane_utilities::FavouritesList& favourites;
    juce::String key;
    brackvane_utilities::EmptyShapeButton star;
};
