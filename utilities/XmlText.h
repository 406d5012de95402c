#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace brackvane_utilities
{

/** Parses XML text that may come from outside the program (files, host state).

    Two faults of JUCE's parser are kept away from it:
    - it steps past the end of a text that ends inside a hexadecimal character reference
      ("...&#x1F"), reading memory beyond the string: the text is parsed with a line break after
      it, which whitespace after a document leaves without meaning;
    - it loops forever on a processing instruction inside an element that text follows: every
      processing instruction after the declaration is removed first (the parser keeps none of
      them in the tree), also one that a removal forms by joining a '<' and a '?', and also
      inside CDATA sections (a malformed text can't be trusted to mark where they are);
    - it takes an unknown entity's name as its text and parses a name that starts with '<' as
      elements, out of reach of the guards above: a text with "&<" (never well-formed, since a
      bare '&' is not allowed in XML) is refused;
    - a numeric character reference that is malformed or names no Unicode scalar value ("&#x;",
      "&#0;", "&#55296;", "&#99999999;") puts text into its strings that is not valid UTF-8,
      which later reads run past the end of: such a text is refused too.

    Returns null when the text does not parse. With outerElementOnly, only the root element and
    its attributes are read. */
std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text, bool outerElementOnly = false);

/** The same for a file's text; null when the file can't be read or doesn't parse. */
std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file);

/** The text without processing instructions after its XML declaration (see parseXmlText).
    An unterminated one is left in place: the parser stops there. */
juce::String withoutProcessingInstructions (const juce::String& text);

} // namespace brackvane_utilities
