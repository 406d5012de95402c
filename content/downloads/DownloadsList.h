#pragma once

#include "DownloadManager.h"

#include "utilities/ValueTreePropertyChangeListener.h"

namespace brackvane_utilities
{

/** The download manager's page after sign-in: the account's products under the headings
    "Out of Date", "Not Installed" and "Up to Date", each with a button to fetch it and one to
    ignore its current update. Follows its download state's change messages. Message thread. */
class DownloadManager::DownloadsList : public juce::Component,
                                       public juce::ListBoxModel,
                                       public juce::ChangeListener
{
public:
    /** A heading (product index -1, a heading text) or a product. */
    struct Row
    {
        int productIndex = -1;
        juce::String heading;
        juce::ValueTree product;
    };

    /** A button drawn as an outline and its text, in the list box's text colour. */
    class TextOnlyButton : public juce::TextButton
    {
    public:
        TextOnlyButton (juce::ListBox& listBox, const juce::String& text);
        ~TextOnlyButton() override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    private:
        juce::ListBox& listBox;
    };

    /** The buttons of a product row. */
    class RowComponent : public juce::Component,
                         public ValueTreePropertyChangeListener
    {
    public:
        RowComponent (DownloadsList& owner, const juce::ValueTree& product);
        ~RowComponent() override;

        /** Follows another product from now on. */
        void setProduct (const juce::ValueTree& product);
        const juce::ValueTree& getProduct() const noexcept { return product; }

        void updateButtons();
        void resized() override;
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

        TextOnlyButton downloadButton, ignoreButton;

    private:
        DownloadsList& owner;
        juce::ValueTree product;
    };

    DownloadsList (DownloadManager& owner, DownloadsState& state);
    ~DownloadsList() override;

    /** 0 for a heading; 1 out of date, 2 not installed, 3 up to date. */
    static int getRowGroup (const Row& row);

    const juce::Array<Row>& getRows() const noexcept { return rows; }
    juce::ListBox& getListBox() noexcept { return listBox; }

    void lookAndFeelChanged() override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void rebuildRows();
    static void paintHeading (juce::Graphics& g, const juce::String& text, juce::Colour colour, int width, int height);

    DownloadManager& owner;
    DownloadsState& state;
    juce::ValueTree products;
    juce::ListBox listBox;
    juce::Array<Row> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadsList)
};

/** The download manager's look when no look-and-feel takes it over. */
void setUpDefaultDownloadButton (juce::TextButton& button, const juce::ValueTree& product);
void setUpDefaultIgnoreButton (juce::TextButton& button, const juce::ValueTree& product);
void drawDefaultDownloadsListRow (juce::Component& listBox, const juce::ValueTree& products, int productIndex,
                                  juce::Graphics& g, int width, int height, bool isSelected);

} // namespace brackvane_utilities
