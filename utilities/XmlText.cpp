#include "XmlText.h"

#include "XmlControlCharacters.h"

#include <expat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace brackvane_utilities
{

namespace
{
/** Builds the framework's element tree from Expat's events. The tree is built without
    recursion, and children are attached in one pass when their parent closes (appending one by
    one would walk the child list each time). */
class TreeBuilder
{
public:
    static constexpr int maxAttributes = 4096;

    TreeBuilder (bool outerOnly, int depthLimit)
        : outerElementOnly (outerOnly),
          maxDepth (std::max (1, depthLimit)),
          parser (XML_ParserCreate ("UTF-8")) // the text is already decoded, whatever its declaration says
    {
        if (parser == nullptr)
            return;

        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetCharacterDataHandler (parser, characterData);
        XML_SetCdataSectionHandler (parser, startCdata, endCdata);
        XML_SetStartDoctypeDeclHandler (parser, startDoctype);
    }

    ~TreeBuilder()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::String* error)
    {
        if (parser == nullptr)
            return fail (error, "out of memory");

        const char* data = text.toRawUTF8();
        auto remaining = text.getNumBytesAsUTF8();

        // The framework's parser allowed white space before the declaration; Expat does not.
        while (remaining > 0 && (*data == ' ' || *data == '\t' || *data == '\r' || *data == '\n'))
        {
            ++data;
            --remaining;
        }

        // What the framework's writer makes of control characters, Expat refuses: see XmlControlCharacters.
        standIns.emplace (data, remaining);

        if (standIns->hasStandIns())
        {
            data = standIns->text().data();
            remaining = standIns->text().size();
        }

        constexpr std::size_t chunkSize = 1 << 20; // Expat takes an int length

        do
        {
            const auto size = std::min (remaining, chunkSize);
            const bool last = size == remaining;

            if (XML_Parse (parser, data, (int) size, last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK)
            {
                if (finished)
                    break; // stopped on purpose: the root element is complete

                if (refusal.isNotEmpty())
                    return fail (error, refusal);

                return fail (error, juce::String (XML_ErrorString (XML_GetErrorCode (parser))) + position());
            }

            data += size;
            remaining -= size;
        }
        while (remaining > 0);

        if (! finished || root == nullptr)
            return fail (error, "no root element");

        return std::move (root);
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    static TreeBuilder& of (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& b = of (userData);

        if (b.stopped)
            return;

        b.flushText();

        if ((int) b.open.size() >= b.maxDepth)
        {
            b.refuse ("elements nested more than " + juce::String (b.maxDepth) + " deep");
            return;
        }

        // The framework adds an attribute by walking the element's list: many of them would take
        // time that grows with their square.
        if (XML_GetSpecifiedAttributeCount (b.parser) > 2 * maxAttributes)
        {
            b.refuse ("an element with more than " + juce::String (maxAttributes) + " attributes");
            return;
        }

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

        for (auto** a = attributes; a[0] != nullptr; a += 2)
            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (a[0])), b.restore (juce::String::fromUTF8 (a[1])));

        if (b.open.empty() && b.outerElementOnly)
        {
            b.finish (std::move (element));
            return;
        }

        b.open.push_back ({ std::move (element), {} });
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& b = of (userData);

        if (b.stopped || b.open.empty())
            return;

        b.flushText();

        auto closing = std::move (b.open.back());
        b.open.pop_back();

        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (child->release());

        if (b.open.empty())
            b.finish (std::move (closing.element)); // what follows the root is not read
        else
            b.open.back().children.push_back (std::move (closing.element));
    }

    static void XMLCALL characterData (void* userData, const XML_Char* text, int length)
    {
        auto& b = of (userData);
        (b.inCdata ? b.cdata : b.run).append (text, (std::size_t) length);
    }

    static void XMLCALL startCdata (void* userData)
    {
        auto& b = of (userData);
        b.flushText();
        b.inCdata = true;
        b.cdata.clear();
    }

    static void XMLCALL endCdata (void* userData)
    {
        auto& b = of (userData);
        b.inCdata = false;
        b.addText (b.cdata);
    }

    static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of (userData).refuse ("document type declarations are not accepted");
    }

    /** A run of text becomes a text element when it holds more than white space. */
    void flushText()
    {
        if (run.empty())
            return;

        if (juce::String::fromUTF8 (run.data(), (int) run.size()).containsNonWhitespaceChars())
            addText (run);

        run.clear();
    }

    void addText (const std::string& text)
    {
        if (! open.empty() && ! stopped)
            open.back().children.push_back (std::unique_ptr<juce::XmlElement> (
                juce::XmlElement::createTextElement (restore (juce::String::fromUTF8 (text.data(), (int) text.size())))));
    }

    juce::String restore (const juce::String& parsed) const
    {
        return standIns.has_value() ? standIns->restore (parsed) : parsed;
    }

    void finish (std::unique_ptr<juce::XmlElement> element)
    {
        root = std::move (element);
        finished = true;
        stop();
    }

    void refuse (const juce::String& reason)
    {
        if (! stopped)
        {
            refusal = reason + position();
            stop();
        }
    }

    void stop()
    {
        stopped = true;
        XML_StopParser (parser, XML_FALSE);
    }

    juce::String position() const
    {
        return " (line " + juce::String ((juce::int64) XML_GetCurrentLineNumber (parser))
               + ", column " + juce::String ((juce::int64) XML_GetCurrentColumnNumber (parser) + 1) + ")";
    }

    static std::unique_ptr<juce::XmlElement> fail (juce::String* error, const juce::String& reason)
    {
        if (error != nullptr)
            *error = reason;

        return {};
    }

    const bool outerElementOnly;
    const int maxDepth;
    XML_Parser parser;

    std::optional<XmlControlCharacters> standIns;
    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string run, cdata;
    bool inCdata = false, stopped = false, finished = false;
    juce::String refusal;
};
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text, bool outerElementOnly, int maxDepth, juce::String* error)
{
    return TreeBuilder (outerElementOnly, maxDepth).parse (text, error);
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, juce::String* error)
{
    if (! file.existsAsFile())
    {
        if (error != nullptr)
            *error = "no such file";

        return {};
    }

    return parseXmlText (file.loadFileAsString(), false, defaultMaxXmlDepth, error);
}

} // namespace brackvane_utilities
