/*
 * Shows and toggles the favourite state of one key. It stores no such state itself: updateStar
 * asks the shared list each time, so whoever changes the list by another route must call
 * updateStar to bring the star up to date.
 */
#include "FavRowComp.h"

#include "PresetBrowserComponent.h"
#include "PresetBrowserIcons.h"

using namespace brackvane_utilities;

FavRowComp::FavRowComp (FavouritesList& list, const juce::String& k)
    : favourites (list), key (k)
{
    star.setBorder (juce::BorderSize<int> (3));
    star.setWantsKeyboardFocus (false);
    star.setMouseClickGrabsKeyboardFocus (false);
    star.clickFunction = [this] (const juce::ModifierKeys&) { toggleFavourite(); };
    addAndMakeVisible (star);

    if (key.isNotEmpty())
        updateStar();
}

FavRowComp::~FavRowComp() = default;

void FavRowComp::setName (const juce::String& newKey)
{
    // The same key returns without a redraw, even if its favourite state has changed since.
    if (newKey == key)
        return;

    key = newKey;
    updateStar();
}

void FavRowComp::updateStar()
{
    const bool favourite = favourites.isFavourite (key);

    star.setShape (getPresetBrowserIconPath (favourite ? PresetBrowserIcons::star : PresetBrowserIcons::starOutline), false, true, false);

    const auto colour = favourite ? findColour (PresetBrowserComponent::favouriteIconOnFillColourId, true)
                                  : findColour (juce::ListBox::textColourId);
    star.setColours (colour, colour.withMultipliedAlpha (0.8f), colour.withMultipliedAlpha (0.6f));
    star.setOutline (juce::Colour (0xff000000), favourite ? 1.0f : 0.0f);
    star.repaint();
}

void FavRowComp::toggleFavourite()
{
    if (key.isNotEmpty())
        favourites.setFavourite (key, ! favourites.isFavourite (key));

    updateStar();
}

bool FavRowComp::hitTest (int x, int y)
{
    return star.getBounds().contains (x, y);
}

void FavRowComp::resized()
{
    // In a row 200 wide and 24 high, s is 24 and the star sits at x 176.
    const int s = std::min (getWidth(), getHeight());
    star.setBounds (getWidth() - s, 0, s, getHeight());
}
