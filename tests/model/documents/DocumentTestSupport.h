#pragma once

// Shared by the document tests: the product's manager, a listener that records what it hears,
// and helpers that edit a document's stored form the way a file from elsewhere could look.

#include "model/CorvantParameterManager.h"
#include "model/VantorInstrumentDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace document_test
{

inline Morvex::ParameterManager* manager()
{
    return Morvex::CorvantParameterManager::getInstance();
}

/** Global id of a row of an instance of a part. */
inline int id (int part, int instance, int index)
{
    return manager()->getGlobalId (part, instance, index);
}

inline int instrumentId (int index) { return id (3, 0, index); }

/** Records every call with the name it was given. */
struct RecordingListener : Morvex::BaseDocument::Listener
{
    explicit RecordingListener (std::string n = {}, std::vector<std::string>* sharedLog = nullptr)
        : name (std::move (n)), log (sharedLog != nullptr ? sharedLog : &ownLog) {}

    void documentChanged (Morvex::BaseDocument* d) override
    {
        log->push_back (name + " changed " + std::to_string (d->getDocumentType()) + "/" + std::to_string (d->getPartIndex()));
    }

    void childDocumentAdded (Morvex::BaseDocument*, Morvex::BaseDocument*) override { log->push_back (name + " child"); }
    void reservedNotification (Morvex::BaseDocument*) override { log->push_back (name + " reserved"); }
    void stringParameterChanged (Morvex::BaseDocument*, int, int, int, const juce::String&) override { log->push_back (name + " text"); }

    void parameterChanged (Morvex::BaseDocument*, int type, int part, int index, float value) override
    {
        values.push_back (value);
        log->push_back (name + " " + std::to_string (type) + "/" + std::to_string (part) + "/" + std::to_string (index));
    }

    std::string name;
    std::vector<std::string> ownLog;
    std::vector<std::string>* log;
    std::vector<float> values;
};

/** The XML text a document writes. */
inline juce::String xmlOf (Morvex::BaseDocument& document)
{
    juce::MemoryOutputStream out;
    document.writeToStream (out);
    return out.toString();
}

/** Loads text into a document through its stream reader. */
inline bool loadText (Morvex::BaseDocument& document, const juce::String& text)
{
    const auto utf8 = text.toStdString();
    return document.readFromMemory (utf8.data(), static_cast<int> (utf8.size()));
}

inline bool loadTree (Morvex::BaseDocument& document, const juce::ValueTree& tree)
{
    auto xml = tree.createXml();
    return loadText (document, xml->toString());
}

/** The "param" element of a row in a document element's "params"; invalid when absent. */
inline juce::ValueTree findParam (const juce::ValueTree& element, int part, int index)
{
    const auto hash = manager()->getParameterHash (part, 0, index);

    for (auto param : element.getChildWithName ("params"))
        if (static_cast<int> (param["hash"]) == hash)
            return param;

    return {};
}

/** Sets the stored value of a row in a document element, as a file made elsewhere would hold it. */
inline void setStored (juce::ValueTree element, int part, int index, const juce::var& value)
{
    auto param = findParam (element, part, index);
    ASSERT_TRUE (param.isValid()) << "row " << index;
    param.setProperty ("value", value, nullptr);
}

/** The n-th child element of a type ("Sound", "Bus"). */
inline juce::ValueTree childElement (const juce::ValueTree& tree, const juce::String& type, int n)
{
    for (auto child : tree)
        if (child.getType().toString() == type && n-- == 0)
            return child;

    return {};
}

/** Every child document of a type, in vector order. */
inline std::vector<Morvex::BaseDocument*> childrenOfType (Morvex::BaseDocument& document, int type)
{
    std::vector<Morvex::BaseDocument*> result;

    for (int i = 0; i < document.getNumChildren(); ++i)
        if (document.getChild (i)->getDocumentType() == type)
            result.push_back (document.getChild (i));

    return result;
}

} // namespace document_test
