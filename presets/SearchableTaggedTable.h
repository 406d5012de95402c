#pragma once

#include "SearchableTableModel.h"
#include "utilities/AsyncFunctionCaller.h"

namespace corvant
{

/** A search field with a magnifier over a table of a SearchableTableModel. Typing refilters at
    once; requestRefilter gathers other changes into one refilter on the message thread. While
    the model has no rows, "No Results Found" is drawn over the whole component. */
class SearchableTaggedTable : public juce::Component,
                              public juce::TextEditor::Listener
{
public:
    SearchableTaggedTable();
    ~SearchableTaggedTable() override;

    /** The model must outlive this table or be detached (nullptr) first. */
    void setModel (SearchableTableModel* model);
    SearchableTableModel* getModel() const noexcept { return model; }

    void requestRefilter();
    void refresh();
    void updateSearchText();

    void textEditorTextChanged (juce::TextEditor&) override { updateSearchText(); }
    void textEditorReturnKeyPressed (juce::TextEditor&) override { updateSearchText(); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { updateSearchText(); }
    void textEditorFocusLost (juce::TextEditor&) override { updateSearchText(); }

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

    /** The magnifier outline in a 32 by 32 box. */
    static juce::Path createMagnifierPath();

    juce::TextEditor searchEditor;
    juce::ShapeButton searchButton { "search", juce::Colours::black, juce::Colours::black, juce::Colours::black };
    juce::TableListBox table;

private:
    SearchableTableModel* model = nullptr;
    brackvane_utilities::AsyncFunctionCaller refresher;
    juce::String noResultsText { "No Results Found" };
    juce::Colour noResultsColour { 0xff000000 };
};

} // namespace corvant
