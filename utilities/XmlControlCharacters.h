#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace brackvane_utilities
{

/** Lets the XML reader take the character references the framework's writer makes for
    characters XML 1.0 can't hold (control characters other than tab and line breaks, U+FFFE and
    U+FFFF: "&#1;"), which Expat refuses.

    Before parsing, each such reference outside CDATA sections, comments and processing
    instructions is replaced by a private-use stand-in that the text uses nowhere else (literally
    or by reference); after parsing, restore() maps the stand-ins in attribute values and text
    back. Text holding no such reference is left exactly as it is.
*/
class XmlControlCharacters
{
public:
    /** Scans the UTF-8 text; the replacement is in text() when hasStandIns(). */
    explicit XmlControlCharacters (const char* utf8, std::size_t size);

    /** True when the text held such references and a free block of stand-ins was found. */
    bool hasStandIns() const noexcept { return base != 0; }

    /** The text with every such reference replaced (only when hasStandIns()). */
    const std::string& text() const noexcept { return replaced; }

    /** The parsed text with its stand-ins turned back into the characters they stand for. */
    juce::String restore (const juce::String& parsed) const;

    /** Whether XML 1.0 can't hold the character, even as a reference. */
    static bool isForbidden (juce::juce_wchar c) noexcept;

private:
    juce::juce_wchar base = 0; // first stand-in; 0 when nothing is replaced
    std::string replaced;
};

} // namespace brackvane_utilities
