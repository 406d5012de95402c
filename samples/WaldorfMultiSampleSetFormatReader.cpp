/*
 * Turns an XML document into the set tree, all of it during construction. parse reads the stream
 * from its current position to the end, converts the text to UTF-8 if needed and checks the root
 * element before it creates setTree, so an early return leaves the tree as the base class made it.
 * Each program then becomes one item whose zones are laid end to end: lowKey carries the first
 * free key from one sample to the next, which makes the order of the samples significant.
 */
#include "WaldorfMultiSampleSetFormatReader.h"
#include "utilities/XmlText.h"

#include <cstring>
#include <limits>
#include <string>

namespace Morvex
{
namespace
{
// Latin-1 byte values equal their code points, so a byte below 0x80 is kept and any other becomes
// two: 0xE9 gives 0xC3 0xA9. Reading as unsigned char matters, because a negative char would pass
// the first test.
std::string latin1ToUtf8 (const std::string& text)
{
    std::string result;
    result.reserve (text.size() * 2);

    for (const unsigned char c : text)
    {
        if (c < 0x80)
        {
            result += (char) c;
        }
        else
        {
            result += (char) (0xC0 | (c >> 6));
            result += (char) (0x80 | (c & 0x3F));
        }
    }

    return result;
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
    juce::MemoryBlock bytes;
    input->readIntoMemoryBlock (bytes);
    // Built with an explicit size, because a plain C string would end at the first zero byte and
    // hide it from the test below.
    std::string document (static_cast<const char*> (bytes.getData()), bytes.getSize());

    // The framework's text handling expects valid UTF-8: other text is taken as Latin-1 (as sets
    // written with 8-bit file names are). Zero bytes are refused.
    if (! juce::CharPointer_UTF8::isValidString (document.data(), (int) document.size()))
        document = latin1ToUtf8 (document);

    if (document.compare (0, 5, "<?xml") != 0 || document.find ('\0') != std::string::npos)
        return;

    const auto xml = brackvane_utilities::parseXmlText (juce::String::fromUTF8 (document.data(), (int) document.size()));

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
        // A relative path is kept as text, since juce::File expects an absolute one.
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
        // The first zone starts at key 0: high keys of 59 and 71 give the zones 0 to 59 and 60 to
        // 71.
        int lowKey = 0;

        for (const auto& sample : program)
        {
            if (! sample.hasType (SetIds::sample))
                continue;

            // Without a high key the zone is one key wide.
            const int highKey = sample.hasProperty (SetIds::highKey) ? (int) sample[SetIds::highKey] : lowKey;

            if (highKey < lowKey)
            {
                juce::Logger::writeToLog ("Error while parsing Waldorf Multisample Set: Sample Zone "
                                          + sample[SetIds::filename].toString() + " High Key is lower than Low Key");
                // lowKey stays as it is, so the next sample starts at the key this one would have
                // had.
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

        // A program without usable samples is still added, as an item with no zones.
        setTree.appendChild (item, nullptr);
    }
}

} // namespace Morvex
