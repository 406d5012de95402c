#pragma once

#include "SearchableTableModel.h"

#include <memory>
#include <vector>

class ColumnSortKeys;

/** The model of the preset table: draws, sorts and measures the preset rows and turns a
    double-click on a preset whose file exists into a file notification. */
class PresetTableModel : public SearchableTableModel
{
public:
    PresetTableModel();
    ~PresetTableModel() override;

    /** The columns of the preset table; index = column id. Column 0 is never shown. */
    static juce::Array<Column> makeColumns();

    /** Case-insensitive containment in the raw property text. */
    static SearchDelegate getSearchDelegate();

    /** The property's text; tags shown with spaces for "_" and ", " between them. */
    static juce::String getCellText (const juce::ValueTree& record, const juce::Identifier& property);

    /** The shared gear icon. */
    static juce::Drawable* getPresetIcon();

    juce::File getFileForRow (int row) const;

    /** The rank of each text in natural order (case ignored): equal texts share a rank. */
    static std::vector<std::size_t> rankTexts (const juce::StringArray& texts);

    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int, int, const juce::MouseEvent&) override {}
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void sortOrderChanged (int columnId, bool isForwards) override;
    int getColumnAutoSizeWidth (int columnId) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    void addFileBrowserListener (juce::FileBrowserListener* l) { fileBrowserListeners.add (l); }
    void removeFileBrowserListener (juce::FileBrowserListener* l) { fileBrowserListeners.remove (l); }

    virtual void sendSelectionChanged();
    virtual void sendFileClicked (const juce::File& file, const juce::MouseEvent& event);
    virtual void sendFileDoubleClicked (const juce::File& file);

private:
    /** Ranks of a section's children by one property's text, kept while the section is unchanged:
        a sort after a refilter (each keystroke) is then one linear pass. */
    struct ChildRanks
    {
        juce::uint64 stamp = 0;
        juce::Identifier property;
        std::vector<std::size_t> ofChild;
    };

    const std::vector<std::size_t>& getChildRanks (const Section& section, const juce::Identifier& property);

    std::vector<ChildRanks> childRanks;
    std::vector<std::unique_ptr<ColumnSortKeys>> columnKeys; // the texts' keys, renewed as they change
    juce::ListenerList<juce::FileBrowserListener> fileBrowserListeners;
    juce::Font cellFont { 13.0f };
};
