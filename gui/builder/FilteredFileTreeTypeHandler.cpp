/*
 * Builds file trees with a search field, borrowing colours, bindings, size limits and the refresh
 * sequence from FileTreeTypeHandler's static helpers. Each component has its own directory list,
 * so there is no shared list or scanning thread to manage here. What the browsers share is the
 * memories map, keyed by library text, which outlives them with the handler. A new browser is
 * updated from its node first and receives its memory afterwards.
 */
#include "FilteredFileTreeTypeHandler.h"

#include "FileTreeTypeHandler.h"
#include "GUIPropertyIds.h"

#include "gui/components/FilteredFileTreeComponent.h"
#include "controller/Controller.h"
#include "utilities/LibraryRegistry.h"
#include "utilities/PlaceholderPaths.h"

namespace corvant
{

FilteredFileTreeTypeHandler::FilteredFileTreeTypeHandler()
    : ComponentTypeHandler ("filteredfiletree")
{
    FileTreeTypeHandler::addTreeColourIds (*this);

    using S = SearchFieldComponent;
    // The search field's attributes carry a "search" prefix because the tree has already taken the
    // plain ones: `textColour` styles the tree, `searchTextColour` the field.
    addColourId (S::backgroundColourId, "SearchFieldComponent::backgroundColourId", "Search Background Colour", "searchBackgroundColour");
    addColourId (S::outlineColourId, "SearchFieldComponent::outlineColourId", "Search Outline Colour", "searchOutlineColour");
    addColourId (S::focusedOutlineColourId, "SearchFieldComponent::focusedOutlineColourId", "Search Focus Colour", "searchFocusColour");
    addColourId (S::textColourId, "SearchFieldComponent::textColourId", "Search Text Colour", "searchTextColour");
    addColourId (S::highlightColourId, "SearchFieldComponent::highlightColourId", "Search Highlight Colour", "searchHighlightColour");
    addColourId (S::highlightedTextColourId, "SearchFieldComponent::highlightedTextColourId", "Search Highlight Text Colour",
                 "searchHighlightedTextColour");
}

juce::Component* FilteredFileTreeTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    // addAndUpdate takes ownership and returns a plain Component pointer, hence the cast back
    // below; a null result skips the memory and is returned as null.
    auto* browser = addAndUpdate (std::make_unique<FilteredFileTreeComponent>(), node, parent);

    // Given once the folder and the patterns are set, so the picked file is looked for in that scan.
    if (auto* filtered = dynamic_cast<FilteredFileTreeComponent*> (browser))
        filtered->setMemory (FileTreeTypeHandler::getMemory (memories, node.getProperty (IDs::library).toString()));

    return browser;
}

void FilteredFileTreeTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* browser = dynamic_cast<FilteredFileTreeComponent*> (component);

    if (browser == nullptr)
        return;

    FileTreeTypeHandler::applyBindings (*this, *browser, node);

    auto& tree = browser->getTree();
    const int itemHeight = FileTreeTypeHandler::readBounded (node, IDs::itemHeight, FileTreeTypeHandler::defaultItemSize, 1,
                                                             FileTreeTypeHandler::maxItemSize);

    // An unchanged height leaves the tree alone. A changed one is followed by resized(), so that
    // the browser lays itself out with the new rows.
    if (itemHeight != tree.getItemHeight())
    {
        tree.setItemHeight (itemHeight);
        browser->resized();
    }

    const int indent = FileTreeTypeHandler::readBounded (node, IDs::indentSize, FileTreeTypeHandler::defaultItemSize, 0,
                                                         FileTreeTypeHandler::maxItemSize);

    if (indent != tree.getIndentSize())
    {
        tree.setIndentSize (indent);
        browser->resized();
    }

    // A radius outside 0..1024 reads as 3, so 2000 gives 3 and not 1024. There is no comparison
    // with the old radius, so the layout below is redone on each update.
    browser->getSearchField().setCornerRadius (
        FileTreeTypeHandler::readBounded (node, IDs::searchCornerRadius, defaultCornerRadius, 0, maxCornerRadius));
    browser->resized();

    if (auto* listener = dynamic_cast<CorvantFileBrowserComponent::Listener*> (getController()))
        browser->addBrowserListener (listener);

    // Folder and wildcard come from the same library text and are set on each update, so a library
    // that was moved is found again when the node is next applied.
    const auto library = node.getProperty (IDs::library).toString();
    browser->setDirectory (brackvane_utilities::resolvePlaceholderFile (library));
    browser->setWildcard (brackvane_utilities::getLibraryWildcard (library));
}

void FilteredFileTreeTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int, float)
{
    // The refresh goes directly to the component's own list and does not resolve the library
    // folder again, unlike the `filetree` handler. The lambda may capture the raw pointer because
    // refreshKeepingSelection calls it before returning.
    if (auto* browser = dynamic_cast<FilteredFileTreeComponent*> (component))
        FileTreeTypeHandler::refreshKeepingSelection (browser->getTree(), browser->getSelection(),
                                                      [browser] { browser->getDirectoryContentsList().refresh(); });
}

} // namespace corvant
