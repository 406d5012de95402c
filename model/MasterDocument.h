#pragma once

#include "model/BaseDocument.h"

namespace Morvex
{

/** The root of a document tree: addresses any parameter of the tree by global parameter id,
    resolves the sound or bus being edited, makes child documents and loads a lone child from a
    stream.

    In the operations it replaces, the index argument of BaseDocument is a global id: the id is
    decoded into (part, instance, index) and the document of that part and instance in the tree
    answers. An id that decodes to nothing, or to a document the tree does not hold, is ignored
    by setters and reads as 0 or the empty text.
*/
class MasterDocument : public BaseDocument
{
public:
    /** Where a global id lives: type -1 and index noParameter when the id does not decode;
        document null when the tree has no document for it. */
    struct ResolvedParameter
    {
        BaseDocument* document = nullptr;
        int type = -1;
        int part = -1;
        int index = ParameterManager::noParameter;
    };

    MasterDocument (ParameterManager* manager, int documentType);
    ~MasterDocument() override;

    /** The tree's undo manager (nothing records into it yet). */
    juce::UndoManager* getUndoManager() override;

    bool isStringParameter (int id) override;
    bool isTextParameter (int id) override;
    bool isAutomatable (int id) override;
    juce::String getParameterUnit (int id) override;
    juce::String getParameterText (int id, float normalisedValue) override;
    float getValueForText (int id, const juce::String& text, float currentValue) override;
    void setValue (int id, float normalisedValue) override;
    float getValue (int id) override;
    void setStringValue (int id, const juce::String& text) override;
    juce::String getStringValue (int id) override;
    const ParameterInfo& getParameterInfo (int id) override;

    /** What the last load's migration reported (non-zero when it changed the content). */
    virtual int getMasterValue();

    /** The instance of the part being edited: the part's selector parameter (rounded) limited to
        the children of that part; a selection past the last child is corrected and written back
        (listeners hear it). 0 for a part without selector or without children. */
    virtual int getSelectedPart (int documentType);

    virtual BaseDocument* findDocumentForParameter (int id);

    /** The document that holds the id, with the row index in `index`; null when none. */
    virtual BaseDocument* findDocumentAndIndex (int id, int& index);

    virtual ResolvedParameter resolveParameter (int id);

    /** A new child read from the stream (its element names its type, "part" its part, this
        document's part when missing), loaded but not added to any parent; null for unreadable
        input or an element that names no part. No migration runs. */
    virtual std::unique_ptr<BaseDocument> loadChildFromStream (BaseDocument* parent, juce::InputStream& stream);

    /** Makes the child document of a type for a parent; null when this tree holds no such child. */
    virtual std::unique_ptr<BaseDocument> createChildDocument (BaseDocument* parent, int documentType, int partIndex) = 0;

protected:
    void setMasterValue (int value) noexcept { upgradedOnLoad = value; }

private:
    juce::UndoManager undoManager { 30000, 30 };
    int upgradedOnLoad = 0;
};

} // namespace Morvex
