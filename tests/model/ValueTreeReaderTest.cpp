#include "model/ValueTreeReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using Morvex::ValueTreeReader;

namespace
{
juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The same bytes read again come from the kept tree: equal to a parse, and a tree of their own.
TEST (ValueTreeReader, TheSameXmlReadAgainGivesAnEqualTreeOfItsOwn)
{
    const auto bytes = bytesOf ("<?xml version=\"1.0\"?><doc a=\"1\"><child b=\"x\"/></doc>");

    auto first = ValueTreeReader::read (bytes);
    ASSERT_TRUE (first.isValid());
    first.setProperty ("a", "changed", nullptr);
    first.getChild (0).setProperty ("b", "changed", nullptr);
    first.appendChild (juce::ValueTree ("added"), nullptr);

    const auto second = ValueTreeReader::read (bytes);
    ASSERT_TRUE (second.isValid());
    EXPECT_EQ (second["a"].toString(), "1");
    EXPECT_EQ (second.getNumChildren(), 1);
    EXPECT_EQ (second.getChild (0)["b"].toString(), "x");
    EXPECT_FALSE (second.isEquivalentTo (first));

    // Other bytes in between are read as themselves, and the first bytes still read alike.
    EXPECT_EQ (ValueTreeReader::read (bytesOf ("<?xml version=\"1.0\"?><other/>")).getType().toString(), "other");
    EXPECT_TRUE (ValueTreeReader::read (bytes).isEquivalentTo (second));
    EXPECT_FALSE (ValueTreeReader::read (bytesOf ("<?xml version=\"1.0\"?><doc")).isValid());
}

// Real files: every factory instrument reads as the framework's conversion of its elements, and
// a limit on the root's children drops exactly the children past it.
TEST (ValueTreeReader, FactoryInstrumentsReadAsTheFrameworkConvertsThem)
{
    const auto files = juce::File (VANTOR_FACTORY_FOLDER "/Instruments").findChildFiles (juce::File::findFiles, false, "*.vantor2inst");
    ASSERT_FALSE (files.isEmpty());

    for (const auto& file : files)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        const auto xml = ValueTreeReader::parseXml (bytes, false);
        ASSERT_NE (xml, nullptr) << file.getFileName();
        const auto expected = juce::ValueTree::fromXml (*xml);

        EXPECT_TRUE (ValueTreeReader::read (bytes).isEquivalentTo (expected)) << file.getFileName();

        auto withoutBuses = expected.createCopy();
        for (int i = withoutBuses.getNumChildren(); --i >= 0;)
            if (withoutBuses.getChild (i).hasType ("Bus") && i > withoutBuses.indexOf (withoutBuses.getChildWithName ("Bus")))
                withoutBuses.removeChild (i, nullptr);

        EXPECT_TRUE (ValueTreeReader::read (bytes, { { "Bus", 1 } }).isEquivalentTo (withoutBuses)) << file.getFileName();
    }
}
} // namespace

namespace
{
juce::MemoryBlock binaryOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    return stream.getMemoryBlock();
}

// The binary form keeps of each limited type only the first children of the root, as the XML
// reader does; the children past a limit are still checked, so damage there fails the read.
TEST (ValueTreeReader, BinaryFormBuildsOnlyTheChildrenWithinTheLimits)
{
    juce::ValueTree root ("Instrument");
    root.setProperty ("name", "many", nullptr);
    root.setProperty ("count", 7, nullptr);

    for (int i = 0; i < 6; ++i)
    {
        juce::ValueTree sound ("Sound");
        sound.setProperty ("part", i, nullptr);
        juce::ValueTree params ("params");
        params.appendChild (juce::ValueTree ("param").setProperty ("value", 0.5 * i, nullptr), nullptr);
        sound.appendChild (params, nullptr);
        root.appendChild (sound, nullptr);

        if (i % 2 == 1)
            root.appendChild (juce::ValueTree ("Bus").setProperty ("part", i, nullptr), nullptr);
    }

    const auto binary = binaryOf (root);
    const auto text = root.toXmlString();
    const auto xml = juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());

    const struct { brackvane_utilities::XmlChildLimits limits; int sounds, buses; } cases[] = {
        { {}, 6, 3 },
        { { { "Sound", 2 } }, 2, 3 },
        { { { "Sound", 0 }, { "Bus", 1 } }, 0, 1 },
        { { { "Sound", 100 } }, 6, 3 },
        { { { "Other", 1 } }, 6, 3 },
    };

    for (const auto& c : cases)
    {
        auto expected = root.createCopy();
        std::map<std::string, int> seen;
        for (int i = 0; i < expected.getNumChildren();)
        {
            const auto type = expected.getChild (i).getType().toString().toStdString();
            const auto limit = c.limits.find (type);
            if (limit != c.limits.end() && ++seen[type] > limit->second)
                expected.removeChild (i, nullptr);
            else
                ++i;
        }

        const auto tree = ValueTreeReader::read (binary, c.limits);
        EXPECT_TRUE (tree.isEquivalentTo (expected));
        EXPECT_EQ (tree.getNumChildren(), c.sounds + c.buses);
        EXPECT_TRUE (tree.isEquivalentTo (ValueTreeReader::read (xml, c.limits)));
    }

    // Damage inside the last sound, which the limit skips, still fails the read.
    auto damaged = binary;
    const auto* data = static_cast<const char*> (damaged.getData());
    std::size_t at = damaged.getSize();
    for (std::size_t i = 0; i + 6 < damaged.getSize(); ++i)
        if (std::memcmp (data + i, "params", 6) == 0)
            at = i;
    ASSERT_LT (at, damaged.getSize());
    static_cast<char*> (damaged.getData())[at + 6] = 'x'; // the type's NUL: the tree runs on
    EXPECT_FALSE (ValueTreeReader::read (damaged, { { "Sound", 2 } }).isValid());
}
} // namespace
