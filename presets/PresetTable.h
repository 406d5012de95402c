#pragma once

#include "PresetLibrary.h"
#include "PresetTableModel.h"
#include "PreviewComponent.h"
#include "SearchableTaggedTable.h"
#include "TagComponent.h"
#include "TagManager.h"

/** The preset library as a searchable, sortable, tag-filtered table: a tag panel, a divider
    that sets its height, the table with its search field and a preview strip. A double-click on
    a preset whose file exists goes to the file-browser listeners; the table loads nothing. */
class PresetTable : public juce::Component,
                    public juce::ChangeListener,
                    public SearchableTableModel::Listener,
                    public juce::ValueTree::Listener
{
public:
    /** The draggable divider between the tag panel and the table. */
    class Resizer : public juce::Component
    {
    public:
        explicit Resizer (PresetTable& owner);
        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override { repaint(); }
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent& e) override;

    private:
        PresetTable& owner;
        int dragStartY = 0;
    };

    explicit PresetTable (corvant::PresetLibrary& library);
    ~PresetTable() override;

    /** Below 0.05 hides the tag panel; else the share of the height above the preview (at most 1). */
    virtual void setTagPanelProportion (float proportion);
    virtual float getTagPanelProportion() const { return tagPanelProportion; }
    virtual void addFileBrowserListener (juce::FileBrowserListener* l) { model.addFileBrowserListener (l); }
    virtual void removeFileBrowserListener (juce::FileBrowserListener* l) { model.removeFileBrowserListener (l); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void selectedRowChanged (SearchableTableModel& model, int lastRowSelected) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { table.requestRefilter(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { table.requestRefilter(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { table.requestRefilter(); }
    void valueTreeRedirected (juce::ValueTree& tree) override;

    corvant::TagManager& getTagManager() noexcept { return tagManager; }
    TagComponent<corvant::TagManager>& getTagPanel() noexcept { return *tagPanel; }
    Resizer& getResizer() noexcept { return *resizer; }
    PresetTableModel& getModel() noexcept { return model; }
    corvant::SearchableTaggedTable& getTable() noexcept { return table; }
    PreviewComponent& getPreview() noexcept { return preview; }

private:
    corvant::PresetLibrary& presetLibrary;
    corvant::TagManager tagManager;
    std::unique_ptr<TagComponent<corvant::TagManager>> tagPanel;
    std::unique_ptr<Resizer> resizer;
    float tagPanelProportion = 0.25f;
    PresetTableModel model;
    corvant::SearchableTaggedTable table;
    PreviewComponent preview;
    juce::ValueTree libraryTree;
};
