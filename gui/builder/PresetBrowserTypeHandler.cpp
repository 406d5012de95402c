/*
 * Connects the preset browser to the controller and remembers its state between rebuilds. The
 * current preset and the filter selections live in this handler, not in the component, so a newly
 * made browser is given both back. Selecting a preset passes its file to the controller as the
 * selected file, while choosing one is reported as a double click through the controller's file
 * browser listener interface. Stepping up or down moves through the rows visible at that moment
 * and ends in the same path as choosing.
 */
#include "PresetBrowserTypeHandler.h"

#include "GUIPropertyIds.h"

#include "controller/Controller.h"
#include "gui/components/CorvantFileBrowserComponent.h"
#include "presets/PresetBrowserComponent.h"
#include "presets/PresetIds.h"
#include "presets/PresetLibrary.h"
#include "utilities/PlaceholderPaths.h"

#include <climits>

namespace corvant
{

namespace
{
// A controller need not implement the listener interface; the cast then gives null, as it does for
// a null controller, and callers skip the notification.
CorvantFileBrowserComponent::Listener* browserListener (Morvex::Controller* controller)
{
    return dynamic_cast<CorvantFileBrowserComponent::Listener*> (controller);
}

/** The file a preset's "path" names; none for an empty or unresolvable path. */
juce::File presetFile (const juce::ValueTree& preset)
{
    return brackvane_utilities::resolvePlaceholderFile (preset[PresetIds::path].toString());
}
} // namespace

PresetBrowserTypeHandler::PresetBrowserTypeHandler()
    : ComponentTypeHandler ("presetbrowser")
{
    using P = PresetBrowserComponent;
    // The table keeps each colour's id, id name, display name and attribute together, so adding a
    // colour means adding one row.
    const struct
    {
        int id;
        const char* idName;
        const char* displayName;
        const char* attribute;
    } colours[] = {
        { P::backgroundColourId, "PresetBrowserComponent::backgroundColourId", "Background Colour", "backgroundColour" },
        { P::outlineColourId, "PresetBrowserComponent::outlineColourId", "Outline Colour Colour", "outlineColour" },
        { P::textColourId, "PresetBrowserComponent::textColourId", "Text Colour", "textColour" },
        { P::highlightColourId, "PresetBrowserComponent::highlightColourId", "Highlight Colour", "highlightColour" },
        { P::highlightedTextColourId, "PresetBrowserComponent::highlightedTextColourId", "Highlighted Text Colour", "highlightedTextColour" },
        { P::headerTextColourId, "PresetBrowserComponent::headerTextColourId", "Header Text Colour", "headerTextColour" },
        { P::previewBackgroundColourId, "PresetBrowserComponent::previewBackgroundColourId", "Preview Background Colour",
          "previewBackgroundColour" },
        { P::presetListBackgroundColourId, "PresetBrowserComponent::presetListBackgroundColourId", "Preset List Background Colour",
          "presetListBackgroundColour" },
        { P::presetHeaderBackgroundColourId, "PresetBrowserComponent::presetHeaderBackgroundColourId", "Preset Header Background Colour",
          "presetHeaderBackgroundColour" },
        { P::searchBackgroundColourId, "PresetBrowserComponent::searchBackgroundColourId", "Search Background Colour",
          "searchBackgroundColour" },
        { P::buttonFillColourId, "PresetBrowserComponent::buttonFillColourId", "Button Fill Colour", "buttonFillColour" },
        { P::searchButtonFillColourId, "PresetBrowserComponent::searchButtonFillColourId", "Search Button Fill Colour",
          "searchButtonFillColour" },
        { P::favouriteIconOnFillColourId, "PresetBrowserComponent::favouriteIconOnFillColourId", "Favourite Button Fill Colour",
          "favouriteButtonFillColour" },
    };

    for (const auto& c : colours)
        addColourId (c.id, c.idName, c.displayName, c.attribute);
}

// Tries three places in turn: beside the product's settings file, in the private instruments
// folder, then in the temporary folder. For a product called "Demo" the first gives "Demo
// Favourites.txt"; the other two use the plain "Favourites.txt".
juce::File PresetBrowserTypeHandler::getFavouritesFile (const Morvex::Controller* controller)
{
    if (controller != nullptr)
    {
        const auto settings = controller->getProductSettingsFile();
        const auto product = controller->getPluginName();

        // Both are needed: the settings file supplies the folder and the product name keeps the
        // lists of different products apart.
        if (settings != juce::File() && product.isNotEmpty())
            return settings.getSiblingFile (product + " Favourites.txt");
    }

    const auto folder = brackvane_utilities::resolvePlaceholderFile ("[private instruments]");

    // Without the library folder the list would watch the root folder's whole tree.
    if (folder == juce::File())
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Favourites.txt");

    return folder.getChildFile ("Favourites.txt");
}

juce::Component* PresetBrowserTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    auto* controller = getController();

    if (controller == nullptr)
        return nullptr;

    // Without a library the browser is still made, on an empty tree, so the layout keeps its
    // component.
    const auto library = controller->getPresetLibrary();
    const auto presets = library != nullptr ? library->getTree() : juce::ValueTree ("PRESETS");
    const bool minimal = node.getProperty (minimalStyle, false);

    auto component = std::make_unique<PresetBrowserComponent> (presets, sharedValue, getFavouritesFile (controller), minimal);
    auto& browser = component->presetBrowser;
    // Set on the inner browser, not on the component that wraps it.
    browser.getProperties().set (PresetIds::showPreviewImage, (bool) node.getProperty (showPreviewImage, true));
    // The callbacks capture this handler, so it must outlive the browsers it makes.
    browser.onPresetSelected = [this] (const juce::ValueTree& preset) { presetSelected (preset); };
    browser.onPresetChosen = [this] (const juce::ValueTree& preset) { presetChosen (preset); };

    // Restored before the callback is installed, so the restore is not reported back.
    browser.setFilterSelections (filterSelections);
    browser.onFilterSelectionsChanged = [this] (juce::StringPairArray selections) { filterSelectionsChanged (std::move (selections)); };

    return addAndUpdate (std::move (component), node, parent);
}

void PresetBrowserTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* presetBrowser = dynamic_cast<PresetBrowserComponent*> (component);

    if (presetBrowser == nullptr)
        return;

    const int part = node.getProperty (IDs::part, -1);

    // The ids of the two stepping parameters are registered for the component and also stored in
    // its properties under the attribute names. stepPreset compares against these stored ids to
    // tell down from up.
    for (const auto* attribute : { &downIndex, &upIndex })
    {
        const int id = parseParameterIndex (node.getProperty (*attribute).toString(), part);
        registerParameterComponent (*component, id);
        component->getProperties().set (*attribute, id);
    }

    auto& browser = presetBrowser->presetBrowser;

    // Columns count from 1 in the element but from 0 here, so "column1BackgroundColour" colours
    // filter 0. The loop ends at five columns or at the number of filters, whichever is smaller.
    for (int n = 0; n < juce::jmin (5, browser.getNumFilters()); ++n)
    {
        const auto fallback = juce::Colour (defaultColumnColours[n]);
        const auto name = node.getProperty ("column" + juce::String (n + 1) + "BackgroundColour").toString();
        // An empty name takes the column's default, which also serves as the fallback passed with
        // a given name. Either way the colour is then darkened to 90 percent brightness.
        const auto colour = name.isNotEmpty() ? getNamedColour (name, fallback) : fallback;
        browser.setFilterColour (n, colour.withMultipliedBrightness (0.9f));
    }

    if (node.hasProperty (clearButtonShape))
        browser.setClearButtonShape (getGraphics().getIconPath (node[clearButtonShape].toString()));

    if (node.hasProperty (clearButtonColour))
        browser.setClearButtonColour (getNamedColour (node[clearButtonColour].toString(), juce::Colours::white));

    // The fonts are handed on unparsed, as properties of the inner browser.
    for (const auto* font : { &columnHeaderFont, &columnFont })
        if (node.hasProperty (*font))
            browser.getProperties().set (*font, node[*font]);

    // Brings the remembered preset back into a rebuilt browser; before anything has been selected
    // or chosen this is an invalid tree.
    browser.setCurrentPreset (currentPreset);
}

void PresetBrowserTypeHandler::browserSelectionChanged()
{
    if (auto* listener = browserListener (getController()))
        listener->selectionChanged (INT_MAX);
}

void PresetBrowserTypeHandler::presetSelected (const juce::ValueTree& preset)
{
    // A cleared selection (the list refiltered) keeps the preset to come back to.
    if (preset.isValid())
        currentPreset = preset;

    // This runs for a cleared selection too: an invalid preset has no path, so the controller is
    // given an empty file while currentPreset keeps its old value.
    if (auto* controller = getController())
        controller->setSelectedFile (INT_MAX, presetFile (preset));
}

// Reached both from the browser's callback and from stepPreset, so a stepped preset is reported
// exactly like one chosen by hand.
void PresetBrowserTypeHandler::presetChosen (const juce::ValueTree& preset)
{
    currentPreset = preset;

    if (auto* listener = browserListener (getController()))
        listener->fileDoubleClicked (INT_MAX, presetFile (preset));
}

void PresetBrowserTypeHandler::browserRootChanged (const juce::File& root)
{
    if (auto* listener = browserListener (getController()))
        listener->browserRootChanged (INT_MAX, root);
}

void PresetBrowserTypeHandler::filterSelectionsChanged (juce::StringPairArray selections)
{
    // Kept for the next addNewComponentFromState, which puts the selections into the new browser.
    filterSelections = std::move (selections);
}

void PresetBrowserTypeHandler::stepPreset (juce::Component* component, int parameterIndex, bool)
{
    auto* presetBrowser = dynamic_cast<PresetBrowserComponent*> (component);

    if (presetBrowser == nullptr)
        return;

    auto& browser = presetBrowser->presetBrowser;
    // These are the presets left after filtering, in display order, so stepping skips whatever the
    // filters hide.
    const auto& rows = browser.getVisiblePresets();

    // Refusing the unbound id here matters for the comparisons below, where a stepping parameter
    // that is not set also reads as unboundId and would otherwise match.
    if (rows.isEmpty() || parameterIndex == unboundId)
        return;

    // Stays 0 when no preset is current or the filters hide it, so stepping then counts from the
    // first row.
    int current = 0;
    const auto currentPath = currentPreset[PresetIds::path];

    // Presets are matched by path rather than by tree identity, so an equal entry from another
    // tree is still found.
    for (int i = 0; currentPreset.isValid() && i < rows.size(); ++i)
        if ((*rows[i])[PresetIds::path] == currentPath)
        {
            current = i;
            break;
        }

    const auto& properties = component->getProperties();
    int step = 0;

    // Down is tested first, so if both attributes name the same parameter it steps down.
    if (parameterIndex == (int) properties.getWithDefault (downIndex, unboundId))
        step = -1;
    else if (parameterIndex == (int) properties.getWithDefault (upIndex, unboundId))
        step = 1;
    else
        return;

    // The ends hold instead of wrapping round: with 10 rows, stepping up from row 9 asks for 10
    // and gets 9, and that preset is then chosen again.
    currentPreset = *rows[juce::jlimit (0, rows.size() - 1, current + step)];
    // Moves the browser's own mark to the new row before the choice is reported to the controller.
    browser.setCurrentPreset (currentPreset);
    presetChosen (currentPreset);
}

} // namespace corvant
