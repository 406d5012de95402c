#pragma once

#include "PresetBrowser.h"

/** The search bar of the preset browser: a text field between a search glyph and a clear
    button (shown while there is text). Every change of the text refreshes the browser. */
class PresetBrowserSearchComponent : public brackvane_utilities::PresetBrowser::SearchComponent
{
public:
    explicit PresetBrowserSearchComponent (brackvane_utilities::PresetBrowser& browser);
    ~PresetBrowserSearchComponent() override;

    /** The search text, for the browser's list filter. */
    juce::Value& getTextValue() { return editor.getTextValue(); }

    juce::TextEditor& getEditor() noexcept { return editor; }
    brackvane_utilities::EmptyShapeButton& getSearchButton() noexcept { return searchButton; }
    brackvane_utilities::EmptyShapeButton& getClearButton() noexcept { return clearButton; }

    void setSearchButtonShape (const juce::Path& shape) override;
    void setClearButtonShape (const juce::Path& shape) override;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void searchTextChanged();
    void clearSearch();

    brackvane_utilities::PresetBrowser& browser;
    juce::TextEditor editor;
    brackvane_utilities::EmptyShapeButton searchButton, clearButton;
};
