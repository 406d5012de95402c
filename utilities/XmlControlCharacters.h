#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace brackvane_utilities
{

/** Lets the XML reader take the character references the framework's writer makes for
    characters XML 1.0 can't hold (control characters other than tab and line breaks, lone
    surrogates U+D800..U+DFFF, U+FFFE and U+FFFF: "&#1;", "&#55296;"), which Expat refuses.

    Before parsing, each such reference outside CDATA sections, comments and processing
    instructions becomes an escape: the private-use character U+E000 followed by a code for the
    character it stands for. Every U+E000 the text holds itself (literally or by reference) is
    escaped too, so after parsing restore() can map each escape back without ambiguity, whatever
    private-use characters the text uses. Text holding no such reference is left exactly as it is.
*/
class XmlControlCharacters
{
public:
    /** Scans the UTF-8 text; the replacement is in text() when hasStandIns(). */
    explicit XmlControlCharacters (const char* utf8, std::size_t size);

    /** True when the text held such references and was rewritten. */
    bool hasStandIns() const noexcept { return rewritten; }

    /** The text with every such reference replaced (only when hasStandIns()). */
    const std::string& text() const noexcept { return replaced; }

    /** The parsed text with its escapes turned back into the characters they stand for. */
    juce::String restore (const juce::String& parsed) const;

    /** Whether XML 1.0 can't hold the character, even as a reference. */
    static bool isForbidden (juce::juce_wchar c) noexcept;

private:
    bool rewritten = false;
    std::string replaced;
};

} // namespace brackvane_utilities
