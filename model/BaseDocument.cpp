/*
 * Keeps the normalised values and texts of one catalogue part and links the documents into a tree
 * with owning child pointers and bare parent pointers. Public setters pass through
 * setValueInternal or setStringValueInternal, which write the storage; value writes then go to
 * callListeners, text writes do not. Real, stepped and text forms are derived on demand from the
 * manager's records. Tree edits keep part numbers usable as lookup keys, and those that delete
 * documents must also clear the lastFound caches up to the root.
 */
#include "model/BaseDocument.h"

#include "model/MasterDocument.h"

#include <cmath>
#include <limits>

namespace Morvex
{

// Reads the row count and the defaults straight from the manager, because virtual calls made in a
// constructor would not reach a subclass override.
BaseDocument::BaseDocument (BaseDocument* parentDocument, ParameterManager* parameterManager, int type, int part)
    : manager (parameterManager), documentType (type), partIndex (part), parent (parentDocument)
{
    jassert (manager != nullptr);
    // Atomics can be neither copied nor moved, so the vector is built at its final size and never
    // grows. The max stops a negative row count from turning into a huge unsigned size. Text rows
    // own a value slot too, so a row index addresses values directly.
    values = std::vector<std::atomic<float>> (static_cast<std::size_t> (std::max (0, manager->getNumParameters (documentType))));

    for (int i = 0; i < static_cast<int> (values.size()); ++i)
    {
        if (manager->isStringParameter (documentType, partIndex, i) || manager->isTextParameter (documentType, partIndex, i))
            stringValues[i] = {};
        else
            values[static_cast<std::size_t> (i)] = manager->getDefaultValue (documentType, partIndex, i);
    }
}

// Caches held by documents above are not touched here. Whoever deletes a document out of a living
// tree has to call invalidateFoundDocuments itself, as removeChild and setChild do.
BaseDocument::~BaseDocument()
{
    lastFound = nullptr;
    children.clear();
}

//==================================================================================================
// Identity

void BaseDocument::resetToDefaults()
{
    // Held across the whole loop, so readers of texts see them either before or after the reset.
    // setStringValueInternal must not be called inside, since it takes the same non-recursive
    // mutex.
    const std::lock_guard<std::mutex> texts (stringLock);

    for (int i = 0; i < static_cast<int> (values.size()); ++i)
    {
        if (manager->isStringParameter (documentType, partIndex, i) || manager->isTextParameter (documentType, partIndex, i))
            stringValues[i] = {};
        else
            values[static_cast<std::size_t> (i)] = manager->getDefaultValue (documentType, partIndex, i);
    }
}

void BaseDocument::setName (const juce::String&) {}
juce::String BaseDocument::getName() { return {}; }
ParameterManager* BaseDocument::getParameterManager() const { return manager; }

juce::UndoManager* BaseDocument::getUndoManager()
{
    auto* master = getMasterDocument();
    return master != nullptr ? master->getUndoManager() : nullptr;
}

bool BaseDocument::isPart (int type, int part) const { return type == documentType && part == partIndex; }
int BaseDocument::getDocumentType() const { return documentType; }
void BaseDocument::setPartIndex (int part) { partIndex = part; }
int BaseDocument::getPartIndex() const { return partIndex; }
std::int32_t BaseDocument::getPartFourCC() const { return manager->getPartFourCC (documentType); }
int BaseDocument::getPartVersion() const { return manager->getPartVersion (documentType); }
bool BaseDocument::storesParameterReferencesAsHashes() const { return false; }
bool BaseDocument::isPersistent() const { return persistent; }
void BaseDocument::setPersistent (bool p) { persistent = p; }

//==================================================================================================
// The tree

BaseDocument* BaseDocument::findDocument (int type, int part)
{
    if (type < 0 || part < 0)
        return nullptr;

    // Replaces the current-instance marker before anything is compared, since documents carry real
    // part numbers. With sound 2 selected, a request for the sound marker goes on as a request for
    // part 2. Without a master the marker stays and is compared as it is.
    if (part == manager->getCurrentInstanceIndex (type))
        if (auto* master = getMasterDocument())
            part = master->getSelectedPart (type);

    if (isPart (type, part))
        return this;

    // The cached document is asked again whether it matches, because its part index may have
    // changed since it was stored. A mismatch just falls through to the search.
    if (auto* cached = lastFound.load (std::memory_order_relaxed); cached != nullptr && cached->isPart (type, part))
        return cached;

    for (auto& child : children)
    {
        if (auto* found = child->findDocument (type, part))
        {
            lastFound.store (found, std::memory_order_relaxed);
            return found;
        }
    }

    return nullptr;
}

BaseDocument* BaseDocument::getParent() const { return parent; }

// Walks up to the root on every call, so a subtree gains or loses its master as soon as it is
// attached to another root. Callers must expect null when the root is a plain document.
MasterDocument* BaseDocument::getMasterDocument()
{
    auto* root = this;

    while (root->parent != nullptr)
        root = root->parent;

    return dynamic_cast<MasterDocument*> (root);
}

bool BaseDocument::isTopLevel() const { return parent == nullptr; }

std::shared_ptr<BaseDocument> BaseDocument::holdTree()
{
    auto* root = this;

    while (root->parent != nullptr)
        root = root->parent;

    // Only the root can be shared; children belong to unique pointers in their parent, so asking a
    // child for its own share would give nothing.
    return root->weak_from_this().lock();
}

void BaseDocument::resetChild (int type, int part)
{
    if (auto* child = getChild (type, part))
        child->resetToDefaults();
}

// With parts 0, 1, 2, position 1 and shiftFollowing, the later two become 2 and 3 and the new
// child gets 1. Since it is appended, the vector then holds parts 0, 2, 3, 1, so code after this
// call must look children up by part, not by vector position.
BaseDocument* BaseDocument::insertChild (int type, int position, bool shiftFollowing)
{
    int count = 0;

    for (auto& child : children)
    {
        if (child->getDocumentType() != type)
            continue;

        ++count;

        // count already includes this child, so its zero-based ordinal is count - 1. The test
        // picks ordinals from position on, and assigning count moves them up by one.
        if (shiftFollowing && position >= 0 && count > position)
            child->setPartIndex (count);
    }

    // With three children of the type, position 3 appends as part 3, and both -1 and 7 fall back
    // to 3 as well.
    const auto newPart = (position >= 0 && position <= count) ? position : count;
    auto* master = getMasterDocument();

    if (master == nullptr)
        return nullptr;

    auto child = master->createChildDocument (this, type, newPart);

    if (child == nullptr)
        return nullptr;

    adopt (*child, this);
    children.push_back (std::move (child));
    return children.back().get();
}

void BaseDocument::addChild (std::unique_ptr<BaseDocument> child)
{
    if (child == nullptr)
        return;

    // Counted before the child is added, so the count is the next zero-based number. This relies
    // on the present parts running from 0 without gaps.
    child->setPartIndex (getNumChildrenOfType (child->getDocumentType()));
    adopt (*child, this);
    children.push_back (std::move (child));
}

bool BaseDocument::setChild (std::unique_ptr<BaseDocument> child, int part)
{
    if (child == nullptr)
        return false;

    const auto type = child->getDocumentType();
    adopt (*child, this);

    for (auto& existing : children)
    {
        if (existing->getDocumentType() == type && existing->getPartIndex() == part)
        {
            // Empties the old subtree while it is still linked to its parents, so the caches up to
            // the root are cleared before the assignment below destroys the old document. Pointers
            // to it kept elsewhere end here.
            existing->removeAllChildren();
            child->setPartIndex (part);
            existing = std::move (child);
            invalidateFoundDocuments();
            return true;
        }
    }

    // No child had that part. With two children of the type, part 2 is taken as given, while 5 or
    // -1 becomes 2.
    const auto count = getNumChildrenOfType (type);
    child->setPartIndex (part >= 0 && part <= count ? part : count);
    children.push_back (std::move (child));
    return true;
}

void BaseDocument::removeChild (int type, int part, bool renumber)
{
    for (auto it = children.begin(); it != children.end(); ++it)
    {
        if ((*it)->isPart (type, part))
        {
            children.erase (it);
            invalidateFoundDocuments();

            if (renumber)
                renumberChildren (type);

            // Returning at once matters: the erase has invalidated the loop's iterator.
            return;
        }
    }
}

// Follows vector order, not the previous part numbers. After insertChild has put a new part 1 at
// the end of the vector, this call would make it the last part.
void BaseDocument::renumberChildren (int type)
{
    int next = 0;

    for (auto& child : children)
        if (child->getDocumentType() == type)
            child->setPartIndex (next++);
}

int BaseDocument::getNumChildren() const { return static_cast<int> (children.size()); }

int BaseDocument::getNumChildrenOfType (int type) const
{
    int count = 0;

    for (auto& child : children)
        if (child->getDocumentType() == type)
            ++count;

    return count;
}

BaseDocument* BaseDocument::getChild (int position) const
{
    return position >= 0 && position < getNumChildren() ? children[static_cast<std::size_t> (position)].get() : nullptr;
}

BaseDocument* BaseDocument::getChild (int type, int part) const
{
    for (auto& child : children)
        if (child->isPart (type, part))
            return child.get();

    return nullptr;
}

void BaseDocument::removeAllChildren()
{
    // Must come before the children are destroyed, while the parent chain and the cached pointers
    // still refer to living documents.
    invalidateFoundDocuments();

    for (auto& child : children)
        child->removeAllChildren();

    children.clear();
}

// Needed whenever a document of the tree is destroyed, because lastFound is a bare pointer that
// findDocument dereferences to test it. A mere change of part number needs no call, as that test
// rejects a stale match.
void BaseDocument::invalidateFoundDocuments() noexcept
{
    // Documents above this one may cache a document of this subtree.
    for (auto* document = this; document != nullptr; document = document->parent)
        document->lastFound = nullptr;
}

bool BaseDocument::upgradeAfterLoad (juce::String&) { return false; }

//==================================================================================================
// Parameters

int BaseDocument::getNumParameters() const { return manager->getNumParameters (documentType); }
int BaseDocument::getGlobalParameterID (int index) { return getGlobalParameterID (documentType, partIndex, index); }
int BaseDocument::getGlobalParameterID (int type, int part, int index) { return manager->getGlobalId (type, part, index); }

juce::String BaseDocument::getParameterName (int index)
{
    return juce::String::fromUTF8 (getParameterInfo (index).name);
}

float BaseDocument::getParameterMinimum (int index) { return getParameterInfo (index).minimum; }
float BaseDocument::getParameterMaximum (int index) { return getParameterInfo (index).maximum; }
// The record holds the default in real units, hence the conversion; the manager's getDefaultValue,
// by contrast, is stored in the value slots directly.
float BaseDocument::getParameterDefault (int index) { return normalise (index, getParameterInfo (index).defaultValue); }
int BaseDocument::getParameterNumSteps (int index) { return static_cast<int> (getParameterInfo (index).steps); }
bool BaseDocument::isStringParameter (int index) { return manager->isStringParameter (documentType, partIndex, index); }
bool BaseDocument::isTextParameter (int index) { return manager->isTextParameter (documentType, partIndex, index); }
bool BaseDocument::isAutomatable (int index) { return manager->isAutomatable (documentType, partIndex, index); }
juce::String BaseDocument::getParameterUnit (int index) { return manager->getUnit (documentType, partIndex, index); }

juce::String BaseDocument::getParameterText (int index, float normalisedValue)
{
    if (isStringParameter (index))
        return getStringValue (index);

    return manager->getText (documentType, partIndex, index, normalisedValue);
}

float BaseDocument::getValueForText (int index, const juce::String& text, float currentValue)
{
    if (isStringParameter (index))
        return currentValue;

    return manager->getValueForText (documentType, partIndex, index, text, currentValue);
}

float BaseDocument::denormalise (int index, float x)
{
    return denormaliseRow (getParameterInfo (index), x);
}

// For steps = 3 and minimum 0, the range 0..1 is cut into four equal bands: 0.5 gives 4 * 0.5 = 2,
// and 1.0 gives 4, which the min brings back to 3. A row with steps of exactly 1 takes the
// continuous branch, so it can return fractions. The stepped branch does not limit x from below.
float BaseDocument::denormaliseRow (const ParameterInfo& r, float x) noexcept
{
    if (r.steps > 1.0f)
        return std::floor (std::min ((r.steps + 1.0f) * x, r.steps) + r.minimum);

    return r.minimum + (r.maximum - r.minimum) * juce::jlimit (0.0f, 1.0f, x);
}

float BaseDocument::normalise (int index, float v)
{
    return ParameterInfo::toNormalised (getParameterInfo (index), v);
}

void BaseDocument::setValue (int index, float x) { setValueInternal (index, x); }
float BaseDocument::getValue (int index) { return getValueInternal (index); }
// The normalised value may lie outside 0..1 and is limited only on storing. In a continuous row
// from 20 to 120, 220 normalises to 2.0, is stored as 1.0 and reads back as 120.
void BaseDocument::setRealValue (int index, float v) { setValue (index, normalise (index, v)); }
float BaseDocument::getRealValue (int index) { return denormalise (index, getValue (index)); }

int BaseDocument::getIntValue (int index)
{
    const auto real = static_cast<double> (getRealValue (index));

    if (! std::isfinite (real))
        return 0;

    const auto rounded = std::round (real); // halves away from zero
    // Clamps in double, which represents both int limits exactly; a float would round the upper
    // limit up to 2147483648, and casting that to int is undefined. -2.5 arrives here as -3.
    return static_cast<int> (juce::jlimit (static_cast<double> (std::numeric_limits<int>::min()),
                                           static_cast<double> (std::numeric_limits<int>::max()), rounded));
}

void BaseDocument::setStringValue (int index, const juce::String& text) { setStringValueInternal (index, text); }
juce::String BaseDocument::getStringValue (int index) { return getStringValueInternal (index); }

void BaseDocument::setMemoryBlockValue (int index, const juce::MemoryBlock& block)
{
    setStringValue (index, block.toBase64Encoding());
}

juce::MemoryBlock BaseDocument::getMemoryBlockValue (int index)
{
    // The text may come from a file: the framework's decoder would allocate whatever byte count
    // the text claims, so the count must match the encoded characters that follow it.
    static constexpr const char* alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

    const auto text = getStringValue (index);
    const auto dot = text.indexOfChar ('.');
    const auto count = text.substring (0, dot);
    const auto encoded = text.substring (dot + 1);

    juce::MemoryBlock block;

    // A missing dot gives -1 and a leading dot 0, so both are refused. At most ten digits keep the
    // multiplication below far from overflowing 64 bits.
    if (dot <= 0 || dot > 10 || ! count.containsOnly ("0123456789") || ! encoded.containsOnly (alphabet))
        return block;

    const auto numBytes = count.getLargeIntValue();

    // Each character carries six bits, rounded up: 4 bytes are 32 bits, so (32 + 5) / 6 = 6
    // characters must follow. The length is compared first, so the decoder allocates nothing for a
    // mismatched count.
    if ((numBytes * 8 + 5) / 6 != encoded.length() || ! block.fromBase64Encoding (text))
        block.reset();

    return block;
}

void BaseDocument::setValueOnChildren (int type, int index, float x)
{
    for (auto& child : children)
        if (child->getDocumentType() == type)
            child->setValue (index, x);
}

bool BaseDocument::wasMetaDataFound() const { return metaDataFound; }

// The type is checked before anything is written, so a mismatch leaves this document as it was.
void BaseDocument::copyFrom (BaseDocument& other)
{
    if (other.getDocumentType() != documentType)
        return;

    juce::MemoryBlock block;
    other.writeToMemoryBlock (block);
    readFromMemory (block.getData(), static_cast<int> (block.getSize()));
}

// The range excludes end: start 2, end 5 and destinationStart 10 copy rows 2, 3, 4 to 10, 11, 12.
// The destination row decides whether a text or a value is copied.
void BaseDocument::copyValuesFrom (BaseDocument& other, int start, int end, int destinationStart)
{
    for (int s = start; s < end; ++s)
    {
        const auto d = destinationStart + (s - start);

        if (manager->isStringParameter (documentType, partIndex, d))
            setStringValueInternal (d, other.getStringValueInternal (s));
        else
            setValueInternal (d, other.getValueInternal (s));
    }
}

// Goes through the internal setters, so listeners hear once per value row during the copy and may
// see a half-copied document. The row count and row kinds are this document's, so the other should
// be of the same type.
void BaseDocument::copyAllValuesFrom (BaseDocument& other)
{
    for (int i = 0; i < static_cast<int> (values.size()); ++i)
    {
        if (manager->isStringParameter (documentType, partIndex, i) || manager->isTextParameter (documentType, partIndex, i))
            setStringValueInternal (i, other.getStringValueInternal (i));
        else
            setValueInternal (i, other.getValueInternal (i));
    }
}

// Takes the record from the virtual getParameterInfo, so an override there also determines the
// unit; getParameterUnit asks the manager by type, part and index instead.
juce::String BaseDocument::getRecordUnit (int indexOrId)
{
    return manager->getUnit (getParameterInfo (indexOrId));
}

const ParameterInfo& BaseDocument::getParameterInfo (int index)
{
    return manager->getParameterInfo (documentType, partIndex, index);
}

void BaseDocument::setValueInternal (int index, float x)
{
    auto* slot = valueSlot (index);

    if (slot == nullptr)
        return;

    // A NaN would pass the clamp below unchanged, since comparisons with it are false, so it is
    // replaced first.
    if (std::isnan (x))
        x = manager->getDefaultValue (documentType, partIndex, index);

    const auto clamped = x < 0.0f ? 0.0f : std::min (x, 1.0f);
    // Stored before the listeners run, so one that reads the value back finds the new one. Relaxed
    // order is enough for the value alone; it does not order any other data between threads.
    slot->store (clamped, std::memory_order_relaxed);

    callListeners ([&] (Listener& l) { l.parameterChanged (this, documentType, partIndex, index, clamped); });
}

float BaseDocument::getValueInternal (int index)
{
    const auto* slot = valueSlot (index);
    return slot != nullptr ? slot->load (std::memory_order_relaxed) : 0.0f;
}

// Accepts any index, because the map creates missing entries; unlike valueSlot there is no range
// check.
void BaseDocument::setStringValueInternal (int index, const juce::String& text)
{
    const std::lock_guard<std::mutex> texts (stringLock);
    stringValues[index] = text;
}

juce::String BaseDocument::getStringValueInternal (int index)
{
    const std::lock_guard<std::mutex> texts (stringLock);
    const auto found = stringValues.find (index);
    // Returns a String of its own, made under the lock, so a later write cannot change what the
    // caller holds.
    return found != stringValues.end() ? found->second : juce::String();
}

// The assertion stops debug builds only; in release builds an outside index gives null, which the
// value setter ignores and the getter reads as 0.
std::atomic<float>* BaseDocument::valueSlot (int index) noexcept
{
    jassert (index >= 0 && index < static_cast<int> (values.size()));
    return index >= 0 && index < static_cast<int> (values.size()) ? &values[static_cast<std::size_t> (index)] : nullptr;
}

//==================================================================================================
// Listeners

template <typename Call>
void BaseDocument::callListeners (Call&& call)
{
    int position = 0;

    {
        const juce::ScopedLock lock (listenerLock);
        position = listeners.size();
    }

    while (--position >= 0)
    {
        Listener* listener = nullptr;

        {
            const juce::ScopedLock lock (listenerLock);

            // Listeners may have been removed meanwhile: if the one at position 2 clears the list,
            // positions 1 and 0 are skipped instead of read past the end.
            if (position < listeners.size())
                listener = listeners.getUnchecked (position);
        }

        if (listener != nullptr)
            call (*listener);
    }
}

void BaseDocument::addListener (Listener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

// Reaches only the documents present now; children added later do not inherit the listener.
void BaseDocument::addListenerRecursive (Listener* listener)
{
    addListener (listener);

    for (auto& child : children)
        child->addListenerRecursive (listener);
}

void BaseDocument::removeListenerRecursive (Listener* listener)
{
    {
        const juce::ScopedLock lock (listenerLock);
        listeners.removeFirstMatchingValue (listener);
    }

    for (auto& child : children)
        child->removeListenerRecursive (listener);
}

void BaseDocument::sendDocumentChanged()
{
    callListeners ([this] (Listener& l) { l.documentChanged (this); });

    for (auto& child : children)
        child->sendDocumentChanged();
}

// Passes x on exactly as given; unlike setValueInternal it neither clamps nor replaces a NaN.
void BaseDocument::sendParameterChanged (int index, float x)
{
    callListeners ([&] (Listener& l) { l.parameterChanged (this, documentType, partIndex, index, x); });
}

} // namespace Morvex
