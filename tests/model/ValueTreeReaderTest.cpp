#include "model/ValueTreeReader.h"

#include <gtest/gtest.h>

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
