#include "XmlText.h"

#include "XmlControlCharacters.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace brackvane_utilities
{

namespace
{
/** Elements as the framework's XML elements, text runs kept as text elements. Children are
    attached in one pass when their parent closes (appending one by one would walk the child list
    each time). */
struct XmlElementNodes
{
    using Node = std::unique_ptr<juce::XmlElement>;
    static constexpr bool keepsText = true;

    static Node make (const juce::Identifier& name) { return std::make_unique<juce::XmlElement> (name); }
    static void setAttribute (Node& node, const juce::Identifier& name, const juce::String& value) { node->setAttribute (name, value); }
    static Node makeText (const juce::String& text) { return Node (juce::XmlElement::createTextElement (text)); }

    static void adopt (Node& parent, std::vector<Node>& children)
    {
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            parent->prependChildElement (child->release());
    }
};

/** Elements as the value tree juce::ValueTree::fromXml makes of them: every attribute a text
    property (one named "base64:name" a block named name when its value decodes; of a name given
    twice the first counts, as lookups in that tree find), text dropped. */
struct ValueTreeNodes
{
    using Node = juce::ValueTree;
    static constexpr bool keepsText = false;

    static Node make (const juce::Identifier& name) { return juce::ValueTree (name); }
    static Node makeText (const juce::String&) { return {}; }

    static void setAttribute (Node& node, const juce::Identifier& name, const juce::String& value)
    {
        if (name.toString().startsWith ("base64:"))
        {
            juce::MemoryBlock block;

            if (block.fromBase64Encoding (value))
            {
                const juce::Identifier blockName (name.toString().substring (7));

                if (! node.hasProperty (blockName))
                    node.setProperty (blockName, block, nullptr);

                return;
            }
        }

        if (! node.hasProperty (name))
            node.setProperty (name, value, nullptr);
    }

    static void adopt (Node& parent, std::vector<Node>& children)
    {
        for (auto& child : children)
            parent.appendChild (child, nullptr);
    }
};

/** Builds a tree of Nodes from Expat's events, without recursion. */
template <typename Nodes>
class TreeBuilder
{
public:
    using Node = typename Nodes::Node;

    static constexpr int maxAttributes = 4096;

    TreeBuilder (bool outerOnly, int depthLimit, const XmlChildLimits* childLimits = nullptr)
        : outerElementOnly (outerOnly),
          limits (childLimits),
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

    Node parse (const juce::String& text, juce::String* error)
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

        if (! finished || ! rootFound)
            return fail (error, "no root element");

        return std::move (root);
    }

    int getNumSkipped() const noexcept { return numSkipped; }

private:
    struct OpenElement
    {
        Node element;
        std::vector<Node> children;
    };

    static TreeBuilder& of (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& b = of (userData);

        if (b.stopped)
            return;

        if (b.skipDepth > 0 || (b.open.size() == 1 && b.overLimit (name)))
        {
            // Inside a child of the root past its limit: only the checks below are made.
            if (b.skipDepth++ == 0)
            {
                b.flushText();
                ++b.numSkipped;
            }

            if ((int) b.open.size() + b.skipDepth > b.maxDepth)
                b.refuse ("elements nested more than " + juce::String (b.maxDepth) + " deep");
            else if (XML_GetSpecifiedAttributeCount (b.parser) > 2 * maxAttributes)
                b.refuse ("an element with more than " + juce::String (maxAttributes) + " attributes");

            return;
        }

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

        auto element = Nodes::make (b.identifier (name));

        for (auto** a = attributes; a[0] != nullptr; a += 2)
            Nodes::setAttribute (element, b.identifier (a[0]), b.attributeValue (a[1]));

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

        if (b.skipDepth > 0)
        {
            --b.skipDepth;
            return;
        }

        b.flushText();

        auto closing = std::move (b.open.back());
        b.open.pop_back();
        Nodes::adopt (closing.element, closing.children);

        if (b.open.empty())
            b.finish (std::move (closing.element)); // what follows the root is not read
        else
            b.open.back().children.push_back (std::move (closing.element));
    }

    static void XMLCALL characterData (void* userData, const XML_Char* text, int length)
    {
        auto& b = of (userData);

        if (Nodes::keepsText && b.skipDepth == 0)
            (b.inCdata ? b.cdata : b.run).append (text, (std::size_t) length);
    }

    static void XMLCALL startCdata (void* userData)
    {
        auto& b = of (userData);

        if (b.skipDepth > 0)
            return;

        b.flushText();
        b.inCdata = true;
        b.cdata.clear();
    }

    static void XMLCALL endCdata (void* userData)
    {
        auto& b = of (userData);

        if (b.skipDepth > 0)
            return;

        b.inCdata = false;
        b.addText (b.cdata);
    }

    static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of (userData).refuse ("document type declarations are not accepted");
    }

    /** The identifier of a name: made once per parse, as a document repeats a few names many
        times and making one looks it up in the framework's shared pool under a lock. */
    const juce::Identifier& identifier (const XML_Char* name)
    {
        auto found = identifiers.find (name);

        if (found == identifiers.end())
            found = identifiers.emplace (name, juce::Identifier (juce::String::fromUTF8 (name))).first;

        return found->second;
    }

    /** The text of an attribute value. Short values repeat across a document (parameter ids and
        values in every sound), so each is made once per parse and shared. */
    juce::String attributeValue (const XML_Char* text)
    {
        constexpr std::size_t longestShared = 15; // held in the key without an allocation
        constexpr std::size_t mostShared = 1 << 16;
        const auto length = std::strlen (text);

        if (length > longestShared)
            return restore (juce::String::fromUTF8 (text, (int) length));

        std::string key (text, length);
        auto found = values.find (key);

        if (found != values.end())
            return found->second;

        auto value = restore (juce::String::fromUTF8 (text, (int) length));

        if (values.size() < mostShared)
            values.emplace (std::move (key), value);

        return value;
    }

    /** Counts a child of the root by name; true when it is past its name's limit. */
    bool overLimit (const XML_Char* name)
    {
        if (limits == nullptr)
            return false;

        const auto limit = limits->find (name);

        if (limit == limits->end())
            return false;

        return ++rootChildCounts[limit->first] > limit->second;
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
        if (Nodes::keepsText && ! open.empty() && ! stopped)
            open.back().children.push_back (Nodes::makeText (restore (juce::String::fromUTF8 (text.data(), (int) text.size()))));
    }

    juce::String restore (const juce::String& parsed) const
    {
        return standIns.has_value() ? standIns->restore (parsed) : parsed;
    }

    void finish (Node element)
    {
        root = std::move (element);
        rootFound = true;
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

    static Node fail (juce::String* error, const juce::String& reason)
    {
        if (error != nullptr)
            *error = reason;

        return {};
    }

    const bool outerElementOnly;
    const XmlChildLimits* limits;
    const int maxDepth;
    XML_Parser parser;

    std::optional<XmlControlCharacters> standIns;
    std::vector<OpenElement> open;
    Node root;
    std::string run, cdata;
    bool inCdata = false, stopped = false, finished = false, rootFound = false;
    std::map<std::string, int> rootChildCounts;
    std::unordered_map<std::string, juce::Identifier> identifiers;
    std::unordered_map<std::string, juce::String> values;
    int skipDepth = 0, numSkipped = 0;
    juce::String refusal;
};
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text, bool outerElementOnly, int maxDepth, juce::String* error)
{
    return TreeBuilder<XmlElementNodes> (outerElementOnly, maxDepth).parse (text, error);
}

namespace
{
template <typename Nodes>
typename Nodes::Node parseLimited (const juce::String& text, const XmlChildLimits& limits, int* skipped, int maxDepth,
                                   juce::String* error)
{
    TreeBuilder<Nodes> builder (false, maxDepth, &limits);
    auto root = builder.parse (text, error);

    if (skipped != nullptr)
        *skipped = builder.getNumSkipped();

    return root;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text, const XmlChildLimits& limits, int* skipped,
                                                int maxDepth, juce::String* error)
{
    return parseLimited<XmlElementNodes> (text, limits, skipped, maxDepth, error);
}

juce::ValueTree parseXmlTextAsTree (const juce::String& text, const XmlChildLimits& limits, int* skipped, int maxDepth,
                                    juce::String* error)
{
    return parseLimited<ValueTreeNodes> (text, limits, skipped, maxDepth, error);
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
