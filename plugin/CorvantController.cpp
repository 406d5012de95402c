#include "plugin/CorvantController.h"

#include "gui/builder/LookAndFeelManager.h"
#include "gui/lookandfeel/CorvantLookAndFeel.h"
#include "model/MasterDocument.h"
#include "model/PreferencesDocument.h"
#include "model/SoundSourceDocument.h"
#include "model/VantorInstrumentDocument.h"
#include "model/catalogue/Catalogue.h"
#include "plugin/AudioProcessor2.h"
#include "plugin/AudioProcessorEditor2.h"
#include "plugin/NamedLibraries.h"
#include "samples/MultiSampleManager.h"
#include "utilities/LibraryRegistry.h"
#include "utilities/PlaceholderPaths.h"
#include "utilities/TextHelpers.h"
#include "utilities/platform/GuardedFileInputStream.h"
#include "utilities/platform/SpecialFolders.h"

#include <cmath>
#include <mutex>

namespace Morvex
{
namespace
{
constexpr int automationPart = CorvantParameterManager::automationPart;
constexpr int instrumentPart = CorvantParameterManager::instrumentPart;
constexpr int soundPart = CorvantParameterManager::soundPart;
constexpr int soundSourcePart = CorvantParameterManager::soundSourcePart;
constexpr int soundDestPart = CorvantParameterManager::soundDestPart;
constexpr int globalPart = CorvantParameterManager::globalPart;
constexpr int automationRows = 40;

// Instrument rows
constexpr int instrumentVolumeRow = 230, firstMacroRow = 2300, arpActiveRow = 2372, arpLatchRow = 2373;
constexpr int macroNameRow = Controller::instrumentMacroNameRow, fxLevelRow = 2542, instrumentSoundSelectRow = 2616;
constexpr int lfo1SelectRow = 2619, lfo2SelectRow = 2620, instrumentProgressRow = 2703;
constexpr int instrumentBusSelectRow = 2618, soundCountRow = 2615, mpeActiveRow = 2490;
constexpr int anyArpActiveRow = 2700, anyArpLatchedRow = 2701, anyMpeActiveRow = 2702;
constexpr int instrumentNameRow = 2638, firstMetadataRow = 2639, lastMetadataRow = 2644;

// Sound rows
constexpr int lfo1BlendRow = 243, lfo1LevelRow = 244, lfo2BlendRow = 300, lfo2LevelRow = 301;
constexpr int samplePathRows[] = { 116, 139, 162, 185 };
constexpr int soundNameRow = 2493, soundAuthorRow = 2496, firstSampleListRow = 2513;
constexpr int lastAssignmentRow = 2107;
constexpr int firstEffectRow = 1180, firstBusEffectRow = 1, effectSlotRows = 32, numEffectSlots = 4, numEffectTypes = 9, effectParameters = 30;

// Global rows
constexpr int globalAuthorRow = 1, firstLibraryPathRow = 11, lastLibraryPathRow = 16, assignActiveRow = 22;
constexpr int firstAssignRow = 23, firstAssignStatusRow = 120;
constexpr int addSoundRow = 238, duplicateSoundRow = 239, removeSoundRow = 240, saveInstrumentRow = 241;
constexpr int saveSoundRow = 243, loadSoundRow = 244, refreshPublicBrowserRow = 251, refreshPrivateBrowserRow = 252;
constexpr int previousInstrumentRow = 257, nextInstrumentRow = 258;

// Host names of the Automation slots 32 to 39.
const char* const controlSlotNames[] = { "LFO 1 Pos", "LFO 2 Pos", "Arp Active", "Arp Latch",
                                         "Effect Mix", "Master Volume", "LFO 1 Level", "LFO 2 Level" };

// Modulation source names, in source-number order.
juce::StringArray makeSourceNames()
{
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

bool isBipolarSource (int source)
{
    return source == 8 || (source >= 14 && source <= 17) || (source >= 90 && source <= 93)
           || (source >= 26 && source <= 89);
}

const char* const effectTypeNames[] = { "Dist", "Chorus", "Phaser", "Comp", "Filter", "Delay", "Reverb", "Plate", "NonLin" };
constexpr int effectTypeKind = 21;

const char* const libraryOfPathRow[] = { "public instruments", "private instruments", "public sounds",
                                         "private sounds", "public samples", "private samples" };

/** The framework's legal file name, trimmed. */
juce::String legalName (const juce::String& text)
{
    return juce::File::createLegalFileName (text).trim();
}

bool matchesWildcard (const juce::File& file, const juce::String& wildcard)
{
    for (const auto& pattern : juce::StringArray::fromTokens (wildcard, ";", ""))
        if (pattern.isNotEmpty() && file.getFileName().matchesWildcard (pattern.trim(), true))
            return true;

    return false;
}
} // namespace

//==============================================================================
CorvantController::CorvantController (AudioProcessor2* processorToUse)
    : BaseController (processorToUse)
{
    auto& manager = getParameterManager();

    // The Automation slots are the host's: automatable, each its own prototype. The records are
    // shared by every instance, whose threads (preset scans, hosts) read them: written once.
    static std::once_flag automationSlotsMarked;
    std::call_once (automationSlotsMarked, [&manager]
                    {
                        for (int row = 0; row < automationRows; ++row)
                            if (auto* record = manager.editParameterInfo (automationPart, row))
                            {
                                record->flags = ParameterInfo::Flags::automatable;
                                record->prototype = row;
                            }
                    });

    for (int type = 0; type < 9; ++type)
    {
        int count = 0;
        const auto* table = getEffectParameterTable (type, count);

        for (int row = 0; row < juce::jmin (count, 30); ++row)
        {
            const auto& r = table[row];
            const float span = r.steps > 1.0f ? r.steps : r.maximum - r.minimum;
            effectTypeValues[(size_t) type][(size_t) row] = span != 0.0f ? (r.defaultValue - r.minimum) / span : 0.0f;
        }
    }

    setSideDocument (std::make_unique<PreferencesDocument> (&manager, "com.brackvane.vantor2", "Brackvane", "Vantor 2"));

    registerSampleFormats();

    const bool designer = brackvane_utilities::SpecialFolders::moduleFolder().getChildFile ("designer.txt").existsAsFile();
    getSideDocument()->setRealValue (manager.findGlobalIdByName ("Global Convert Available"), designer ? 1.0f : 0.0f);

    soundSourceDocument = std::make_unique<SoundSourceDocument> (&manager);
    soundSourceDocument->setPersistent (false);
    soundSourceDocument->addListenerRecursive (this);

    setDocumentFactory ([&manager] { return std::make_unique<VantorInstrumentDocument> (&manager); });
}

CorvantController::~CorvantController()
{
    // A running load may still use the documents: it ends first.
    finishProgramLoad();
    soundSourceDocument->removeListenerRecursive (this);
    saveChooser.reset();
}

void CorvantController::createLookAndFeels()
{
    auto* registry = corvant::LookAndFeelManager::getInstance();

    if (registry->getLookAndFeel (corvant::CorvantLookAndFeel::registeredName) == nullptr)
        registry->registerAndMakeDefault (corvant::CorvantLookAndFeel::registeredName,
                                          std::make_unique<corvant::CorvantLookAndFeel>());
}

int CorvantController::globalId (int row) const { return getParameterManager().getGlobalId (globalPart, 0, row); }
int CorvantController::soundId (int sound, int row) const { return getParameterManager().getGlobalId (soundPart, sound, row); }

int CorvantController::getNumSounds() const
{
    const auto current = holdCurrentDocument();
    return current != nullptr ? juce::jmax (1, current->getNumChildrenOfType (soundPart)) : 1;
}

bool CorvantController::ownsDocument (const BaseDocument* document) const
{
    return document == soundSourceDocument.get() || BaseController::ownsDocument (document);
}

//==============================================================================
juce::File CorvantController::getPreferenceText (const juce::String& libraryName, int globalRow)
{
    const auto text = getSideDocument()->getStringValue (globalId (globalRow));

    if (text.isEmpty() || ! juce::File::isAbsolutePath (text))
        return {};

    const juce::File folder (text);

    if (folder.isDirectory())
        brackvane_utilities::setNamedFolder (libraryName, folder);

    return folder;
}

void CorvantController::registerSampleFormats()
{
    NamedLibraries::registerProductSampleFormats();
    NamedLibraries::registerLibraries();

    for (int i = 0; i < 6; ++i)
    {
        const auto folder = getPreferenceText (libraryOfPathRow[i], firstLibraryPathRow + i);

        if (i < 2 && folder.isDirectory())
            brackvane_utilities::setNamedFolder (i == 0 ? "public images" : "private images",
                                                 folder.getParentDirectory().getChildFile ("Images"));
    }

    NamedLibraries::createLibraryFolders();

    if (auto library = getPresetLibrary())
    {
        library->setSearchFolders (brackvane_utilities::getFoldersForType ("Instrument"),
                                   brackvane_utilities::joinFileTypeWildcards ("Instrument"));
        library->reload();
    }

    auto& registry = brackvane_utilities::getLibraryRegistry();

    if (const auto info = registry.find ("private instruments"))
        lastInstrumentFile = info->folder;

    if (const auto info = registry.find ("private sounds"))
        lastSoundFile = info->folder;

    checkPublicLibraries();
}

void CorvantController::checkPublicLibraries()
{
    const auto holdsFile = [] (const juce::String& library, const juce::String& type)
    {
        const auto folder = brackvane_utilities::resolvePlaceholderFile ("[" + library + "]");
        return folder.isDirectory()
               && ! brackvane_utilities::findFilesRecursively (folder, brackvane_utilities::joinFileTypeWildcards (type)).isEmpty();
    };

    const bool found = holdsFile ("public instruments", "Instrument") && holdsFile ("public samples", "Sample");
    getSideDocument()->setRealValue (getParameterManager().findGlobalIdByName ("Global Sample Content Missing"),
                                     found ? 0.0f : 1.0f);
}

//==============================================================================
void CorvantController::setProgress (float progress)
{
    if (auto* p = getProcessor())
        p->engineParameterChanged (0, getParameterManager().getGlobalId (instrumentPart, 0, instrumentProgressRow),
                                   juce::jlimit (0.0f, 1.0f, progress));
}

bool CorvantController::getControlMode() const
{
    return std::round (getParameterRealValue (getParameterManager().findGlobalIdByName ("Global Control Mode"))) != 0.0f;
}

int CorvantController::getEditorScaleParameterIndex() const
{
    return getParameterManager().findGlobalIdByName ("Global Editor Size");
}

BaseDocument* CorvantController::getLongLivedDocumentForParameter (int id) const
{
    if (getParameterManager().decodeGlobalId (id).part == soundSourcePart)
        return soundSourceDocument.get();

    return BaseController::getLongLivedDocumentForParameter (id);
}

juce::String CorvantController::getHostParameterName (int id) const
{
    const auto decoded = getParameterManager().decodeGlobalId (id);

    if (! isHostParameter (id))
        return {};

    if (decoded.part == automationPart && decoded.index < automationRows)
    {
        const int index = decoded.index;

        if (index < Controller::macroSlots)
        {
            const auto macroName = holdCurrentDocument()->getStringValue (
                getParameterManager().getGlobalId (instrumentPart, 0, macroNameRow + index));

            if (macroName.isNotEmpty())
                return macroName;
        }
        else if (index < 32)
        {
            return "Reserved " + juce::String (index + 1);
        }
        else
        {
            return controlSlotNames[index - 32];
        }
    }

    return BaseController::getHostParameterName (id);
}

void CorvantController::parameterChanged (BaseDocument* document, int documentType, int partIndex, int index, float value)
{
    BaseController::parameterChanged (document, documentType, partIndex, index, value);

    // A macro's name is the host name of its Automation slot: hosts re-read the names.
    if (document->getDocumentType() == instrumentPart && index >= macroNameRow && index < macroNameRow + Controller::macroSlots)
        if (auto* p = getProcessor())
        {
            const auto refresh = [p] { p->updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true)); };

            if (juce::MessageManager::existsAndIsCurrentThread())
                refresh();
            else
                juce::MessageManager::callAsync (refresh);
        }
}

//==============================================================================
bool CorvantController::resolveAutomationTarget (int& id) const
{
    if (id == INT_MAX)
        return false;

    id = mapToEditedInstance (id);
    const auto decoded = getParameterManager().decodeGlobalId (id);
    auto& manager = getParameterManager();
    const int active = const_cast<CorvantController*> (this)->getActiveInstance (soundPart);

    if (decoded.part == soundDestPart)
    {
        int slot = 0;

        if (! findModulationAssignment (active, assignSource1, assignSource2, decoded.index, slot))
            return false;

        id = soundId (active, firstAssignmentRow + 4 * slot + 3);
        return true;
    }

    if (decoded.part == automationPart && decoded.index >= 0 && decoded.index < automationRows)
    {
        const int i = decoded.index;
        int part = instrumentPart, instance = 0, target = 0;

        if (i < 32) target = firstMacroRow + i;
        else if (i == 34) target = arpActiveRow;
        else if (i == 35) target = arpLatchRow;
        else if (i == 36) target = fxLevelRow;
        else if (i == 37) target = instrumentVolumeRow;
        else
        {
            const bool lfo1 = i == 32 || i == 38;
            part = soundPart;
            target = i == 32 ? lfo1BlendRow : i == 33 ? lfo2BlendRow : i == 38 ? lfo1LevelRow : lfo2LevelRow;
            const int selectId = manager.getGlobalId (instrumentPart, 0, lfo1 ? lfo1SelectRow : lfo2SelectRow);
            instance = (int) std::round (holdCurrentDocument()->getRealValue (selectId));
        }

        instance = juce::jlimit (0, getNumSounds() - 1, instance);
        id = manager.getGlobalId (part, instance, target);
        return true;
    }

    return true;
}

bool CorvantController::findAutomationAlias (int id, int& outId, int& part, int& instance, int& index) const
{
    auto& manager = getParameterManager();
    outId = mapToEditedInstance (id);
    auto decoded = manager.decodeGlobalId (outId);
    part = decoded.part;
    instance = decoded.instance;
    index = decoded.index;

    if (part == soundDestPart)
    {
        const int active = const_cast<CorvantController*> (this)->getActiveInstance (soundPart);
        int slot = 0;

        if (! findModulationAssignment (active, assignSource1, assignSource2, index, slot))
            return false;

        outId = soundId (active, firstAssignmentRow + 4 * slot + 3);
        return true;
    }

    const auto alias = [&] (int automationIndex)
    {
        outId = manager.getGlobalId (automationPart, 0, automationIndex);
        part = automationPart;
        instance = 0;
        index = automationIndex;
    };

    if (part == soundPart)
    {
        if (instance >= getNumSounds())
        {
            instance = getNumSounds() - 1;
            outId = manager.getGlobalId (part, instance, index);
        }

        const bool lfo1 = index == lfo1BlendRow || index == lfo1LevelRow;
        const bool lfo2 = index == lfo2BlendRow || index == lfo2LevelRow;

        if (lfo1 || lfo2)
        {
            const int selectId = manager.getGlobalId (instrumentPart, 0, lfo1 ? lfo1SelectRow : lfo2SelectRow);

            if (holdCurrentDocument()->getRealValue (selectId) == (float) instance)
                alias (index == lfo1BlendRow ? 32 : index == lfo2BlendRow ? 33 : index == lfo1LevelRow ? 38 : 39);
        }
    }
    else if (part == instrumentPart)
    {
        if (index == instrumentVolumeRow) alias (37);
        else if (index == arpActiveRow) alias (34);
        else if (index == arpLatchRow) alias (35);
        else if (index == fxLevelRow) alias (36);
        else if (index >= firstMacroRow && index < firstMacroRow + 32) alias (index - firstMacroRow);
    }

    return true;
}

juce::Array<int> CorvantController::getLinkableHostParameters() const
{
    auto& manager = getParameterManager();
    juce::Array<int> ids;
    const auto add = [&] (int id)
    {
        if (isHostParameter (id))
            ids.add (id);
    };

    for (int slot = 0; slot < automationRows; ++slot)
        add (manager.getGlobalId (automationPart, 0, slot));

    for (int row = firstMacroRow; row < firstMacroRow + 32; ++row)
        add (manager.getGlobalId (instrumentPart, 0, row));

    for (const int row : { arpActiveRow, arpLatchRow, fxLevelRow, instrumentVolumeRow })
        add (manager.getGlobalId (instrumentPart, 0, row));

    // The LFO selects name one of the sounds 0 to 3.
    for (int sound = 0; sound < 4; ++sound)
        for (const int row : { lfo1BlendRow, lfo1LevelRow, lfo2BlendRow, lfo2LevelRow })
            add (manager.getGlobalId (soundPart, sound, row));

    return ids;
}

int CorvantController::getLinkedHostParameter (int id) const
{
    int linked = id;

    if (getParameterManager().decodeGlobalId (id).part == automationPart)
        return resolveAutomationTarget (linked) && linked != id && isHostParameter (linked) ? linked : INT_MAX;

    // A target is linked to the slot that reads it, and only while that slot reads it.
    int part = 0, instance = 0, index = 0;

    if (! findAutomationAlias (id, linked, part, instance, index) || part != automationPart)
        return INT_MAX;

    int target = linked;
    return resolveAutomationTarget (target) && target == id && isHostParameter (linked) ? linked : INT_MAX;
}

float CorvantController::getParameterMinimum (int id) const
{
    resolveAutomationTarget (id);
    return BaseController::getParameterMinimum (id);
}

float CorvantController::getParameterMaximum (int id) const
{
    resolveAutomationTarget (id);
    return BaseController::getParameterMaximum (id);
}

int CorvantController::getParameterNumSteps (int id) const
{
    resolveAutomationTarget (id);
    return BaseController::getParameterNumSteps (id);
}

float CorvantController::getParameterValue (int id) const
{
    return resolveAutomationTarget (id) ? BaseController::getParameterValue (id) : 0.5f;
}

float CorvantController::getParameterRealValue (int id) const
{
    return resolveAutomationTarget (id) ? toRealValue (id, BaseController::getParameterValue (id)) : 0.0f;
}

void CorvantController::beginParameterGesture (int id)
{
    int alias = 0, part = 0, instance = 0, index = 0;

    if (id != INT_MAX && findAutomationAlias (id, alias, part, instance, index))
        BaseController::beginParameterGesture (alias);
}

void CorvantController::endParameterGesture (int id)
{
    int alias = 0, part = 0, instance = 0, index = 0;

    if (id != INT_MAX && findAutomationAlias (id, alias, part, instance, index))
        BaseController::endParameterGesture (alias);
}

juce::String CorvantController::getParameterText (int id, float normalised) const
{
    auto& manager = getParameterManager();
    const auto decoded = manager.decodeGlobalId (id);
    const int active = const_cast<CorvantController*> (this)->getActiveInstance (soundPart);

    if (decoded.part == instrumentPart && decoded.index == instrumentSoundSelectRow && normalised == 1.0f)
        return {};

    if (decoded.part == soundPart && decoded.index >= firstAssignmentRow && decoded.index <= lastAssignmentRow
        && (decoded.index - firstAssignmentRow) % 4 == 2)
    {
        const int destination = (int) toRealValue (id, normalised);

        if (destination == 0)
            return "Off";

        if (manager.getNumSteps (soundPart, 0, destination) > 0 || manager.isNotModulatable (soundPart, 0, destination)
            || manager.isStringParameter (soundPart, 0, destination))
            return {};

        return BaseController::getParameterTextForValue (id, normalised).replace ("Sound ", "");
    }

    if (decoded.part == soundSourcePart)
    {
        const auto list = soundSourceDocument->getStringValue (id);
        const auto field = brackvane_utilities::getDelimitedField ((int) toRealValue (id, normalised), list, "|");
        return field.isEmpty() ? juce::String() : describeModulationAssignment (active, field.getIntValue());
    }

    if (decoded.part == globalPart && decoded.index >= firstAssignStatusRow && decoded.index < firstAssignStatusRow + numSources)
        return brackvane_utilities::getDelimitedField ((int) toRealValue (id, normalised),
                                                       getSideDocument()->getStringValue (id), "|");

    return BaseController::getParameterText (id, normalised);
}

juce::String CorvantController::getParameterDisplayText (int id, float normalised) const
{
    if (getParameterManager().getParameterInfo (id).kind == effectTypeKind)
    {
        const float real = toRealValue (id, normalised);
        return real < 9.0f && real >= 0.0f ? juce::String (effectTypeNames[(int) real]) : juce::String ("value exceeds range");
    }

    return getParameterText (id, normalised);
}

juce::String CorvantController::getLibraryFolderName (int id)
{
    const auto decoded = getParameterManager().decodeGlobalId (id);

    if (decoded.part != globalPart || decoded.index < firstLibraryPathRow || decoded.index > lastLibraryPathRow)
        return {};

    const auto info = brackvane_utilities::getLibraryRegistry().find (libraryOfPathRow[decoded.index - firstLibraryPathRow]);
    return info.has_value() ? info->defaultFolder.getFullPathName() : juce::String();
}

void CorvantController::refreshAfterChange (int a, int b, int c)
{
    BaseController::refreshAfterChange (a, b, c);
    clearAssignSources();
    updateModulationSummaries();
    updateSoundCount();
}

void CorvantController::refreshDisplayForInstance (int part, int instance)
{
    BaseController::refreshDisplayForInstance (part, instance);
    updateAssignSourceSelection();
    updateSoundCount();
}

int CorvantController::soundIndexForPlayer (int index)
{
    return index == -1 ? getActiveInstance (soundPart) : index;
}

void CorvantController::playerCommand0 (int index, double argument) { BaseController::playerCommand0 (soundIndexForPlayer (index), argument); }
void CorvantController::playerCommand1 (int index, double argument) { BaseController::playerCommand1 (soundIndexForPlayer (index), argument); }
void CorvantController::playerCommand2 (int index, double argument) { BaseController::playerCommand2 (soundIndexForPlayer (index), argument); }
void CorvantController::playerCommand3 (int index, double argument) { BaseController::playerCommand3 (soundIndexForPlayer (index), argument); }

//==============================================================================
int CorvantController::getModulationAssignmentIndex (int sound, int slot) const
{
    return soundId (sound, firstAssignmentRow + 4 * slot);
}

CorvantController::Assignment CorvantController::getModulationAssignment (int sound, int slot) const
{
    Assignment a;
    const int first = getModulationAssignmentIndex (sound, slot);
    const auto current = holdCurrentDocument();

    if (first == INT_MAX || current == nullptr)
        return a;

    a.source1 = (int) std::round (current->getRealValue (first));
    a.source2 = (int) std::round (current->getRealValue (first + 1));
    a.destination = (int) std::round (current->getRealValue (first + 2));
    a.depth = current->getValue (first + 3);
    return a;
}

bool CorvantController::findModulationAssignment (int sound, int source1, int source2, int destination, int& slot) const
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

bool CorvantController::setModulationAssignment (int sound, int source1, int source2, int destination, float depth)
{
    if (source1 == 0)
        return false;

    int slot = 0;
    const bool exists = findModulationAssignment (sound, source1, source2, destination, slot);

    if (slot == numAssignments)
        return false;

    const int first = getModulationAssignmentIndex (sound, slot);

    if (! exists)
    {
        setParameterValueWithGesture (first, toNormalisedValue (first, (float) source1));
        setParameterValueWithGesture (first + 1, toNormalisedValue (first + 1, (float) source2));
        setParameterValueWithGesture (first + 2, toNormalisedValue (first + 2, (float) destination));
        BaseController::beginParameterGesture (first + 3);
        updateModulationSummaries();
    }

    BaseController::setParameterValue (first + 3, depth);
    return true;
}

bool CorvantController::removeModulationAssignment (int sound, int source1, int source2, int destination)
{
    int slot = 0;

    if (source1 != 0 && findModulationAssignment (sound, source1, source2, destination, slot))
        return clearModulationAssignmentSlot (sound, slot);

    return false;
}

bool CorvantController::clearModulationAssignmentSlot (int sound, int slot)
{
    const int first = getModulationAssignmentIndex (sound, slot);
    BaseController::setParameterValue (first + 3, 0.5f);
    BaseController::endParameterGesture (first + 3);

    for (int row = 0; row < 3; ++row)
        setParameterValueWithGesture (first + row, toNormalisedValue (first + row, 0.0f));

    updateModulationSummaries();
    return true;
}

juce::String CorvantController::describeModulationAssignment (int sound, int slot) const
{
    if (slot < 0 || slot >= numAssignments)
        return {};

    const auto a = getModulationAssignment (sound, slot);

    if (a.source1 == 0)
        return {};

    const int first = getModulationAssignmentIndex (sound, slot);
    const auto depthText = BaseController::getParameterTextForValue (first + 3, a.depth) + "%";
    const auto sourceText = [this, first] (int row) { return BaseController::getParameterTextForValue (first + row, holdCurrentDocument()->getValue (first + row)); };

    if (a.source2 == 1)
        return sourceText (0) + ": " + depthText;

    return sourceText (0) + " x " + sourceText (1) + ": " + depthText;
}

juce::String CorvantController::getModulationText (int id)
{
    const auto decoded = getParameterManager().decodeGlobalId (mapToEditedInstance (id));

    if (decoded.part != soundPart || decoded.index < firstAssignmentRow || decoded.index > lastAssignmentRow)
        return {};

    return describeModulationAssignment (decoded.instance, (decoded.index - firstAssignmentRow) / 4);
}

juce::Array<Controller::ModulationInfo> CorvantController::getModulationsForParameter (int id)
{
    juce::Array<ModulationInfo> list;
    const auto decoded = getParameterManager().decodeGlobalId (mapToEditedInstance (id));

    if (decoded.part != soundPart)
        return list;

    for (int k = 0; k < numAssignments; ++k)
    {
        const auto a = getModulationAssignment (decoded.instance, k);

        if (a.destination == decoded.index && a.source1 != 0)
            list.add ({ soundId (decoded.instance, firstAssignmentRow + 4 * k + 3), a.depth,
                        describeModulationAssignment (decoded.instance, k), isBipolarSource (a.source1) });
    }

    return list;
}

bool CorvantController::removeModulationForParameter (int id)
{
    id = mapToEditedInstance (id);
    const auto decoded = getParameterManager().decodeGlobalId (id);

    if (decoded.part != soundPart || decoded.index < firstAssignmentRow || decoded.index > lastAssignmentRow)
        return false;

    BaseController::beginParameterGesture (id);
    return clearModulationAssignmentSlot (decoded.instance, (decoded.index - firstAssignmentRow) / 4);
}

int CorvantController::findGlobalAssignment (int sourceId, int targetId)
{
    const int source = sourceId - globalId (0) - firstAssignRow;

    if (source < 0 || source > numSources)
        return INT_MAX;

    const int destination = getParameterAddress (targetId).index;
    const int active = getActiveInstance (soundPart);
    int slot = 0;

    if (findModulationAssignment (active, source, 1, destination, slot))
        return soundId (active, firstAssignmentRow + 4 * slot + 3);

    setModulationAssignment (active, source, 1, destination, 0.6f);

    if (! findModulationAssignment (active, source, 1, destination, slot))
        return INT_MAX;

    const int depthId = soundId (active, firstAssignmentRow + 4 * slot + 3);
    BaseController::endParameterGesture (depthId);
    return depthId;
}

//==============================================================================
void CorvantController::setParameterValue (int id, float normalised)
{
    // Refused or clamped before any side effect sees the value.
    if (! ParameterManager::toWritableValue (normalised))
        return;

    const auto decoded = getParameterManager().decodeGlobalId (id);

    if (decoded.part == globalPart && decoded.index >= firstAssignRow && decoded.index < firstAssignRow + numSources)
    {
        BaseController::setParameterValue (id, normalised);
        pickAssignSource (decoded.index - firstAssignRow, normalised);
        return;
    }

    if (decoded.part == globalPart && decoded.index == assignActiveRow)
    {
        BaseController::setParameterValue (id, normalised);

        if (normalised == 0.0f)
            clearAssignSources();

        return;
    }

    if (decoded.part == soundDestPart)
    {
        writeSoundDest (decoded.index, normalised);
        return;
    }

    if (decoded.part == soundSourcePart)
    {
        pickFromDestinationList (decoded.index, normalised);
        return;
    }

    BaseController::setParameterValue (id, normalised);

    // Host values reach the documents through the engine's echo; reads made while this write
    // runs see it at once.
    const auto mappedId = mapToEditedInstance (id);
    writesInFlight.push_back ({ mappedId, normalised });

    if (decoded.part == soundPart)
        soundValueChanged (mappedId, decoded.instance, decoded.index, normalised);
    else if (decoded.part == CorvantParameterManager::busPart)
        effectSlotValueChanged (CorvantParameterManager::busPart, getParameterManager().decodeGlobalId (mappedId).instance,
                                firstBusEffectRow, decoded.index, mappedId, normalised);
    else if (decoded.part == instrumentPart)
        instrumentValueChanged (decoded.index, normalised);
    else if (decoded.part == globalPart)
        runGlobalCommand (id, decoded.index, normalised);

    writesInFlight.pop_back();
}

float CorvantController::currentValue (int id) const
{
    for (auto it = writesInFlight.rbegin(); it != writesInFlight.rend(); ++it)
        if (it->first == id)
            return it->second;

    return getParameterValue (id);
}

void CorvantController::mirrorToAutomation (int automationRow, float normalised)
{
    BaseController::setParameterValue (getParameterManager().getGlobalId (automationPart, 0, automationRow), normalised);
}

void CorvantController::soundValueChanged (int mappedId, int writtenInstance, int row, float v)
{
    const auto lfoSelects = [this, writtenInstance] (int selectRow)
    {
        return getParameterRealValue (getParameterManager().getGlobalId (instrumentPart, 0, selectRow)) == (float) writtenInstance;
    };

    const int sound = getParameterManager().decodeGlobalId (mappedId).instance;

    switch (row)
    {
        case lfo1BlendRow: if (lfoSelects (lfo1SelectRow)) mirrorToAutomation (32, v); return;
        case lfo2BlendRow: if (lfoSelects (lfo2SelectRow)) mirrorToAutomation (33, v); return;
        case lfo1LevelRow: if (lfoSelects (lfo1SelectRow)) mirrorToAutomation (38, v); return;
        case lfo2LevelRow: if (lfoSelects (lfo2SelectRow)) mirrorToAutomation (39, v); return;

        case arpActiveRow:
        case arpLatchRow:
            if (v >= 0.5f)
                setParameterValue (getParameterManager().getGlobalId (instrumentPart, 0, row), 1.0f);

            updateArpSummary();
            return;

        case mpeActiveRow:
            updateMpeSummary();
            return;

        default:
            break;
    }

    effectSlotValueChanged (soundPart, sound, firstEffectRow, row, mappedId, v);
}

void CorvantController::effectSlotValueChanged (int part, int instance, int firstSlotRow, int row, int mappedId, float v)
{
    if (row < firstSlotRow || row >= firstSlotRow + numEffectSlots * effectSlotRows)
        return;

    const int slot = (row - firstSlotRow) / effectSlotRows;
    const int position = (row - firstSlotRow) % effectSlotRows;
    const int typeRow = firstSlotRow + 1 + effectSlotRows * slot;
    const auto slotId = [&] (int slotRow) { return getParameterManager().getGlobalId (part, instance, slotRow); };

    if (position == 1)
    {
        // A new type takes the values last set for it; they are that type's memory already.
        const int type = (int) toRealValue (mappedId, v);

        if (type >= 0 && type < numEffectTypes)
            for (int p = 0; p < effectParameters; ++p)
                BaseController::setParameterValue (slotId (typeRow + 1 + p), effectTypeValues[(size_t) type][(size_t) p]);
    }
    else if (position >= 2)
    {
        const int typeId = slotId (typeRow);
        const int type = (int) toRealValue (typeId, currentValue (typeId));

        if (type >= 0 && type < numEffectTypes)
            effectTypeValues[(size_t) type][(size_t) (position - 2)] = v;
    }
}

void CorvantController::instrumentValueChanged (int row, float v)
{
    if (row >= firstMacroRow && row < firstMacroRow + 32)
        mirrorToAutomation (row - firstMacroRow, v);

    switch (row)
    {
        case arpActiveRow:             mirrorToAutomation (34, v); break;
        case arpLatchRow:              mirrorToAutomation (35, v); break;
        case fxLevelRow:               mirrorToAutomation (36, v); break;
        case instrumentVolumeRow:      mirrorToAutomation (37, v); break;

        case mpeActiveRow:
        case mpeActiveRow + 1:
        case mpeActiveRow + 2:
            for (int s = 0; s < getNumSounds(); ++s)
                setParameterValue (soundId (s, row), 1.0f);

            updateMpeSummary();
            break;

        case instrumentSoundSelectRow:
            assignSource1 = assignSource2 = 0;
            refreshDisplayForInstance (soundPart, getActiveInstance (soundPart));
            break;

        case instrumentBusSelectRow:
            refreshDisplayForInstance (CorvantParameterManager::busPart, getActiveInstance (CorvantParameterManager::busPart));
            break;

        default:
            break;
    }
}

void CorvantController::runGlobalCommand (int id, int row, float v)
{
    switch (row)
    {
        case addSoundRow:       addSound(); break;
        case duplicateSoundRow: duplicateActiveSound(); break;
        case removeSoundRow:    removeActiveSound(); break;

        case saveInstrumentRow:
        case saveSoundRow:
        {
            // The value is announced again once the dialog has closed.
            auto announce = [this, id, v] { audioProcessorParameterChanged (nullptr, id, v); };

            if (row == saveInstrumentRow)
                saveInstrument (announce);
            else
                saveSound (getActiveInstance (soundPart), announce);

            break;
        }

        case loadSoundRow:
            showSoundBrowser();
            break;

        case refreshPublicBrowserRow:
        case refreshPrivateBrowserRow:
            if (auto library = getPresetLibrary())
                library->reload();

            checkPublicLibraries();
            break;

        case previousInstrumentRow:
        case nextInstrumentRow:
            withEditor ([id, next = row == nextInstrumentRow] (AudioProcessorEditor2& editor) { editor.stepPreset (id, next); });
            break;

        default:
            break;
    }
}

float CorvantController::updateAnyOfSounds (int instrumentRow, int soundRow)
{
    float largest = 0.0f;

    for (int s = 0; s < getNumSounds(); ++s)
        largest = juce::jmax (largest, currentValue (soundId (s, soundRow)));

    setParameterValue (getParameterManager().getGlobalId (instrumentPart, 0, instrumentRow), largest);
    return largest;
}

void CorvantController::updateArpSummary()
{
    if (updateAnyOfSounds (anyArpActiveRow, arpActiveRow) == 0.0f)
        setParameterValue (getParameterManager().getGlobalId (instrumentPart, 0, arpActiveRow), 0.0f);

    if (updateAnyOfSounds (anyArpLatchedRow, arpLatchRow) == 0.0f)
        setParameterValue (getParameterManager().getGlobalId (instrumentPart, 0, arpLatchRow), 0.0f);
}

void CorvantController::updateMpeSummary()
{
    updateAnyOfSounds (anyMpeActiveRow, mpeActiveRow);
}

void CorvantController::updateSoundCount()
{
    const int id = getParameterManager().getGlobalId (instrumentPart, 0, soundCountRow);
    const auto value = toNormalisedValue (id, (float) getNumSounds());

    if (currentValue (id) != value)
        setParameterValue (id, value);
}

void CorvantController::addSound()
{
    publishEditedCopy ([] (BaseDocument& copy) { return copy.insertChild (soundPart, -1, false) != nullptr; });
}

void CorvantController::duplicateActiveSound()
{
    const int active = getActiveInstance (soundPart);

    publishEditedCopy ([active] (BaseDocument& copy)
                       {
                           auto* original = copy.getChild (soundPart, active);

                           if (original == nullptr)
                               return false;

                           juce::MemoryBlock stored;
                           original->writeToMemoryBlock (stored);
                           auto* sound = copy.insertChild (soundPart, -1, false);

                           if (sound == nullptr)
                               return false;

                           const int part = sound->getPartIndex();
                           sound->readFromMemory (stored.getData(), (int) stored.getSize());
                           sound->setPartIndex (part);
                           return true;
                       });
}

void CorvantController::removeActiveSound()
{
    const int active = getActiveInstance (soundPart);

    publishEditedCopy ([active] (BaseDocument& copy)
                       {
                           if (copy.getNumChildrenOfType (soundPart) < 2)
                               return false;

                           copy.removeChild (soundPart, active, true);
                           return true;
                       });
}

void CorvantController::pickAssignSource (int source, float value)
{
    int picked = 0;

    for (int s = 0; s < numSources && picked <= 2; ++s)
        if (getSideDocument()->getValue (globalId (firstAssignRow + s)) > 0.0f)
            ++picked;

    if (picked > 2 && value > 0.0f)
        setParameterValue (globalId (firstAssignRow + source), 0.0f);
    else
        updateAssignSourceSelection();
}

void CorvantController::clearAssignSources()
{
    for (int s = 0; s < numSources; ++s)
        if (getSideDocument()->getValue (globalId (firstAssignRow + s)) > 0.0f)
            setParameterValue (globalId (firstAssignRow + s), 0.0f);
}

void CorvantController::updateAssignSourceSelection()
{
    int first = -1, second = -1;

    for (int s = 0; s < numSources && second < 0; ++s)
        if (getSideDocument()->getValue (globalId (firstAssignRow + s)) > 0.0f)
            (first < 0 ? first : second) = s;

    const int pair1 = first < 0 ? 0 : first;
    const int pair2 = second < 0 ? 1 : second;

    if (pair1 == assignSource1 && pair2 == assignSource2)
        return;

    assignSource1 = pair1;
    assignSource2 = pair2;

    const int activeId = globalId (assignActiveRow);
    const float active = getSideDocument()->getValue (activeId);

    if (first >= 0 && active == 0.0f)
        BaseController::setParameterValue (activeId, 1.0f);
    else if (first < 0 && active > 0.0f)
        BaseController::setParameterValue (activeId, 0.0f);

    const int count = getParameterManager().getNumParameters (soundPart);
    std::vector<float> values ((size_t) count, 0.5f);
    const int sound = getActiveInstance (soundPart);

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

void CorvantController::sendSoundDestValues (const std::vector<float>& values)
{
    withEditor ([&] (AudioProcessorEditor2& open)
                {
                    for (size_t d = 0; d < values.size(); ++d)
                        open.parameterChanged (nullptr, getParameterManager().getGlobalId (soundDestPart, 0, (int) d), values[d]);
                });
}

void CorvantController::writeSoundDest (int destination, float value)
{
    withEditor ([&] (AudioProcessorEditor2& open)
                { open.parameterChanged (nullptr, getParameterManager().getGlobalId (soundDestPart, 0, destination), value); });

    const int sound = getActiveInstance (soundPart);

    if (value == 0.5f)
        removeModulationAssignment (sound, assignSource1, assignSource2, destination);
    else
        setModulationAssignment (sound, assignSource1, assignSource2, destination, value);
}

void CorvantController::pickFromDestinationList (int destination, float value)
{
    const int id = getParameterManager().getGlobalId (soundSourcePart, 0, destination);
    const int entry = (int) std::round (soundSourceDocument->denormalise (id, value));
    const auto field = brackvane_utilities::getDelimitedField (entry, soundSourceDocument->getStringValue (id), "|");

    if (field.isEmpty() || ! field.containsOnly ("0123456789"))
        return;

    const int slot = field.getIntValue();

    if (slot >= numAssignments)
        return;

    const auto a = getModulationAssignment (getActiveInstance (soundPart), slot);

    if (a.source1 == 0)
        return;

    assignSource1 = 0;
    assignSource2 = 1;
    setParameterValue (globalId (firstAssignRow + a.source1), 1.0f);
    setParameterValue (globalId (firstAssignRow + a.source2), a.source2 == 1 ? 0.0f : 1.0f);
}

void CorvantController::updateModulationSummaries()
{
    auto& manager = getParameterManager();
    const int count = manager.getNumParameters (soundSourcePart);
    std::vector<juce::String> destinationLists ((size_t) juce::jmax (0, count));
    std::vector<juce::String> sourceTexts ((size_t) numSources);

    const int sound = getActiveInstance (soundPart);
    const auto& names = sourceNames();

    for (int k = 0; k < numAssignments; ++k)
    {
        const auto a = getModulationAssignment (sound, k);
        const int depthId = soundId (sound, firstAssignmentRow + 4 * k + 3);
        const auto depthText = BaseController::getParameterTextForValue (depthId, a.depth);
        const float percent = a.depth * 200.0f - 100.0f;

        if (a.source1 <= 0 || a.source1 >= numSources || a.source2 < 0 || a.source2 >= numSources
            || std::abs (percent) < 0.01f)
            continue;

        const auto destinationName = manager.getName (soundPart, 0, a.destination);

        if (a.source2 == 1)
        {
            sourceTexts[(size_t) a.source1] << destinationName << ": " << depthText << "%|";
        }
        else
        {
            sourceTexts[(size_t) a.source1] << "x " << names[a.source2] << " " << destinationName << ": " << depthText << "%|";
            sourceTexts[(size_t) a.source2] << "x " << names[a.source1] << " " << destinationName << ": " << depthText << "%|";
        }

        if (a.destination >= 0 && a.destination < count)
            destinationLists[(size_t) a.destination] << juce::String (k) << "|";
    }

    // The destination lists live only in the sound-source document (no engine reads them).
    for (int d = 0; d < count; ++d)
    {
        const int id = manager.getGlobalId (soundSourcePart, 0, d);

        if (soundSourceDocument->getStringValue (id) != destinationLists[(size_t) d])
            soundSourceDocument->setStringValue (id, destinationLists[(size_t) d]);
    }

    for (int s = 0; s < numSources; ++s)
    {
        const int id = globalId (firstAssignStatusRow + s);

        if (getSideDocument()->getStringValue (id) != sourceTexts[(size_t) s])
            BaseController::setParameterText (id, sourceTexts[(size_t) s]);
    }
}

//==============================================================================
void CorvantController::setParameterText (int id, const juce::String& text)
{
    id = mapToEditedInstance (id);
    const auto decoded = getParameterManager().decodeGlobalId (id);
    auto value = text;

    if ((decoded.part == instrumentPart && decoded.index == instrumentNameRow)
        || (decoded.part == soundPart && decoded.index == soundNameRow))
        value = legalName (value);
    else if (decoded.part == instrumentPart && decoded.index >= firstMetadataRow && decoded.index <= lastMetadataRow)
        value = value.trim();
    else if (decoded.part == soundPart && std::find (std::begin (samplePathRows), std::end (samplePathRows), decoded.index) != std::end (samplePathRows))
        value = brackvane_utilities::toPlaceholderPathIfAbsolute (value);

    if (value.isEmpty() && decoded.part == instrumentPart && decoded.index == instrumentNameRow)
        value = "Untitled Instrument";
    else if (value.isEmpty() && decoded.part == soundPart && decoded.index == soundNameRow)
        value = "Sound " + juce::String (decoded.instance + 1);

    BaseController::setParameterText (id, value);
}

bool CorvantController::loadDocumentFromFile (juce::InputStream& stream)
{
    const std::lock_guard<std::recursive_mutex> loading (getLoadLock());
    const auto start = stream.getPosition();

    if (getSpareDocument()->readFromStream (stream))
    {
        swapInLoadedDocument();
        return true;
    }

    // One sound or bus: added to a copy of the current instrument, which replaces it.
    stream.setPosition (start);
    const int bus = getActiveInstance (CorvantParameterManager::busPart);
    bool read = false;

    publishEditedCopy ([&] (BaseDocument& copy)
                       {
                           auto* master = dynamic_cast<MasterDocument*> (&copy);
                           auto child = master != nullptr ? master->loadChildFromStream (master, stream) : nullptr;

                           if (child == nullptr)
                               return false;

                           read = true;

                           if (child->getDocumentType() == soundPart)
                           {
                               child->setPartIndex (copy.getNumChildrenOfType (soundPart));
                               copy.addChild (std::move (child));
                               copy.renumberChildren (soundPart);
                           }
                           else if (child->getDocumentType() == CorvantParameterManager::busPart)
                           {
                               child->setPartIndex (bus);
                               copy.setChild (std::move (child), bus);
                           }

                           return true;
                       });

    return read;
}

void CorvantController::loadSampleIntoParameter (int id, const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;

    auto& registry = brackvane_utilities::getLibraryRegistry();
    const auto documentWildcard = registry.getLibraryWildcard ("public instruments") + ";"
                                  + registry.getLibraryWildcard ("public sounds");

    // Documents are read whole: only regular files of a bounded size.
    if (matchesWildcard (file, documentWildcard))
        if (auto stream = brackvane_utilities::GuardedFileInputStream::open (file, maxDocumentFileBytes))
            if (loadDocumentFromFile (*stream))
            {
                setProgress (0.0f);
                return;
            }

    const auto decoded = getParameterManager().decodeGlobalId (id);

    if (decoded.part == soundPart && decoded.index >= firstSampleListRow && decoded.index < firstSampleListRow + 4)
    {
        juce::String wildcard;
        auto* samples = MultiSampleManager::getInstance();
        samples->getWildcard (wildcard);

        if (matchesWildcard (file, wildcard))
        {
            samples->setProgressRange (0.0f, 1.0f);
            setParameterText (soundId (getActiveInstance (soundPart), samplePathRows[decoded.index - firstSampleListRow]),
                              brackvane_utilities::makePlaceholderPath (file));
            setProgress (0.0f);
        }

        return;
    }

    if (decoded.isValid())
        setParameterText (id, brackvane_utilities::makePlaceholderPath (file));
}

void CorvantController::loadDroppedSample (const juce::File& file)
{
    juce::String wildcard;
    auto* samples = MultiSampleManager::getInstance();
    samples->getWildcard (wildcard);

    if (matchesWildcard (file, wildcard))
    {
        samples->setProgressRange (0.0f, 1.0f);
        const int sound = getActiveInstance (soundPart);

        for (int i = 0; i < 4; ++i)
            if (holdCurrentDocument()->getValue (soundId (sound, firstSampleListRow + i)) > 0.0f)
            {
                loadSampleIntoParameter (soundId (sound, samplePathRows[i]), file);
                return;
            }
    }

    loadSampleIntoParameter (INT_MAX, file);
}

bool CorvantController::readPresetInfo (const juce::File& file, juce::ValueTree& preset)
{
    auto library = getPresetLibrary();
    return library != nullptr && library->readPresetInfo (file, preset);
}

juce::Result CorvantController::writeDocumentFile (BaseDocument& document, const juce::File& file)
{
    return document.writeToFile (file);
}

juce::Result CorvantController::saveInstrumentToFile (const juce::File& file)
{
    auto* current = getCurrentDocument();
    const int nameId = getParameterManager().getGlobalId (instrumentPart, 0, instrumentNameRow);

    if (current->getStringValue (nameId).isEmpty())
        current->setStringValue (nameId, file.getFileNameWithoutExtension());

    const auto result = writeDocumentFile (*current, file);

    if (result.failed())
        return result;

    lastInstrumentFile = file;
    juce::ValueTree preset ("PRESET");

    if (auto library = getPresetLibrary(); library != nullptr && readPresetInfo (file, preset))
    {
        auto& tree = library->getTree();
        const auto path = preset.getProperty ("path").toString();
        auto existing = tree.getChildWithProperty ("path", path);

        if (existing.isValid())
            existing.copyPropertiesAndChildrenFrom (preset, nullptr);
        else
            tree.appendChild (preset, nullptr);
    }

    return result;
}

juce::Result CorvantController::saveSoundToFile (int sound, const juce::File& file)
{
    const auto current = holdCurrentDocument();
    auto* document = current->findDocument (soundPart, sound);

    if (document == nullptr)
        return juce::Result::fail ("There is no sound " + juce::String (sound + 1));

    const int nameId = soundId (sound, soundNameRow);

    if (document->getStringValue (nameId).isEmpty())
        document->setStringValue (nameId, file.getFileNameWithoutExtension());

    const auto result = writeDocumentFile (*document, file);

    if (result.wasOk())
        lastSoundFile = file;

    return result;
}

void CorvantController::saveInstrument (std::function<void()> onClosed)
{
    const int authorId = getParameterManager().getGlobalId (instrumentPart, 0, firstMetadataRow + 1);

    if (getParameterStringValue (authorId).isEmpty())
        setParameterText (authorId, getSideDocument()->getStringValue (globalId (globalAuthorRow)));

    const auto name = getParameterStringValue (getParameterManager().getGlobalId (instrumentPart, 0, instrumentNameRow));
    const auto extension = brackvane_utilities::getLibraryExtension ("public instruments");
    auto start = lastInstrumentFile.existsAsFile() ? lastInstrumentFile.getParentDirectory() : lastInstrumentFile;

    saveChooser = std::make_unique<juce::FileChooser> ("Save Instrument " + name, start.getChildFile (name + "." + extension),
                                                       "*." + extension, true, false, getEditorTopLevelComponent());
    saveChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [this, onClosed] (const juce::FileChooser& chooser)
                              {
                                  const auto file = chooser.getResult();

                                  if (file != juce::File())
                                      if (const auto result = saveInstrumentToFile (file); result.failed())
                                          juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                                                  "Save Instrument", result.getErrorMessage());

                                  if (onClosed)
                                      onClosed();
                              });
}

void CorvantController::saveSound (int sound, std::function<void()> onClosed)
{
    const int authorId = soundId (sound, soundAuthorRow);

    if (getParameterStringValue (authorId).isEmpty())
        setParameterText (authorId, getSideDocument()->getStringValue (globalId (globalAuthorRow)));

    const auto name = getParameterStringValue (soundId (sound, soundNameRow));
    const auto extension = brackvane_utilities::getLibraryExtension ("public sounds");
    auto start = lastSoundFile.existsAsFile() ? lastSoundFile.getParentDirectory() : lastSoundFile;

    saveChooser = std::make_unique<juce::FileChooser> ("Save Sound " + name, start.getChildFile (name + "." + extension),
                                                       "*." + extension, true, false, getEditorTopLevelComponent());
    saveChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [this, sound, onClosed] (const juce::FileChooser& chooser)
                              {
                                  const auto file = chooser.getResult();

                                  if (file != juce::File())
                                      if (const auto result = saveSoundToFile (sound, file); result.failed())
                                          juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                                                  "Save Sound", result.getErrorMessage());

                                  if (onClosed)
                                      onClosed();
                              });
}

void CorvantController::showSoundBrowser()
{
    saveChooser = std::make_unique<juce::FileChooser> ("Load Sound", lastSoundFile,
                                                       brackvane_utilities::getLibraryWildcard ("public sounds"), true,
                                                       false, getEditorTopLevelComponent());
    saveChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chooser)
                              { fileDoubleClicked (globalId (244), chooser.getResult()); });
}

} // namespace Morvex
