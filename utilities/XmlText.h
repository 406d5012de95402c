#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace brackvane_utilities
{

/** Parses XML text that may come from outside the program (files, host state).

    JUCE's parser steps past the end of a text that ends inside a hexadecimal character
    reference ("...&#x1F"), reading memory beyond the string. The text is parsed with a line
    break after it, which whitespace after a document leaves without meaning, so the parser
    always meets a character that ends the reference before the terminator.

    Returns null when the text does not parse. With outerElementOnly, only the root element and
    its attributes are read. */
std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text, bool outerElementOnly = false);

/** The same for a file's text; null when the file can't be read or doesn't parse. */
std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file);

} // namespace brackvane_utilities
