/*
 * Checks an instrument document as the root of a tree of automation, bus and sound documents, and
 * how a global id finds the child that holds its value. Each instrument test builds its own
 * document from the shared manager() and, where it needs several sounds, adds them behind the
 * default sound, part 0. Ids made with id() or instrumentId() go through the root, while plain row
 * numbers go straight to a child or to the root's internal accessors. Tests of loading write a
 * document out as XML and read it back. The last test uses a sound source document, which holds
 * rows of its own but no children.
 */
#include "DocumentTestSupport.h"

#include "model/BusDocument.h"
#include "model/SoundDocument.h"
#include "model/SoundSourceDocument.h"

using namespace Morvex;
using namespace document_test;

namespace
{
// Document types as getDocumentType() returns them; they are also the first argument of id().
constexpr int automationPart = 0, busPart = 4, soundPart = 5;
// The instrument row whose real value is the part index of the selected sound. Row 2618 does the
// same for the buses.
constexpr int soundSelect = 2616;
} // namespace

TEST (InstrumentDocument, ANewInstrumentHasItsStandardChildren)
{
    VantorInstrumentDocument doc (manager());

    ASSERT_EQ (doc.getNumChildren(), 6);
    // Children are grouped by type and numbered from 0 within their type, so child 3 is bus part
    // 2.
    const int types[] = { automationPart, busPart, busPart, busPart, busPart, soundPart };
    const int parts[] = { 0, 0, 1, 2, 3, 0 };

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (doc.getChild (i)->getDocumentType(), types[i]) << i;
        EXPECT_EQ (doc.getChild (i)->getPartIndex(), parts[i]) << i;
        EXPECT_EQ (doc.getChild (i)->getParent(), &doc);
        EXPECT_EQ (doc.getChild (i)->getMasterDocument(), &doc);
    }

    EXPECT_FALSE (doc.getChild (0)->isPersistent());
    EXPECT_NE (dynamic_cast<BusDocument*> (doc.getChild (1)), nullptr);
    EXPECT_EQ (doc.getName(), "Default Instrument");
    EXPECT_NE (doc.getUndoManager(), nullptr);
    // The pointers are compared: a bus hands out the manager of its root rather than one of its
    // own.
    EXPECT_EQ (doc.getChild (2)->getUndoManager(), doc.getUndoManager());

    auto* sound = doc.getChild (soundPart, 0);
    EXPECT_EQ (sound->getStringValue (SoundDocument::nameRow), "Default");

    const float effectTypes[] = { 0, 1, 5, 6 };

    // The type rows of the four slots lie 32 apart, so slot 2 is read at 1181 + 64 = 1245 and
    // holds type 5.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (sound->getRealValue (1181 + 32 * slot), effectTypes[slot]) << slot;
}

TEST (InstrumentDocument, GlobalIdsReachTheDocumentsThatHoldThem)
{
    VantorInstrumentDocument doc (manager());
    // With -1 as position the new sounds become parts 1 and 2, behind the default sound.
    doc.insertChild (soundPart, -1, false);
    doc.insertChild (soundPart, -1, false);

    const auto unisonOfSound1 = id (soundPart, 1, 73);
    // The write goes through the root but lands in row 73 of sound 1, so both ways of reading must
    // return the same number.
    doc.setRealValue (unisonOfSound1, 4.0f);
    EXPECT_EQ (doc.getChild (soundPart, 1)->getRealValue (73), 4.0f);
    EXPECT_EQ (doc.getRealValue (unisonOfSound1), 4.0f);

    doc.setStringValue (id (soundPart, 2, 2493), "Third");
    EXPECT_EQ (doc.getChild (soundPart, 2)->getStringValue (2493), "Third");

    // Sound part 7 does not exist: nothing is written and nothing read.
    const auto missing = id (soundPart, 7, 73);
    doc.setValue (missing, 1.0f);
    EXPECT_EQ (doc.getValue (missing), 0.0f);
    EXPECT_EQ (doc.getStringValue (id (soundPart, 7, 2493)), "");
    EXPECT_EQ (doc.findDocumentForParameter (missing), nullptr);

    // An id is taken apart even when no document answers to it. Callers therefore have to test the
    // document for null, as type, part and index look valid.
    const auto resolved = doc.resolveParameter (missing);
    EXPECT_EQ (resolved.document, nullptr);
    EXPECT_EQ (resolved.type, soundPart);
    EXPECT_EQ (resolved.part, 7);
    EXPECT_EQ (resolved.index, 73);

    // A negative id cannot be taken apart at all, which shows in type -1 and noParameter.
    const auto nowhere = doc.resolveParameter (-5);
    EXPECT_EQ (nowhere.type, -1);
    EXPECT_EQ (nowhere.index, ParameterManager::noParameter);

    // The edited sound stands for the selected one.
    doc.setRealValue (instrumentId (soundSelect), 1.0f);
    // Part 4093 is no real part number here. With the selection at 1 it leads to sound 1, so the
    // 4.0 stored there earlier comes back.
    const auto currentUnison = id (soundPart, 4093, 73);
    EXPECT_EQ (doc.getRealValue (currentUnison), 4.0f);
    // Starts at a value that is no row, so a call that leaves it untouched fails the check below.
    int index = -1;
    EXPECT_EQ (doc.findDocumentAndIndex (currentUnison, index), doc.getChild (soundPart, 1));
    EXPECT_EQ (index, 73);
}

TEST (InstrumentDocument, TheSelectionStaysOnAnExistingChild)
{
    VantorInstrumentDocument doc (manager());
    doc.insertChild (soundPart, -1, false);
    doc.insertChild (soundPart, -1, false);
    RecordingListener listener;
    doc.addListener (&listener);

    doc.setRealValue (instrumentId (soundSelect), 2.0f);
    EXPECT_EQ (doc.getSelectedPart (soundPart), 2);

    // Only parts 0 to 2 exist. The 5 is corrected to 2 when the selection is read, not when it is
    // written, and the correction is reported to listeners. Clearing the list after the write
    // leaves that one report to be counted.
    doc.setRealValue (instrumentId (soundSelect), 5.0f);
    listener.values.clear();
    EXPECT_EQ (doc.getSelectedPart (soundPart), 2);
    EXPECT_EQ (doc.getRealValue (instrumentId (soundSelect)), 2.0f);
    EXPECT_EQ (listener.values.size(), 1u);

    EXPECT_EQ (doc.getSelectedPart (3), 0);               // no selector
    // Part numbers are not closed up after a removal, so counting upwards takes away all four
    // buses. If they were, two buses would be left at the end.
    doc.removeChild (busPart, 0, false);
    doc.removeChild (busPart, 1, false);
    doc.removeChild (busPart, 2, false);
    doc.removeChild (busPart, 3, false);
    doc.setRealValue (instrumentId (2618), 3.0f);
    EXPECT_EQ (doc.getSelectedPart (busPart), 0);          // no children
    // The listener is declared after the document and is destroyed before it, so it has to be
    // detached while both still exist.
    doc.removeListenerRecursive (&listener);
}

TEST (InstrumentDocument, NamesCarryMacroNamesAndInstanceNumbers)
{
    VantorInstrumentDocument doc (manager());
    doc.insertChild (soundPart, -1, false);
    // Row 2332 holds the name of the first macro, which row 0 of the automation part then shows as
    // its own.
    doc.setStringValueInternal (2332, "Brightness");

    EXPECT_EQ (doc.getParameterName (id (automationPart, 0, 0)), "Brightness");
    EXPECT_EQ (doc.getParameterName (id (automationPart, 0, 32)), "LFO 1 Pos");
    // Names count instances from 1, so part 1 reads "Sound 2" and bus part 2 reads "Bus 3".
    EXPECT_EQ (doc.getParameterName (id (soundPart, 1, 108)), "Sound 2 Osc 1 Pitch");
    EXPECT_EQ (doc.getParameterName (id (soundPart, 0, 1182)), "Sound 1 Overdrive Type"); // the slot's effect
    EXPECT_EQ (doc.getParameterName (id (busPart, 2, 1)), "Bus 3 FX1 Active");
    EXPECT_EQ (doc.getParameterName (instrumentId (2604)), "Instrument Voice Count");
    EXPECT_EQ (doc.getParameterName (-1), "");

    // After a load, empty macro names are filled in.
    doc.setStringValueInternal (2332, "");
    // Loading is what fills the names in. The first two macros become X and Y, the later ones take
    // a three-digit number counted from 1, so row 31 gives 032.
    ASSERT_TRUE (loadText (doc, xmlOf (doc)));
    EXPECT_EQ (doc.getParameterName (id (automationPart, 0, 0)), "X");
    EXPECT_EQ (doc.getParameterName (id (automationPart, 0, 1)), "Y");
    EXPECT_EQ (doc.getParameterName (id (automationPart, 0, 2)), "Macro 003");
    EXPECT_EQ (doc.getParameterName (id (automationPart, 0, 31)), "Macro 032");
}

TEST (InstrumentDocument, MacroTextsAndDefaultsFollowTheirPolarity)
{
    VantorInstrumentDocument doc (manager());
    const auto macro1 = instrumentId (2300);

    struct Case { float polarity; const char* text; float defaultValue; };
    // Polarity 1 puts zero in the middle: 0.75 reads as (2 * 0.75 - 1) * 100 = 50.0 and the
    // default is 0.5. With polarity 0 the same value reads as 75.0 and the default is 0.
    for (const auto& c : { Case { 1.0f, "50.0", 0.5f }, Case { 0.0f, "75.0", 0.0f } })
    {
        doc.setValue (instrumentId (2268), c.polarity);
        EXPECT_EQ (doc.getParameterText (macro1, 0.75f), c.text);
        EXPECT_EQ (doc.getParameterDefault (macro1), c.defaultValue);
    }

    // The loop left the polarity of macro 1 at 0, so this 0.5 does not come from that setting.
    EXPECT_EQ (doc.getParameterDefault (instrumentId (2530)), 0.5f);
    EXPECT_EQ (doc.getParameterDefault (id (soundPart, 0, 73)), 0.0f);
}

TEST (InstrumentDocument, TextsComeFromTheDocumentsThatHoldTheValues)
{
    VantorInstrumentDocument doc (manager());
    doc.insertChild (soundPart, -1, false);
    doc.getChild (soundPart, 1)->setStringValue (2493, "Strings");
    doc.setStringValue (instrumentId (2638), "My Instrument");

    const auto select = instrumentId (soundSelect);
    // The selector's text is the name of the sound it points to. Texts are asked for with
    // normalised values, so the part index goes through normalise() first; part 3 does not exist
    // and gives an empty text.
    EXPECT_EQ (doc.getParameterText (select, doc.normalise (select, 1.0f)), "Strings");
    EXPECT_EQ (doc.getParameterText (select, doc.normalise (select, 3.0f)), "");
    // The row holds a string, so the stored text comes back although the value passed is 0.
    EXPECT_EQ (doc.getParameterText (instrumentId (2638), 0.0f), "My Instrument");

    // A sound's effect row speaks for the effect in its slot.
    const auto delayPan = id (soundPart, 1, 1194);
    doc.getChild (soundPart, 1)->setRealValue (1181, 5.0f);
    EXPECT_EQ (doc.getParameterText (delayPan, 0.5f), manager()->valueToText (&doc.getParameterInfo (delayPan), 0.5f));
    EXPECT_STREQ (doc.getParameterInfo (delayPan).name, "Sound Delay Pan");

    const auto voices = instrumentId (2604);
    EXPECT_EQ (doc.getParameterText (voices, 0.0f), manager()->getText (voices, 0.0f));
    // There is no sound 9 to ask, so the text falls back to what the manager says for the bare id.
    EXPECT_EQ (doc.getParameterText (id (soundPart, 9, 73), 0.5f), manager()->getText (id (soundPart, 9, 73), 0.5f));
}

TEST (InstrumentDocument, ALoneChildIsLoadedButNotAdded)
{
    VantorInstrumentDocument doc (manager());
    SoundDocument sound (nullptr, manager(), 0);
    sound.setStringValue (2493, "Lone");
    auto tree = sound.createValueTree();
    // The loaded child must take its part index from this property, not from the number of sounds
    // already in the instrument.
    tree.setProperty ("part", 3, nullptr);
    const auto text = tree.createXml()->toString();

    // The last argument stops the stream from copying the data, so text has to outlive it.
    juce::MemoryInputStream in (text.toRawUTF8(), text.getNumBytesAsUTF8(), false);
    auto child = doc.loadChildFromStream (&doc, in);

    // The class of the child follows from the tree's tag. The caller owns the result, and the
    // instrument still counts one sound afterwards.
    ASSERT_NE (dynamic_cast<SoundDocument*> (child.get()), nullptr);
    EXPECT_EQ (child->getPartIndex(), 3);
    EXPECT_EQ (child->getStringValue (2493), "Lone");
    EXPECT_EQ (doc.getNumChildrenOfType (soundPart), 1);

    juce::MemoryInputStream garbage ("no tree here", 12, false);
    EXPECT_EQ (doc.loadChildFromStream (&doc, garbage), nullptr);

    // Well-formed XML whose tag names no kind of child is refused with null, just like text that
    // is no XML.
    const auto unknown = juce::String ("<?xml version=\"1.0\"?><Orchestra part=\"1\"/>");
    juce::MemoryInputStream foreign (unknown.toRawUTF8(), unknown.getNumBytesAsUTF8(), false);
    EXPECT_EQ (doc.loadChildFromStream (&doc, foreign), nullptr);

    // A sound file offered to the instrument itself is refused.
    juce::MemoryInputStream again (text.toRawUTF8(), text.getNumBytesAsUTF8(), false);
    EXPECT_FALSE (doc.readFromStream (again));
}

TEST (InstrumentDocument, PostLoadSummariesAndMeters)
{
    VantorInstrumentDocument source (manager());
    source.insertChild (soundPart, -1, false);
    source.getChild (soundPart, 1)->setValue (2372, 1.0f); // arp active in sound 1
    source.setValue (instrumentId (2373), 1.0f);          // instrument arp latch, no sound latched

    VantorInstrumentDocument doc (manager());
    // A leftover meter value that the load has to reset, since the loaded data does not stand for
    // any current level.
    doc.setValueInternal (2697, 0.7f);
    ASSERT_TRUE (loadText (doc, xmlOf (source)));

    // The load derives these rows from the sounds: the arp of sound 1 shows in 2700. The latch
    // saved as 1 in the instrument itself is dropped to 0 because no sound is latched.
    EXPECT_EQ (doc.getValueInternal (2700), 1.0f);
    EXPECT_EQ (doc.getValueInternal (2701), 0.0f);
    EXPECT_EQ (doc.getValueInternal (2702), 0.0f);
    EXPECT_EQ (doc.getValue (instrumentId (2373)), 0.0f);
    EXPECT_EQ (doc.getValueInternal (2697), 0.0f);
    EXPECT_EQ (doc.getValueInternal (2698), 0.0f);

    // The first argument is the instrument row that receives the result, the second the row read
    // in the sounds. The result is stored and also returned, so 2702 changes from 0 to 1.
    EXPECT_EQ (doc.gatherFromSounds (2702, 2372), 1.0f);
    EXPECT_EQ (doc.getValueInternal (2702), 1.0f);
}

TEST (MasterDocument, TheSoundSourceDocumentMakesNoChildren)
{
    SoundSourceDocument doc (manager());
    EXPECT_EQ (doc.getDocumentType(), 6);
    EXPECT_EQ (doc.insertChild (soundPart, 0, false), nullptr);
    EXPECT_EQ (doc.getNumChildren(), 0);

    // The type in the id matches the document itself, so the id leads to its own row 73 and not to
    // a child.
    const auto row = id (6, 0, 73);
    doc.setValue (row, 0.25f);
    EXPECT_EQ (doc.getValueInternal (73), 0.25f);
    EXPECT_EQ (doc.getValue (row), 0.25f);
    EXPECT_EQ (doc.getValue (id (soundPart, 0, 73)), 0.0f); // no sound in this tree
}
