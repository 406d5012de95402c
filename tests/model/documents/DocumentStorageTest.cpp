/*
 * Round-trip tests for how instrument and sound documents are written and read back, as XML text,
 * as a binary value tree and as files. Most tests build a source document, turn it into bytes or
 * an editable tree, load that into a fresh document and compare rows, children or the rewritten
 * text. Random content comes from fixed seeds, so a failure repeats with the same values. The
 * helpers at the top decide which rows count as stored, and both the filling and the comparing go
 * through that one rule. Later tests damage the stored form on purpose and check that the load
 * either refuses it and changes nothing, or brings it into range.
 */
#include "DocumentTestSupport.h"
#include "support/RandomText.h"
#include "support/TestFolders.h"

#include "model/BusDocument.h"
#include "model/SoundDocument.h"

#include <cmath>

using namespace Morvex;
using namespace document_test;

namespace
{
// Document type numbers, passed both as the part argument of the parameter manager and as the type
// argument of the child lookups. Type 0, the automation slots, has no constant and appears as a
// plain 0 below.
constexpr int instrumentPart = 3, busPart = 4, soundPart = 5;

// The filter shared by randomise and expectSameStoredRows. Both must skip the same rows: a row
// that is filled and compared but never written would fail every round trip. Instance 0 stands for
// all instances of the part.
bool isStored (int part, int row)
{
    return ! manager()->isInternalIndex (part, 0, row) && ! manager()->isPlaceholder (part, 0, row);
}

// Two kinds of row hold text, and both are read and written through the string accessors, so
// callers need a single test before they choose between the string and the float path.
bool isText (int part, int row)
{
    return manager()->isStringParameter (part, 0, row) || manager()->isTextParameter (part, 0, row);
}

/** Random values in every stored row: stepped rows on one of their steps, continuous rows
    anywhere in 0..1, random texts (control characters and characters that need escaping). */
void randomise (BaseDocument& doc, juce::Random& random)
{
    const auto part = doc.getDocumentType();

    for (int row = 0; row < doc.getNumParameters(); ++row)
    {
        if (! isStored (part, row))
            continue;

        const auto& record = manager()->getParameterInfo (part, 0, row);

        // Text is tested first, since such a row has no number to draw. For stepped rows nextInt
        // (steps + 1) gives 0 to steps inclusive, so a minimum of 1 with 255 steps yields 1 to
        // 256, which toNormalised then brings into 0..1. A value between two steps might not read
        // back identically.
        if (isText (part, row))
            doc.setStringValueInternal (row, vantor_test::randomText (random, 12));
        else if (ParameterInfo::isStepped (record))
            doc.setValueInternal (row, ParameterInfo::toNormalised (record, record.minimum + (float) random.nextInt ((int) record.steps + 1)));
        else
            doc.setValueInternal (row, random.nextFloat());
    }
}

/** An instrument with random content that its load migration leaves exactly as it is: current
    content versions, centred pitch wheel, named macros. */
std::unique_ptr<VantorInstrumentDocument> randomInstrument (int numSounds, int seed)
{
    juce::Random random (seed);
    auto doc = std::make_unique<VantorInstrumentDocument> (manager());

    // Starts at 1 because a new instrument already holds one sound: numSounds of 3 inserts two
    // more.
    for (int i = 1; i < numSounds; ++i)
        doc->insertChild (soundPart, -1, false);

    randomise (*doc, random);

    // Runs after the inserts so that the added sounds get random content too. The loop covers each
    // direct child, buses and automation slots included, not just the sounds.
    for (int i = 0; i < doc->getNumChildren(); ++i)
        randomise (*doc->getChild (i), random);

    // The fixed values from here on have to follow the randomising, which would otherwise
    // overwrite them. Without them a load could migrate the content, and the comparisons with the
    // source would fail.
    doc->setValueInternal (2530, 0.5f);
    doc->setValueInternal (73, 0.0f);
    doc->setValueInternal (2372, 0.0f);
    doc->setValueInternal (2373, 0.0f);

    // Row 0 of a sound is its content version, given here as the real value 20 and not as a
    // normalised one. It is the same value that a freshly written sound stores.
    for (auto* sound : childrenOfType (*doc, soundPart))
        sound->setRealValue (0, 20.0f);

    for (auto* bus : childrenOfType (*doc, busPart))
        for (auto row : { 1, 33, 65, 97 })
            bus->setValueInternal (row, 0.0f);

    return doc;
}

// Compares floats with exact equality on purpose: the stored form must keep each value bit for
// bit. Call it with two documents of the same type, because the row numbers only mean the same
// thing within one type.
void expectSameStoredRows (BaseDocument& a, BaseDocument& b)
{
    // A failed ASSERT leaves only this helper, so the calling test carries on with its next check.
    ASSERT_EQ (a.getDocumentType(), b.getDocumentType());
    const auto part = a.getDocumentType();

    for (int row = 0; row < a.getNumParameters(); ++row)
    {
        if (! isStored (part, row))
            continue;

        if (isText (part, row))
            EXPECT_EQ (a.getStringValueInternal (row), b.getStringValueInternal (row)) << "part " << part << " row " << row;
        else
            EXPECT_EQ (a.getValueInternal (row), b.getValueInternal (row)) << "part " << part << " row " << row;
    }
}

// The binary form is the value tree written by the framework's own serialiser, not by the
// document's writeToStream, which produces XML.
juce::MemoryBlock binaryOf (BaseDocument& doc)
{
    juce::MemoryOutputStream out;
    doc.createValueTree().writeToStream (out);
    return out.getMemoryBlock();
}

// The byte count leaves out the terminating zero, so the block holds exactly what a text file
// would.
juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool load (BaseDocument& doc, const juce::MemoryBlock& bytes)
{
    return doc.readFromMemory (bytes.getData(), (int) bytes.getSize());
}

/** Every stored value of the document and its children in 0..1, and the selections in range. */
void expectFullyValid (VantorInstrumentDocument& doc)
{
    // The document and its direct children are enough, since the check further down requires that
    // sounds have no children of their own.
    std::vector<BaseDocument*> all { &doc };

    for (int i = 0; i < doc.getNumChildren(); ++i)
        all.push_back (doc.getChild (i));

    for (auto* d : all)
    {
        for (int row = 0; row < d->getNumParameters(); ++row)
        {
            // Only text rows are skipped. Internal and placeholder rows are checked as well, so
            // this covers more than isStored would let through.
            if (isText (d->getDocumentType(), row))
                continue;

            const auto v = d->getValueInternal (row);
            // The ASSERT ends the helper at the first bad value, which leaves the selection and
            // child count checks below it unrun.
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << "part " << d->getDocumentType() << " row " << row << " = " << v;
        }
    }

    EXPECT_EQ (doc.getPartIndex(), 0);
    // The std::max makes the bound 1 when there is no child of the type, so an empty instrument
    // must have selection 0.
    EXPECT_LT (doc.getSelectedPart (soundPart), std::max (1, doc.getNumChildrenOfType (soundPart)));
    EXPECT_LT (doc.getSelectedPart (busPart), std::max (1, doc.getNumChildrenOfType (busPart)));
    EXPECT_LE (doc.getNumChildrenOfType (soundPart), 4093);
    EXPECT_LE (doc.getNumChildrenOfType (busPart), 254);

    for (auto* sound : childrenOfType (doc, soundPart))
    {
        EXPECT_EQ (sound->getNumChildren(), 0);

        // The four slots lie 32 rows apart, so the rows read are 1181, 1213, 1245 and 1277. Each
        // must hold a type from 0 to 8.
        for (int slot = 0; slot < 4; ++slot)
        {
            const auto type = sound->getRealValue (1181 + 32 * slot);
            EXPECT_TRUE (type >= 0.0f && type <= 8.0f) << type;
        }
    }
}
} // namespace

TEST (DocumentStorage, AnInstrumentReadsBackToIdenticalValues)
{
    auto source = randomInstrument (3, 1234);
    const auto text = xmlOf (*source);

    VantorInstrumentDocument loaded (manager());
    ASSERT_TRUE (loadText (loaded, text));
    EXPECT_EQ (loaded.getMasterValue(), 0); // nothing needed migrating

    expectSameStoredRows (*source, loaded);
    // childrenOfType keeps the order of the child list, so equal positions in the two vectors are
    // the same sound before and after the load.
    const auto sourceChildren = childrenOfType (*source, soundPart), loadedChildren = childrenOfType (loaded, soundPart);
    ASSERT_EQ (loadedChildren.size(), 3u);

    for (std::size_t i = 0; i < loadedChildren.size(); ++i)
        expectSameStoredRows (*sourceChildren[i], *loadedChildren[i]);

    for (int bus = 0; bus < 4; ++bus)
        expectSameStoredRows (*source->getChild (busPart, bus), *loaded.getChild (busPart, bus));

    // Writing the loaded document again must give the same text. This also covers what the row
    // comparison cannot see, such as root attributes and the order of children.
    EXPECT_EQ (xmlOf (loaded), text);

    // The automation slots are not stored: the load makes them again, last.
    EXPECT_EQ (loaded.getNumChildrenOfType (0), 1);
    EXPECT_EQ (loaded.getChild (loaded.getNumChildren() - 1)->getDocumentType(), 0);
}

// A sound stored on its own, outside any instrument. It is created with part index 2 although the
// receiving instrument has fewer sounds, and the index must survive: a lone child is not
// renumbered the way the children of a loaded instrument are.
TEST (DocumentStorage, ASoundFileReadsBackToIdenticalValues)
{
    juce::Random random (4321);
    SoundDocument source (nullptr, manager(), 2);
    randomise (source, random);
    const auto text = xmlOf (source);

    VantorInstrumentDocument instrument (manager());
    // The false makes the stream refer to the string's memory instead of copying it, so text has
    // to outlive the stream.
    juce::MemoryInputStream in (text.toRawUTF8(), text.getNumBytesAsUTF8(), false);
    auto loaded = instrument.loadChildFromStream (&instrument, in);

    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->getPartIndex(), 2);
    expectSameStoredRows (source, *loaded);
    EXPECT_EQ (xmlOf (*loaded), text);
}

TEST (DocumentStorage, TheBinaryValueTreeFormReadsLikeTheXml)
{
    auto source = randomInstrument (2, 99);
    VantorInstrumentDocument fromBinary (manager()), fromXml (manager());

    ASSERT_TRUE (load (fromBinary, binaryOf (*source)));
    ASSERT_TRUE (loadText (fromXml, xmlOf (*source)));
    // Comparing both loaded documents with each other and with the source shows whether a
    // difference lies between the two readers or is shared by them.
    EXPECT_EQ (xmlOf (fromBinary), xmlOf (fromXml));
    EXPECT_EQ (xmlOf (fromBinary), xmlOf (*source));
}

TEST (DocumentStorage, TheTextIsTheValueTreesXml)
{
    // The text is built straight as XML: byte for byte what the tree's own XML writes, for random
    // values and texts (characters that need escaping, control characters), with one to three sounds.
    for (const auto& [sounds, seed] : { std::pair { 1, 7 }, std::pair { 3, 8 }, std::pair { 2, 9 } })
    {
        auto doc = randomInstrument (sounds, seed);
        juce::MemoryOutputStream direct, viaTree;
        doc->writeToStream (direct);
        doc->createValueTree().createXml()->writeTo (viaTree);

        // Guards the comparison below: two empty or nearly empty outputs would be equal as well
        // and prove nothing.
        ASSERT_GT (direct.getDataSize(), 100000u);
        EXPECT_TRUE (direct.getMemoryBlock() == viaTree.getMemoryBlock()) << "seed " << seed;
    }
}

TEST (DocumentStorage, TheTextFormHasTheFileLayout)
{
    VantorInstrumentDocument doc (manager());
    // Row 2640 is the author text, which is also written as an attribute of the root. The
    // ampersand and quotes force the escaping checked below.
    doc.setStringValueInternal (2640, "Me & \"you\"");
    const auto text = xmlOf (doc);

    // The framework's form: its declaration, "\r\n" line ends, long attribute lists wrapped.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n<Instrument part=\"0\" "));
    EXPECT_TRUE (text.contains ("author=\"Me &amp; &quot;you&quot;\""));
    // Once each "\r\n" pair is taken out, a remaining '\n' would be a line end without its
    // carriage return.
    EXPECT_FALSE (text.replace ("\r\n", {}).containsChar ('\n'));

    const auto tree = doc.createValueTree();
    EXPECT_EQ (tree.getType().toString(), "Instrument");
    EXPECT_EQ ((int) tree["part"], 0);

    for (const auto* key : { "author", "pack", "category", "style", "character", "comment", "icon" })
        EXPECT_TRUE (tree.hasProperty (key)) << key;

    // An element of -1 selects the root itself, and other values are the n passed to childElement.
    // The counts pin the number of rows written for each part, so adding or removing a stored row
    // changes them.
    struct Count { juce::String type; int element, params; };
    for (const auto& c : { Count { "Instrument", -1, 2577 }, Count { "Bus", 0, 129 }, Count { "Sound", 0, 2409 } })
    {
        const auto element = c.element < 0 ? tree : childElement (tree, c.type, c.element);
        ASSERT_TRUE (element.isValid()) << c.type;
        EXPECT_EQ (element.getChildWithName ("params").getNumChildren(), c.params) << c.type;
    }

    // Four buses then one sound; the automation slots are not written.
    juce::StringArray order;
    // Builds one name per child, with the part number appended where there is one: a Bus with part
    // 0 becomes "Bus0", while params has no such attribute and stays bare.
    for (auto child : tree)
        order.add (child.getType().toString() + (child.hasProperty ("part") ? juce::String ((int) child["part"]) : juce::String()));
    EXPECT_EQ (order.joinIntoString (","), "params,Bus0,Bus1,Bus2,Bus3,Sound0");

    auto sound = childElement (tree, "Sound", 0);
    const auto version = findParam (sound, soundPart, 0);
    // The hash is a literal here, not asked from the manager, because saved files identify rows by
    // it. If the hash calculation changed, a comparison with the manager alone would still pass
    // while existing files no longer matched their rows.
    EXPECT_EQ ((int) version["hash"], 228903559);
    EXPECT_EQ ((double) version["value"], 20.0);
    EXPECT_EQ ((int) findParam (tree, instrumentPart, 0)["hash"], manager()->getParameterHash (instrumentPart, 0, 0));
}

TEST (DocumentStorage, LoadingFindsRowsByHashAndRenumbersChildren)
{
    VantorInstrumentDocument source (manager());
    source.insertChild (soundPart, -1, false);
    source.getChild (soundPart, 0)->setStringValue (2493, "First");
    source.getChild (soundPart, 1)->setStringValue (2493, "Second");
    auto tree = source.createValueTree();

    // The part numbers now run against the order of the elements, 3 before 1. The load must go by
    // element order and number the sounds 0 and 1, so "First" stays first.
    childElement (tree, "Sound", 0).setProperty ("part", 3, nullptr);
    childElement (tree, "Sound", 1).setProperty ("part", 1, nullptr);

    // A removed parameter, a row stored twice (the later wins), a param without value and an
    // element that names no part.
    auto params = tree.getChildWithName ("params");
    // setProperty returns the tree itself, which lets a whole param be built in one expression.
    params.appendChild (juce::ValueTree ("param").setProperty ("hash", 123456789, nullptr).setProperty ("value", 1.0, nullptr), nullptr);
    const auto voiceCount = manager()->getParameterHash (instrumentPart, 0, 2604); // 1 to 256, default 40
    params.appendChild (juce::ValueTree ("param").setProperty ("hash", voiceCount, nullptr).setProperty ("value", 7.0, nullptr), nullptr);
    params.appendChild (juce::ValueTree ("param").setProperty ("hash", voiceCount, nullptr).setProperty ("value", 9.0, nullptr), nullptr);
    params.appendChild (juce::ValueTree ("param").setProperty ("hash", manager()->getParameterHash (instrumentPart, 0, 2617), nullptr), nullptr);
    tree.appendChild (juce::ValueTree ("Orchestra"), nullptr);

    VantorInstrumentDocument loaded (manager());
    // Set away from its default of 3 before the load, so that a 3 afterwards cannot simply be the
    // value that was there already.
    loaded.setRealValue (instrumentId (2617), 0.0f);
    ASSERT_TRUE (loadTree (loaded, tree));

    // The tree holds three entries for this row: the 40 written by the source, then 7, then 9. The
    // last one decides.
    EXPECT_EQ (loaded.getRealValue (instrumentId (2604)), 9.0f);
    EXPECT_EQ (loaded.getRealValue (instrumentId (2617)), 3.0f); // its default

    const auto sounds = childrenOfType (loaded, soundPart);
    ASSERT_EQ (sounds.size(), 2u);
    EXPECT_EQ (sounds[0]->getPartIndex(), 0);
    EXPECT_EQ (sounds[0]->getStringValue (2493), "First");
    EXPECT_EQ (sounds[1]->getPartIndex(), 1);
    EXPECT_EQ (sounds[1]->getStringValue (2493), "Second");
}

// Rows missing from a file must go back to their defaults and not keep what the previous
// instrument had: the voice count goes from 100 to 40, the comment becomes empty, the meter
// returns to 0 and the second sound disappears.
TEST (DocumentStorage, ALoadReplacesEverythingAnEarlierInstrumentHeld)
{
    VantorInstrumentDocument older (manager());
    older.setRealValue (instrumentId (2604), 100.0f);          // voice count
    older.setStringValue (instrumentId (2644), "old comment");
    older.setValueInternal (2697, 0.8f);                        // a meter
    older.insertChild (soundPart, -1, false);

    VantorInstrumentDocument newer (manager());
    auto tree = newer.createValueTree();
    auto params = tree.getChildWithName ("params");
    params.removeChild (findParam (tree, instrumentPart, 2604), nullptr); // a file from before the row existed
    params.removeChild (findParam (tree, instrumentPart, 2644), nullptr);
    // The comment is stored twice, as a row and as a root attribute, so both are removed to make
    // the file truly lack it.
    tree.removeProperty ("comment", nullptr);

    ASSERT_TRUE (loadTree (older, tree));
    EXPECT_EQ (older.getRealValue (instrumentId (2604)), 40.0f);
    EXPECT_EQ (older.getStringValue (instrumentId (2644)), "");
    EXPECT_EQ (older.getValueInternal (2697), 0.0f);
    EXPECT_EQ (older.getNumChildrenOfType (soundPart), 1);
}

TEST (DocumentStorage, UnreadableOrForeignInputLeavesTheDocumentUnchanged)
{
    auto valid = randomInstrument (1, 5);
    const auto validText = xmlOf (*valid);
    const auto validBinary = binaryOf (*valid);

    // A valid document of another part: its root is a Sound, which an instrument must refuse even
    // though the XML itself is well formed.
    BaseDocument lone (nullptr, manager(), soundPart, 0);
    lone.setStringValue (2493, "Lone sound");

    juce::Random random (77);
    juce::MemoryBlock garbage (4096);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());

    // One hundred thousand elements are opened and none is closed. The reader has to return false
    // for this input and must not run out of stack.
    auto deep = juce::String ("<?xml version=\"1.0\"?>\n<Instrument>");
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";

    const unsigned char hugeCount[] = { 'I', 'n', 's', 't', 'r', 'u', 'm', 'e', 'n', 't', 0, 4, 0xff, 0xff, 0xff, 0x7f };
    const unsigned char negativeCount[] = { 'I', 'n', 's', 't', 'r', 'u', 'm', 'e', 'n', 't', 0, 0, 0x84, 1, 0, 0, 0 };
    const unsigned char hugeBlob[] = { 'I', 'n', 's', 't', 'r', 'u', 'm', 'e', 'n', 't', 0, 1, 'v', 0, 4, 0, 0, 0, 0x7f, 8, 1, 2 };

    struct Case { const char* what; juce::MemoryBlock bytes; };
    // The byte arrays are passed with their sizeof, since they contain zero bytes at which a
    // string length would stop.
    const Case cases[] = {
        { "nothing", {} },
        { "garbage bytes", garbage },
        { "another part", bytesOf (xmlOf (lone)) },
        { "wrong root", bytesOf ("<?xml version=\"1.0\"?><Orchestra part=\"0\"><params/></Orchestra>") },
        { "truncated text", bytesOf (validText.substring (0, validText.length() / 2)) },
        { "truncated binary", juce::MemoryBlock (validBinary.getData(), validBinary.getSize() / 2) },
        { "blank line before the declaration", bytesOf ("\r\n" + validText) },
        { "recursive entity", bytesOf ("<?xml version=\"1.0\"?><!DOCTYPE i [<!ENTITY a \"&a;&a;\">]><Instrument author=\"&a;\"><params/></Instrument>") },
        { "deep nesting", bytesOf (deep) },
        { "huge property count", juce::MemoryBlock (hugeCount, sizeof hugeCount) },
        { "negative child count", juce::MemoryBlock (negativeCount, sizeof negativeCount) },
        { "blob larger than the input", juce::MemoryBlock (hugeBlob, sizeof hugeBlob) },
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh document with two values that differ from a new one. A load that
        // resets the target before it finds the input unusable would therefore show up in the text
        // comparison.
        VantorInstrumentDocument target (manager());
        target.setStringValue (instrumentId (2638), "Kept");
        target.setRealValue (instrumentId (2604), 12.0f);
        const auto before = xmlOf (target);

        EXPECT_FALSE (load (target, c.bytes)) << c.what;
        EXPECT_EQ (xmlOf (target), before) << c.what;
    }
}

// Values out of range are accepted and limited row by row, in contrast to the inputs above that
// are refused as a whole. 99 becomes 8 for an effect type, -50 becomes 1 for the unison count and
// -7.5 becomes -1 for a depth, while values that are not finite give the default.
TEST (DocumentStorage, HostileValuesLoadClampedIntoTheirRanges)
{
    VantorInstrumentDocument source (manager());
    source.insertChild (soundPart, -1, false);
    auto tree = source.createValueTree();
    tree.setProperty ("part", -5, nullptr);

    setStored (tree, instrumentPart, 2616, 1.0e12);       // sound select
    setStored (tree, instrumentPart, 2618, -3);           // bus select
    setStored (tree, instrumentPart, 2604, "inf");        // voice count
    setStored (tree, instrumentPart, 2645, "nan");        // rating, continuous
    setStored (tree, instrumentPart, 2619, "no number");

    auto sound = childElement (tree, "Sound", 0);
    sound.setProperty ("part", 99999, nullptr);
    setStored (sound, soundPart, 1181, 99);               // FX1 type
    setStored (sound, soundPart, 1213, -4);               // FX2 type
    setStored (sound, soundPart, 73, -50);                // unison count
    setStored (sound, soundPart, 1310, 1.0e30);           // a destination
    setStored (sound, soundPart, 1311, -7.5);             // a depth, -1 to 1
    setStored (sound, soundPart, 244, std::numeric_limits<double>::quiet_NaN());

    // Children nested in a child, and more buses than the part has instances.
    sound.appendChild (childElement (tree, "Sound", 1).createCopy(), nullptr);
    // With the four buses already present this makes 304, of which the load keeps 254. Each is a
    // copy because a tree node can have only one parent.
    for (int i = 0; i < 300; ++i)
        tree.appendChild (childElement (tree, "Bus", 0).createCopy(), nullptr);

    // Both forms are needed: XML turns each value into text, while the binary form keeps numbers
    // as numbers, so infinities, NaN and wrong types reach the loader in different shapes.
    for (const auto binary : { false, true })
    {
        VantorInstrumentDocument doc (manager());

        if (binary)
        {
            juce::MemoryOutputStream out;
            tree.writeToStream (out);
            ASSERT_TRUE (load (doc, out.getMemoryBlock()));
        }
        else
        {
            ASSERT_TRUE (loadTree (doc, tree));
        }

        SCOPED_TRACE (binary ? "binary" : "xml");
        expectFullyValid (doc);

        EXPECT_EQ (doc.getNumChildrenOfType (busPart), 254);
        EXPECT_EQ (doc.getRealValue (instrumentId (2618)), 0.0f);
        EXPECT_EQ (doc.getRealValue (instrumentId (2604)), 40.0f);   // not finite: the default
        EXPECT_EQ (doc.getRealValue (instrumentId (2619)), 0.0f);    // no number reads as 0

        auto* first = doc.getChild (soundPart, 0);
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first->getRealValue (1181), 8.0f);
        EXPECT_EQ (first->getRealValue (1213), 0.0f);
        EXPECT_EQ (first->getRealValue (73), 1.0f);
        EXPECT_EQ (first->getRealValue (1310), 2602.0f);
        EXPECT_EQ (first->getRealValue (1311), -1.0f);
        EXPECT_EQ (first->getRealValue (244), 1.0f);                 // NaN: the default
        // 4093 is one above the highest part index, 4092, and still has to return a sound, here
        // the second of the two.
        EXPECT_EQ (doc.findDocument (soundPart, 4093), doc.getChild (soundPart, 1)); // the last sound
    }
}

TEST (DocumentStorage, ALoneChildKeepsItsPartInsideTheRange)
{
    VantorInstrumentDocument instrument (manager());
    BaseDocument sound (nullptr, manager(), soundPart, 0);
    auto tree = sound.createValueTree();

    struct Case { juce::var part; int expected; };
    // 7 is kept although the instrument has no eighth sound. -5 is raised to 0, 100000000 is
    // lowered to 4092, the last index of a range of 4093, and text that is no number counts as 0.
    for (const auto& c : { Case { 7, 7 }, Case { -5, 0 }, Case { 100000000, 4092 }, Case { "x", 0 } })
    {
        tree.setProperty ("part", c.part, nullptr);
        auto xml = tree.createXml()->toString();
        juce::MemoryInputStream in (xml.toRawUTF8(), xml.getNumBytesAsUTF8(), false);

        auto child = instrument.loadChildFromStream (&instrument, in);
        ASSERT_NE (child, nullptr);
        EXPECT_EQ (child->getPartIndex(), c.expected) << c.part.toString();
    }
}

TEST (DocumentStorage, ALoadKeepsTheFirstChildrenUpToItsLimitWhateverTheForm)
{
    // Five sounds between the buses, each named after its place in the file.
    VantorInstrumentDocument source (manager());
    // The new instrument has one sound, so four inserts make the five that are named next.
    for (int i = 1; i < 5; ++i)
        source.insertChild (soundPart, -1, false);
    for (int i = 0; i < 5; ++i)
        source.getChild (soundPart, i)->setStringValue (2493, "Sound " + juce::String (i));
    auto tree = source.createValueTree();
    // Puts the last bus behind the sounds. With a limit of 3 the reader passes over sounds 3 and 4
    // and must still go on to that bus, so stopping at the first dropped element would lose it.
    tree.moveChild (tree.indexOf (childElement (tree, "Bus", 3)), tree.getNumChildren() - 1, nullptr);
    const auto text = tree.createXml()->toString();

    // Writes each sound as its name and index, such as "Sound 2@2", so one string shows which
    // sounds were kept, in what order and how they were numbered.
    const auto soundNames = [] (BaseDocument& document)
    {
        juce::StringArray names;
        for (auto* sound : childrenOfType (document, soundPart))
            names.add (sound->getStringValue (2493) + "@" + juce::String (sound->getPartIndex()));
        return names.joinIntoString (",");
    };

    VantorInstrumentDocument whole (manager());
    ASSERT_TRUE (loadText (whole, text));
    EXPECT_EQ (soundNames (whole), "Sound 0@0,Sound 1@1,Sound 2@2,Sound 3@3,Sound 4@4");
    EXPECT_EQ (whole.getMaxChildrenOnLoad (soundPart), 4093); // the part's instance range

    VantorInstrumentDocument limited (manager());
    limited.setMaxChildrenOnLoad (soundPart, 3);
    ASSERT_TRUE (loadText (limited, text));
    EXPECT_EQ (soundNames (limited), "Sound 0@0,Sound 1@1,Sound 2@2");
    EXPECT_EQ (childrenOfType (limited, busPart).size(), 4u);

    // The XML reader skips what the loader drops: the same document as a load of the whole tree
    // and of the binary form.
    VantorInstrumentDocument fromTree (manager()), fromBinary (manager());
    fromTree.setMaxChildrenOnLoad (soundPart, 3);
    fromBinary.setMaxChildrenOnLoad (soundPart, 3);
    ASSERT_TRUE (fromTree.loadFromValueTree (tree));
    juce::MemoryOutputStream binary;
    tree.writeToStream (binary);
    ASSERT_TRUE (fromBinary.readFromMemory (binary.getData(), (int) binary.getDataSize()));
    EXPECT_EQ (xmlOf (fromTree), xmlOf (limited));
    EXPECT_EQ (xmlOf (fromBinary), xmlOf (limited));

    // A limit is never above the instance range; none keeps no child of the type.
    limited.setMaxChildrenOnLoad (soundPart, 100000);
    // The setter limits the value to the instance range, so 100000 reads back as 4093.
    EXPECT_EQ (limited.getMaxChildrenOnLoad (soundPart), 4093);
    limited.setMaxChildrenOnLoad (soundPart, 0);
    ASSERT_TRUE (loadText (limited, text));
    EXPECT_TRUE (childrenOfType (limited, soundPart).empty());
}

TEST (DocumentStorage, MetadataComesFromTheRootOrFromALoad)
{
    VantorInstrumentDocument source (manager());
    // Fills eight neighbouring rows with their own numbers, so each metadata value shows which row
    // it came from.
    for (int row = 2639; row <= 2646; ++row)
        source.setStringValueInternal (row, "text " + juce::String (row));

    // A current file: the attributes answer, nothing is loaded.
    {
        const auto bytes = bytesOf (xmlOf (source));
        VantorInstrumentDocument reader (manager());
        juce::MemoryInputStream in (bytes, false);
        const auto meta = reader.readMetaData (in);

        ASSERT_TRUE (meta.isValid());
        EXPECT_EQ (meta.getType().toString(), "meta");
        EXPECT_EQ (meta["author"].toString(), "text 2640");
        EXPECT_EQ (meta["icon"].toString(), "text 2646");
        EXPECT_EQ (meta.getNumProperties(), 7);
        EXPECT_TRUE (reader.wasMetaDataFound());
        // The author row of the reader is still empty, which shows that the answer came from the
        // root attributes without changing the document.
        EXPECT_EQ (reader.getStringValueInternal (2640), "");
    }

    // An older file without the attributes: loaded, and the rows answer.
    {
        auto tree = source.createValueTree();
        for (const auto* key : { "author", "pack", "category", "style", "character", "comment", "icon" })
            tree.removeProperty (key, nullptr);

        const auto bytes = bytesOf (tree.createXml()->toString());
        VantorInstrumentDocument reader (manager());
        juce::MemoryInputStream in (bytes, false);
        const auto meta = reader.readMetaData (in);

        EXPECT_FALSE (reader.wasMetaDataFound());
        EXPECT_EQ (meta["pack"].toString(), "text 2639");
        EXPECT_EQ (meta["comment"].toString(), "text 2644");
        // In this path the reader is really loaded and afterwards holds the file's content.
        // Whoever calls readMetaData on a document in use has to expect that.
        EXPECT_EQ (reader.getStringValueInternal (2641), "text 2641");
    }

    // Binary input and a part without metadata keys give nothing.
    {
        VantorInstrumentDocument reader (manager());
        const auto binary = binaryOf (source);
        juce::MemoryInputStream in (binary, false);
        EXPECT_FALSE (reader.readMetaData (in).isValid());
        // The flag is true here although the returned tree is invalid, so it cannot stand in for
        // the isValid check.
        EXPECT_TRUE (reader.wasMetaDataFound());

        BaseDocument sound (nullptr, manager(), soundPart, 0);
        const auto bytes = bytesOf (xmlOf (source));
        juce::MemoryInputStream text (bytes, false);
        EXPECT_FALSE (sound.readMetaData (text).isValid());
    }
}

TEST (DocumentStorage, MemoryBlocksHoldOnlyPersistentDocuments)
{
    VantorInstrumentDocument instrument (manager());
    juce::MemoryBlock block;

    // The first child of type 0 is an automation slot. It is not persistent, so writing it must
    // leave the block empty.
    auto* automation = instrument.getChild (0, 0);
    ASSERT_FALSE (automation->isPersistent());
    automation->writeToMemoryBlock (block);
    EXPECT_EQ (block.getSize(), 0u);

    // Existing content in the block shows that writing appends: the six bytes must stay in front,
    // and the size must be 6 plus the length of the XML.
    const char prefix[] = "prefix";
    block.append (prefix, 6);
    instrument.writeToMemoryBlock (block);
    EXPECT_EQ (std::memcmp (block.getData(), prefix, 6), 0);
    EXPECT_EQ (block.getSize(), 6 + bytesOf (xmlOf (instrument)).getSize());

    EXPECT_FALSE (instrument.readFromMemory (nullptr, 0));
    // A valid pointer with size 0 is refused just like a null pointer. The last call skips the six
    // prefix bytes, because the XML has to start at the first byte given.
    EXPECT_FALSE (instrument.readFromMemory (block.getData(), 0));
    EXPECT_TRUE (instrument.readFromMemory (static_cast<const char*> (block.getData()) + 6, (int) block.getSize() - 6));
}

TEST (DocumentStorage, WritingAFileReplacesItWholeOrReportsTheFailure)
{
    auto folder = vantor_test::makeTempFolder();
    auto doc = randomInstrument (1, 3);
    // The Instruments folder is not created here, so writeToFile has to make the missing parent
    // itself.
    const auto file = folder.getChildFile ("Instruments/Test.vantor2inst");

    ASSERT_TRUE (doc->writeToFile (file).wasOk());
    EXPECT_EQ (file.loadFileAsString(), xmlOf (*doc));

    VantorInstrumentDocument reloaded (manager());
    juce::FileInputStream in (file);
    ASSERT_TRUE (reloaded.readFromStream (in));
    expectSameStoredRows (*doc, reloaded);

    // A folder already occupies the target path. The write must fail with a message and not just
    // return false.
    const auto folderInTheWay = folder.getChildFile ("taken.vantor2inst");
    ASSERT_TRUE (folderInTheWay.createDirectory().wasOk());
    const auto result = doc->writeToFile (folderInTheWay);
    EXPECT_TRUE (result.failed());
    EXPECT_FALSE (result.getErrorMessage().isEmpty());

    const auto old = file.loadFileAsString();
    // The parent of this path is a regular file, so no folder can be made there. The failed write
    // must also leave that file's content as it was.
    EXPECT_TRUE (doc->writeToFile (file.getChildFile ("below a file")).failed());
    EXPECT_EQ (file.loadFileAsString(), old);
}
