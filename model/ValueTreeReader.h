#pragma once

#include "utilities/XmlText.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Morvex
{

/** Reads a value tree from untrusted bytes: XML text that starts with "<?xml", or the
    framework's binary value-tree stream.

    Neither can make the reader recurse without bound, expand entities, allocate far more than
    the input's size or spin through counts that the input cannot hold:
    - XML is read by the outside-XML parser (utilities/XmlText.h): no document type declaration
      (and so no entities), elements nested at most maxDepth deep;
    - binary: every count (properties, children, array items, byte sizes) fits in the bytes that
      remain, every value marker is known, trees nested at most maxDepth deep.
    Input that fails a check reads as nothing (an invalid tree), as unreadable input does.
*/
struct ValueTreeReader
{
    /** Nesting allowed; documents use four levels (instrument, sound, params, param). */
    static constexpr int maxDepth = 32;

    /** True when the bytes start with "<?xml" (exactly, case-sensitive). */
    static bool looksLikeXml (const juce::MemoryBlock& bytes);

    /** The tree of XML text or, when that gives none, of the binary form; invalid when neither. */
    static juce::ValueTree read (const juce::MemoryBlock& bytes);

    /** read that builds only the children of the root that rootChildLimits lets through
        (brackvane_utilities::parseXmlText), of XML text and of the binary form alike; the
        children past a limit are still checked. */
    static juce::ValueTree read (const juce::MemoryBlock& bytes, const brackvane_utilities::XmlChildLimits& rootChildLimits);

    /** The tree of XML text, invalid when the bytes give none. A tree of its own: the XML last
        read (by any thread, with the same limits) is copied from a kept tree rather than parsed
        again. */
    static juce::ValueTree readXml (const juce::MemoryBlock& bytes);

    /** readXml with limits on the children of the root, as read. */
    static juce::ValueTree readXml (const juce::MemoryBlock& bytes, const brackvane_utilities::XmlChildLimits& rootChildLimits);

    /** The XML element of the text, or null for text that is not XML, fails a check or does not
        parse. With outerElementOnly, only the root element and its attributes are parsed. */
    static std::unique_ptr<juce::XmlElement> parseXml (const juce::MemoryBlock& bytes, bool outerElementOnly);

    /** True when the bytes hold one well-formed binary value tree within the limits. */
    static bool isSafeBinaryTree (const juce::MemoryBlock& bytes);
};

} // namespace Morvex
