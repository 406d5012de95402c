#pragma once

#include "ComponentTypeHandler.h"
#include "PresetStepper.h"

namespace corvant
{

/** Handler of `presetbrowser`: a PresetBrowserComponent over the controller's preset library.

    Selecting a preset makes its file the controller's selected path; choosing one (double-click
    or return) hands the file to the controller's file-browser listener, which loads it; both
    with load index 2147483647. The two trigger parameters `downIndex` and `upIndex` step the
    browser to the previous or next preset of its list and load it.

    The handler lives as long as the editor cache, so the preset last selected, chosen or
    stepped to and the filter selections outlast the editor: a browser built again selects the
    same preset and shows the same filters (restoring them is not reported back as a change).
    Message thread.
*/
class PresetBrowserTypeHandler : public ComponentTypeHandler,
                                 public PresetStepper
{
public:
    PresetBrowserTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

    virtual void browserSelectionChanged();
    virtual void presetSelected (const juce::ValueTree& preset);
    virtual void presetChosen (const juce::ValueTree& preset);
    virtual void browserRootChanged (const juce::File& root);
    virtual void filterSelectionsChanged (juce::StringPairArray selections);

    /** Moves the browser's selection one preset down (`downIndex`) or up (`upIndex`) its list,
        clamped to the ends, and loads that preset; the direction comes from the id alone.
        Nothing for another component, an empty list or an id that is neither. */
    virtual void stepPreset (juce::Component* browser, int parameterIndex, bool next);

    void stepSelection (juce::Component* browser, int parameterIndex, bool next) override { stepPreset (browser, parameterIndex, next); }

    /** The product name followed by " Favourites.txt" beside the product's settings file, else
        "Favourites.txt" in the "[private instruments]" folder (in the temporary folder when that
        library is not known). */
    static juce::File getFavouritesFile (const Morvex::Controller* controller);

    const juce::ValueTree& getCurrentPreset() const noexcept { return currentPreset; }
    const juce::StringPairArray& getFilterSelections() const noexcept { return filterSelections; }

    /** The filter columns' colours when the element names none (used at 90 % brightness). */
    static constexpr juce::uint32 defaultColumnColours[] = { 0xffa4542f, 0xff9b2b2d, 0xff9b4170, 0xff6b4597, 0x8f6cc146 };

private:

    juce::Value sharedValue;
    juce::ValueTree currentPreset;
    juce::StringPairArray filterSelections { true };

    const juce::Identifier downIndex { "downIndex" }, upIndex { "upIndex" }, minimalStyle { "minimalStyle" },
        showPreviewImage { "showPreviewImage" }, clearButtonShape { "clearButtonShape" }, clearButtonColour { "clearButtonColour" },
        columnHeaderFont { "columnHeaderFont" }, columnFont { "columnFont" };
};

} // namespace corvant
