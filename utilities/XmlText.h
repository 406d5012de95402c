#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <string>

namespace brackvane_utilities
{

/** Nesting allowed by default: deep enough for any file the program writes, shallow enough that
    the recursive walks over a tree (destruction, conversion to a value tree) stay far from the
    end of the stack. */
constexpr int defaultMaxXmlDepth = 256;

/** Parses XML text that may come from outside the program (files, host state) into the
    framework's element tree.

    The text is parsed by Expat, a strict parser that bounds its work, and the tree is built from
    its events the way the framework's own parser builds it:
    - text between tags is kept only when it holds something other than white space, as one text
      element per run (comments inside a run don't split it); each CDATA section is a text element
      of its own;
    - attributes keep their order; comments and processing instructions are dropped;
    - whatever follows the root element is not read, and white space before the XML declaration
      is allowed;
    - references to characters XML 1.0 can't hold, which the framework writes for control
      characters ("&#1;"), read as those characters, so whatever it writes reads back.

    Refused (null, with the reason in `error` when given): text that is not well-formed XML,
    any document type declaration (and with it every entity but the five predefined ones),
    elements nested more than maxDepth deep (the root is at depth 1) and elements with more than
    4096 attributes (adding them to the framework's element takes time that grows with their
    square).

    With outerElementOnly, only the root element and its attributes are read. */
std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text, bool outerElementOnly = false,
                                                int maxDepth = defaultMaxXmlDepth, juce::String* error = nullptr);

/** The most children of the root element to build, by element name (UTF-8). */
using XmlChildLimits = std::map<std::string, int>;

/** parseXmlText that builds, of each name in limits, only the first children of the root up to
    its limit: further ones are counted in `skipped` (when given) and skipped whole, element and
    everything inside it, without being built. Skipped text must still be well-formed. */
std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text, const XmlChildLimits& limits,
                                                int* skipped, int maxDepth = defaultMaxXmlDepth,
                                                juce::String* error = nullptr);

/** The value tree juce::ValueTree::fromXml makes of what parseXmlText (text, limits, ...)
    gives, built straight from the parser's events; invalid where that gives null. */
juce::ValueTree parseXmlTextAsTree (const juce::String& text, const XmlChildLimits& limits, int* skipped,
                                    int maxDepth = defaultMaxXmlDepth, juce::String* error = nullptr);

/** The same for a file's text; null when the file can't be read or doesn't parse. */
std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, juce::String* error = nullptr);

} // namespace brackvane_utilities
