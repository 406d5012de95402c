/*
 * Shows the products of a download state as a sorted list with headings and per-product buttons.
 * `rebuildRows` turns the product tree into a flat array of rows, which the list box model methods
 * then read by row number. A state change message rebuilds that array, whereas a property change
 * on one product refreshes just that row's buttons. Button set-up and row drawing go to the
 * look-and-feel's methods if some are found, and otherwise to the default functions here.
 * Headings, button texts and row texts all rest on comparing the downloaded version with the
 * current one.
 */
#include "DownloadsList.h"
#include "DownloadsState.h"

#include "utilities/FindLookAndFeelMethods.h"
#include "utilities/VersionNumber.h"

#include <algorithm>
#include <cmath>

namespace brackvane_utilities
{

namespace
{
// Gives versions as integers so that they can be compared with `<`. The callers take 0 to mean
// that nothing is downloaded.
std::int64_t versionOf (const juce::ValueTree& product, const char* property)
{
    return versionStringToComparable (product[property].toString(), 4);
}

juce::Colour listTextColour (juce::Component& listBox)
{
    return listBox.findColour (juce::ListBox::textColourId);
}

/** The last pixel row (for heights of 2 and more), at a tenth of the colour's alpha. */
void fillBottomLine (juce::Graphics& g, juce::Colour c, int width, int height)
{
    // For a height of 20, `line` is 2 and the rectangle starts at y = 19 and is 1 high. For a
    // height of 1, its height is 0 and nothing is drawn.
    const int line = juce::jmin (height, 2);
    g.setColour (c.withMultipliedAlpha (0.1f));
    g.fillRect (0, height - line + 1, width, juce::jmax (0, line - 1));
}

// Callers must handle null, which is the case in which they use the default look.
DownloadManager::LookAndFeelMethods* findMethods (juce::Component* start)
{
    return findLookAndFeelMethods<DownloadManager::LookAndFeelMethods> (start);
}
} // namespace

//==============================================================================
void setUpDefaultDownloadButton (juce::TextButton& button, const juce::ValueTree& product)
{
    const auto downloaded = versionOf (product, "downloadedVersion");
    const auto current = versionOf (product, "version");

    // Zero has to be tested first, since it is also below any positive current version and would
    // otherwise read "Update". With 1.2.0 current, a downloaded 1.0.0 gives "Update" and 1.2.0
    // gives "Re-install".
    button.setButtonText (downloaded == 0 ? juce::translate ("Install")
                          : downloaded < current ? juce::translate ("Update")
                                                 : juce::translate ("Re-install"));
    button.setVisible (true);
}

void setUpDefaultIgnoreButton (juce::TextButton& button, const juce::ValueTree& product)
{
    const auto downloaded = versionOf (product, "downloadedVersion");
    const auto current = versionOf (product, "version");
    const auto ignored = versionOf (product, "ignoredVersion");

    button.setButtonText (juce::translate ("Ignore"));
    // Ignoring lasts for one version. With 1.0.0 downloaded and 1.2.0 current, an ignored 1.2.0
    // hides the button, and it returns once 1.3.0 is current. A product that was never downloaded
    // can be ignored too.
    button.setVisible (downloaded < current && ignored < current);
}

void drawDefaultDownloadsListRow (juce::Component& listBox, const juce::ValueTree& products, int productIndex,
                                  juce::Graphics& g, int width, int height, bool)
{
    const auto product = products.getChild (productIndex);

    // `getChild` returns an invalid tree for an index out of range, so a stale index draws
    // nothing.
    if (! product.isValid())
        return;

    const auto c = listTextColour (listBox);
    fillBottomLine (g, c, width, height);

    const juce::Font font ((float) height * 0.7f);
    g.setFont (font);
    g.setColour (c);

    const int textHeight = juce::jmax (0, height - juce::jmin (height, 2) - 4);
    const int room = juce::jmax (0, width - 8);
    const auto name = product["name"].toString();
    // The name gets its measured width plus 4, and the version text gets what remains. In a row
    // 200 wide, `room` is 192; a name 80.5 wide takes 85, so the version text starts at x = 89, is
    // 107 wide and ends 4 pixels before the right edge.
    const int nameBox = juce::jmin (room, (int) std::ceil (font.getStringWidthFloat (name)) + 4);
    g.drawText (name, 4, 2, nameBox, textHeight, juce::Justification::bottomLeft, true);

    const auto downloadedText = product["downloadedVersion"].toString();
    const auto currentText = product["version"].toString();
    const auto ignoredText = product["ignoredVersion"].toString();
    const auto downloaded = versionOf (product, "downloadedVersion");
    const auto current = versionOf (product, "version");
    const auto ignored = versionOf (product, "ignoredVersion");

    juce::String state;
    auto colour = c;

    // With 1.0.0 downloaded and 1.2.0 current the text is "(v1.0.0 downloaded, v1.2.0 available)";
    // with nothing downloaded it is "(v1.2.0 available)". If no update is due and no downloaded
    // version is recorded, the text stays empty and the row shows just the name.
    if (downloaded < current)
    {
        state << "(";

        if (downloadedText.isNotEmpty())
            state << "v" << downloadedText << " " << juce::translate ("downloaded") << ", ";

        state << "v" << currentText << " " << juce::translate ("available") << ")";

        // The accent colour marks an update that the user has not ignored. Once the current
        // version is ignored, the text keeps the list's normal colour.
        if (ignoredText.isEmpty() || ignored < current)
            colour = juce::Colour (0xff12b298);
    }
    else if (downloadedText.isNotEmpty())
    {
        state << "(v" << downloadedText << " " << juce::translate ("downloaded") << ")";
    }

    if (state.isEmpty())
        return;

    g.setFont (font.withHeight (font.getHeight() * 0.8f));
    g.setColour (colour);
    g.drawText (state, nameBox + 4, 2, room - nameBox, textHeight, juce::Justification::bottomLeft, true);
}

//==============================================================================
DownloadManager::DownloadsList::TextOnlyButton::TextOnlyButton (juce::ListBox& box, const juce::String& text)
    : juce::TextButton (text), listBox (box)
{
}

DownloadManager::DownloadsList::TextOnlyButton::~TextOnlyButton() = default;

void DownloadManager::DownloadsList::TextOnlyButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto c = listTextColour (listBox);
    g.setColour (c.withMultipliedAlpha (highlighted ? 0.7f : 0.33f));
    // The half-pixel inset puts the one-pixel stroke on whole pixels rather than across two.
    // Hovering strengthens the outline, while pressing dims the text below.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, getWidth() - 1), (float) juce::jmax (0, getHeight() - 1), 5.0f, 1.0f);

    g.setColour (c.withMultipliedAlpha (down ? 0.7f : 1.0f));
    g.setFont (getLookAndFeel().getTextButtonFont (*this, getHeight()));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}

//==============================================================================
DownloadManager::DownloadsList::RowComponent::RowComponent (DownloadsList& list, const juce::ValueTree& p)
    : downloadButton (list.listBox, juce::translate ("Download")),
      ignoreButton (list.listBox, juce::translate ("Ignore")),
      owner (list),
      product (p)
{
    addAndMakeVisible (downloadButton);
    addChildComponent (ignoreButton);

    downloadButton.onClick = [this]
    {
        if (owner.owner.onDownload)
            owner.owner.onDownload (owner.state, product);
    };

    ignoreButton.onClick = [this] { owner.state.ignoreProduct (product); };

    // Listeners belong to this particular `ValueTree` object, not to the data it shares with
    // others. The row therefore registers on its own member, and must unregister on that same
    // member.
    product.addListener (this);
    updateButtons();
}

DownloadManager::DownloadsList::RowComponent::~RowComponent()
{
    product.removeListener (this);
}

void DownloadManager::DownloadsList::RowComponent::setProduct (const juce::ValueTree& newProduct)
{
    // Tree equality means the same underlying node, so a refresh with an unchanged product costs
    // nothing. Changes inside that node arrive through the listener instead.
    if (newProduct == product)
        return;

    product.removeListener (this);
    product = newProduct;
    product.addListener (this);
    updateButtons();
}

void DownloadManager::DownloadsList::RowComponent::updateButtons()
{
    if (auto* methods = findMethods (this))
    {
        methods->setUpDownloadButton (downloadButton, product);
        methods->setUpIgnoreButton (ignoreButton, product);
    }
    else
    {
        setUpDefaultDownloadButton (downloadButton, product);
        setUpDefaultIgnoreButton (ignoreButton, product);
    }

    // New texts need new button widths, and a changed visibility needs new bounds. A row without a
    // height has not been laid out yet and will get its own `resized` call.
    if (getHeight() > 0)
        resized();
}

void DownloadManager::DownloadsList::RowComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    auto area = getLocalBounds().withTrimmedBottom (1);

    // The ignore button's slot is taken whether it shows or not, so the download buttons of
    // all rows line up.
    ignoreButton.changeWidthToFitText (h - 2);
    // The slot is the fitted width plus 10, limited to the row. In a 300 x 24 row, a button fitted
    // to 50 takes a slot of 60 and is placed at x = 241, 58 wide and 21 high.
    const int ignoreSlot = juce::jmin (ignoreButton.getWidth() + 10, w);
    area.removeFromRight (ignoreSlot);

    if (ignoreButton.isVisible())
        ignoreButton.setBounds (w - ignoreSlot + 1, 1, juce::jmax (0, ignoreSlot - 2), juce::jmax (0, h - 3));
    else
        ignoreButton.setBounds ({});

    downloadButton.changeWidthToFitText (h - 2);
    const int downloadSlot = juce::jmin (downloadButton.getWidth() + 10, area.getWidth());
    // The download button takes its slot from what the ignore slot left over. The trimmed bottom
    // row and the 1 pixel inset give it the same top and height as the ignore button.
    downloadButton.setBounds (area.removeFromRight (downloadSlot).reduced (1));
}

void DownloadManager::DownloadsList::RowComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // Tree listeners are also told of changes in child nodes, so other trees are filtered out
    // here.
    if (tree == product)
        updateButtons();
}

//==============================================================================
DownloadManager::DownloadsList::DownloadsList (DownloadManager& manager, DownloadsState& s)
    : owner (manager), state (s), products (s.getProducts())
{
    state.addChangeListener (this);
    // The rows are built before the model is set, so that the list box finds them ready when it
    // first asks.
    rebuildRows();
    listBox.setModel (this);
    addAndMakeVisible (listBox);
}

DownloadManager::DownloadsList::~DownloadsList()
{
    state.removeChangeListener (this);
    // `rows` is declared after `listBox` and so is destroyed before it. Detaching the model keeps
    // the list box from asking a half-destroyed object for rows.
    listBox.setModel (nullptr);
}

int DownloadManager::DownloadsList::getRowGroup (const Row& row)
{
    if (! row.product.isValid())
        return 0;

    const auto downloaded = versionOf (row.product, "downloadedVersion");
    const auto current = versionOf (row.product, "version");

    // Uses the same comparisons as the default download button: 1 goes with "Update", 2 with
    // "Install" and 3 with "Re-install". The numbers are also the sorting order, which puts
    // outdated products first.
    return downloaded == 0 ? 2 : downloaded < current ? 1 : 3;
}

void DownloadManager::DownloadsList::rebuildRows()
{
    rows.clearQuick();

    // Each row keeps its product's index in the tree, because sorting moves the rows while drawing
    // still looks products up by that index.
    for (int i = 0; i < products.getNumChildren(); ++i)
        rows.add ({ i, {}, products.getChild (i) });

    auto nameOf = [] (const Row& r) { return r.heading.isNotEmpty() ? r.heading : r.product["name"].toString(); };

    // Sorts by group and then by name. The name comparison is case-sensitive, so "Zebra" comes
    // before "alpha".
    std::sort (rows.begin(), rows.end(), [&] (const Row& a, const Row& b)
    {
        const int ga = getRowGroup (a), gb = getRowGroup (b);
        return ga != gb ? ga < gb : nameOf (a).compare (nameOf (b)) < 0;
    });

    // Works from the end so that an insertion moves only rows already handled. Groups 1, 1, 3 get
    // a heading before the 3 and then one at the top, where the previous group counts as 0. Groups
    // without products get no heading, and an empty list gets none at all.
    for (int b = rows.size(); --b >= 0;)
    {
        const int previous = b == 0 ? 0 : getRowGroup (rows.getReference (b - 1));
        const int group = getRowGroup (rows.getReference (b));

        if (previous != group)
            rows.insert (b, { -1, group == 1 ? "Out of Date" : group == 2 ? "Not Installed" : "Up to Date", {} });
    }
}

void DownloadManager::DownloadsList::lookAndFeelChanged()
{
    if (auto* methods = findMethods (this))
        methods->setUpDownloadsListBox (listBox);
}

// The list box covers the whole component, so a message drawn in `paint` would lie beneath it.
void DownloadManager::DownloadsList::paintOverChildren (juce::Graphics& g)
{
    if (getNumRows() >= 1)
        return;

    g.setColour (listTextColour (listBox));
    g.drawFittedText (juce::translate ("No downloadable products"), getLocalBounds(), juce::Justification::centred, 2);
}

void DownloadManager::DownloadsList::resized()
{
    listBox.setBounds (getLocalBounds());
}

int DownloadManager::DownloadsList::getNumRows()
{
    return rows.size();
}

void DownloadManager::DownloadsList::paintHeading (juce::Graphics& g, const juce::String& text, juce::Colour c, int width, int height)
{
    fillBottomLine (g, c, width, height);
    g.setFont (juce::Font ((float) height * 0.7f));
    g.setColour (c);
    g.drawText (text, 4, 2, juce::jmax (0, width - 8), juce::jmax (0, height - juce::jmin (height, 2) - 4),
                juce::Justification::centredBottom, true);
}

void DownloadManager::DownloadsList::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool selected)
{
    // A row number out of range becomes a default `Row` with index -1 and is painted as a heading
    // without text.
    const auto row = juce::isPositiveAndBelow (rowNumber, rows.size()) ? rows.getReference (rowNumber) : Row {};

    if (row.productIndex < 0)
    {
        paintHeading (g, row.heading, listTextColour (listBox), width, height);
        return;
    }

    // Leaves the ignore button's width and 2 more pixels out of the drawing area. If the row has
    // no component yet, the cast gives null and the full width is used.
    if (auto* rowComponent = dynamic_cast<RowComponent*> (listBox.getComponentForRowNumber (rowNumber)))
        width -= rowComponent->ignoreButton.getWidth() + 2;

    if (auto* methods = findMethods (this))
        methods->drawDownloadsListRow (listBox, products, row.productIndex, g, width, height, selected);
    else
        drawDefaultDownloadsListRow (listBox, products, row.productIndex, g, width, height, selected);
}

// The list box hands over ownership of `existing`, which must be either returned or deleted. A row
// component is reused for its new product, while a heading needs no component and returns null.
// Deleting a null `existing` is harmless.
juce::Component* DownloadManager::DownloadsList::refreshComponentForRow (int rowNumber, bool, juce::Component* existing)
{
    const auto row = juce::isPositiveAndBelow (rowNumber, rows.size()) ? rows.getReference (rowNumber) : Row {};

    if (row.productIndex < 0)
    {
        delete existing;
        return nullptr;
    }

    if (auto* rowComponent = dynamic_cast<RowComponent*> (existing))
    {
        rowComponent->setProduct (row.product);
        return rowComponent;
    }

    delete existing;
    return new RowComponent (*this, row.product);
}

void DownloadManager::DownloadsList::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The order matters: `updateContent` asks for the row count and refreshes the row components,
    // so the array must be current by then. The repaint also makes the message for an empty list
    // appear or go away.
    rebuildRows();
    listBox.updateContent();
    repaint();
}

} // namespace brackvane_utilities
