/*
 * Lets callers reach any row of a document tree by global id. An id is decoded into part, instance
 * and row, the owning document is looked up, and the call continues there with the plain row
 * index. Values and strings go through the owner's Internal methods, because the public ones of
 * this class would decode the row a second time. Selection of the edited part and loading of a
 * lone child build on the same manager.
 */
#include "model/MasterDocument.h"

namespace Morvex
{

// A root has no parent and is instance 0 of its part.
MasterDocument::MasterDocument (ParameterManager* parameterManager, int type)
    : BaseDocument (nullptr, parameterManager, type, 0)
{
}

MasterDocument::~MasterDocument() = default;

juce::UndoManager* MasterDocument::getUndoManager() { return &undoManager; }

// These three ask the manager alone, so they also work for ids whose document is not in the tree.
bool MasterDocument::isStringParameter (int id) { return manager->isStringParameter (id); }
bool MasterDocument::isTextParameter (int id) { return manager->isTextParameter (id); }
bool MasterDocument::isAutomatable (int id) { return manager->isAutomatable (id); }

juce::String MasterDocument::getParameterUnit (int id)
{
    return getRecordUnit (id);
}

juce::String MasterDocument::getParameterText (int id, float x)
{
    // A text row shows its stored string; x plays no part.
    if (isStringParameter (id))
        return getStringValue (id);

    return manager->getText (id, x);
}

float MasterDocument::getValueForText (int id, const juce::String& text, float currentValue)
{
    int index = 0;
    auto* document = findDocumentAndIndex (id, index);

    // Without a document the manager can still convert, using the global id and its own record.
    if (document == nullptr)
        return manager->getValueForText (id, text, currentValue);

    if (document != this)
        return document->getValueForText (index, text, currentValue);

    // For this document's own rows the manager is asked by part, instance and row. Calling the
    // method on itself would take the row for a global id.
    return manager->getValueForText (getDocumentType(), getPartIndex(), index, text, currentValue);
}

void MasterDocument::setValue (int id, float x)
{
    int index = 0;

    if (auto* document = findDocumentAndIndex (id, index))
        document->setValueInternal (index, x);
}

float MasterDocument::getValue (int id)
{
    int index = 0;
    auto* document = findDocumentAndIndex (id, index);
    return document != nullptr ? document->getValueInternal (index) : 0.0f;
}

void MasterDocument::setStringValue (int id, const juce::String& text)
{
    int index = 0;

    if (auto* document = findDocumentAndIndex (id, index))
        document->setStringValueInternal (index, text);
}

juce::String MasterDocument::getStringValue (int id)
{
    int index = 0;
    auto* document = findDocumentAndIndex (id, index);
    return document != nullptr ? document->getStringValueInternal (index) : juce::String();
}

const ParameterInfo& MasterDocument::getParameterInfo (int id)
{
    const auto resolved = resolveParameter (id);

    // Only another document may be asked here, since asking this one would recurse with a row
    // index as id.
    if (resolved.document != nullptr && resolved.document != this)
        return resolved.document->getParameterInfo (resolved.index);

    return manager->getParameterInfo (resolved.type, resolved.part, resolved.index);
}

int MasterDocument::getMasterValue() { return upgradedOnLoad; }

int MasterDocument::getSelectedPart (int type)
{
    const auto selector = manager->getSelectorParameter (type);

    if (selector == ParameterManager::noParameter)
        return 0;

    const auto count = getNumChildrenOfType (type);

    // Leaving before the correction below keeps it from writing -1 into the selector when there
    // are no children.
    if (count == 0)
        return 0;

    // Adding 0.5 before the cast rounds: 2.6 becomes 3. With three children that is past the end,
    // so 2 is used and stored.
    auto result = static_cast<int> (getRealValue (selector) + 0.5f);

    if (result >= count)
    {
        result = count - 1;
        setRealValue (selector, static_cast<float> (result));
    }

    // A negative selection reads as 0 but, unlike one past the end, is not written back.
    return std::max (0, result);
}

BaseDocument* MasterDocument::findDocumentForParameter (int id)
{
    int index = 0;
    return findDocumentAndIndex (id, index);
}

BaseDocument* MasterDocument::findDocumentAndIndex (int id, int& index)
{
    const auto decoded = manager->decodeGlobalId (id);
    // The index is set even when the id is invalid, so it means something only together with a
    // non-null result.
    index = decoded.index;
    return decoded.isValid() ? findDocument (decoded.part, decoded.instance) : nullptr;
}

MasterDocument::ResolvedParameter MasterDocument::resolveParameter (int id)
{
    const auto decoded = manager->decodeGlobalId (id);
    ResolvedParameter resolved;
    resolved.type = decoded.part;
    resolved.part = decoded.instance;
    resolved.index = decoded.index;

    // A null document beside a valid type tells callers that the id is good but the tree holds no
    // such instance.
    if (decoded.isValid())
        resolved.document = findDocument (decoded.part, decoded.instance);

    return resolved;
}

std::unique_ptr<BaseDocument> MasterDocument::loadChildFromStream (BaseDocument* parent, juce::InputStream& stream)
{
    const auto tree = readValueTree (stream);

    if (! tree.isValid())
        return {};

    const auto type = manager->getTypeForName (tree.getType().toString());

    if (type < 0)
        return {};

    const auto part = static_cast<int> (tree.getProperty ("part", getPartIndex()));
    // The subclass may refuse the type by answering null, which is then returned as it is.
    auto child = createChildDocument (parent, type, part);

    if (child != nullptr)
        child->loadFromValueTree (tree);

    return child;
}

} // namespace Morvex
