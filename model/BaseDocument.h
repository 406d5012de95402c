#pragma once

#include "model/ParameterManager.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Morvex
{

class MasterDocument;

/** The parameter values of one copy of one catalogue part, and the tree of documents below it.

    A document holds one normalised float (0..1) per row of its part and a text per string or
    text row; an instrument is a tree of documents (the instrument at the root, a child per sound,
    per bus and one for the automation slots). Every edit of a parameter ends in one document,
    whose listeners hear of it; the document also converts between normalised, real and text
    values through the parameter manager, navigates the tree and reads and writes its file form.

    The document type is the part number (0 Automation, 3 Instrument, 4 Bus, 5 Sound, 6 Sound
    Source, 7 Sound Dest, 8 Global); the part index is the instance (sound or bus number).
    "Index" below is a row index within the part; a master document (see MasterDocument) takes
    global parameter ids in the operations it replaces.

    Threads: a published tree (one that other threads may read) never changes its shape: its
    children are added and removed only before it is published (see BaseController). Its values
    and texts may still be written, from one thread at a time, while others read them: a value is
    an atomic float, the texts are guarded by a lock of their own, and the found-document cache
    is atomic, so that readers on any thread see either the old or the new value.
    Listeners are called last-registered first, outside the lock, on the thread that made the
    change, and may add or remove listeners while they run.
*/
class BaseDocument : public std::enable_shared_from_this<BaseDocument>
{
public:
    /** Told of value changes and whole-document changes. Only documentChanged and
        parameterChanged are ever sent. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The document was loaded or rebuilt as a whole. */
        virtual void documentChanged (BaseDocument* document) = 0;
        virtual void childDocumentAdded (BaseDocument* parent, BaseDocument* child) = 0;
        virtual void reservedNotification (BaseDocument* document) = 0;
        virtual void stringParameterChanged (BaseDocument* document, int documentType, int partIndex, int index,
                                             const juce::String& text) = 0;

        /** A value was set (also when it did not change); normalised, after clamping. */
        virtual void parameterChanged (BaseDocument* document, int documentType, int partIndex, int index,
                                       float normalisedValue) = 0;
    };

    /** Every row starts at its catalogue default; string and text rows hold the empty text. The
        manager is not owned and must outlive the document. */
    BaseDocument (BaseDocument* parent, ParameterManager* manager, int documentType, int partIndex);

    /** Deletes the children; listeners are not told. */
    virtual ~BaseDocument();

    BaseDocument (const BaseDocument&) = delete;
    BaseDocument& operator= (const BaseDocument&) = delete;

    //==============================================================================================
    // Identity

    /** Every row back to its catalogue default, texts empty; children untouched, nobody told. */
    virtual void resetToDefaults();

    /** The document's name (the instrument stores it in a row; nothing here). */
    virtual void setName (const juce::String& name);
    virtual juce::String getName();

    virtual ParameterManager* getParameterManager() const;

    /** The master document's undo manager; null without a master. */
    virtual juce::UndoManager* getUndoManager();

    virtual bool isPart (int documentType, int partIndex) const;
    virtual int getDocumentType() const;
    virtual void setPartIndex (int partIndex);
    virtual int getPartIndex() const;
    virtual std::int32_t getPartFourCC() const;
    virtual int getPartVersion() const;

    /** Whether parameter references are stored as name hashes: never in this product. */
    virtual bool storesParameterReferencesAsHashes() const;

    /** Whether the document is written with its parent or into a memory block. */
    virtual bool isPersistent() const;
    virtual void setPersistent (bool persistent);

    //==============================================================================================
    // The tree

    /** The document of (type, part) in this tree, or null. The current-instance marker of a part
        (4093 for sounds, 254 for buses) stands for the instance selected in the master document.
        Repeated lookups are served from a cache of the last hit. */
    virtual BaseDocument* findDocument (int documentType, int partIndex);

    virtual BaseDocument* getParent() const;

    /** The root of the tree when it is a MasterDocument, else null. */
    virtual MasterDocument* getMasterDocument();

    virtual bool isTopLevel() const;

    /** A share of the tree's root when a shared pointer owns it (a published instrument), else
        null. Whoever keeps documents of a published tree beyond a call holds it. */
    std::shared_ptr<BaseDocument> holdTree();

    /** resetToDefaults of the first child of that type and part, if any. */
    virtual void resetChild (int documentType, int partIndex);

    /** Makes a child through the master document and appends it to the children (at the end of
        the vector, whatever its part). Its part is position when 0 <= position <= the number of
        children of the type, else that number; with shiftFollowing (and position >= 0) the
        children of the type from that ordinal on move up one part. Null when the master makes
        no child of that type. */
    virtual BaseDocument* insertChild (int documentType, int position, bool shiftFollowing);

    /** Takes the child; its part becomes the number of children of its type already present. */
    virtual void addChild (std::unique_ptr<BaseDocument> child);

    /** Replaces the first child of the new one's type with that part (in its place in the
        vector), or appends the new one with part min (part, count of its type) (part when it
        is in 0..count). Always true. */
    virtual bool setChild (std::unique_ptr<BaseDocument> child, int partIndex);

    /** Deletes the first child of that type and part; with renumber, the remaining children of
        the type become 0, 1, 2 ... in vector order. */
    virtual void removeChild (int documentType, int partIndex, bool renumber);

    virtual void renumberChildren (int documentType);
    virtual int getNumChildren() const;
    virtual int getNumChildrenOfType (int documentType) const;

    /** The child at that position in the vector; null past the end. */
    virtual BaseDocument* getChild (int position) const;

    /** The first child of that type and part, or null. */
    virtual BaseDocument* getChild (int documentType, int partIndex) const;

    virtual void removeAllChildren();

    //==============================================================================================
    // Storage: the document as a value tree and as XML text

    /** Appends the document's XML text to the block; nothing for a document that is not persistent. */
    virtual void writeToMemoryBlock (juce::MemoryBlock& block);

    /** readFromStream over the bytes (not copied). */
    virtual bool readFromMemory (const void* data, int size);

    /** Writes the document's XML text: declaration, "\r\n" line ends, attributes wrapped at 60
        columns. The element is what createValueTree gives, built straight as XML. Stream errors
        are not reported (use writeToFile for that). */
    virtual void writeToStream (juce::OutputStream& stream);

    /** The document as the XML element of its createValueTree, built without the tree. */
    std::unique_ptr<juce::XmlElement> createXml();

    /** Loads the document from XML text (starting with "<?xml") or the framework's binary value
        tree. False, and the document unchanged, when the input is neither or names another part. */
    virtual bool readFromStream (juce::InputStream& stream);

    /** The preset metadata of a file without loading it: an element "meta" with the metadata
        attributes of the file's root element. A file without any of them is loaded into this
        document instead, and the result holds the texts of its metadata rows (wasMetaDataFound
        then answers false). Invalid for a part without metadata keys or input that is not XML. */
    virtual juce::ValueTree readMetaData (juce::InputStream& stream);

    /** Sets the text row of every metadata key that the tree has as a property. */
    virtual void applyMetaDataFromTree (const juce::ValueTree& tree);

    /** The document as a tree: the part name as its type, "part", the metadata keys, a "params"
        child with a "param" {hash, value} per stored row, then the persistent children. */
    juce::ValueTree createValueTree();

    /** Replaces the document with the tree's content; see BaseDocumentStorage.cpp for the rules.
        False, and nothing changed, for an invalid tree or one of another part. */
    virtual bool loadFromValueTree (const juce::ValueTree& tree);

    /** Brings older content up to date after a load; reports what it did into the text. Nothing
        to do here. */
    virtual bool upgradeAfterLoad (juce::String& report);

    //==============================================================================================
    // Parameters

    virtual int getNumParameters() const;
    virtual int getGlobalParameterID (int index);
    virtual int getGlobalParameterID (int documentType, int partIndex, int index);
    virtual juce::String getParameterName (int index);
    virtual float getParameterMinimum (int index);
    virtual float getParameterMaximum (int index);

    /** The row's default, normalised. */
    virtual float getParameterDefault (int index);
    virtual int getParameterNumSteps (int index);
    virtual bool isStringParameter (int index);
    virtual bool isTextParameter (int index);
    virtual bool isAutomatable (int index);
    virtual juce::String getParameterUnit (int index);

    /** The display text of a normalised value; a string row shows its stored text. */
    virtual juce::String getParameterText (int index, float normalisedValue);

    /** The normalised value of a typed text; a string row keeps the current value. */
    virtual float getValueForText (int index, const juce::String& text, float currentValue);

    /** Real value of a normalised one by the row's record. Stepped rows: floor (min ((steps + 1) x,
        steps) + minimum); continuous rows clamp x into 0..1. */
    virtual float denormalise (int index, float normalisedValue);

    /** The real value of a normalised one by a row of the catalogue, as documents convert. */
    static float denormaliseRow (const ParameterInfo& row, float normalisedValue) noexcept;

    /** Normalised value of a real one ((v - minimum) / steps, or / (maximum - minimum)); not clamped. */
    virtual float normalise (int index, float realValue);

    /** Stores a normalised value (clamped into 0..1) and tells the listeners. */
    virtual void setValue (int index, float normalisedValue);
    virtual float getValue (int index);
    virtual void setRealValue (int index, float realValue);
    virtual float getRealValue (int index);

    /** The real value rounded to the nearest integer, halves away from zero; 0 when not finite. */
    virtual int getIntValue (int index);
    virtual void setStringValue (int index, const juce::String& text);
    virtual juce::String getStringValue (int index);

    /** Stores a block in a string row as the framework's base-64 text ("<size>.<data>"). */
    virtual void setMemoryBlockValue (int index, const juce::MemoryBlock& block);

    /** The block of a string row; empty for an empty or malformed text (one whose byte count
        does not match its encoded characters included). */
    virtual juce::MemoryBlock getMemoryBlockValue (int index);

    /** setValue on every child of the type, in vector order. */
    virtual void setValueOnChildren (int documentType, int index, float normalisedValue);

    virtual bool wasMetaDataFound() const;

    /** Becomes a copy of a document of the same type through its stored form (persistent children
        only); listeners stay and are not told. A document of another type is ignored. */
    virtual void copyFrom (BaseDocument& other);

    /** Copies rows [start, end) of the other document to this one's rows from destinationStart:
        texts for string rows, values otherwise; nobody is told of texts. */
    virtual void copyValuesFrom (BaseDocument& other, int start, int end, int destinationStart);

    /** Copies every row of the other document (texts and values); children are not copied. */
    virtual void copyAllValuesFrom (BaseDocument& other);

    /** A tree read from the stream (XML text or the binary form); invalid when neither reads. */
    virtual juce::ValueTree readValueTree (juce::InputStream& stream);

    /** Lowers the number of children of the type that loading keeps below the part's instance
        range; the children a file holds beyond it are dropped, and XML text read by
        readFromStream never builds them. */
    void setMaxChildrenOnLoad (int documentType, int count);

    /** The most children of the type that loading keeps. */
    int getMaxChildrenOnLoad (int documentType) const;

    /** The row's catalogue record (sound and bus documents give effect slot rows the record of
        the effect in the slot). */
    virtual const ParameterInfo& getParameterInfo (int index);

    /** Stores the value clamped into 0..1 (a NaN becomes the row's default) and tells every
        listener, whether or not it changed. Allocation-free. */
    virtual void setValueInternal (int index, float normalisedValue);
    virtual float getValueInternal (int index);

    /** Stores a text; nobody is told. */
    virtual void setStringValueInternal (int index, const juce::String& text);
    virtual juce::String getStringValueInternal (int index);

    //==============================================================================================
    // Listeners and notification

    /** Adds the listener unless it is already there. */
    void addListener (Listener* listener);
    void addListenerRecursive (Listener* listener);
    void removeListenerRecursive (Listener* listener);

    /** documentChanged to this document's listeners, then recursively to the children's. */
    void sendDocumentChanged();

    /** parameterChanged to the listeners, without storing anything. */
    void sendParameterChanged (int index, float normalisedValue);

    //==============================================================================================

    /** Writes the document's XML text to a file, through a temporary file that replaces the
        target only when it is complete. The result tells whether the file was written. */
    juce::Result writeToFile (const juce::File& file);

protected:
    /** The unit text of the record that getParameterInfo gives; empty when it has none. */
    juce::String getRecordUnit (int indexOrId);

    /** The raw value slot of a row, for loaders that write without clamping or telling. Null for
        an index outside the part. */
    std::atomic<float>* valueSlot (int index) noexcept;

    /** The children as stored, for subclasses that walk them. */
    const std::vector<std::unique_ptr<BaseDocument>>& getChildren() const noexcept { return children; }

    /** Sets the parent of a child that is about to be added. */
    static void adopt (BaseDocument& child, BaseDocument* parent) noexcept { child.parent = parent; }

    void setMetaDataFound (bool found) noexcept { metaDataFound = found; }

    ParameterManager* manager;

private:
    template <typename Call>
    void callListeners (Call&& call);

    /** Clears the found-document cache of this document and of every document above it. */
    void invalidateFoundDocuments() noexcept;

    /** The highest part index a document of the type may have: instances above it are out of
        the part's id range or stand for the instance being edited. */
    int highestPartIndex (int type) const;

    /** The document's stored form (see createValueTree) as a value tree or as XML. */
    template <typename Form>
    typename Form::Node buildStoredForm (Form& form);

    /** Applies the "params" element of a tree to the rows; see loadFromValueTree. */
    void loadParameters (const juce::ValueTree& params);

    /** Builds, loads and adds the child of an element that names a part; see loadFromValueTree. */
    void loadChild (const juce::ValueTree& element);

    int documentType;
    int partIndex;
    bool persistent = true;
    bool metaDataFound = true;
    std::vector<std::atomic<float>> values;
    std::map<int, juce::String> stringValues;
    mutable std::mutex stringLock; // stringValues: texts are read on host threads
    BaseDocument* parent;
    std::vector<std::unique_ptr<BaseDocument>> children;
    std::map<int, int> maxChildrenOnLoad; // by type, where lowered
    std::atomic<BaseDocument*> lastFound { nullptr }; // written by readers of any thread
    juce::Array<Listener*> listeners;
    juce::CriticalSection listenerLock;
};

} // namespace Morvex
