#include "utilities/XmlText.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;

TEST (XmlText, ParsesDocumentsAsTheFrameworkDoes)
{
    const juce::String text ("<?xml version=\"1.0\"?>\n<Set name=\"A &amp; B &#x41;\"><Zone key=\"60\"/></Set>");
    const auto xml = parseXmlText (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Set"));
    EXPECT_EQ (xml->getStringAttribute ("name"), "A & B A");
    EXPECT_EQ (xml->getChildByName ("Zone")->getIntAttribute ("key"), 60);

    const auto outer = parseXmlText (text, true);
    ASSERT_NE (outer, nullptr);
    EXPECT_EQ (outer->getNumChildElements(), 0);
}

TEST (XmlText, TextsEndingInsideACharacterReferenceGiveNoDocument)
{
    // The framework's parser read past the end of these texts; now it meets the added line break.
    for (const char* text : { "<a b=\"&#x", "<a b=\"&#x4", "<a>&#x", "<a>&#x1F", "<a>&#X0041", "<a>&#12" })
        EXPECT_EQ (parseXmlText (text), nullptr) << text;

    // An unknown entity whose name opens an element would be parsed on its own, unguarded.
    EXPECT_EQ (parseXmlText ("<a>x&<b>&#x41;</a>"), nullptr);
    EXPECT_EQ (parseXmlText ("<a>x&<b/>&#x;</a>"), nullptr);
    EXPECT_NE (parseXmlText ("<a>x &amp;&lt;b&gt;</a>"), nullptr);

    // Character references must name a Unicode scalar value.
    for (const char* text : { "<a>&#x;</a>", "<a>&#0;</a>", "<a>&#xD800;</a>", "<a>&#55296;</a>", "<a>&#x110000;</a>",
                              "<a>&#99999999999;</a>", "<a b=\"&#8\x96R\"/>", "<a>&#12a;</a>" })
        EXPECT_EQ (parseXmlText (text), nullptr) << text;

    const auto valid = parseXmlText ("<a b=\"&#65;&#x10FFFF;&#xE9;\"/>");
    ASSERT_NE (valid, nullptr);
    EXPECT_EQ (valid->getStringAttribute ("b").length(), 3);
}

TEST (XmlText, FilesParseAndMissingOrBrokenFilesGiveNothing)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto good = folder.getChildFile ("good.xml");
    const auto broken = folder.getChildFile ("broken.xml");
    ASSERT_TRUE (good.replaceWithText ("<Key id=\"x\"/>"));
    ASSERT_TRUE (broken.replaceWithText ("<Key id=\"&#x"));

    const auto xml = parseXmlFile (good);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("id"), "x");
    EXPECT_EQ (parseXmlFile (broken), nullptr);
    EXPECT_EQ (parseXmlFile (folder.getChildFile ("missing.xml")), nullptr);
}

TEST (XmlText, ProcessingInstructionsAfterTheDeclarationAreRemoved)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        { "<?xml version=\"1.0\"?><a><?note x?>text</a>", "<?xml version=\"1.0\"?><a>text</a>" },
        { "<a><?p?>t<?q r?></a>", "<a>t</a>" },
        // A removal that joins '<' and '?' forms a new instruction, which goes too.
        { "<a><<?p?>?q?>t</a>", "<a>t</a>" },
        // Also where a CDATA section seems to start; an unterminated one stays for the parser to stop at.
        { "<a g<![CDATA[x <?y?>\ntext</a>", "<a g<![CDATA[x \ntext</a>" },
        { "<a><?open", "<a><?open" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (withoutProcessingInstructions (c.in), juce::String (c.out)) << c.in;
}

TEST (XmlText, AnInstructionFollowedByTextInsideAnElementParses)
{
    // The framework's parser never returns on this text; without the instruction it reads it.
    const auto xml = parseXmlText ("<?xml version=\"1.0\"?>\n<a><b/><<?x?>?y?>words<c/></a>");
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->getChildByName ("b"), nullptr);
    EXPECT_NE (xml->getChildByName ("c"), nullptr);
    EXPECT_EQ (xml->getAllSubText(), "words");
}
