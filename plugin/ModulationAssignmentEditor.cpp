/*
 * Edits the modulation slots of the active sound from three kinds of control, all entering through
 * routeValue. The assign buttons decide the pair held in assignSource1 and assignSource2; a Sound
 * Dest write then sets or removes the slot joining that pair to a destination, and a Sound Source
 * write picks the pair of an existing slot. Slots are read from the current document and written
 * through the controller, one parameter per row. Whenever the pair changes, or a slot is filled or
 * cleared, updateModulationSummaries rebuilds the texts, including the slot lists that
 * pickFromDestinationList later parses.
 */
#include "plugin/ModulationAssignmentEditor.h"

#include "model/SoundSourceDocument.h"
#include "plugin/AudioProcessorEditor2.h"
#include "plugin/CorvantController.h"
#include "utilities/TextHelpers.h"

#include <cmath>

namespace Morvex
{
namespace
{
using namespace PartNumbers;

// Modulation source names, in source-number order.
juce::StringArray makeSourceNames()
{
    // A name's position is its source number, so the order must not change: these take 0 to 13,
    // LFO 1-4 14 to 17, envelopes 18 to 21, randoms 22 to 25, modifiers 26 to 57, macros 58 to 89,
    // LFO 5-8 90 to 93 and the last two 94 and 95. That makes 96, matching numSources.
    juce::StringArray names { "Off", "Max", "Key", "Vel", "Rel Vel", "Unison", "Ch Press", "Poly Press",
                              "Pitch Bend", "Mod Wheel", "Breath Ctrl", "Foot Ctrl", "Sustain", "Sostenuto" };
    for (int i = 1; i <= 4; ++i) names.add ("LFO " + juce::String (i));
    for (int i = 1; i <= 4; ++i) names.add ("Env " + juce::String (i));
    for (int i = 1; i <= 4; ++i) names.add ("Random " + juce::String (i));
    for (int i = 1; i <= 32; ++i) names.add ("Modifier " + juce::String (i).paddedLeft ('0', 2));
    for (int i = 1; i <= 32; ++i) names.add ("Macro " + juce::String (i).paddedLeft ('0', 3));
    for (int i = 5; i <= 8; ++i) names.add ("LFO " + juce::String (i));
    names.add ("Timbre");
    names.add ("MPE Pitch Bend");
    return names;
}

const juce::StringArray& sourceNames()
{
    static const auto names = makeSourceNames();
    return names;
}
} // namespace

ModulationAssignmentEditor::ModulationAssignmentEditor (CorvantController& owner)
    : controller (owner)
{
}

bool ModulationAssignmentEditor::routeValue (int id, const ParameterManager::DecodedId& decoded, float normalised)
{
    if (decoded.part == globalPart && decoded.index >= CatalogueRows::globalAssignOff && decoded.index < CatalogueRows::globalAssignOff + numSources)
    {
        // Stored before the call, because pickAssignSource counts the stored buttons and has to
        // see this one.
        controller.BaseController::setParameterValue (id, normalised);
        pickAssignSource (decoded.index - CatalogueRows::globalAssignOff, normalised);
        return true;
    }

    if (decoded.part == globalPart && decoded.index == CatalogueRows::globalAssignActive)
    {
        controller.BaseController::setParameterValue (id, normalised);

        if (normalised == 0.0f)
            clearAssignSources();

        return true;
    }

    if (decoded.part == soundDestPart)
    {
        writeSoundDest (decoded.index, normalised);
        return true;
    }

    if (decoded.part == soundSourcePart)
    {
        pickFromDestinationList (decoded.index, normalised);
        return true;
    }

    return false;
}

// Reads the slot's four consecutive rows. The first three are real values rounded to whole
// numbers, while depth stays normalised, with 0.5 meaning no modulation. If there is no index or
// no document, the defaults come back, and their source1 of 0 reads as a free slot.
ModulationAssignmentEditor::Assignment ModulationAssignmentEditor::getModulationAssignment (int sound, int slot) const
{
    Assignment a;
    const int first = controller.getModulationAssignmentIndex (sound, slot);
    const auto current = controller.holdCurrentDocument();

    if (first == INT_MAX || current == nullptr)
        return a;

    a.source1 = (int) std::round (current->getRealValue (first));
    a.source2 = (int) std::round (current->getRealValue (first + 1));
    a.destination = (int) std::round (current->getRealValue (first + 2));
    a.depth = current->getValue (first + 3);
    return a;
}

// The search goes on past a free slot, since a match may sit further along. With slot 2 free and
// the match in slot 3, it returns true with 3; without the match it returns false with 2.
bool ModulationAssignmentEditor::findModulationAssignment (int sound, int source1, int source2, int destination, int& slot) const
{
    slot = numAssignments;

    for (int k = 0; k < numAssignments; ++k)
    {
        const auto a = getModulationAssignment (sound, k);

        if (a.destination == destination
            && ((a.source1 == source1 && a.source2 == source2) || (a.source1 == source2 && a.source2 == source1)))
        {
            slot = k;
            return true;
        }

        if (a.source1 == 0 && slot == numAssignments)
            slot = k;
    }

    return false;
}

// An existing assignment only gets its new depth. A new one takes the first free slot, and the
// call fails when source1 is 0 or no slot is free.
bool ModulationAssignmentEditor::setModulationAssignment (int sound, int source1, int source2, int destination, float depth)
{
    if (source1 == 0)
        return false;

    int slot = 0;
    const bool exists = findModulationAssignment (sound, source1, source2, destination, slot);

    if (slot == numAssignments)
        return false;

    const int first = controller.getModulationAssignmentIndex (sound, slot);

    if (! exists)
    {
        controller.setParameterValueWithGesture (first, controller.toNormalisedValue (first, (float) source1));
        controller.setParameterValueWithGesture (first + 1, controller.toNormalisedValue (first + 1, (float) source2));
        controller.setParameterValueWithGesture (first + 2, controller.toNormalisedValue (first + 2, (float) destination));
        // This gesture is still open when the method returns, so that later depth writes fall
        // inside it; clearModulationAssignmentSlot ends it.
        controller.BaseController::beginParameterGesture (first + 3);
        updateModulationSummaries();
    }

    controller.BaseController::setParameterValue (first + 3, depth);
    return true;
}

bool ModulationAssignmentEditor::removeModulationAssignment (int sound, int source1, int source2, int destination)
{
    int slot = 0;

    // Free slots hold a source1 of 0, so searching for source 0 could match one of them.
    if (source1 != 0 && findModulationAssignment (sound, source1, source2, destination, slot))
        return clearModulationAssignmentSlot (sound, slot);

    return false;
}

bool ModulationAssignmentEditor::clearModulationAssignmentSlot (int sound, int slot)
{
    const int first = controller.getModulationAssignmentIndex (sound, slot);
    // Depth goes to its centre first, so the slot modulates nothing while its other rows are reset
    // one at a time.
    controller.BaseController::setParameterValue (first + 3, 0.5f);
    controller.BaseController::endParameterGesture (first + 3);

    for (int row = 0; row < 3; ++row)
        controller.setParameterValueWithGesture (first + row, controller.toNormalisedValue (first + row, 0.0f));

    updateModulationSummaries();
    return true;
}

// Allows at most two sources at once. With 3 and 14 on, switching on 18 makes the count 3, so 18
// is switched off again. Any other change, including switching a source off, goes on to update the
// pair.
void ModulationAssignmentEditor::pickAssignSource (int source, float value)
{
    int picked = 0;

    for (int s = 0; s < numSources && picked <= 2; ++s)
        if (controller.getSideDocument()->getValue (controller.globalId (CatalogueRows::globalAssignOff + s)) > 0.0f)
            ++picked;

    if (picked > 2 && value > 0.0f)
        controller.setParameterValue (controller.globalId (CatalogueRows::globalAssignOff + source), 0.0f);
    else
        updateAssignSourceSelection();
}

void ModulationAssignmentEditor::clearAssignSources()
{
    for (int s = 0; s < numSources; ++s)
        if (controller.getSideDocument()->getValue (controller.globalId (CatalogueRows::globalAssignOff + s)) > 0.0f)
            controller.setParameterValue (controller.globalId (CatalogueRows::globalAssignOff + s), 0.0f);
}

// The pair is the two lowest-numbered buttons that are on. A missing second source becomes 1 (Max)
// and a missing first becomes 0 (Off): LFO 1 alone gives (14, 1), no button gives (0, 1). The
// second number is never 0, so the (0, 0) left by forgetAssignSources always differs and forces a
// full update.
void ModulationAssignmentEditor::updateAssignSourceSelection()
{
    int first = -1, second = -1;

    for (int s = 0; s < numSources && second < 0; ++s)
        if (controller.getSideDocument()->getValue (controller.globalId (CatalogueRows::globalAssignOff + s)) > 0.0f)
            (first < 0 ? first : second) = s;

    const int pair1 = first < 0 ? 0 : first;
    const int pair2 = second < 0 ? 1 : second;

    if (pair1 == assignSource1 && pair2 == assignSource2)
        return;

    assignSource1 = pair1;
    assignSource2 = pair2;

    const int activeId = controller.globalId (CatalogueRows::globalAssignActive);
    const float active = controller.getSideDocument()->getValue (activeId);

    // The active switch follows the selection, on with a source picked and off with none, and is
    // written only when it has to change.
    if (first >= 0 && active == 0.0f)
        controller.BaseController::setParameterValue (activeId, 1.0f);
    else if (first < 0 && active > 0.0f)
        controller.BaseController::setParameterValue (activeId, 0.0f);

    const int count = controller.getParameterManager().getNumParameters (soundPart);
    // Destinations the pair does not reach stay at 0.5, which also wipes the depths shown for the
    // previous pair. If two slots share the pair and destination, the later one is shown.
    std::vector<float> values ((size_t) count, 0.5f);
    const int sound = controller.getActiveInstance (soundPart);

    for (int k = 0; k < numAssignments; ++k)
    {
        const auto a = getModulationAssignment (sound, k);

        if (((a.source1 == pair1 && a.source2 == pair2) || (a.source1 == pair2 && a.source2 == pair1))
            && a.destination >= 0 && a.destination < count)
            values[(size_t) a.destination] = a.depth;
    }

    sendSoundDestValues (values);
    updateModulationSummaries();
}

void ModulationAssignmentEditor::sendSoundDestValues (const std::vector<float>& values)
{
    controller.withEditor ([&] (AudioProcessorEditor2& open)
                           {
                               for (size_t d = 0; d < values.size(); ++d)
                                   open.parameterChanged (nullptr, controller.getParameterManager().getGlobalId (soundDestPart, 0, (int) d), values[d]);
                           });
}

// Exactly 0.5 frees the slot instead of storing a zero depth. With only LFO 1 picked, 0.75 stores
// sources 14 and 1 at a depth of +50 percent. With nothing picked, source1 is 0 and no slot is
// touched.
void ModulationAssignmentEditor::writeSoundDest (int destination, float value)
{
    controller.withEditor ([&] (AudioProcessorEditor2& open)
                           { open.parameterChanged (nullptr, controller.getParameterManager().getGlobalId (soundDestPart, 0, destination), value); });

    const int sound = controller.getActiveInstance (soundPart);

    if (value == 0.5f)
        removeModulationAssignment (sound, assignSource1, assignSource2, destination);
    else
        setModulationAssignment (sound, assignSource1, assignSource2, destination, value);
}

void ModulationAssignmentEditor::pickFromDestinationList (int destination, float value)
{
    auto* sources = controller.getSoundSourceDocument();
    const int id = controller.getParameterManager().getGlobalId (soundSourcePart, 0, destination);
    const int entry = (int) std::round (sources->denormalise (id, value));
    const auto field = brackvane_utilities::getDelimitedField (entry, sources->getStringValue (id), "|");

    // The emptiness test is needed because containsOnly accepts an empty string.
    if (field.isEmpty() || ! field.containsOnly ("0123456789"))
        return;

    const int slot = field.getIntValue();

    if (slot >= numAssignments)
        return;

    const auto a = getModulationAssignment (controller.getActiveInstance (soundPart), slot);

    if (a.source1 == 0)
        return;

    assignSource1 = 0;
    assignSource2 = 1;
    controller.setParameterValue (controller.globalId (CatalogueRows::globalAssignOff + a.source1), 1.0f);
    // A second source of 1 (Max) stands for a single-source assignment, so its button is switched
    // off rather than on.
    controller.setParameterValue (controller.globalId (CatalogueRows::globalAssignOff + a.source2), a.source2 == 1 ? 0.0f : 1.0f);
}

void ModulationAssignmentEditor::updateModulationSummaries()
{
    auto& manager = controller.getParameterManager();
    const int count = manager.getNumParameters (soundSourcePart);
    std::vector<juce::String> destinationLists ((size_t) juce::jmax (0, count));
    std::vector<juce::String> sourceTexts ((size_t) numSources);

    const int sound = controller.getActiveInstance (soundPart);
    const auto& names = sourceNames();

    for (int k = 0; k < numAssignments; ++k)
    {
        const auto a = getModulationAssignment (sound, k);
        const int depthId = controller.soundId (sound, firstAssignmentRow + CatalogueRows::soundAssignStride * k + 3);
        const auto depthText = controller.BaseController::getParameterTextForValue (depthId, a.depth);
        // Maps 0 to 1 onto -100 to 100, so 0.75 gives 50. Slots at practically zero are left out
        // of the texts below.
        const float percent = a.depth * 200.0f - 100.0f;

        if (a.source1 <= 0 || a.source1 >= numSources || a.source2 < 0 || a.source2 >= numSources
            || std::abs (percent) < 0.01f)
            continue;

        const auto destinationName = manager.getName (soundPart, 0, a.destination);

        // A single-source slot is listed under its source alone. Otherwise both sources get an
        // entry naming the other: for 14 and 3, LFO 1 shows "x Vel" and Vel shows "x LFO 1".
        if (a.source2 == 1)
        {
            sourceTexts[(size_t) a.source1] << destinationName << ": " << depthText << "%|";
        }
        else
        {
            sourceTexts[(size_t) a.source1] << "x " << names[a.source2] << " " << destinationName << ": " << depthText << "%|";
            sourceTexts[(size_t) a.source2] << "x " << names[a.source1] << " " << destinationName << ": " << depthText << "%|";
        }

        // Each list holds slot numbers, so slots 3 and 17 give "3|17|". pickFromDestinationList
        // splits on the same separator, so the two must change together.
        if (a.destination >= 0 && a.destination < count)
            destinationLists[(size_t) a.destination] << juce::String (k) << "|";
    }

    // The destination lists live only in the sound-source document (no engine reads them).
    auto* sources = controller.getSoundSourceDocument();

    for (int d = 0; d < count; ++d)
    {
        const int id = manager.getGlobalId (soundSourcePart, 0, d);

        // Everything is rebuilt on each call, but only texts that differ are written.
        if (sources->getStringValue (id) != destinationLists[(size_t) d])
            sources->setStringValue (id, destinationLists[(size_t) d]);
    }

    for (int s = 0; s < numSources; ++s)
    {
        const int id = controller.globalId (CatalogueRows::globalAssignStatusOff + s);

        if (controller.getSideDocument()->getStringValue (id) != sourceTexts[(size_t) s])
            controller.BaseController::setParameterText (id, sourceTexts[(size_t) s]);
    }
}

} // namespace Morvex
