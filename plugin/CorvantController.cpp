/*
 * Implements the product's controller on top of BaseController: it sets up preferences, libraries
 * and the sound-source document, then adds the product's rules to parameter access. Central to it
 * is a two-way mapping between the host's Automation slots and the instrument or sound parameters
 * they stand for: resolveAutomationTarget goes from slot to target for reading values,
 * findAutomationAlias from target to slot for gestures. Both depend on the current document, the
 * active sound and the picked modulation sources, so a result holds only while these stay the
 * same. Modulation routing, file handling and follow-up commands are delegated to the modulation,
 * files and commands members.
 */
#include "plugin/CorvantController.h"

#include "content/converter/CorvantFactoryContentConverter.h"
#include "gui/builder/GUIComponentBuilder.h"
#include "gui/builder/GranularTypeHandler.h"
#include "gui/builder/LookAndFeelManager.h"
#include "gui/components/EnvelopeComponent.h"
#include "gui/lookandfeel/CorvantLookAndFeel.h"
#include "model/PreferencesDocument.h"
#include "model/SoundSourceDocument.h"
#include "model/VantorInstrumentDocument.h"
#include "plugin/AudioProcessor2.h"
#include "plugin/NamedLibraries.h"
#include "product/CorvantSynthesizer.h"
#include "utilities/LibraryRegistry.h"
#include "utilities/PlaceholderPaths.h"
#include "utilities/TextHelpers.h"
#include "utilities/platform/SpecialFolders.h"

#include <cmath>
#include <mutex>

namespace Morvex
{
namespace
{
using namespace PartNumbers;

// Host names of the Automation slots 32 to 39.
const char* const controlSlotNames[] = { "LFO 1 Pos", "LFO 2 Pos", "Arp Active", "Arp Latch",
                                         "Effect Mix", "Master Volume", "LFO 1 Level", "LFO 2 Level" };

// Sources 8, 14 to 17 and the unbroken run from 26 to 93 count as bipolar; source 20, for
// instance, does not. The result is passed on in the ModulationInfo records of
// getModulationsForParameter.
bool isBipolarSource (int source)
{
    return source == 8 || (source >= 14 && source <= 17) || (source >= 90 && source <= 93)
           || (source >= 26 && source <= 89);
}

// Indexed by the parameter's real value, so the order matters. getParameterDisplayText checks
// against 9, the number of entries, and has to change with this table.
const char* const effectTypeNames[] = { "Dist", "Chorus", "Phaser", "Comp", "Filter", "Delay", "Reverb", "Plate", "NonLin" };
constexpr int effectTypeKind = 21;

// Entry i belongs to the global row globalPublicInstrumentPath + i. registerSampleFormats and
// getLibraryFolderName both index by that offset, so the six rows have to stay consecutive and in
// this order.
const char* const libraryOfPathRow[] = { "public instruments", "private instruments", "public sounds",
                                         "private sounds", "public samples", "private samples" };
} // namespace

//==============================================================================
CorvantController::CorvantController (AudioProcessor2* processorToUse)
    : BaseController (processorToUse), modulation (*this), files (*this), commands (*this, modulation, files), content (*this)
{
    auto& manager = getParameterManager();

    // The Automation slots are the host's: automatable, each its own prototype. The records are
    // shared by every instance, whose threads (preset scans, hosts) read them: written once.
    static std::once_flag automationSlotsMarked;
    // Another instance constructed at the same time waits here until the records are written, so
    // it does not go on with half-marked slots.
    std::call_once (automationSlotsMarked, [&manager]
                    {
                        for (int row = 0; row < CatalogueRows::automationRowCount; ++row)
                            if (auto* record = manager.editParameterInfo (automationPart, row))
                            {
                                // Replaces the flags as a whole; whatever else the record had set
                                // is cleared.
                                record->flags = ParameterInfo::Flags::automatable;
                                record->prototype = row;
                            }
                    });

    // Comes before the next steps because applyZoomSpeedFactor and registerSampleFormats read
    // their settings from this document.
    setSideDocument (std::make_unique<PreferencesDocument> (&manager, "com.brackvane.vantor2", "Brackvane", "Vantor 2"));
    applyZoomSpeedFactor();

    registerSampleFormats();

    const bool designer = brackvane_utilities::SpecialFolders::moduleFolder().getChildFile ("designer.txt").existsAsFile();
    // Written in both cases, so that a 1 left in the preferences does not outlast the removal of
    // designer.txt.
    getSideDocument()->setRealValue (manager.findGlobalIdByName ("Global Convert Available"), designer ? 1.0f : 0.0f);

    soundSourceDocument = std::make_unique<SoundSourceDocument> (&manager);
    soundSourceDocument->setPersistent (false);
    soundSourceDocument->addListenerRecursive (this);

    // A loaded instrument keeps only the sounds the engine builds.
    setDocumentFactory ([&manager]
                        {
                            // The lambda captures the manager by reference and not the controller,
                            // so the manager has to outlive each use of the factory.
                            auto document = std::make_unique<VantorInstrumentDocument> (&manager);
                            document->setMaxChildrenOnLoad (soundPart, CorvantSynthesizer::buildLimit (manager, soundPart));
                            return document;
                        });
}

CorvantController::~CorvantController()
{
    // A running load may still use the documents: it ends first.
    finishProgramLoad();
    // Members are destroyed after this body, so the document still exists here and can drop its
    // pointer to this controller.
    soundSourceDocument->removeListenerRecursive (this);
}

void CorvantController::createLookAndFeels()
{
    auto* registry = corvant::LookAndFeelManager::getInstance();

    // The registry is shared, so a further instance finds the name taken and leaves the registered
    // object and the default as they are.
    if (registry->getLookAndFeel (corvant::CorvantLookAndFeel::registeredName) == nullptr)
        registry->registerAndMakeDefault (corvant::CorvantLookAndFeel::registeredName,
                                          std::make_unique<corvant::CorvantLookAndFeel>());
}

corvant::FactoryContentConverter* CorvantController::getFactoryContentConverter()
{
    // One converter serves all controllers. It is built on the first call and stays owned by this
    // function, so callers must not delete the pointer.
    static corvant::CorvantFactoryContentConverter converter;
    return &converter;
}

int CorvantController::globalId (int row) const { return getParameterManager().getGlobalId (globalPart, 0, row); }
int CorvantController::soundId (int sound, int row) const { return getParameterManager().getGlobalId (soundPart, sound, row); }

int CorvantController::getNumSounds() const
{
    const auto current = holdCurrentDocument();
    // At least 1, even without a document or without sounds. Callers clamp to getNumSounds() - 1,
    // and a count of 0 would turn that into an upper limit of -1.
    return current != nullptr ? juce::jmax (1, current->getNumChildrenOfType (soundPart)) : 1;
}

bool CorvantController::ownsDocument (const BaseDocument* document) const
{
    // The sound-source document is created by this class, so BaseController is asked only about
    // the others.
    return document == soundSourceDocument.get() || BaseController::ownsDocument (document);
}

void CorvantController::applyZoomSpeedFactor()
{
    // A static setter: the sensitivity applies to envelope components in general, not to those of
    // one editor, and the latest call decides.
    corvant::EnvelopeComponent::setMouseWheelSensitivity (getSideDocument()->getRealValue (globalId (CatalogueRows::globalZoomSpeedFactor)));
}

//==============================================================================
juce::File CorvantController::getPreferenceText (const juce::String& libraryName, int globalRow)
{
    const auto text = getSideDocument()->getStringValue (globalId (globalRow));

    // Checked before a juce::File is made from the text, since that constructor expects an
    // absolute path. Both an empty and a relative text return an empty File.
    if (text.isEmpty() || ! juce::File::isAbsolutePath (text))
        return {};

    const juce::File folder (text);

    // Only an existing folder is registered under the library's name. A path that does not exist
    // is still returned, so callers test isDirectory themselves.
    if (folder.isDirectory())
        brackvane_utilities::setNamedFolder (libraryName, folder);

    return folder;
}

void CorvantController::registerSampleFormats()
{
    // The order of this method counts: formats and libraries are registered, then the folders from
    // the preferences are applied, then the library folders are created, and only after that is
    // the preset library pointed at them and scanned.
    NamedLibraries::registerProductSampleFormats();
    NamedLibraries::registerLibraries();

    for (int i = 0; i < 6; ++i)
    {
        const auto folder = getPreferenceText (libraryOfPathRow[i], CatalogueRows::globalPublicInstrumentPath + i);

        // Just the two instrument rows bring an image folder along, as a sibling of the instrument
        // folder: ".../Vantor/Instruments" leads to ".../Vantor/Images". Whether that folder
        // exists is not tested.
        if (i < 2 && folder.isDirectory())
            brackvane_utilities::setNamedFolder (i == 0 ? "public images" : "private images",
                                                 folder.getParentDirectory().getChildFile ("Images"));
    }

    NamedLibraries::createLibraryFolders();

    if (auto library = getPresetLibrary())
    {
        // Set before reload, which is to scan these folders and not the previous ones.
        library->setSearchFolders (brackvane_utilities::getFoldersForType ("Instrument"),
                                   brackvane_utilities::joinFileTypeWildcards ("Instrument"));
        library->reload();
    }

    files.startInPrivateLibraries();
    // Runs last because it resolves the library names to the folders settled above.
    checkPublicLibraries();
}

void CorvantController::checkPublicLibraries()
{
    const auto holdsFile = [] (const juce::String& library, const juce::String& type)
    {
        // The library name is put in square brackets to form a placeholder, such as "[public
        // samples]", which resolves to the folder registered for it. A missing folder counts the
        // same as one without a matching file.
        const auto folder = brackvane_utilities::resolvePlaceholderFile ("[" + library + "]");
        return folder.isDirectory()
               && ! brackvane_utilities::findFilesRecursively (folder, brackvane_utilities::joinFileTypeWildcards (type)).isEmpty();
    };

    // Both libraries need at least one file. Without an instrument the && stops there and the
    // samples are not searched.
    const bool found = holdsFile ("public instruments", "Instrument") && holdsFile ("public samples", "Sample");
    // The parameter reports missing content, hence the inversion: found is written as 0.
    getSideDocument()->setRealValue (getParameterManager().findGlobalIdByName ("Global Sample Content Missing"),
                                     found ? 0.0f : 1.0f);
}

//==============================================================================
void CorvantController::setProgress (float progress)
{
    // Reported through the processor like a parameter change from the engine, clamped so that 1.2
    // arrives as 1. Without a processor the progress is dropped.
    if (auto* p = getProcessor())
        p->engineParameterChanged (0, getParameterManager().getGlobalId (instrumentPart, 0, CatalogueRows::instrumentProgress),
                                   juce::jlimit (0.0f, 1.0f, progress));
}

bool CorvantController::getControlMode() const
{
    // Rounded before the comparison, so a real value of 0.4 counts as off and 0.5 as on.
    return std::round (getParameterRealValue (getParameterManager().findGlobalIdByName ("Global Control Mode"))) != 0.0f;
}

int CorvantController::getEditorScaleParameterIndex() const
{
    return getParameterManager().findGlobalIdByName ("Global Editor Size");
}

BaseDocument* CorvantController::getLongLivedDocumentForParameter (int id) const
{
    // Sound-source ids live in their own document, which is made in the constructor and does not
    // change when another instrument is loaded.
    if (getParameterManager().decodeGlobalId (id).part == soundSourcePart)
        return soundSourceDocument.get();

    return BaseController::getLongLivedDocumentForParameter (id);
}

juce::String CorvantController::getHostParameterName (int id) const
{
    // Decoded once: hosts ask every parameter's name as an instance loads.
    const auto& manager = getParameterManager();
    const auto decoded = manager.decodeGlobalId (id);

    // Three kinds of id have no host name: those outside the host's parameter count, those that
    // decode to nothing and those that are not automatable.
    if (id < 0 || id >= manager.getNumHostParameters() || ! decoded.isValid()
        || ! manager.isAutomatable (decoded.part, decoded.instance, decoded.index))
        return {};

    if (decoded.part == automationPart && decoded.index < CatalogueRows::automationRowCount)
    {
        const int index = decoded.index;

        if (index < Controller::macroSlots)
        {
            // The user's macro name wins. When it is empty, control falls out of the slot block to
            // the catalogue name below.
            const auto macroName = holdCurrentDocument()->getStringValue (
                getParameterManager().getGlobalId (instrumentPart, 0, Controller::instrumentMacroNameRow + index));

            if (macroName.isNotEmpty())
                return macroName;
        }
        else if (index < CatalogueRows::automationLfo1Pos)
        {
            return "Reserved " + juce::String (index + 1);
        }
        else
        {
            // The names start at slot 32, so slot 36 reads entry 4, "Effect Mix".
            return controlSlotNames[index - CatalogueRows::automationLfo1Pos];
        }
    }

    // The catalogue's name, as BaseController::getHostParameterName gives it.
    return manager.getName (decoded.part, decoded.instance, decoded.index);
}

void CorvantController::parameterChanged (BaseDocument* document, int documentType, int partIndex, int index, float value)
{
    // The base class handles the change first; what follows only concerns the names the host
    // shows.
    BaseController::parameterChanged (document, documentType, partIndex, index, value);

    // A macro's name is the host name of its Automation slot: hosts re-read the names.
    if (document->getDocumentType() == instrumentPart && index >= Controller::instrumentMacroNameRow && index < Controller::instrumentMacroNameRow + Controller::macroSlots)
        if (auto* p = getProcessor())
        {
            const auto refresh = [p] { p->updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true)); };

            // The host is notified from the message thread: at once when already on it, otherwise
            // by a queued call, since a document may also change on a loading thread.
            if (juce::MessageManager::existsAndIsCurrentThread())
                refresh();
            else
                juce::MessageManager::callAsync (refresh);
        }
}

//==============================================================================
bool CorvantController::resolveAutomationTarget (int& id) const
{
    // Rewrites id in place to the parameter that holds the value. False means there is nothing to
    // read: no parameter, or a destination that the picked sources do not modulate. By then id may
    // already have been mapped to the edited instance.
    if (id == INT_MAX)
        return false;

    id = mapToEditedInstance (id);
    const auto decoded = getParameterManager().decodeGlobalId (id);
    auto& manager = getParameterManager();

    // The index of such an id is a destination row of the sound. It stands for the depth of the
    // assignment that leads from the picked source pair to that row in the active sound.
    if (decoded.part == soundDestPart)
    {
        const int active = const_cast<CorvantController*> (this)->getActiveInstance (soundPart);
        const auto picked = modulation.getAssignSources();
        int slot = 0;

        if (! modulation.findModulationAssignment (active, picked.first, picked.second, decoded.index, slot))
            return false;

        // An assignment occupies soundAssignStride rows: first source, second source and
        // destination at offsets 0 to 2, depth at 3. Slot 2 therefore has its depth at
        // firstAssignmentRow + 2 x stride + 3.
        id = soundId (active, firstAssignmentRow + CatalogueRows::soundAssignStride * slot + 3);
        return true;
    }

    if (decoded.part == automationPart && decoded.index >= 0 && decoded.index < CatalogueRows::automationRowCount)
    {
        const int i = decoded.index;
        // Starts out as the instrument part, instance 0; only the LFO slots below switch to a
        // sound. The row constants named after the sound are used for both parts.
        int part = instrumentPart, instance = 0, target = 0;

        // Macro slots map by offset: slot 5 leads to row soundMacro001 + 5.
        if (i < CatalogueRows::automationLfo1Pos) target = CatalogueRows::soundMacro001 + i;
        else if (i == CatalogueRows::automationArpActive) target = CatalogueRows::soundArpActive;
        else if (i == CatalogueRows::automationArpLatch) target = CatalogueRows::soundArpLatch;
        else if (i == CatalogueRows::automationEffectMix) target = CatalogueRows::soundFxLevel;
        else if (i == CatalogueRows::automationMasterVolume) target = CatalogueRows::soundVolume;
        else
        {
            // Only the four LFO slots get here, so whatever is not LFO 1 belongs to LFO 2.
            const bool lfo1 = i == CatalogueRows::automationLfo1Pos || i == CatalogueRows::automationLfo1Level;
            part = soundPart;
            target = i == CatalogueRows::automationLfo1Pos   ? CatalogueRows::soundLfo1SlotBlend
                     : i == CatalogueRows::automationLfo2Pos ? CatalogueRows::soundLfo2SlotBlend
                     : i == CatalogueRows::automationLfo1Level ? CatalogueRows::soundLfo1Level
                                                               : CatalogueRows::soundLfo2Level;
            const int selectId = manager.getGlobalId (instrumentPart, 0, lfo1 ? CatalogueRows::instrumentLfo1Select : CatalogueRows::instrumentLfo2Select);
            // The instrument's select parameter holds the number of the sound whose LFO the slot
            // controls, stored as a float and rounded to the nearest sound.
            instance = (int) std::round (holdCurrentDocument()->getRealValue (selectId));
        }

        // The select can name a sound the instrument does not have: with two sounds, a select of 3
        // ends up at sound 1. For the instrument part the 0 stays 0.
        instance = juce::jlimit (0, getNumSounds() - 1, instance);
        id = manager.getGlobalId (part, instance, target);
        return true;
    }

    // An ordinary parameter is its own target, apart from the mapping to the edited instance.
    return true;
}

// The reverse of resolveAutomationTarget: from a parameter to the Automation slot that controls
// it. True does not mean that a slot was found; without one, outId is the mapped parameter itself.
// Callers that need a slot check part against automationPart.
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
        const auto picked = modulation.getAssignSources();
        int slot = 0;

        if (! modulation.findModulationAssignment (active, picked.first, picked.second, index, slot))
            return false;

        // Only outId moves to the depth parameter; part, instance and index go on describing the
        // destination that was asked for.
        outId = soundId (active, firstAssignmentRow + CatalogueRows::soundAssignStride * slot + 3);
        return true;
    }

    const auto alias = [&] (int automationIndex)
    {
        // The four outputs are set together, so that id and address keep describing the same slot.
        outId = manager.getGlobalId (automationPart, 0, automationIndex);
        part = automationPart;
        instance = 0;
        index = automationIndex;
    };

    if (part == soundPart)
    {
        // Clamped to the last existing sound, as resolveAutomationTarget does. In an instrument
        // with two sounds, instance 3 becomes 1 and outId is rebuilt to match.
        if (instance >= getNumSounds())
        {
            instance = getNumSounds() - 1;
            outId = manager.getGlobalId (part, instance, index);
        }

        const bool lfo1 = index == CatalogueRows::soundLfo1SlotBlend || index == CatalogueRows::soundLfo1Level;
        const bool lfo2 = index == CatalogueRows::soundLfo2SlotBlend || index == CatalogueRows::soundLfo2Level;

        if (lfo1 || lfo2)
        {
            const int selectId = manager.getGlobalId (instrumentPart, 0, lfo1 ? CatalogueRows::instrumentLfo1Select : CatalogueRows::instrumentLfo2Select);

            // An LFO slot controls one sound at a time. The alias applies just to the sound the
            // select names; the same row of another sound keeps its own id.
            if (holdCurrentDocument()->getRealValue (selectId) == (float) instance)
                alias (index == CatalogueRows::soundLfo1SlotBlend   ? CatalogueRows::automationLfo1Pos
                       : index == CatalogueRows::soundLfo2SlotBlend ? CatalogueRows::automationLfo2Pos
                       : index == CatalogueRows::soundLfo1Level     ? CatalogueRows::automationLfo1Level
                                                                    : CatalogueRows::automationLfo2Level);
        }
    }
    else if (part == instrumentPart)
    {
        // These instrument parameters have a fixed slot, whatever sound is selected. The macros
        // map by offset, mirroring the slot to row step in resolveAutomationTarget.
        if (index == CatalogueRows::soundVolume) alias (CatalogueRows::automationMasterVolume);
        else if (index == CatalogueRows::soundArpActive) alias (CatalogueRows::automationArpActive);
        else if (index == CatalogueRows::soundArpLatch) alias (CatalogueRows::automationArpLatch);
        else if (index == CatalogueRows::soundFxLevel) alias (CatalogueRows::automationEffectMix);
        else if (index >= CatalogueRows::soundMacro001 && index < CatalogueRows::soundMacro001 + CatalogueRows::numMacros)
            alias (index - CatalogueRows::soundMacro001);
    }

    return true;
}

// Lists the candidates on both sides of a link, the slots first and then the parameters they can
// lead to. It has to cover each target resolveAutomationTarget can produce for a slot, or that
// link would be missing from the list.
juce::Array<int> CorvantController::getLinkableHostParameters() const
{
    auto& manager = getParameterManager();
    juce::Array<int> ids;
    const auto add = [&] (int id)
    {
        // Drops ids the host does not have, which matters where the host's parameter count is
        // small.
        if (isHostParameter (id))
            ids.add (id);
    };

    for (int slot = 0; slot < CatalogueRows::automationRowCount; ++slot)
        add (manager.getGlobalId (automationPart, 0, slot));

    for (int row = CatalogueRows::soundMacro001; row < CatalogueRows::soundMacro001 + CatalogueRows::numMacros; ++row)
        add (manager.getGlobalId (instrumentPart, 0, row));

    for (const int row : { CatalogueRows::soundArpActive, CatalogueRows::soundArpLatch, CatalogueRows::soundFxLevel, CatalogueRows::soundVolume })
        add (manager.getGlobalId (instrumentPart, 0, row));

    // The LFO selects name one of the sounds 0 to 3.
    for (int sound = 0; sound < 4; ++sound)
        for (const int row : { CatalogueRows::soundLfo1SlotBlend, CatalogueRows::soundLfo1Level, CatalogueRows::soundLfo2SlotBlend, CatalogueRows::soundLfo2Level })
            add (manager.getGlobalId (soundPart, sound, row));

    return ids;
}

int CorvantController::getLinkedHostParameter (int id) const
{
    // Works in both directions and returns INT_MAX when there is no partner, when the partner is
    // the id itself or when the host does not know the partner.
    int linked = id;

    if (getParameterManager().decodeGlobalId (id).part == automationPart)
        return resolveAutomationTarget (linked) && linked != id && isHostParameter (linked) ? linked : INT_MAX;

    // A target is linked to the slot that reads it, and only while that slot reads it.
    int part = 0, instance = 0, index = 0;

    if (! findAutomationAlias (id, linked, part, instance, index) || part != automationPart)
        return INT_MAX;

    int target = linked;
    // The way back has to end at the id that was asked for. With two sounds and the LFO 1 select
    // at 1, a query for sound 3 is clamped to sound 1 and finds the slot, but the slot leads back
    // to sound 1, so sound 3 is reported as not linked.
    return resolveAutomationTarget (target) && target == id && isHostParameter (linked) ? linked : INT_MAX;
}

float CorvantController::getParameterMinimum (int id) const
{
    // A slot shows the range of the parameter it controls. The result is ignored: if nothing is
    // found, the range of the mapped id is used.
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
    // A destination without an assignment reads as 0.5, the middle of the range, while
    // getParameterRealValue returns 0 for it. The two agree for a range that is symmetric around
    // zero.
    return resolveAutomationTarget (id) ? BaseController::getParameterValue (id) : 0.5f;
}

float CorvantController::getParameterRealValue (int id) const
{
    return resolveAutomationTarget (id) ? toRealValue (id, BaseController::getParameterValue (id)) : 0.0f;
}

void CorvantController::beginParameterGesture (int id)
{
    int alias = 0, part = 0, instance = 0, index = 0;

    // Values are read from the target, but the gesture is reported on the alias, so that the host
    // sees the Automation slot move when one controls the parameter.
    if (id != INT_MAX && findAutomationAlias (id, alias, part, instance, index))
        BaseController::beginParameterGesture (alias);
}

void CorvantController::endParameterGesture (int id)
{
    int alias = 0, part = 0, instance = 0, index = 0;

    // Repeats the lookup of beginParameterGesture, because the alias is not stored between the two
    // calls. Both reach the same id as long as selects, sources and assignments stay as they were.
    if (id != INT_MAX && findAutomationAlias (id, alias, part, instance, index))
        BaseController::endParameterGesture (alias);
}

juce::String CorvantController::getParameterText (int id, float normalised) const
{
    auto& manager = getParameterManager();
    const auto decoded = manager.decodeGlobalId (id);
    // getActiveInstance is not const, hence the cast in this const method.
    const int active = const_cast<CorvantController*> (this)->getActiveInstance (soundPart);

    // The top value of the sound select has no text of its own and is shown empty.
    if (decoded.part == instrumentPart && decoded.index == CatalogueRows::instrumentSoundSelect && normalised == 1.0f)
        return {};

    // Matches the destination row of an assignment, which sits at offset 2 within its stride.
    if (decoded.part == soundPart && decoded.index >= firstAssignmentRow && decoded.index <= CatalogueRows::soundAssign200Depth
        && (decoded.index - firstAssignmentRow) % CatalogueRows::soundAssignStride == 2)
    {
        const int destination = (int) toRealValue (id, normalised);

        if (destination == 0)
            return "Off";

        // A destination that is stepped, marked as not modulatable or a text gets an empty string
        // instead of a name. Sound 0 stands in for all sounds here, as only the row matters.
        if (manager.getNumSteps (soundPart, 0, destination) > 0 || manager.isNotModulatable (soundPart, 0, destination)
            || manager.isStringParameter (soundPart, 0, destination))
            return {};

        // The prefix is redundant in a list of sound parameters: "Sound Volume" becomes "Volume".
        return BaseController::getParameterTextForValue (id, normalised).replace ("Sound ", "");
    }

    if (decoded.part == soundSourcePart)
    {
        // The document stores a list of assignment slots separated by "|". The value selects a
        // field, and the slot number in it is described for the active sound.
        const auto list = soundSourceDocument->getStringValue (id);
        const auto field = brackvane_utilities::getDelimitedField ((int) toRealValue (id, normalised), list, "|");
        // The empty field has to be caught first, since getIntValue would turn it into 0 and
        // describe slot 0.
        return field.isEmpty() ? juce::String() : describeModulationAssignment (active, field.getIntValue());
    }

    // These global rows carry their choices as "|" separated text in the preferences document; the
    // value picks the field to show.
    if (decoded.part == globalPart && decoded.index >= CatalogueRows::globalAssignStatusOff && decoded.index < CatalogueRows::globalAssignStatusOff + numSources)
        return brackvane_utilities::getDelimitedField ((int) toRealValue (id, normalised),
                                                       getSideDocument()->getStringValue (id), "|");

    return BaseController::getParameterText (id, normalised);
}

juce::String CorvantController::getParameterDisplayText (int id, float normalised) const
{
    if (getParameterManager().getParameterInfo (id).kind == effectTypeKind)
    {
        const float real = toRealValue (id, normalised);
        // The range test guards the array access. The cast truncates, so 2.7 shows "Phaser", while
        // 9 and negative values give the message instead.
        return real < 9.0f && real >= 0.0f ? juce::String (effectTypeNames[(int) real]) : juce::String ("value exceeds range");
    }

    return getParameterText (id, normalised);
}

juce::String CorvantController::getLibraryFolderName (int id)
{
    const auto decoded = getParameterManager().decodeGlobalId (id);

    if (decoded.part != globalPart || decoded.index < CatalogueRows::globalPublicInstrumentPath || decoded.index > CatalogueRows::globalPrivateSamplePath)
        return {};

    // The range check above keeps the offset within 0 to 5, the entries of libraryOfPathRow.
    const auto info = brackvane_utilities::getLibraryRegistry().find (libraryOfPathRow[decoded.index - CatalogueRows::globalPublicInstrumentPath]);
    return info.has_value() ? info->defaultFolder.getFullPathName() : juce::String();
}

void CorvantController::refreshAfterChange (int a, int b, int c)
{
    BaseController::refreshAfterChange (a, b, c);
    // With the picked sources cleared, ids of the sound destination part resolve differently from
    // here on, so the summaries are updated afterwards.
    modulation.clearAssignSources();
    modulation.updateModulationSummaries();
    commands.updateSoundCount();
}

void CorvantController::registerGuiTypeHandlers (corvant::GUIComponentBuilder& builder)
{
    builder.registerTypeHandler (new corvant::GranularTypeHandler());
}

GrainDisplayFeed* CorvantController::getGrainDisplayFeed()
{
    // dynamic_cast yields null for a missing engine as well as for one of another type. The feed
    // returned belongs to the synthesizer, so the pointer must not be kept beyond the engine's
    // life.
    auto* synthesizer = getProcessor() != nullptr ? dynamic_cast<CorvantSynthesizer*> (getProcessor()->getEngine()) : nullptr;
    return synthesizer != nullptr ? &synthesizer->getGrainDisplayFeed() : nullptr;
}

void CorvantController::refreshDisplayForInstance (int part, int instance)
{
    BaseController::refreshDisplayForInstance (part, instance);
    // Showing another instance updates the source selection, whereas refreshAfterChange clears it.
    modulation.updateAssignSourceSelection();
    commands.updateSoundCount();
}

int CorvantController::soundIndexForPlayer (int index)
{
    // An index of -1 means the sound shown in the editor: with sound 2 selected it becomes 2,
    // while 0 stays 0.
    return index == -1 ? getActiveInstance (soundPart) : index;
}

void CorvantController::playerCommand0 (int index, double argument) { BaseController::playerCommand0 (soundIndexForPlayer (index), argument); }
void CorvantController::playerCommand1 (int index, double argument) { BaseController::playerCommand1 (soundIndexForPlayer (index), argument); }
void CorvantController::playerCommand2 (int index, double argument) { BaseController::playerCommand2 (soundIndexForPlayer (index), argument); }
void CorvantController::playerCommand3 (int index, double argument) { BaseController::playerCommand3 (soundIndexForPlayer (index), argument); }


//==============================================================================
int CorvantController::getModulationAssignmentIndex (int sound, int slot) const
{
    // The id of the assignment's first row. Adding 1, 2 or 3 gives its second source, destination
    // and depth.
    return soundId (sound, firstAssignmentRow + CatalogueRows::soundAssignStride * slot);
}

juce::String CorvantController::describeModulationAssignment (int sound, int slot) const
{
    // The slot can come from stored text through getParameterText, so its range is checked here.
    if (slot < 0 || slot >= numAssignments)
        return {};

    const auto a = modulation.getModulationAssignment (sound, slot);

    // A first source of 0 marks an unused slot, which has no description.
    if (a.source1 == 0)
        return {};

    const int first = getModulationAssignmentIndex (sound, slot);
    const auto depthText = BaseController::getParameterTextForValue (first + 3, a.depth) + "%";
    const auto sourceText = [this, first] (int row) { return BaseController::getParameterTextForValue (first + row, holdCurrentDocument()->getValue (first + row)); };

    // A second source of 1 means that no other source takes part, so it is left out: "A: 50%"
    // instead of "A x B: 50%".
    if (a.source2 == 1)
        return sourceText (0) + ": " + depthText;

    return sourceText (0) + " x " + sourceText (1) + ": " + depthText;
}

juce::String CorvantController::getModulationText (int id)
{
    const auto decoded = getParameterManager().decodeGlobalId (mapToEditedInstance (id));

    if (decoded.part != soundPart || decoded.index < firstAssignmentRow || decoded.index > CatalogueRows::soundAssign200Depth)
        return {};

    // The integer division gives the same slot for each of an assignment's rows: offsets 2 x
    // stride and 2 x stride + 3 both lead to slot 2.
    return describeModulationAssignment (decoded.instance, (decoded.index - firstAssignmentRow) / CatalogueRows::soundAssignStride);
}

juce::Array<Controller::ModulationInfo> CorvantController::getModulationsForParameter (int id)
{
    juce::Array<ModulationInfo> list;
    const auto decoded = getParameterManager().decodeGlobalId (mapToEditedInstance (id));

    if (decoded.part != soundPart)
        return list;

    for (int k = 0; k < numAssignments; ++k)
    {
        const auto a = modulation.getModulationAssignment (decoded.instance, k);

        // Unused slots can still hold a destination, so the first source is tested as well.
        // Several slots may match, and each adds an entry under the id of its depth parameter.
        if (a.destination == decoded.index && a.source1 != 0)
            list.add ({ soundId (decoded.instance, firstAssignmentRow + CatalogueRows::soundAssignStride * k + 3), a.depth,
                        describeModulationAssignment (decoded.instance, k), isBipolarSource (a.source1) });
    }

    return list;
}

bool CorvantController::removeModulationForParameter (int id)
{
    id = mapToEditedInstance (id);
    const auto decoded = getParameterManager().decodeGlobalId (id);

    // The id may be one of the assignment's rows, not just its depth; ids outside the assignment
    // block are refused.
    if (decoded.part != soundPart || decoded.index < firstAssignmentRow || decoded.index > CatalogueRows::soundAssign200Depth)
        return false;

    BaseController::beginParameterGesture (id);
    return modulation.clearModulationAssignmentSlot (decoded.instance, (decoded.index - firstAssignmentRow) / CatalogueRows::soundAssignStride);
}

int CorvantController::findGlobalAssignment (int sourceId, int targetId)
{
    // Turns the id of a source row into a source number by its distance from globalAssignOff,
    // which itself gives 0. Ids in front of it become negative and are rejected below.
    const int source = sourceId - globalId (0) - CatalogueRows::globalAssignOff;

    if (source < 0 || source > numSources)
        return INT_MAX;

    // Only the row of the target is used; the assignment is searched for and created in the active
    // sound.
    const int destination = getParameterAddress (targetId).index;
    const int active = getActiveInstance (soundPart);
    int slot = 0;

    // An existing assignment is returned as it is, without touching its depth.
    if (modulation.findModulationAssignment (active, source, 1, destination, slot))
        return soundId (active, firstAssignmentRow + CatalogueRows::soundAssignStride * slot + 3);

    modulation.setModulationAssignment (active, source, 1, destination, 0.6f);

    // The slot that was filled is not reported back, so it is looked up again. If the assignment
    // could not be made, the lookup fails and the caller gets INT_MAX.
    if (! modulation.findModulationAssignment (active, source, 1, destination, slot))
        return INT_MAX;

    const int depthId = soundId (active, firstAssignmentRow + CatalogueRows::soundAssignStride * slot + 3);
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

    // Modulation gets the value first. If it handles the write itself, the document is not written
    // under this id and no follow-up command runs.
    if (modulation.routeValue (id, decoded, normalised))
        return;

    BaseController::setParameterValue (id, normalised);
    // Called after the write, so commands that read the document already find the new value.
    commands.valueWritten (id, decoded, normalised);
}

//==============================================================================
void CorvantController::setParameterText (int id, const juce::String& text)
{
    id = mapToEditedInstance (id);
    // The text passes the file rules before it is stored, and what they return is written, which
    // may differ from the text given. The id is mapped first so that the rules see the instance
    // being edited.
    BaseController::setParameterText (id, files.applyTextRules (getParameterManager().decodeGlobalId (id), text));
}

void CorvantController::loadSampleIntoParameter (int id, const juce::File& file)
{
    files.loadSampleIntoParameter (id, file);
}

void CorvantController::loadDroppedSample (const juce::File& file)
{
    files.loadDroppedSample (file);
}

bool CorvantController::readPresetInfo (const juce::File& file, juce::ValueTree& preset)
{
    auto library = getPresetLibrary();
    // Without a preset library the answer is false and preset stays unchanged.
    return library != nullptr && library->readPresetInfo (file, preset);
}

} // namespace Morvex
