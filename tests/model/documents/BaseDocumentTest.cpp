/*
 * Checks a parameter document alone and as a node in a tree: defaults, clamping, listener calls,
 * child numbering, lookup through a selection, copying, value conversion and binary data held as
 * text. Documents that need no tree are built with a null parent, while the tree tests start from
 * instrumentWithSounds and read part numbers back through partsOfType. A child's part number and
 * its position among the children are separate, and several tests depend on that difference. Rows
 * are addressed by catalogue number, so reordering the catalogue breaks these expectations; the
 * conversion test uses its own layout because it alters row ranges.
 */
#include "DocumentTestSupport.h"
#include "../TestCatalogue.h"

#include "model/SoundDocument.h"

#include <cmath>

using namespace Morvex;
using namespace document_test;

namespace
{
// These are document types, not part indexes. A log entry such as "5/3/73" reads as type 5, part
// 3, row 73.
constexpr int soundPart = 5, busPart = 4, automationPart = 0;

/** An instrument with sound parts 0, 1, 2 (the first from construction). */
std::unique_ptr<VantorInstrumentDocument> instrumentWithSounds (int count)
{
    auto instrument = std::make_unique<VantorInstrumentDocument> (manager());

    // Starts at 1 because the constructor already made sound 0. A count of 0 or 1 therefore gives
    // the same instrument, with one sound.
    for (int i = 1; i < count; ++i)
        instrument->insertChild (soundPart, -1, false);

    return instrument;
}

std::vector<int> partsOfType (BaseDocument& document, int type)
{
    // The result keeps child order and is not sorted, so a sound appended with a low part number
    // shows up at the end, as in { 0, 2, 3, 1 }.
    std::vector<int> parts;

    for (auto* child : childrenOfType (document, type))
        parts.push_back (child->getPartIndex());

    return parts;
}
} // namespace

TEST (BaseDocument, ANewDocumentHoldsTheCatalogueDefaults)
{
    BaseDocument sound (nullptr, manager(), soundPart, 0);
    ASSERT_EQ (sound.getNumParameters(), 2603);

    int strings = 0;

    for (int i = 0; i < sound.getNumParameters(); ++i)
    {
        // String rows have no numeric default to compare with, so they are checked for empty text
        // instead.
        if (manager()->isStringParameter (soundPart, 0, i))
        {
            ++strings;
            EXPECT_EQ (sound.getStringValue (i), "") << i;
        }
        else
        {
            EXPECT_EQ (sound.getValue (i), sound.getParameterDefault (i)) << i;
        }
    }

    // Guards the loop above: if no row were classed as a string, its string branch would pass
    // without having run.
    EXPECT_GT (strings, 0);
    EXPECT_EQ (sound.getRealValue (73), 1.0f);      // "Sound Unison Count"
    EXPECT_EQ (sound.getRealValue (226), 3.0f);     // "Sound Pitch Bend Up"
    EXPECT_EQ (sound.getRealValue (227), -3.0f);
    // With a null parent the document is its own top level and has neither a master nor an undo
    // manager.
    EXPECT_TRUE (sound.isPersistent());
    EXPECT_TRUE (sound.isTopLevel());
    EXPECT_EQ (sound.getMasterDocument(), nullptr);
    EXPECT_EQ (sound.getUndoManager(), nullptr);
}

TEST (BaseDocument, SettingAValueClampsItAndTellsEveryListenerEachTime)
{
    BaseDocument sound (nullptr, manager(), soundPart, 3);
    RecordingListener listener;
    sound.addListener (&listener);

    // NaN cannot be clamped to either end, so the expected result is the row's default, read here
    // before the row is changed.
    const auto unisonDefault = sound.getParameterDefault (73);
    struct Case { float in, stored; };
    const Case cases[] = {
        { 1.7f, 1.0f }, { -0.2f, 0.0f }, { 0.25f, 0.25f }, { 0.25f, 0.25f },
        { std::numeric_limits<float>::quiet_NaN(), unisonDefault },
        { std::numeric_limits<float>::infinity(), 1.0f },
    };

    for (const auto& c : cases)
    {
        // The value 0.25 is set twice in a row on purpose: the second call changes nothing but
        // must still reach the listener.
        sound.setValueInternal (73, c.in);
        EXPECT_EQ (sound.getValue (73), c.stored) << c.in;
        ASSERT_FALSE (listener.values.empty());
        EXPECT_EQ (listener.values.back(), c.stored) << c.in;
    }

    // Six cases must give six notifications, including those whose stored value did not change.
    EXPECT_EQ (listener.values.size(), std::size (cases));
    EXPECT_EQ (listener.ownLog.front(), " 5/3/73");
    // The listener is declared after the document and so is destroyed before it; removing it
    // leaves no dangling pointer in the document.
    sound.removeListenerRecursive (&listener);
}

TEST (BaseDocument, ListenersAreCalledLastFirstAndMayRemoveThemselves)
{
    BaseDocument doc (nullptr, manager(), soundPart, 0);
    std::vector<std::string> log;
    RecordingListener a ("A", &log), b ("B", &log), c ("C", &log);

    struct SelfRemover : RecordingListener
    {
        using RecordingListener::RecordingListener;
        void parameterChanged (BaseDocument* d, int t, int p, int i, float v) override
        {
            // Logs first, then removes itself while the document is still going through its
            // listeners. Calling from last to first lets A, which was added earlier, still get its
            // turn.
            RecordingListener::parameterChanged (d, t, p, i, v);
            d->removeListenerRecursive (this);
        }
    } remover ("R", &log);

    doc.addListener (&a);
    doc.addListener (&remover);
    doc.addListener (&b);
    doc.addListener (&b); // once only
    doc.addListener (&c);

    doc.setValue (1, 1.0f);
    // Second round, after the removal: C, B and A are called again and R is gone.
    doc.sendParameterChanged (2, 0.5f);

    const std::vector<std::string> expected = {
        "C 5/0/1", "B 5/0/1", "R 5/0/1", "A 5/0/1",
        "C 5/0/2", "B 5/0/2", "A 5/0/2",
    };
    EXPECT_EQ (log, expected);
}

TEST (BaseDocument, DocumentChangedReachesTheTreeTopDown)
{
    auto instrument = instrumentWithSounds (2);
    std::vector<std::string> log;
    RecordingListener top ("top", &log), below ("below", &log);
    instrument->addListener (&top);
    // Registers on the children that exist now, so the sounds have to be inserted before this
    // call. The plain addListener above covers the instrument alone, which is why "top" is logged
    // once.
    instrument->addListenerRecursive (&below);

    instrument->sendDocumentChanged();

    const std::vector<std::string> expected = {
        "below changed 3/0", "top changed 3/0",
        "below changed 0/0", "below changed 4/0", "below changed 4/1", "below changed 4/2", "below changed 4/3",
        "below changed 5/0", "below changed 5/1",
    };
    EXPECT_EQ (log, expected);
}

TEST (BaseDocument, InsertingChildrenShiftsOrAppendsParts)
{
    auto instrument = instrumentWithSounds (3);
    ASSERT_EQ (partsOfType (*instrument, soundPart), (std::vector<int> { 0, 1, 2 }));

    // With shift on, sounds 1 and 2 become 2 and 3, and the new one takes part 1. Its place among
    // the children is still the end, so the parts read 0, 2, 3, 1.
    auto* inserted = instrument->insertChild (soundPart, 1, true);
    ASSERT_NE (inserted, nullptr);
    EXPECT_EQ (instrument->getChild (instrument->getNumChildren() - 1), inserted); // appended last
    EXPECT_EQ (partsOfType (*instrument, soundPart), (std::vector<int> { 0, 2, 3, 1 }));
    EXPECT_EQ (inserted->getParent(), instrument.get());

    struct Case { int position; bool shift; int expectedPart; };
    for (const auto& c : { Case { 9, false, 3 }, Case { -1, false, 3 }, Case { 0, false, 0 } })
    {
        auto fresh = instrumentWithSounds (3);
        // A position past the end (9) or -1 gives the next free part, 3. Position 0 without shift
        // is taken as it is, although the fresh instrument already has a sound 0.
        EXPECT_EQ (fresh->insertChild (soundPart, c.position, c.shift)->getPartIndex(), c.expectedPart) << c.position;
    }

    // A tree without a master makes no children.
    BaseDocument loose (nullptr, manager(), soundPart, 0);
    EXPECT_EQ (loose.insertChild (soundPart, 0, false), nullptr);
}

TEST (BaseDocument, SetChildReplacesInPlaceOrAppends)
{
    auto instrument = instrumentWithSounds (1);
    const auto positionOfBus2 = 3; // automation, bus 0, bus 1, bus 2

    // Created as part 0 on purpose: setChild has to give it the part number of the slot it fills.
    auto replacement = instrument->createChildDocument (instrument.get(), busPart, 0);
    // Ownership moves into the tree with setChild, so the plain pointer is kept to recognise the
    // child afterwards.
    auto* raw = replacement.get();
    EXPECT_TRUE (instrument->setChild (std::move (replacement), 2));
    EXPECT_EQ (instrument->getChild (positionOfBus2), raw);
    EXPECT_EQ (raw->getPartIndex(), 2);
    // Still four buses, so the old bus 2 was replaced and not merely joined by another.
    EXPECT_EQ (instrument->getNumChildrenOfType (busPart), 4);

    auto extra = instrument->createChildDocument (instrument.get(), busPart, 0);
    raw = extra.get();
    // There is no bus 7, so the child is appended and gets the next part, 4, rather than the
    // number asked for.
    EXPECT_TRUE (instrument->setChild (std::move (extra), 7));
    EXPECT_EQ (raw->getPartIndex(), 4);
    EXPECT_EQ (instrument->getChild (instrument->getNumChildren() - 1), raw);
}

TEST (BaseDocument, RemovingAChildRenumbersOnlyWhenAsked)
{
    for (const bool renumber : { true, false })
    {
        auto instrument = instrumentWithSounds (3);
        instrument->removeChild (soundPart, 1, renumber);
        // Removing sound 1 of 0, 1, 2 closes the gap when renumbering and otherwise leaves parts 0
        // and 2.
        EXPECT_EQ (partsOfType (*instrument, soundPart), renumber ? (std::vector<int> { 0, 1 }) : (std::vector<int> { 0, 2 }));
    }
}

TEST (BaseDocument, FindDocumentFollowsTheSelectionAndForgetsRemovedChildren)
{
    auto instrument = instrumentWithSounds (3);
    // This row holds the selected sound, and part 4093 in the lookups below means "whichever sound
    // is selected".
    const auto select = instrumentId (2616);
    RecordingListener listener;
    instrument->addListener (&listener);

    instrument->setRealValue (select, 2.0f);
    EXPECT_EQ (instrument->findDocument (soundPart, 4093), instrument->getChild (soundPart, 2));

    // Selection 5 is out of range for three sounds, so the lookup must fall back to the last one,
    // sound 2.
    instrument->setRealValue (select, 5.0f);
    // Drops the notification caused by setRealValue itself, so the count below covers the lookup's
    // own correction.
    listener.values.clear();
    EXPECT_EQ (instrument->findDocument (soundPart, 4093), instrument->getChild (soundPart, 2));
    EXPECT_EQ (instrument->getRealValue (select), 2.0f); // corrected and written back
    EXPECT_EQ (listener.values.size(), 1u);

    // An explicit part that does not exist gives null; falling back to the last sound applies to
    // the selection.
    EXPECT_EQ (instrument->findDocument (soundPart, 7), nullptr);
    EXPECT_EQ (instrument->findDocument (-1, 0), nullptr);
    EXPECT_EQ (instrument->findDocument (soundPart, -1), nullptr);
    // Asking an instrument for its own type, 3, returns the instrument itself.
    EXPECT_EQ (instrument->findDocument (3, 0), instrument.get());

    // The cached sound 2 goes away; the cache must not answer for it.
    EXPECT_NE (instrument->findDocument (soundPart, 2), nullptr);
    instrument->removeChild (soundPart, 2, false);
    EXPECT_EQ (instrument->findDocument (soundPart, 2), nullptr);

    instrument->removeListenerRecursive (&listener);
}

TEST (BaseDocument, CopyingTakesOnlyADocumentOfTheSameType)
{
    BaseDocument source (nullptr, manager(), busPart, 0), target (nullptr, manager(), busPart, 0);
    BaseDocument sound (nullptr, manager(), soundPart, 0);
    source.setRealValue (2, 5.0f);   // "Bus FX1 Type"
    sound.setRealValue (2, 60.0f);

    // The source is a sound and the target a bus, so nothing may be copied, although both have a
    // row 2.
    target.copyFrom (sound);
    EXPECT_EQ (target.getRealValue (2), 0.0f);

    target.copyFrom (source);
    EXPECT_EQ (target.getRealValue (2), 5.0f);
    EXPECT_EQ (xmlOf (target), xmlOf (source));

    BaseDocument partial (nullptr, manager(), busPart, 0);
    // Source row 2 lands on row 34, since row 1 maps to 33. The target's own row 2 keeps its 0.
    partial.copyValuesFrom (source, 1, 3, 33); // FX1 Active and Type onto FX2's rows
    EXPECT_EQ (partial.getRealValue (34), 5.0f);
    EXPECT_EQ (partial.getRealValue (2), 0.0f);

    BaseDocument names (nullptr, manager(), soundPart, 1);
    sound.setStringValue (2493, "Named");
    // The part numbers differ (0 and 1), which does not prevent the copy, and both text and
    // numeric rows come across.
    names.copyAllValuesFrom (sound);
    EXPECT_EQ (names.getStringValue (2493), "Named");
    EXPECT_EQ (names.getRealValue (2), 60.0f);
}

TEST (BaseDocument, RealAndIntegerValuesFollowTheRecord)
{
    vantor_test::ProductLayout layout;
    // The table index (3) is not the document type (5) that the document below is built with.
    auto& table = layout.tables[3]; // Sound
    table[10].minimum = -5.0f;
    table[10].maximum = 5.0f;           // continuous
    table[11].steps = 4.0f;
    table[11].maximum = 4.0f;           // stepped 0..4
    BaseDocument doc (nullptr, &layout.manager, 5, 0);

    struct Case { int row; float real; int integer; };
    for (const auto& c : { Case { 10, 2.5f, 3 }, Case { 10, -2.5f, -3 }, Case { 10, 0.49f, 0 }, Case { 11, 3.0f, 3 } })
    {
        // Row 10 spans -5 to 5, so 2.5 is held as 0.75 and converted back, hence the tolerance.
        // Integers round halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        doc.setRealValue (c.row, c.real);
        EXPECT_NEAR (doc.getRealValue (c.row), c.real, 1.0e-5f);
        EXPECT_EQ (doc.getIntValue (c.row), c.integer) << c.real;
    }

    EXPECT_EQ (doc.denormalise (11, -0.3f), -2.0f); // stepped rows have no lower clamp
    EXPECT_EQ (doc.denormalise (10, -0.3f), -5.0f);
    EXPECT_EQ (doc.denormalise (11, 1.7f), 4.0f);
    EXPECT_FLOAT_EQ (doc.normalise (11, 3.0f), 0.75f);
    // (7.5 + 5) / 10 is 1.25. Conversion to the 0 to 1 form leaves the excess in; the limiting is
    // done when a value is set.
    EXPECT_FLOAT_EQ (doc.normalise (10, 7.5f), 1.25f); // not clamped
}

TEST (BaseDocument, MemoryBlocksTravelAsBase64Text)
{
    BaseDocument sound (nullptr, manager(), soundPart, 0);
    // The zero byte at the front and 0xff at the end would be lost or altered if the data were
    // handled as a plain C string.
    const char bytes[] = { 0, 1, 2, 'x', char (0xff) };
    const juce::MemoryBlock block (bytes, sizeof bytes);

    sound.setMemoryBlockValue (2527, block);
    EXPECT_EQ (sound.getStringValue (2527), block.toBase64Encoding());
    EXPECT_EQ (sound.getMemoryBlockValue (2527), block);

    // Malformed texts, and counts that claim more (or other) bytes than the text holds, which
    // would otherwise make the decoder allocate them.
    for (const auto* bad : { "", "garbage", "12.###", "2000000000.AB", "-1.AB", "5.AB", ".AB", "99999999999999.AB", "2.ABCD" })
    {
        // The number before the dot is the byte count, and each character after it carries 6 bits.
        // "5.AB" holds 12 bits, far less than five bytes, and "2.ABCD" holds 24 bits, three bytes
        // instead of two; both must come back as an empty block.
        sound.setStringValue (2527, bad);
        EXPECT_EQ (sound.getMemoryBlockValue (2527).getSize(), 0u) << bad;
    }
}
