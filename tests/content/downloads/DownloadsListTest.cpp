/*
 * Builds a DownloadsList from hand-made product rows and checks its grouping, its buttons and what
 * it draws. build() puts the rows into a tree, lays a DownloadsState over it and gives that state
 * and a manager to the list. Clicks are posted as messages, and their effects come back the same
 * way, so the tests run the message loop and then look the row up again. The drawing tests render
 * into an image and count pixels of the expected colour, because the exact shapes depend on the
 * font.
 */
#include "ProductRows.h"
#include "WebServiceFixture.h"

#include "content/downloads/DownloadManager.h"
#include "content/downloads/DownloadsList.h"
#include "content/downloads/DownloadsState.h"

#include "support/MessageLoop.h"

using namespace brackvane_utilities;
using vantor_test::productRow;
using DownloadsList = DownloadManager::DownloadsList;

namespace
{
struct DownloadsListTest : ::testing::Test
{
    // Comes before the manager, which is initialised from it.
    juce::File settingsFile = vantor_test::makeTempFolder().getChildFile ("BrackvaneDownloads.xml");
    DownloadManager manager { settingsFile, {}, nullptr, {} };
    juce::ValueTree products { "DOWNLOADS" };
    std::unique_ptr<DownloadsState> state;
    std::unique_ptr<DownloadsList> list;

    // Meant to be called once in a test: the tree is a member, so a second call would add to the
    // rows of the first.
    void build (std::initializer_list<juce::ValueTree> rows)
    {
        for (const auto& r : rows)
            products.appendChild (r, nullptr);

        state = std::make_unique<DownloadsState> (settingsFile, products);
        list = std::make_unique<DownloadsList> (manager, *state);
        // A ListBox makes components only for rows in view. The size has to be large enough for
        // the rows that rowComponentFor() looks up.
        list->setSize (500, 300);
    }

    // The list works on the manager and the state, so it is taken down before them.
    ~DownloadsListTest() override { list.reset(); }

    // A negative product index marks a heading, which gets "# " in front so that it can't be taken
    // for a product's name.
    juce::StringArray rowTexts() const
    {
        juce::StringArray texts;

        for (const auto& r : list->getRows())
            texts.add (r.productIndex < 0 ? "# " + r.heading : r.product["name"].toString());

        return texts;
    }

    // Brings the list box up to date, then searches the row components by product name. Gives null
    // if no row in view matches. Fetch the pointer again after a change, as the list box may reuse
    // or replace its components.
    DownloadsList::RowComponent* rowComponentFor (const juce::String& name)
    {
        list->getListBox().updateContent();

        for (int i = 0; i < list->getNumRows(); ++i)
            if (auto* rc = dynamic_cast<DownloadsList::RowComponent*> (list->getListBox().getComponentForRowNumber (i)))
                if (rc->getProduct()["name"] == juce::var (name))
                    return rc;

        return nullptr;
    }
};
} // namespace

TEST_F (DownloadsListTest, RowsAreGroupedUnderHeadingsAndSortedByNameWithinAGroup)
{
    build ({ productRow ("c", "3.0", "3.0"), productRow ("b", "2.0"), productRow ("a", "1.1", "1.0"),
             productRow ("beta", "1"), productRow ("Beta", "1"), productRow ("alpha", "1"), productRow ("Alpha", "1"),
             productRow ("newer", "1.0", "2.0"), productRow ("bare", "") });

    // Names are compared with regard to case, so the capitals "Alpha" and "Beta" precede "alpha".
    // "newer" was downloaded at 2.0 while 1.0 is offered, which counts as up to date. "bare" has
    // no version at all and is listed as not installed.
    EXPECT_EQ (rowTexts(), juce::StringArray ({ "# Out of Date", "a",
                                                "# Not Installed", "Alpha", "Beta", "alpha", "b", "bare", "beta",
                                                "# Up to Date", "c", "newer" }));
}

TEST_F (DownloadsListTest, ButtonsOfferWhatEachProductNeeds)
{
    // The arguments after the name are the offered, the downloaded and the ignored version.
    // "skipped" is ignored at the offered 1.1: it can still be updated, but there is nothing left
    // to ignore.
    build ({ productRow ("new", "2.0"), productRow ("old", "1.1", "1.0"), productRow ("same", "3.0", "3.0"), productRow ("ahead", "1.0", "2.0"),
             productRow ("skipped", "1.1", "1.0", "1.1") });

    struct Case { const char* name; const char* download; bool ignoreShown; };
    const Case cases[] = {
        { "new", "Install", true }, { "old", "Update", true }, { "same", "Re-install", false },
        { "ahead", "Re-install", false }, { "skipped", "Update", false },
    };

    for (const auto& c : cases)
    {
        auto* rc = rowComponentFor (c.name);
        ASSERT_NE (rc, nullptr) << c.name;
        EXPECT_EQ (rc->downloadButton.getButtonText(), c.download) << c.name;
        EXPECT_EQ (rc->ignoreButton.isVisible(), c.ignoreShown) << c.name;
    }
}

TEST_F (DownloadsListTest, IgnoringHidesTheButtonOnceTheChangeArrivesAndTheRowStays)
{
    build ({ productRow ("old", "1.1", "1.0"), productRow ("zzz", "1.0", "1.0") });
    auto* rc = rowComponentFor ("old");
    ASSERT_NE (rc, nullptr);
    ASSERT_TRUE (rc->ignoreButton.isVisible());

    rc->ignoreButton.triggerClick();
    // The row is looked up anew on each pass, since the change may have given it another
    // component.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { rc = rowComponentFor ("old"); return rc != nullptr && ! rc->ignoreButton.isVisible(); }, 5000));

    // Ignoring an update does not move the product: it stays out of date.
    EXPECT_EQ (rowTexts(), juce::StringArray ({ "# Out of Date", "old", "# Up to Date", "zzz" }));
    // The version recorded is the offered 1.1, not the downloaded 1.0.
    EXPECT_EQ (juce::parseXML (settingsFile)->getStringAttribute ("ignored"), "old|1.1 ");
}

TEST_F (DownloadsListTest, DownloadButtonRunsTheManagersDownloadAction)
{
    build ({ productRow ("p", "1.0") });
    juce::String started;
    // Replaces the manager's own action, so no program is launched. Comparing addresses shows that
    // the action gets the list's state itself and not a copy.
    manager.onDownload = [&] (DownloadsState& s, const juce::ValueTree& p) { started = p["id"].toString() + (&s == state.get() ? " on the list's state" : ""); };

    auto* rc = rowComponentFor ("p");
    ASSERT_NE (rc, nullptr);
    rc->downloadButton.triggerClick();
    vantor_test::runMessageLoopUntil ([&] { return started.isNotEmpty(); }, 2000);
    // Also covers a wait that timed out, as the text would then still be empty.
    EXPECT_EQ (started, "p on the list's state");
}

TEST_F (DownloadsListTest, StateTextIsHighlightedOnlyForAnUpdateNotIgnored)
{
    const auto highlight = juce::Colour (0xff12b298);

    // Draws a single row into a clear image and counts the pixels close to the highlight colour.
    auto countHighlighted = [&] (const juce::ValueTree& product)
    {
        juce::ValueTree tree ("DOWNLOADS");
        // A tree node can have only one parent, so a copy is added and the caller's row is left
        // alone.
        tree.appendChild (product.createCopy(), nullptr);
        juce::ListBox box;
        box.setColour (juce::ListBox::textColourId, juce::Colours::white);
        juce::Image image (juce::Image::ARGB, 400, 24, true);
        juce::Graphics g (image);
        drawDefaultDownloadsListRow (box, tree, 0, g, 400, 24, false);

        int n = 0;

        // The highlight's green is 178, so values from 139 to 217 pass. The white normal text has
        // a red of 255 and fails the limit of 80. The alpha limit leaves out the faint edges of
        // letters.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 200 && std::abs (c.getGreen() - highlight.getGreen()) < 40
                                                             && c.getRed() < 80)
                    ++n;

        return n;
    };

    EXPECT_GT (countHighlighted (productRow ("Product", "1.1", "1.0")), 10);
    EXPECT_EQ (countHighlighted (productRow ("Product", "1.1", "1.0", "1.1")), 0);  // ignored: normal colour
    EXPECT_EQ (countHighlighted (productRow ("Product", "1.0", "1.0")), 0);
    EXPECT_EQ (countHighlighted (productRow ("Product", "")), 0);
}

TEST_F (DownloadsListTest, AnEmptyListSaysSoInTheListsTextColour)
{
    build ({});
    // Red on black makes the text easy to tell from the background, and neither is likely to be
    // mistaken for a fixed colour in the drawing code.
    list->getListBox().setColour (juce::ListBox::textColourId, juce::Colours::red);
    list->getListBox().setColour (juce::ListBox::backgroundColourId, juce::Colours::black);

    const auto image = list->createComponentSnapshot (list->getLocalBounds());
    int red = 0;

    // The limit on green keeps white or grey text from being counted as red.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            red += image.getPixelAt (x, y).getRed() > 200 && image.getPixelAt (x, y).getGreen() < 60 ? 1 : 0;

    EXPECT_EQ (list->getNumRows(), 0);
    EXPECT_GT (red, 50);
}
