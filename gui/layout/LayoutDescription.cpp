/*
 * Numbers the nodes of a description, finds nodes by number and writes the tree out as XML. The
 * numbers are a property of the nodes themselves, and -1 stands for none. They are left out of
 * saved text: toText strips them from a copy, so the live tree keeps its pairing with the
 * components, and save passes that text to the file writer.
 */
#include "LayoutDescription.h"

#include "gui/builder/GUIComponentBuilder.h"
#include "utilities/platform/AtomicFileWriter.h"

#include <functional>
#include <limits>
#include <set>

namespace corvant
{

namespace
{
    const juce::Identifier& idProperty() { return GUIComponentBuilder::internalIdProperty; }

    void forEachNode (const juce::ValueTree& node, const std::function<void (const juce::ValueTree&)>& visit)
    {
        visit (node);

        for (const auto& child : node)
            forEachNode (child, visit);
    }
}

void LayoutDescription::assignInternalIds (juce::ValueTree root)
{
    std::set<int> used;
    forEachNode (root, [&] (const juce::ValueTree& node) { used.insert (getInternalId (node)); });

    // The set has at least one entry, as the root is visited in any case. Unnumbered nodes put -1
    // into it, hence the floor of 0. With 3 and 7 in use, new nodes get 8, 9 and so on.
    int highest = juce::jmax (0, *used.rbegin()), lowestFree = 1;

    // Above every number used while there is room; once the highest int is taken, the lowest
    // free number, so that a new number never wraps onto a negative (or a used) one.
    auto nextFree = [&]
    {
        if (highest < std::numeric_limits<int>::max())
            return ++highest;

        while (used.count (lowestFree) > 0)
            ++lowestFree;

        return lowestFree;
    };

    forEachNode (root, [&] (const juce::ValueTree& node)
    {
        if (getInternalId (node) == -1)
        {
            const int id = nextFree();
            // Without this the search for the lowest free number would hand out the same one
            // twice.
            used.insert (id);
            // A ValueTree is a handle, so the copy writes to the same node.
            juce::ValueTree (node).setProperty (idProperty(), id, nullptr);
        }
    });
}

int LayoutDescription::getInternalId (const juce::ValueTree& node)
{
    const auto& value = node.getProperty (idProperty());
    return value.isVoid() ? -1 : (int) value;
}

juce::ValueTree LayoutDescription::findNode (const juce::ValueTree& root, int id)
{
    // -1 would match the first node without a number.
    if (id == -1 || ! root.isValid())
        return {};

    if (getInternalId (root) == id)
        return root;

    for (const auto& child : root)
        if (auto found = findNode (child, id); found.isValid())
            return found;

    return {};
}

juce::String LayoutDescription::toText (const juce::ValueTree& description)
{
    auto copy = description.createCopy();
    forEachNode (copy, [] (const juce::ValueTree& node) { juce::ValueTree (node).removeProperty (idProperty(), nullptr); });

    const auto xml = copy.createXml();

    if (xml == nullptr)
        return {};

    // One element a line, as the description is generated, so that a saved file diffs cleanly.
    juce::XmlElement::TextFormat format;
    // The header is put in by hand below, so the format must not add a second one.
    format.addDefaultHeader = false;
    format.lineWrapLength = std::numeric_limits<int>::max();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + juce::String (format.newLineChars) + xml->toString (format);
}

juce::Result LayoutDescription::save (const juce::ValueTree& description, const juce::File& file)
{
    if (! description.isValid())
        return juce::Result::fail ("no description to save");

    // Kept in a local, because the writer is given only a pointer to the UTF-8 bytes and their
    // count.
    const auto text = toText (description).toStdString();
    return brackvane_utilities::AtomicFileWriter::replaceFile (file, text.data(), text.size());
}

} // namespace corvant
