#include "utilities/XmlText.h"
#include "support/RandomText.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <string>

using namespace brackvane_utilities;

namespace
{
juce::String nested (int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<e>";

    for (int i = 0; i < depth; ++i)
        text += "</e>";

    return juce::String (text);
}
} // namespace

TEST (XmlText, WellFormedDocumentsGiveTheTreeTheFrameworkBuilds)
{
    // Text runs, white space, CDATA sections, comments and attribute order as the framework's
    // parser has always given them to the readers.
    const char* documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SETTINGS z=\"1\" a=\"2\" m=\"&amp;&lt;&gt;&quot;&apos;\"/>\r\n",
        "<a>\n  <b/>\n  <c>text</c>\n</a>",
        "<a>  hello  <b/>  world </a>",
        "<a>x<!-- c -->y<!---->  </a>",
        "<a>x<![CDATA[ <y> & ]]>z<![CDATA[]]>  <![CDATA[  ]]></a>",
        "<a>&lt;&amp;&gt;&#65;&#x42;&#xE9;\xc3\xbc</a>",
        "<a t=\"&#10;&#13;&#9;\xe2\x82\xac\" u='single \"quoted\"'/>",
        "<?xml version=\"1.0\"?>\r\n<a>line1\r\nline2</a>",
        "<!-- first --><a><ns:b ns:c=\"1\"/></a><!-- last -->",
        "<a/><b/>", // what follows the root is not read, as before
    };

    for (const auto* document : documents)
    {
        const auto text = juce::String::fromUTF8 (document);
        const auto expected = juce::XmlDocument (text).getDocumentElement();
        ASSERT_NE (expected, nullptr) << document;

        const auto xml = parseXmlText (text);
        ASSERT_NE (xml, nullptr) << document;
        EXPECT_EQ (xml->toString(), expected->toString()) << document;
    }

    // White space before the declaration was accepted too.
    EXPECT_NE (parseXmlText (" \r\n<?xml version=\"1.0\"?><a/>"), nullptr);
}

TEST (XmlText, WhatTheProgramWritesReadsBackUnchanged)
{
    juce::XmlElement root ("Key");
    root.setAttribute ("text", juce::String::fromUTF8 ("tab\there\r\nline \"q\" <&> \xe2\x82\xac \xf0\x9f\x8e\xb9"));
    root.setAttribute ("empty", "");
    auto* child = root.createNewChildElement ("Value");
    child->setAttribute ("n", 1);
    child->addTextElement ("  inner text  ");
    root.createNewChildElement ("Last");

    const auto xml = parseXmlText (root.toString());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->isEquivalentTo (&root, false)) << xml->toString();
}

TEST (XmlText, AnyTextTheFrameworkWritesReadsBack)
{
    // Control characters are written as references XML 1.0 refuses ("&#1;"); they read back as
    // themselves, beside private-use characters that the reader must not take for its own.
    juce::Random random (2207);

    for (int i = 0; i < 400; ++i)
    {
        juce::XmlElement root ("Key");
        root.setAttribute ("a", vantor_test::randomText (random));
        root.setAttribute ("b", vantor_test::randomText (random));
        auto* child = root.createNewChildElement ("Value");
        child->setAttribute ("c", vantor_test::randomText (random));

        // Text between tags is written with its line breaks as they are, and XML reads "\r\n" as "\n".
        child->addTextElement ("T" + vantor_test::randomText (random).removeCharacters ("\r"));

        const auto text = root.toString();
        juce::String error;
        const auto xml = parseXmlText (text, false, defaultMaxXmlDepth, &error);
        ASSERT_NE (xml, nullptr) << error << "\n" << text;
        EXPECT_TRUE (xml->isEquivalentTo (&root, false)) << text;
    }

    const juce::String cases[][2] = {
        // A reference inside a CDATA section is text, not a reference.
        { "<a><![CDATA[&#1;]]>&#2;</a>", juce::String ("&#1;") + juce::String::charToString (2) },
        // Stand-ins taken by the document are not used.
        { juce::String::fromUTF8 ("<a x=\"&#1;\xee\x80\x81&#xE023;\"/>"), juce::String::charToString (1) + juce::String::charToString (0xe001) + juce::String::charToString (0xe023) },
        { "<a x=\"&#31;&#x1F;&#65535;&#65534;&#9;\"/>", juce::String::charToString (31) + juce::String::charToString (31) + juce::String::charToString (0xffff) + juce::String::charToString (0xfffe) + "\t" },
    };

    for (const auto& [document, expected] : cases)
    {
        const auto xml = parseXmlText (document);
        ASSERT_NE (xml, nullptr) << document;
        EXPECT_EQ (xml->hasAttribute ("x") ? xml->getStringAttribute ("x") : xml->getAllSubText(), expected) << document;
    }

    // A reference to nothing stays refused.
    EXPECT_EQ (parseXmlText ("<a x=\"&#0;\"/>"), nullptr);
}

TEST (XmlText, EveryCodePointAndSurrogateReadsBack)
{
    // Every character a juce::String can hold, lone surrogates included, in attributes and text,
    // beside the escape character the reader uses for what XML can't hold.
    constexpr juce::juce_wchar chunk = 0x2000;

    for (juce::juce_wchar first = 1; first <= 0x10ffff; first += chunk)
    {
        juce::String text;

        for (auto c = first; c < first + chunk && c <= 0x10ffff; ++c)
            if (c != '\r')
                text += c;

        juce::XmlElement root ("Key");
        root.setAttribute ("a", text);
        root.addTextElement (text);

        juce::String error;
        const auto xml = parseXmlText (root.toString(), false, defaultMaxXmlDepth, &error);
        ASSERT_NE (xml, nullptr) << "from U+" << juce::String::toHexString ((int) first) << ": " << error;
        ASSERT_TRUE (xml->isEquivalentTo (&root, false)) << "from U+" << juce::String::toHexString ((int) first);
    }

    // Every private-use character at once, beside control characters and surrogates.
    juce::String crowded;

    for (juce::juce_wchar c = 0xe000; c < 0xf900; ++c)
        crowded += c;

    for (const juce::juce_wchar c : { 0x1, 0x1f, 0xd800, 0xdbff, 0xdc00, 0xdfff, 0xfffe, 0xffff })
        crowded += c;

    juce::XmlElement root ("Key");
    root.setAttribute ("a", crowded);
    const auto xml = parseXmlText (root.toString());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->getStringAttribute ("a") == crowded);
}

TEST (XmlText, MalformedTextAndDeclarationsAreRefusedWithAReason)
{
    struct Case { const char* text; const char* reason; };
    const Case cases[] = {
        // Entities that expand themselves, out of bounds or from outside: no declaration is read.
        { "<?xml version=\"1.0\"?><!DOCTYPE i [<!ENTITY a \"&a;&a;\">]><i x=\"&a;\"/>", "document type declarations are not accepted" },
        { "<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><l>&c;</l>",
          "document type declarations are not accepted" },
        { "<!DOCTYPE s SYSTEM \"/etc/hostname\"><s>&x;</s>", "document type declarations are not accepted" },
        { "<!DOCTYPE e><e/>", "document type declarations are not accepted" },
        { "<a>&undefined;</a>", "undefined entity" },
        { "<a>x&<b>&#x41;</a>", "" },
        // Character references must name a character (or a lone surrogate, which the framework writes).
        { "<a>&#x;</a>", "" }, { "<a>&#0;</a>", "" }, { "<a>&#x110000;</a>", "" },
        { "<a>&#99999999999;</a>", "" }, { "<a>&#12a;</a>", "" },
        // Texts that end inside a reference, a tag or an element.
        { "<a b=\"&#x", "" }, { "<a>&#x1F", "" }, { "<a><b></a>", "mismatched tag" }, { "<a>", "" },
        { "", "no element found" }, { "not xml", "" }, { "<a b=\"1\" b=\"2\"/>", "duplicate attribute" },
        { "<a>\x01</a>", "" },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_EQ (parseXmlText (c.text, false, defaultMaxXmlDepth, &error), nullptr) << c.text;
        EXPECT_TRUE (error.isNotEmpty()) << c.text;
        EXPECT_TRUE (error.contains (c.reason)) << c.text << ": " << error;
    }

    // Attributes: as many as the framework's element takes in reasonable time.
    for (const int count : { 4096, 4097 })
    {
        std::string text ("<a");
        for (int i = 0; i < count; ++i)
            text += " n" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
        text += "/>";

        const auto xml = parseXmlText (juce::String (text));
        ASSERT_EQ (xml != nullptr, count == 4096) << count;

        if (xml != nullptr)
        {
            EXPECT_EQ (xml->getNumAttributes(), 4096);
            EXPECT_EQ (xml->getAttributeName (4095), "n4095");
        }
    }

    // The declaration is refused wherever it would be read, also when only the root is wanted.
    EXPECT_EQ (parseXmlText ("<!DOCTYPE a [<!ENTITY x \"y\">]><a/>", true), nullptr);
}

TEST (XmlText, NestingIsBoundedByTheDepthGiven)
{
    EXPECT_NE (parseXmlText (nested (4), false, 4), nullptr);
    EXPECT_NE (parseXmlText ("<e><e><e><e/></e></e></e>", false, 4), nullptr);

    juce::String error;
    EXPECT_EQ (parseXmlText ("<e><e><e><e><e/></e></e></e></e>", false, 4, &error), nullptr);
    EXPECT_TRUE (error.contains ("nested more than 4 deep")) << error;

    EXPECT_NE (parseXmlText (nested (defaultMaxXmlDepth)), nullptr);
    EXPECT_EQ (parseXmlText (nested (defaultMaxXmlDepth + 1)), nullptr);

    // Far deeper than any stack could recurse, and unterminated.
    std::string deep ("<?xml version=\"1.0\"?>");
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    EXPECT_EQ (parseXmlText (juce::String (deep)), nullptr);
}

TEST (XmlText, ProcessingInstructionsAreDroppedWhereverTheyStand)
{
    // The framework's parser never returned on an instruction followed by text inside an element.
    const auto xml = parseXmlText ("<?xml version=\"1.0\"?>\n<?style x?><a><b/><?x y?>words<?z?> more<c/></a><?after?>");
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->getChildByName ("b"), nullptr);
    EXPECT_NE (xml->getChildByName ("c"), nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 3);
    EXPECT_EQ (xml->getAllSubText(), "words more");
}

TEST (XmlText, OuterElementOnlyReadsTheRootAndItsAttributes)
{
    const auto outer = parseXmlText ("<?xml version=\"1.0\"?><Set name=\"A &amp; B\" key=\"60\"><Zone/><broken", true);
    ASSERT_NE (outer, nullptr);
    EXPECT_TRUE (outer->hasTagName ("Set"));
    EXPECT_EQ (outer->getStringAttribute ("name"), "A & B");
    EXPECT_EQ (outer->getNumAttributes(), 2);
    EXPECT_EQ (outer->getNumChildElements(), 0);

    EXPECT_EQ (parseXmlText ("<?xml version=\"1.0\"?><Set name=\"A &amp; B\" key=\"60\"><Zone/><broken"), nullptr);
}

TEST (XmlText, TheValueTreeReadIsTheFrameworksConversionOfTheElements)
{
    juce::Random random (3109);
    juce::StringArray documents {
        "<a>\n  <b x=\"1\" y=\"&amp;\"/>  text <c><![CDATA[ d ]]><e/></c>\n</a>",
        "<a base64:blob=\"3.AQID\" base64:bad=\"#\" base64:n=\"0.\"><b/></a>",
        "<?xml version=\"1.0\"?><a t=\"&#1;&#10;\"/><b/>",
    };

    for (int i = 0; i < 50; ++i)
    {
        juce::ValueTree tree ("Instrument");
        tree.setProperty ("name", vantor_test::randomText (random), nullptr);

        for (int c = random.nextInt (4); --c >= 0;)
        {
            juce::ValueTree child (c % 2 == 0 ? "Sound" : "Bus");
            child.setProperty ("part", c, nullptr).setProperty ("text", vantor_test::randomText (random), nullptr);
            juce::ValueTree params ("params");
            params.appendChild (juce::ValueTree ("param").setProperty ("value", random.nextDouble(), nullptr), nullptr);
            child.appendChild (params, nullptr);
            tree.appendChild (child, nullptr);
        }

        documents.add (tree.createXml()->toString());
    }

    for (const auto& text : documents)
    {
        const auto xml = parseXmlText (text);
        ASSERT_NE (xml, nullptr) << text;
        const auto expected = juce::ValueTree::fromXml (*xml);
        const auto tree = parseXmlTextAsTree (text, {}, nullptr);
        EXPECT_TRUE (tree.isEquivalentTo (expected)) << text << "\n" << tree.toXmlString();
    }

    // A name given twice: the framework's tree holds both, a lookup finds the first.
    const juce::String twice ("<a base64:blob=\"3.AQID\" blob=\"text\"/>");
    const auto expected = juce::ValueTree::fromXml (*parseXmlText (twice));
    const auto tree = parseXmlTextAsTree (twice, {}, nullptr);
    ASSERT_TRUE (tree.isValid());
    EXPECT_TRUE (tree["blob"].isBinaryData());
    EXPECT_EQ (*tree["blob"].getBinaryData(), *expected["blob"].getBinaryData());

    EXPECT_FALSE (parseXmlTextAsTree ("<a><b></a>", {}, nullptr).isValid());
    EXPECT_FALSE (parseXmlTextAsTree ("<e><e><e/></e></e>", {}, nullptr, 2).isValid());
}

TEST (XmlText, ChildrenOfTheRootPastTheirLimitAreSkippedWhole)
{
    const juce::String text ("<?xml version=\"1.0\"?><I><p/><S n=\"1\"><p><q/></p></S><B n=\"1\"/>"
                             "<S n=\"2\"/>text<S n=\"3\"><S n=\"inner\"/><![CDATA[c]]>words</S>"
                             "<B n=\"2\"/><S n=\"4\"/></I>");
    const XmlChildLimits limits { { "S", 2 }, { "X", 0 } };
    int skipped = -1;
    const auto xml = parseXmlText (text, limits, &skipped);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (skipped, 2);

    // The kept children are those a whole read gives, less the skipped ones.
    const auto whole = parseXmlText (text);
    ASSERT_NE (whole, nullptr);
    whole->removeChildElement (whole->getChildElement (7), true); // S 4
    whole->removeChildElement (whole->getChildElement (5), true); // S 3
    EXPECT_TRUE (xml->isEquivalentTo (whole.get(), false)) << xml->toString();
    EXPECT_EQ (xml->getChildElement (1)->getChildElement (0)->getNumChildElements(), 1); // nested, kept

    // Skipped text is still checked: malformed, too deep or too many attributes refuses it all.
    const auto attributes = [] (int n)
    {
        juce::String all;
        for (int i = 0; i < n; ++i)
            all << " a" << i << "=\"\"";
        return all;
    };

    for (const auto& refused : { juce::String ("<I><S/><S><b></S></I>"), juce::String ("<I><S/><S>&bad;</S></I>"),
                                 "<I><S/><S>" + nested (3) + "</S></I>", "<I><S/><S" + attributes (4097) + "/></I>" })
    {
        juce::String error;
        EXPECT_EQ (parseXmlText (refused, { { "S", 1 } }, nullptr, 4, &error), nullptr) << refused;
        EXPECT_TRUE (error.isNotEmpty());
    }

    EXPECT_NE (parseXmlText ("<I><S/><S>" + nested (2) + "</S></I>", { { "S", 1 } }, nullptr, 4), nullptr);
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

    juce::String error;
    EXPECT_EQ (parseXmlFile (broken, &error), nullptr);
    EXPECT_TRUE (error.contains ("line 1")) << error;
    EXPECT_EQ (parseXmlFile (folder.getChildFile ("missing.xml")), nullptr);
}
