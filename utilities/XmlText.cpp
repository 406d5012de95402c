#include "XmlText.h"

#include <string>

namespace brackvane_utilities
{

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
    if (text.contains ("&<"))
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
