#include "XmlText.h"

#include <cstdint>
#include <string>

namespace brackvane_utilities
{

namespace
{
int digitValue (char c, bool hex)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/** True when every "&#" starts a well-formed character reference to a Unicode scalar value
    (not 0, not a surrogate, at most 0x10FFFF). Other references make the framework put a code
    point into its text that is not valid UTF-8, and reading that text later runs past its end. */
bool characterReferencesAreValid (const std::string& text)
{
    for (auto at = text.find ("&#"); at != std::string::npos; at = text.find ("&#", at + 2))
    {
        auto p = at + 2;
        const bool hex = p < text.size() && (text[p] == 'x' || text[p] == 'X');
        p += hex ? 1 : 0;

        std::uint32_t value = 0;
        int digits = 0;

        for (int d; p < text.size() && (d = digitValue (text[p], hex)) >= 0; ++p, ++digits)
        {
            value = value * (hex ? 16u : 10u) + (std::uint32_t) d;

            if (value > 0x10FFFF)
                return false;
        }

        if (digits == 0 || p >= text.size() || text[p] != ';' || value == 0 || (value >= 0xD800 && value <= 0xDFFF))
            return false;
    }

    return true;
}
} // namespace

juce::String withoutProcessingInstructions (const juce::String& text)
{
    const std::string in = text.toStdString();
    std::string out;
    out.reserve (in.size());

    std::size_t position = 0;

    // The declaration stays.
    if (in.compare (0, 5, "<?xml") == 0)
    {
        const auto end = in.find ("?>");

        if (end == std::string::npos)
            return text;

        position = end + 2;
        out.append (in, 0, position);
    }

    const auto declarationEnd = out.size();

    while (position < in.size())
    {
        const char c = in[position];

        if (c == '?' && out.size() > declarationEnd && out.back() == '<')
        {
            const auto close = in.find ("?>", position + 1);

            if (close == std::string::npos)
                break;

            out.pop_back(); // the '<' that opened it, perhaps left over from an earlier removal
            position = close + 2;
            continue;
        }

        out.push_back (c);
        ++position;
    }

    out.append (in, position, std::string::npos);
    return juce::String::fromUTF8 (out.data(), static_cast<int> (out.size()));
}

std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text, bool outerElementOnly)
{
    if (text.contains ("&<") || ! characterReferencesAreValid (text.toStdString()))
        return {};

    return juce::XmlDocument (withoutProcessingInstructions (text) + "\n").getDocumentElement (outerElementOnly);
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    return parseXmlText (file.loadFileAsString());
}

} // namespace brackvane_utilities
