// The file form of documents: value trees, XML text and the binary value-tree form.

#include "model/BaseDocument.h"

#include "model/MasterDocument.h"
#include "model/ValueTreeReader.h"
#include "utilities/platform/AtomicFileWriter.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace Morvex
{
namespace
{
const juce::Identifier partProperty ("part");
const juce::Identifier paramsTag ("params");
const juce::Identifier paramTag ("param");
const juce::Identifier hashProperty ("hash");
const juce::Identifier valueProperty ("value");
const juce::Identifier metaTag ("meta");

/** The real value a file stores for a normalised one. Continuous rows are computed in double
    precision, so that reading the text back gives the very same float. */
double realValueForFile (const ParameterInfo& r, float x)
{
    if (ParameterInfo::isStepped (r))
        return static_cast<double> (ParameterInfo::fromNormalised (r, x));

    const auto clamped = static_cast<double> (juce::jlimit (0.0f, 1.0f, x));
    return static_cast<double> (r.minimum) + (static_cast<double> (r.maximum) - static_cast<double> (r.minimum)) * clamped;
}

/** The normalised value of a real value read from a file; not clamped. Stepped rows hold whole
    numbers and are normalised as the document's setters do (in float, so that a value reads back
    as the very float that was saved; values far outside the range are first brought near it);
    continuous rows in double precision. */
double normalisedValueFromFile (const ParameterInfo& r, double v)
{
    const auto minimum = static_cast<double> (r.minimum);

    if (ParameterInfo::isStepped (r))
    {
        const auto near = juce::jlimit (minimum - 1.0, minimum + static_cast<double> (r.steps) + 1.0, v);
        return static_cast<double> (ParameterInfo::toNormalised (r, static_cast<float> (near)));
    }

    const auto span = static_cast<double> (r.maximum) - minimum;
    return span != 0.0 ? (v - minimum) / span : 0.0;
}
/** A document's stored form as a value tree. */
struct TreeForm
{
    using Node = juce::ValueTree;

    Node element (const juce::Identifier& type) { return Node (type); }

    template <typename Value>
    void set (Node& node, const juce::Identifier& name, const Value& value)
    {
        node.setProperty (name, value, nullptr);
    }

    void append (Node& parent, Node child) { parent.appendChild (child, nullptr); }
};

/** The same form straight as XML: each attribute the text the tree's createXml gives its property
    (an int as String (int), a double by the same serialisation, made once per distinct value and
    shared), the children in order. The children wait in a list and are prepended in reverse at
    the end, as appending walks the list. */
struct XmlForm
{
    struct Node
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;

        std::unique_ptr<juce::XmlElement> finish()
        {
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                element->prependChildElement (child->release());

            children.clear();
            return std::move (element);
        }
    };

    Node element (const juce::Identifier& type) { return { std::make_unique<juce::XmlElement> (type), {} }; }

    template <typename Value>
    void set (Node& node, const juce::Identifier& name, const Value& value)
    {
        node.element->setAttribute (name, value);
    }

    void set (Node& node, const juce::Identifier& name, double value)
    {
        std::uint64_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        auto [text, isNew] = doubleTexts.try_emplace (bits);

        if (isNew)
            text->second = juce::var (value).toString();

        node.element->setAttribute (name, text->second);
    }

    void append (Node& parent, Node child) { parent.children.push_back (child.finish()); }

    std::unordered_map<std::uint64_t, juce::String> doubleTexts;
};
} // namespace

int BaseDocument::highestPartIndex (int type) const
{
    const auto current = manager->getCurrentInstanceIndex (type);
    return std::max (0, (current >= 0 ? current : manager->getMaxInstances (type)) - 1);
}

void BaseDocument::writeToMemoryBlock (juce::MemoryBlock& block)
{
    if (! isPersistent())
        return;

    juce::MemoryOutputStream stream (block, true);
    writeToStream (stream);
}

bool BaseDocument::readFromMemory (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return false;

    juce::MemoryInputStream stream (data, static_cast<std::size_t> (size), false);
    return readFromStream (stream);
}

void BaseDocument::writeToStream (juce::OutputStream& stream)
{
    createXml()->writeTo (stream);
}

bool BaseDocument::readFromStream (juce::InputStream& stream)
{
    // Children that loading would drop are not built from XML at all.
    brackvane_utilities::XmlChildLimits limits;

    if (isTopLevel())
        for (const auto& [type, count] : maxChildrenOnLoad)
            limits[manager->getPartName (type).toStdString()] = getMaxChildrenOnLoad (type);

    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes);
    const auto tree = ValueTreeReader::read (bytes, limits);
    return tree.isValid() && loadFromValueTree (tree);
}

void BaseDocument::setMaxChildrenOnLoad (int type, int count)
{
    maxChildrenOnLoad[type] = std::max (0, count);
}

int BaseDocument::getMaxChildrenOnLoad (int type) const
{
    const auto inRange = highestPartIndex (type) + 1;
    const auto lowered = maxChildrenOnLoad.find (type);
    return lowered != maxChildrenOnLoad.end() ? std::min (lowered->second, inRange) : inRange;
}

juce::ValueTree BaseDocument::readValueTree (juce::InputStream& stream)
{
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes);
    return ValueTreeReader::read (bytes);
}

juce::ValueTree BaseDocument::readMetaData (juce::InputStream& stream)
{
    const auto& keys = manager->getNamedIndexMap (documentType);

    if (keys.empty())
        return {};

    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes);

    const auto outer = ValueTreeReader::parseXml (bytes, true);

    if (outer == nullptr)
        return {};

    metaDataFound = false;
    juce::ValueTree result (metaTag);

    for (const auto& [key, row] : keys)
    {
        if (outer->hasAttribute (key))
        {
            metaDataFound = true;
            result.setProperty (key, outer->getStringAttribute (key), nullptr);
        }
    }

    // Files written before the metadata attributes existed: load them to read the rows.
    if (! metaDataFound && readFromMemory (bytes.getData(), static_cast<int> (bytes.getSize())))
        for (const auto& [key, row] : keys)
            result.setProperty (key, getStringValueInternal (row), nullptr);

    return result;
}

void BaseDocument::applyMetaDataFromTree (const juce::ValueTree& tree)
{
    for (const auto& [key, row] : manager->getNamedIndexMap (documentType))
        if (tree.hasProperty (key))
            setStringValueInternal (row, tree[key].toString());
}

juce::ValueTree BaseDocument::createValueTree()
{
    TreeForm form;
    return buildStoredForm (form);
}

std::unique_ptr<juce::XmlElement> BaseDocument::createXml()
{
    XmlForm form;
    return buildStoredForm (form).finish();
}

template <typename Form>
typename Form::Node BaseDocument::buildStoredForm (Form& form)
{
    auto tree = form.element (manager->getPartName (documentType));
    form.set (tree, partProperty, partIndex);

    for (const auto& [key, row] : manager->getNamedIndexMap (documentType))
        form.set (tree, key, getStringValueInternal (row));

    auto params = form.element (paramsTag);

    for (int i = 0; i < static_cast<int> (values.size()); ++i)
    {
        if (manager->isInternalIndex (documentType, partIndex, i) || manager->isPlaceholder (documentType, partIndex, i))
            continue;

        auto param = form.element (paramTag);
        form.set (param, hashProperty, static_cast<int> (manager->getParameterHash (documentType, partIndex, i)));

        if (manager->isStringParameter (documentType, partIndex, i) || manager->isTextParameter (documentType, partIndex, i))
            form.set (param, valueProperty, getStringValueInternal (i));
        else
            form.set (param, valueProperty, realValueForFile (manager->getParameterInfo (documentType, partIndex, i), values[static_cast<std::size_t> (i)].load (std::memory_order_relaxed)));

        form.append (params, std::move (param));
    }

    form.append (tree, std::move (params));

    for (auto& child : children)
        if (child->isPersistent())
            form.append (tree, child->buildStoredForm (form));

    return tree;
}

// Loading replaces the document with what the tree holds:
// - a tree that is invalid or names another part changes nothing and gives false;
// - a top-level document first goes back to its defaults, so that nothing of what it held
//   before (an earlier instrument in a spare document) survives rows the file lacks;
// - the part index comes from "part", kept inside the part's instance range;
// - every child is removed and the file's children are built new, numbered 0, 1, 2 ... per type
//   in file order; children beyond the part's instance range (or the lower count set with
//   setMaxChildrenOnLoad) are dropped, and so are elements
//   nested below a child (documents here have one level of children, and a file must not make
//   the loader build documents without bound);
// - "param" rows are found by name hash; unknown hashes, internal rows and placeholders are
//   dropped; a value is normalised and clamped into 0..1, and a value that is missing or not a
//   finite number gives the row its default;
// - the root's metadata attributes override the texts of their rows.
// Nobody is told: the caller publishes the document and sends documentChanged.
bool BaseDocument::loadFromValueTree (const juce::ValueTree& tree)
{
    if (! tree.isValid() || tree.getType().toString() != manager->getPartName (documentType))
        return false;

    if (isTopLevel())
        resetToDefaults();

    if (tree.hasProperty (partProperty))
        partIndex = juce::jlimit (0, highestPartIndex (documentType), static_cast<int> (tree[partProperty]));

    removeAllChildren();

    for (const auto& element : tree)
    {
        if (element.hasType (paramsTag))
            loadParameters (element);
        else
            loadChild (element);
    }

    applyMetaDataFromTree (tree);
    return true;
}

void BaseDocument::loadParameters (const juce::ValueTree& params)
{
    for (const auto& param : params)
    {
        const auto row = manager->findIndexByHash (documentType, static_cast<int> (param[hashProperty]));

        if (row < 0 || row >= static_cast<int> (values.size()) || manager->isInternalIndex (documentType, partIndex, row)
            || manager->isPlaceholder (documentType, partIndex, row))
            continue;

        if (manager->isStringParameter (documentType, partIndex, row) || manager->isTextParameter (documentType, partIndex, row))
        {
            const std::lock_guard<std::mutex> texts (stringLock);
            stringValues[row] = param[valueProperty].toString();
            continue;
        }

        const auto& record = manager->getParameterInfo (documentType, partIndex, row);
        auto x = static_cast<double> (manager->getDefaultValue (documentType, partIndex, row));

        if (param.hasProperty (valueProperty))
            if (const auto real = static_cast<double> (param[valueProperty]); std::isfinite (real))
                if (const auto n = normalisedValueFromFile (record, real); std::isfinite (n))
                    x = n;

        values[static_cast<std::size_t> (row)] = static_cast<float> (juce::jlimit (0.0, 1.0, x));
    }
}

void BaseDocument::loadChild (const juce::ValueTree& element)
{
    const auto type = manager->getTypeForName (element.getType().toString());
    auto* master = getMasterDocument();

    if (type < 0 || master == nullptr || ! isTopLevel() || getNumChildrenOfType (type) >= getMaxChildrenOnLoad (type))
        return;

    const auto part = juce::jlimit (0, highestPartIndex (type), static_cast<int> (element.getProperty (partProperty, 0)));
    auto child = master->createChildDocument (this, type, part);

    if (child == nullptr)
        return;

    child->loadFromValueTree (element);
    addChild (std::move (child));
}

juce::Result BaseDocument::writeToFile (const juce::File& file)
{
    juce::MemoryOutputStream text;
    writeToStream (text);

    if (text.getDataSize() == 0)
        return juce::Result::fail ("The document could not be written as XML");

    return brackvane_utilities::AtomicFileWriter::replaceFile (file, text.getData(), text.getDataSize());
}

} // namespace Morvex
