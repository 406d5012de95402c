#include "WaldorfMultiSampleSetFormatReader.h"

#include <cstring>
#include <limits>

namespace Morvex
{
namespace
{
constexpr int maxElementDepth = 256;

/** The document with every processing instruction after the XML declaration removed: the
    framework's parser drops them anyway, but one followed by text in element content makes it
    loop forever. */
juce::String withoutProcessingInstructions (const juce::String& text)
{
    const int prologEnd = text.indexOf ("?>");

    if (prologEnd < 0)
        return text;

    juce::String result = text.substring (0, prologEnd + 2);
    int position = prologEnd + 2;

    for (;;)
    {
        const int open = text.indexOf (position, "<?");
        const int close = open < 0 ? -1 : text.indexOf (open + 2, "?>");

        if (close < 0)
            return result + text.substring (position);

        result += text.substring (position, open);
        position = close + 2;
    }
}

/** The deepest nesting of elements, roughly (tags counted, quoted attribute text skipped): the
    framework's parser recurses once per level, so a document nested deeper is refused rather
    than run out of stack. */
int elementDepth (const juce::String& text)
{
    int depth = 0, deepest = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != '<')
            continue;

        const auto next = p[1];

        if (next == '/')
        {
            --depth;
            continue;
        }

        if (next == '!' || next == '?')
            continue;

        juce::juce_wchar quote = 0, previous = 0;

        for (++p; ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (quote != 0)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;

            previous = c;
        }

        if (previous != '/')
            deepest = std::max (deepest, ++depth);

        if (p.isEmpty())
            break;
    }

    return deepest;
}
} // namespace

WaldorfMultiSampleSetFormatReader::WaldorfMultiSampleSetFormatReader (juce::InputStream* stream)
    : MultiSampleFormatReader (stream, "Waldorf Multisample Set File")
{
    if (input != nullptr)
        parse();
}

void WaldorfMultiSampleSetFormatReader::parse()
{
    const auto start = input->getPosition();
    char head[15] = {};

    if (input->read (head, 15) < 5 || std::memcmp (head, "<?xml", 5) != 0)
        return;

    input->setPosition (start);
    const auto text = input->readEntireStreamAsString();

    if (! text.startsWith ("<?xml"))
        return;

    const auto document = withoutProcessingInstructions (text);

    if (elementDepth (document) > maxElementDepth)
        return;

    const auto xml = juce::parseXML (document);

    if (xml == nullptr)
        return;

    const auto root = juce::ValueTree::fromXml (*xml);

    if (! (root.hasType (SetIds::waldorfSampleSet) || root.hasType (SetIds::sampleSet)))
        return;

    juce::ignoreUnused (root.getProperty (SetIds::version, "0.5"));
    auto setPath = pathOfStream (input);

    if (setPath.isEmpty())
    {
        const auto written = root[SetIds::path].toString();
        setPath = juce::File::isAbsolutePath (written) ? juce::File (written).getFullPathName() : written;
    }

    setTree = juce::ValueTree (SetIds::multiSampleSet);
    setTree.setProperty (SetIds::fullPath, setPath, nullptr);

    for (const auto& program : root)
    {
        if (! program.hasType (SetIds::sampleProgram))
            continue;

        juce::ValueTree item (SetIds::multiSample);
        item.setProperty (SetIds::name, program.getProperty (SetIds::name, juce::String()), nullptr);
        int lowKey = 0;

        for (const auto& sample : program)
        {
            if (! sample.hasType (SetIds::sample))
                continue;

            const int highKey = sample.hasProperty (SetIds::highKey) ? (int) sample[SetIds::highKey] : lowKey;

            if (highKey < lowKey)
            {
                juce::Logger::writeToLog ("Error while parsing Waldorf Multisample Set: Sample Zone "
                                          + sample[SetIds::filename].toString() + " High Key is lower than Low Key");
                continue;
            }

            juce::ValueTree zone (SetIds::zone);
            zone.setProperty (SetIds::lowKey, lowKey, nullptr);
            zone.setProperty (SetIds::highKey, highKey, nullptr);
            zone.setProperty (SetIds::monolithic, false, nullptr);
            zone.setProperty (SetIds::byteOffset, 0, nullptr);
            zone.setProperty (SetIds::byteCount, 0, nullptr);
            zone.setProperty (SetIds::lowVel, 1, nullptr);
            zone.setProperty (SetIds::highVel, 127, nullptr);
            zone.setProperty (SetIds::name, sample.getProperty (SetIds::filename, juce::String()), nullptr);
            zone.setProperty (SetIds::level, sample.getProperty (SetIds::level, 0), nullptr);
            zone.setProperty (SetIds::fullPath, sample.getProperty (SetIds::path, juce::String()), nullptr);
            zone.setProperty (SetIds::relativePath, sample.getProperty (SetIds::relativePath, juce::String()), nullptr);
            zone.setProperty (SetIds::rootNote, sample.getProperty (SetIds::pitch, "-1"), nullptr);
            zone.setProperty (SetIds::fixedPitch, sample.getProperty (SetIds::fixedPitch, 0), nullptr);
            item.appendChild (zone, nullptr);

            // Past 127 no key is left; a later zone could only fail the test above.
            lowKey = highKey == std::numeric_limits<int>::max() ? highKey : highKey + 1;
        }

        setTree.appendChild (item, nullptr);
    }
}

} // namespace Morvex
