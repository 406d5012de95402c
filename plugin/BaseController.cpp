/*
 * Holds the instrument's parameter tree and connects it with the engine, the host and the open
 * editor. One document is published and readers take a share in it, while a spare receives the
 * next load or edit under loadLock; swapInLoadedDocument then publishes the spare, makes a new one
 * and announces the change, which is forwarded to the editor on the message thread. Parameter
 * calls map a prototype id to the instance being edited, then pick the side document or the
 * published one. A value edit goes through the host's parameter object if there is one for it,
 * otherwise straight to the engine and the document. setDocumentFactory must run before anything
 * needs a document.
 */
#include "plugin/BaseController.h"

#include "model/MasterDocument.h"
#include "plugin/AudioProcessor2.h"
#include "plugin/AudioProcessorEditor2.h"
#include "plugin/ProgramLoadTask.h"
#include "gui/builder/EditorCache.h"
#include "presets/SharedPresetLibrary.h"
#include "utilities/LibraryRegistry.h"
#include "utilities/PlaceholderPaths.h"
#include "utilities/WatchedPopupMenu.h"

#include <cmath>

namespace Morvex
{
namespace
{
using namespace PartNumbers;
} // namespace

//==============================================================================
BaseController::BaseController (AudioProcessor2* owner)
    : parameterManager (*CorvantParameterManager::getInstance()),
      processor (owner),
      presetLibrary (corvant::getOrCreatePresetLibrary())
{
    // Engine values come from the processor's timer (deliverEngineChanges), never from JUCE's
    // processor listener calls, which a host's automation makes on the audio thread.
}

BaseController::~BaseController()
{
    // The order matters. The flag goes first, so that posted calls that check it do nothing from
    // here on. The editor is unregistered before the cache it shows is deleted, and the load task
    // goes before the documents it works on.
    alive->store (false);
    retired.stop();
    setEditor (nullptr);
    editorCache.reset();
    finishProgramLoad();
    fileChooser.reset();

    // A reader may still hold a share and keep the tree alive after this controller, so the
    // listener has to be taken out by hand rather than left to the document's deletion.
    if (auto current = holdCurrentDocument())
        current->removeListenerRecursive (this);

    if (sideDocument != nullptr)
        sideDocument->removeListenerRecursive (this);

    sideDocument.reset();
    std::atomic_store (&published, std::shared_ptr<BaseDocument>());
    spareDocument.reset();

    retired.clear();
    presetLibrary.reset();
}

void BaseController::setDocumentFactory (std::function<std::unique_ptr<BaseDocument>()> factory)
{
    documentFactory = std::move (factory);
    // The controller listens before the document is published, so no change made by a reader of
    // the published tree is missed.
    std::shared_ptr<BaseDocument> current = makeInstrumentDocument();
    current->addListenerRecursive (this);
    std::atomic_store (&published, std::move (current));
    // The spare has the instrument listeners but not this controller, so values written by a load
    // are not sent to the editor one by one. swapInLoadedDocument adds the controller when the
    // spare goes live.
    spareDocument = makeInstrumentDocument();
}

std::unique_ptr<BaseDocument> BaseController::makeInstrumentDocument() const
{
    auto document = documentFactory();

    // Added at creation, so that a tree already has these listeners while a load fills it as the
    // spare.
    for (auto* listener : instrumentListeners)
        document->addListener (listener);

    return document;
}

void BaseController::addInstrumentListener (BaseDocument::Listener* listener)
{
    // Before any load: the loading threads read the list.
    instrumentListeners.push_back (listener);

    // Trees that exist already get the listener here; those made later get it from
    // makeInstrumentDocument.
    if (auto current = holdCurrentDocument())
        current->addListener (listener);

    if (spareDocument != nullptr)
        spareDocument->addListener (listener);
}

void BaseController::setSideDocument (std::unique_ptr<BaseDocument> side)
{
    // The argument must not be null, since the listener is added without a check. This document
    // takes no part in the swaps: loads replace only the instrument tree.
    sideDocument = std::move (side);
    sideDocument->addListenerRecursive (this);
}

void BaseController::finishProgramLoad()
{
    // Dropping the task is also what lets startFileLoad accept another file, as it refuses while
    // one exists.
    programLoadTask.reset();
}

//==============================================================================
void BaseController::audioProcessorParameterChanged (juce::AudioProcessor*, int id, float value)
{
    // The share is held for the whole call, so a swap on another thread can't delete the document
    // while the value is written.
    if (auto document = holdDocumentForParameter (id))
        document->setValue (id, value);
}

BaseDocument* BaseController::getLongLivedDocumentForParameter (int id) const
{
    const auto decoded = parameterManager.decodeGlobalId (id);

    // Only the part is compared: an id of the side document's part goes there whatever its
    // instance is.
    if (sideDocument != nullptr && decoded.part == sideDocument->getDocumentType())
        return sideDocument.get();

    return nullptr;
}

BaseDocument* BaseController::getDocumentForParameter (int id) const
{
    if (auto* document = getLongLivedDocumentForParameter (id))
        return document;

    // A raw pointer takes no share in the tree. Code that may run beside a swap uses
    // holdDocumentForParameter, which does.
    return getCurrentDocument();
}

std::shared_ptr<BaseDocument> BaseController::holdDocumentForParameter (int id) const
{
    // A long-lived document needs no hold: it shares no ownership (an empty owner).
    if (auto* document = getLongLivedDocumentForParameter (id))
        return std::shared_ptr<BaseDocument> (std::shared_ptr<BaseDocument>(), document);

    return holdCurrentDocument();
}

//==============================================================================
void BaseController::getStateInformation (juce::MemoryBlock& destination)
{
    if (auto current = holdCurrentDocument())
        current->writeToMemoryBlock (destination);
}

bool BaseController::setStateInformation (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return false;

    // Waits for a running background load, which writes the same spare document.
    const std::lock_guard<std::recursive_mutex> loading (loadLock);
    // The last argument makes the stream read the caller's memory without copying it, which is
    // enough because the stream ends with this call.
    juce::MemoryInputStream stream (data, (std::size_t) size, false);

    // The data goes into the spare, so a failed read leaves the published document as it was and
    // nothing is announced.
    if (spareDocument == nullptr || ! spareDocument->readFromStream (stream))
        return false;

    swapInLoadedDocument();
    return true;
}

// Makes an edit appear as one change: the published tree is copied into the spare, edited there
// and swapped in, so readers see either the former tree or the finished one. When the edit returns
// false the published tree stays, and the next call copies over whatever the edit left in the
// spare.
bool BaseController::publishEditedCopy (const std::function<bool (BaseDocument&)>& edit)
{
    const std::lock_guard<std::recursive_mutex> loading (loadLock);
    const auto current = holdCurrentDocument();

    if (current == nullptr || spareDocument == nullptr)
        return false;

    spareDocument->copyFrom (*current);

    // Children that are not stored (the Automation slots) keep their values all the same.
    for (int i = 0; i < current->getNumChildren(); ++i)
        if (auto* child = current->getChild (i); ! child->isPersistent())
            if (auto* copy = spareDocument->getChild (child->getDocumentType(), child->getPartIndex()))
                copy->copyAllValuesFrom (*child);

    if (! edit (*spareDocument))
        return false;

    swapInLoadedDocument();
    return true;
}

void BaseController::swapInLoadedDocument()
{
    std::shared_ptr<BaseDocument> loaded;

    {
        // The mutex is recursive because setStateInformation and publishEditedCopy already hold it
        // when they call this method.
        const std::lock_guard<std::recursive_mutex> loading (loadLock);

        if (spareDocument == nullptr)
            return;

        loaded = std::move (spareDocument);
        // The move has emptied the spare. It is filled again under the same lock, because
        // setStateInformation and publishEditedCopy give up without one.
        spareDocument = makeInstrumentDocument();
        loaded->addListenerRecursive (this);

        // Readers that hold the former tree keep reading it; it is deleted once they let go.
        if (auto previous = std::atomic_exchange (&published, loaded))
        {
            // A reader may still write to the former tree through its share; without this such a
            // write would be shown in the editor as a change of the new instrument.
            previous->removeListenerRecursive (this);
            retired.retire (std::move (previous));
        }
    }

    // Sent through the local share, so the tree stays valid even if another load has replaced it
    // in the meantime. It ends in documentChanged, which leads to the full refresh.
    loaded->sendDocumentChanged();

    // The macro names (host parameter names) come with the instrument; the program change is
    // reported by the refresh that follows every whole-document change.
    if (processor != nullptr)
    {
        // Comes before the host is told: the host may read and write values in answer, and a write
        // that repeats an earlier value must still be shown to the linked parameter.
        processor->forgetLinkedValuesShown();

        // Captures the processor rather than the controller; the posted copy below runs only while
        // the alive flag is still set.
        const auto tellHost = [owner = processor]
        { owner->updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true)); };

        if (juce::MessageManager::existsAndIsCurrentThread())
            tellHost();
        else
            juce::MessageManager::callAsync ([tellHost, guard = alive] { if (guard->load()) tellHost(); });
    }
}

void BaseController::documentChanged (BaseDocument* document)
{
    // Asks for an existing message manager first, so that the question which thread this is
    // doesn't create one. Without one the change is posted.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        forwardDocumentChange (document);
        return;
    }

    // The document pointer is carried without a share and may be stale when the call runs;
    // ownsDocument compares it before it is used.
    juce::MessageManager::callAsync ([this, document, guard = alive]
                                     {
                                         if (guard->load())
                                             forwardDocumentChange (document);
                                     });
}

bool BaseController::ownsDocument (const BaseDocument* document) const
{
    // A std::function, because a plain lambda can't call itself by name. The searched pointer is
    // only compared and never dereferenced, so a deleted document may be asked about.
    const std::function<bool (const BaseDocument*)> holds = [&] (const BaseDocument* root)
    {
        if (root == nullptr)
            return false;

        if (root == document)
            return true;

        for (int i = 0; i < root->getNumChildren(); ++i)
            if (holds (root->getChild (i)))
                return true;

        return false;
    };

    // The temporary share lives until the end of the full expression and so keeps the tree in
    // place during the walk.
    return holds (holdCurrentDocument().get()) || holds (sideDocument.get());
}

void BaseController::forwardDocumentChange (BaseDocument* document)
{
    // A posted call may name a document that was swapped out or deleted since.
    if (! ownsDocument (document))
        return;

    // A change of the whole tree refreshes all components. A change of a child refreshes its part
    // only, with the values of the instance being edited: if sound 5 changed while sound 2 is
    // selected, sound 2 is shown again.
    if (document->isTopLevel())
        refreshAfterChange();
    else
        refreshDisplayForInstance (document->getDocumentType(), getActiveInstance (document->getDocumentType()));
}

void BaseController::refreshAfterChange (int a, int b, int c)
{
    withEditor ([=] (AudioProcessorEditor2& open) { open.refreshAllComponents (a, b, c); });
}

// Reports one instance's values to the editor under the ids of the part's prototype. If the
// instance starts at id 500, the prototype at 900 and the part has 3 parameters, then 900, 901 and
// 902 are sent the values of 500, 501 and 502. A part without a prototype is skipped.
void BaseController::refreshDisplayForInstance (int part, int instance)
{
    const int prototype = parameterManager.getCurrentInstanceIndex (part);

    if (prototype < 0)
        return;

    const int realBase = getPartBase (part, instance);
    const int prototypeBase = getPartBase (part, prototype);
    const int count = parameterManager.getNumParameters (part);

    // INT_MAX means that there is no such instance; adding an index to it in the loop would
    // overflow.
    if (realBase == INT_MAX || prototypeBase == INT_MAX)
        return;

    withEditor ([&] (AudioProcessorEditor2& open)
                {
                    for (int i = 0; i < count; ++i)
                        open.parameterChanged (nullptr, prototypeBase + i, getParameterValue (realBase + i));
                });
}

void BaseController::parameterChanged (BaseDocument* document, int, int, int index, float value)
{
    withEditor ([&] (AudioProcessorEditor2& open)
                {
                    // The id is rebuilt from the document's own part and instance, so the editor
                    // is told the real id here, not the prototype's.
                    const int id = parameterManager.getGlobalId (document->getDocumentType(), document->getPartIndex(), index);
                    open.parameterChanged (nullptr, id, value);
                });
}

void BaseController::stringParameterChanged (BaseDocument* document, int, int, int index, const juce::String&)
{
    withEditor ([&] (AudioProcessorEditor2& open)
                {
                    const int id = parameterManager.getGlobalId (document->getDocumentType(), document->getPartIndex(), index);
                    // A text has no number to pass, so the zero carries no meaning. The call only
                    // says that the id changed; getParameterStringValue gives the text.
                    open.parameterChanged (nullptr, id, 0.0f);
                });
}

//==============================================================================
int BaseController::getNumParameters() const
{
    // Counts the host parameters only, not all the ids the manager knows.
    return parameterManager.getNumHostParameters();
}

bool BaseController::isHostVisibleParameter (int id) const { return parameterManager.isHostVisible (id); }
bool BaseController::isHostParameter (int id) const { return parameterManager.isAutomatable (id); }
bool BaseController::isPlaceholderParameter (int id) const { return parameterManager.isPlaceholder (id); }
bool BaseController::isMetaParameter (int id) const { return parameterManager.isHostAutomationPart (id); }
bool BaseController::isStringParameter (int id) const { return parameterManager.isStringParameter (id); }
// The manager's text parameters are the ones handled as memory blocks here; isStringParameter asks
// about a separate kind.
bool BaseController::isMemoryBlockParameter (int id) const { return parameterManager.isTextParameter (id); }

int BaseController::getParameterIndexForName (const juce::String& name) const
{
    return parameterManager.findGlobalIdByName (name);
}

int BaseController::getActiveInstance (int part)
{
    const auto current = holdCurrentDocument();

    if ((sideDocument != nullptr && part == sideDocument->getDocumentType()) || current == nullptr)
        return 0;

    // Only sounds and buses have a selection; for other parts instance 0 is the edited one.
    if (part != soundPart && part != busPart)
        return 0;

    // A negative selection becomes 0, so the result can be used as an instance number without a
    // check.
    if (auto* master = dynamic_cast<MasterDocument*> (current.get()))
        return juce::jmax (0, master->getSelectedPart (part));

    return 0;
}

bool BaseController::decodeParameterIndex (int id, int& part, int& instance, int& index) const
{
    const auto decoded = parameterManager.decodeGlobalId (id);
    // The three results are written even when the id is invalid, so callers have to look at the
    // returned flag before using them.
    part = decoded.part;
    instance = decoded.instance;
    index = decoded.index;
    return decoded.isValid();
}

int BaseController::getParameterIndex (int part, int instance, int index) const
{
    return parameterManager.getGlobalId (part, instance, index);
}

bool BaseController::isPrototypeInstance (int id) const
{
    const auto decoded = parameterManager.decodeGlobalId (id);
    return decoded.isValid() && decoded.instance == parameterManager.getCurrentInstanceIndex (decoded.part);
}

// Turns a prototype id into the id of the selected instance: with sound 3 selected, the
// prototype's index 7 becomes index 7 of sound 3. Ids of real instances come back unchanged, so
// methods may map an id that a caller has mapped already.
int BaseController::mapToEditedInstance (int id) const
{
    if (! isPrototypeInstance (id))
        return id;

    const auto decoded = parameterManager.decodeGlobalId (id);
    // The cast is needed because getActiveInstance is not const, although its code here only
    // reads.
    const int active = const_cast<BaseController*> (this)->getActiveInstance (decoded.part);
    return parameterManager.getGlobalId (decoded.part, active, decoded.index);
}

// The way back from a real instance to the prototype. The instance number is lost: index 7 of
// sound 3 and index 7 of sound 5 give the same id, so a caller that cares which one is being
// edited must compare it first. An invalid id comes back as it is, while a part without a
// prototype gives INT_MAX.
int BaseController::mapFromEditedInstance (int id) const
{
    const auto decoded = parameterManager.decodeGlobalId (id);

    if (! decoded.isValid())
        return id;

    const int prototype = parameterManager.getCurrentInstanceIndex (decoded.part);

    if (prototype < 0)
        return INT_MAX;

    if (decoded.instance == prototype)
        return id;

    return parameterManager.getGlobalId (decoded.part, prototype, decoded.index);
}

ParameterManager::DecodedId BaseController::getParameterAddress (int id) const
{
    return parameterManager.decodeGlobalId (mapToEditedInstance (id));
}

int BaseController::getParameterPrototypeIndex (int id) const
{
    const auto address = parameterManager.decodeGlobalId (id);

    if (! address.isValid())
        return INT_MAX;

    // An unknown parameter is recognised by the address of the one shared invalid record, not by
    // its contents. In that case the plain index stands in for the record's prototype index.
    const auto& record = parameterManager.getParameterInfo (address.part, address.instance, address.index);
    return &record != &ParameterManager::invalidParameter() ? (int) record.prototype : address.index;
}

juce::MPEInstrument* BaseController::getMPEInstrument()
{
    return processor != nullptr ? &processor->getMPEKeyboardState().getInstrument() : nullptr;
}

juce::String BaseController::getPluginName() const
{
    return processor != nullptr ? processor->getPluginInfo().name : Controller::getPluginName();
}

juce::String BaseController::getPluginIdentifier() const
{
    return processor != nullptr ? processor->getPluginInfo().identifier : juce::String();
}

juce::String BaseController::getPluginVersion() const
{
    return processor != nullptr ? processor->getPluginInfo().version : juce::String();
}

//==============================================================================
juce::String BaseController::getHostParameterName (int id) const
{
    // The catalogue's name: the same for every instance's host parameter.
    return isHostParameter (id) ? parameterManager.getName (id) : juce::String();
}

juce::String BaseController::getParameterName (int id) const
{
    // The assignment inside the argument is deliberate: the next line must ask the document for
    // the mapped id, not the one passed in. The getters below do the same.
    const auto document = holdDocumentForParameter (id = mapToEditedInstance (id));
    return document != nullptr ? document->getParameterName (id) : juce::String();
}

float BaseController::getParameterMinimum (int id) const
{
    const auto document = holdDocumentForParameter (id = mapToEditedInstance (id));
    return document != nullptr ? document->getParameterMinimum (id) : 0.0f;
}

float BaseController::getParameterMaximum (int id) const
{
    const auto document = holdDocumentForParameter (id = mapToEditedInstance (id));
    // Together with the minimum's fallback of 0 this gives a usable 0..1 range while there is no
    // document.
    return document != nullptr ? document->getParameterMaximum (id) : 1.0f;
}

int BaseController::getParameterNumSteps (int id) const
{
    const auto document = holdDocumentForParameter (id = mapToEditedInstance (id));
    return document != nullptr ? document->getParameterNumSteps (id) : 0;
}

float BaseController::getParameterDefaultValue (int id) const
{
    const auto document = holdDocumentForParameter (id = mapToEditedInstance (id));
    return document != nullptr ? document->getParameterDefault (id) : 0.0f;
}

juce::String BaseController::getParameterLabel (int id) const
{
    const auto document = holdDocumentForParameter (id = mapToEditedInstance (id));
    return document != nullptr ? document->getParameterUnit (id) : juce::String();
}

juce::String BaseController::getParameterTextForValue (int id, float normalised) const
{
    const auto document = holdDocumentForParameter (id = mapToEditedInstance (id));
    return document != nullptr ? document->getParameterText (id, normalised) : juce::String();
}

float BaseController::getValueForText (int id, const juce::String& text) const
{
    id = mapToEditedInstance (id);
    const auto document = holdDocumentForParameter (id);

    if (document == nullptr)
        return 0.0f;

    // Always a normalised value in 0..1, whatever the text.
    return juce::jlimit (0.0f, 1.0f, document->getValueForText (id, text, document->getValue (id)));
}

juce::String BaseController::getParameterText (int id, float normalised) const
{
    return getParameterTextForValue (id, normalised);
}

float BaseController::toRealValue (int id, float normalised) const
{
    const auto document = holdDocumentForParameter (id = mapToEditedInstance (id));
    // Without a document the value passes through unconverted, and toNormalisedValue does the same
    // in the other direction.
    return document != nullptr ? document->denormalise (id, normalised) : normalised;
}

float BaseController::toNormalisedValue (int id, float real) const
{
    const auto document = holdDocumentForParameter (id = mapToEditedInstance (id));
    return document != nullptr ? document->normalise (id, real) : real;
}

float BaseController::getParameterValue (int id) const
{
    const auto document = holdDocumentForParameter (id = mapToEditedInstance (id));
    return document != nullptr ? document->getValue (id) : 0.0f;
}

juce::String BaseController::getParameterStringValue (int id) const
{
    const auto document = holdDocumentForParameter (id = mapToEditedInstance (id));
    return document != nullptr ? document->getStringValue (id) : juce::String();
}

juce::MemoryBlock BaseController::getParameterMemoryBlock (int id) const
{
    const auto document = holdDocumentForParameter (id = mapToEditedInstance (id));
    return document != nullptr ? document->getMemoryBlockValue (id) : juce::MemoryBlock();
}

juce::String BaseController::getLibraryFolderName (int)
{
    return {};
}

float BaseController::getEngineValueNormalised (int id)
{
    id = mapToEditedInstance (id);

    if (processor == nullptr)
        return 0.0f;

    // The engine's value is taken as a real one and converted. The limit keeps a value outside the
    // parameter's range from leaving 0..1.
    return juce::jlimit (0.0f, 1.0f, toNormalisedValue (id, processor->getEngineValue (id)));
}

//==============================================================================
void BaseController::setParameterValue (int id, float normalised)
{
    // A refused value is dropped before anyone hears of it, so host, engine and document all keep
    // the former one.
    if (! ParameterManager::toWritableValue (normalised))
        return;

    id = mapToEditedInstance (id);

    if (isHostParameter (id))
    {
        // The document follows the engine's echo through the engine-to-host queue.
        if (processor != nullptr && id < processor->getParameters().size())
            if (auto* parameter = processor->getParameters()[id])
                parameter->setValueNotifyingHost (normalised);

        return;
    }

    // setParameter only queues the value and asks for no echo, so the document is written here as
    // well; otherwise it would stay behind what the engine plays.
    if (processor != nullptr)
        processor->setParameter (id, normalised);

    audioProcessorParameterChanged (nullptr, id, normalised);
}

void BaseController::setParameterText (int id, const juce::String& text)
{
    id = mapToEditedInstance (id);

    // Texts don't pass through the value queue: the engine gets them on the calling thread, before
    // the document stores them.
    if (processor != nullptr)
        processor->setEngineString (id, text);

    if (auto document = holdDocumentForParameter (id))
    {
        document->setStringValue (id, text);
        audioProcessorParameterChanged (nullptr, id, document->getValue (id));
    }
}

void BaseController::setParameterMemoryBlock (int id, const juce::MemoryBlock& block)
{
    id = mapToEditedInstance (id);

    if (processor != nullptr)
        processor->setEngineMemoryBlock (id, block);

    if (auto document = holdDocumentForParameter (id))
    {
        document->setMemoryBlockValue (id, block);
        audioProcessorParameterChanged (nullptr, id, document->getValue (id));
    }
}

void BaseController::beginParameterGesture (int id)
{
    id = mapToEditedInstance (id);

    if (! isHostParameter (id) || processor == nullptr)
        return;

    // The global id is also the index in the host's parameter list; the size check covers a list
    // that is shorter than the id.
    if (id < processor->getParameters().size())
        if (auto* parameter = processor->getParameters()[id])
            parameter->beginChangeGesture();

    // Host and engine are told separately. endParameterGesture closes both again, so a begin needs
    // its matching end.
    if (auto* engine = processor->getEngine())
        engine->beginParameterGesture (id);
}

void BaseController::endParameterGesture (int id)
{
    id = mapToEditedInstance (id);

    if (! isHostParameter (id) || processor == nullptr)
        return;

    if (id < processor->getParameters().size())
        if (auto* parameter = processor->getParameters()[id])
            parameter->endChangeGesture();

    if (auto* engine = processor->getEngine())
        engine->endParameterGesture (id);
}

//==============================================================================
AutomationPlayer* BaseController::createAutomationPlayer (bool& busy)
{
    // Set first, so that the caller's flag has a defined value even when there is no engine and
    // null is returned.
    busy = false;
    auto* synthesizer = processor != nullptr ? processor->getEngine() : nullptr;
    return synthesizer != nullptr ? synthesizer->createAutomationPlayer (busy) : nullptr;
}

// The display feed comes from the audio thread. The samples are passed on by pointer and are valid
// only during the call, so a receiver that needs them later has to copy them.
void BaseController::forwardToDisplay (void* source, int id, const float* samples, int count)
{
    withEditor ([&] (AudioProcessorEditor2& open) { open.sendDisplayData (source, id, samples, count); });
}

void BaseController::setEditor (AudioProcessorEditor2* newEditor)
{
    // The editor is called under this same lock. Once setEditor (nullptr) has returned, no such
    // call is still running, and the window can be taken apart.
    const juce::SpinLock::ScopedLockType locked (editorLock);
    editor = newEditor;
}

EditorCache* BaseController::getEditorCache()
{
    // Built at the first request and kept, so closing and reopening the window reuses it. There is
    // no lock, so requests must come from one thread.
    if (editorCache == nullptr)
        editorCache = std::make_unique<EditorCache> (*this);

    return editorCache.get();
}

juce::Component* BaseController::getEditorTopLevelComponent()
{
    const juce::SpinLock::ScopedLockType locked (editorLock);
    return editor != nullptr ? editor->getTopLevelComponent() : nullptr;
}

void BaseController::setSelectedFile (int, const juce::File& file)
{
    // Assigning a file isn't atomic; the lock keeps getSelectedFile from copying it halfway
    // through a change from another thread.
    const std::lock_guard<std::mutex> locked (selectedFileLock);
    selectedFile = file;
}

juce::File BaseController::getSelectedFile() const
{
    const std::lock_guard<std::mutex> locked (selectedFileLock);
    return selectedFile;
}

juce::PopupMenu BaseController::buildParameterChoiceMenu (int id) const
{
    const int steps = (int) parameterManager.getNumSteps (id);
    const int current = (int) getParameterRealValue (id);
    juce::PopupMenu menu;

    // The end is included: 3 steps give the four real values 0 to 3, under item ids 1 to 4. The
    // shift by one is needed because a popup menu reports 0 when it is dismissed.
    for (int i = 0; i <= steps; ++i)
    {
        const auto text = getParameterTextForValue (id, parameterManager.normalise (id, (float) i));

        // A value without a text gets no item, but the others keep the id of their value, so gaps
        // don't shift the result.
        if (text.isNotEmpty())
            menu.addItem (i + 1, text, true, i == current);
    }

    return menu;
}

int BaseController::showParameterChoiceMenu (juce::Button& button, int id)
{
    button.setToggleState (true, juce::dontSendNotification);

    const int current = (int) getParameterRealValue (id);
    auto menu = buildParameterChoiceMenu (id);

#if JUCE_MODAL_LOOPS_PERMITTED
    const int result = menu.showMenu (juce::PopupMenu::Options().withTargetComponent (&button).withItemThatMustBeVisible (current + 1));
    button.setToggleState (false, juce::dontSendNotification);
    // Item 3 gives the value 2, and a dismissed menu gives -1, which means that nothing was
    // chosen.
    return result - 1;
#else
    // Without modal loops the menu answers later: the chosen value is set here, and the caller
    // is told that nothing was chosen yet. The menu closes with its button; an answer that
    // arrives after the button went sets nothing.
    juce::Component::SafePointer<juce::Button> target (&button);
    brackvane_utilities::WatchedPopupMenu::show (menu, button,
                                                 [this, id, target, guard = alive] (int result)
                                                 {
                                                     target->setToggleState (false, juce::dontSendNotification);

                                                     // The flag is tested first because the setter uses
                                                     // the controller, which may be gone by now. A result
                                                     // of 0 is a dismissed menu; item 3 stands for the
                                                     // real value 2, normalised before it is set.
                                                     if (guard->load() && result > 0)
                                                         setParameterValueWithGesture (id, parameterManager.normalise (id, (float) (result - 1)));
                                                 },
                                                 juce::PopupMenu::Options().withItemThatMustBeVisible (current + 1));
    return -1;
#endif
}

void BaseController::applyPendingInstrument()
{
    if (processor == nullptr)
        return;

    // The engine is asked to move on only when an instrument is waiting; otherwise it is left
    // alone.
    if (auto* engine = processor->getEngine(); engine != nullptr && engine->hasPendingInstrument())
        engine->setNextSet();
}

// Shared by the four player commands, which differ only in the engine method they name. A negative
// index is raised to 0 before the engine sees it.
void BaseController::forwardPlayerCommand (void (Synthesizer::*command) (int, double), int index, double argument)
{
    if (processor != nullptr)
        if (auto* engine = processor->getEngine())
            (engine->*command) (juce::jmax (0, index), argument);
}

void BaseController::playerCommand0 (int index, double argument) { forwardPlayerCommand (&Synthesizer::sequencePlayerCommand0, index, argument); }
void BaseController::playerCommand1 (int index, double argument) { forwardPlayerCommand (&Synthesizer::sequencePlayerCommand1, index, argument); }
void BaseController::playerCommand2 (int index, double argument) { forwardPlayerCommand (&Synthesizer::sequencePlayerCommand2, index, argument); }
void BaseController::playerCommand3 (int index, double argument) { forwardPlayerCommand (&Synthesizer::sequencePlayerCommand3, index, argument); }

//==============================================================================
bool BaseController::startFileLoad (int loadIndex, const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    // Recorded before the test for a running load, so the selected file changes even when the call
    // then returns false.
    setSelectedFile (loadIndex, file);

    // The task object itself marks a load as under way; finishProgramLoad clears it.
    if (programLoadTask != nullptr)
        return false;

    programLoadTask = std::make_unique<ProgramLoadTask> (*this, loadIndex);
    programLoadTask->start (file);
    return true;
}

void BaseController::loadFile (int part, int instance, int index, const juce::String& title,
                               const juce::String& patterns, juce::File& lastFile)
{
    // Kept in a member because launchAsync returns at once and the chooser has to live until its
    // callback has run.
    fileChooser = std::make_unique<juce::FileChooser> (title, lastFile, patterns, true, false,
                                                       getEditorTopLevelComponent());

    // lastFile is captured by reference and written when the dialog closes, so the caller's
    // variable must outlive the dialog. The alive flag is tested before it is touched.
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this, part, instance, index, &lastFile, guard = alive] (const juce::FileChooser& chooser)
                              {
                                  if (! guard->load())
                                      return;

                                  auto chosen = chooser.getResult();

                                  // A cancelled dialog gives an empty file and changes nothing.
                                  if (chosen.getFullPathName().isEmpty() || ! chosen.existsAsFile())
                                      return;

                                  // Remembers the choice, so the next dialog opened with the same
                                  // variable starts from it.
                                  std::swap (lastFile, chosen);
                                  setParameterText (getParameterIndex (part, instance, index),
                                                    brackvane_utilities::makePlaceholderPath (lastFile));
                              });
}

// Looks for an instrument to start with, each step only if the one before found no file: the
// configured default, the default of the public library, that of the private one, then the first
// instrument found anywhere in the public folder.
void BaseController::findDefaultInstrument()
{
    auto file = getDefaultInstrumentFile();
    auto& registry = brackvane_utilities::getLibraryRegistry();

    const auto defaultIn = [&registry] (const juce::String& library)
    {
        const auto info = registry.find (library);
        // An unregistered library, or one without a folder, gives an empty file, which fails the
        // existence test and so leads on to the next step.
        return info.has_value() && info->folder != juce::File()
                   ? info->folder.getChildFile ("Default." + info->extension)
                   : juce::File();
    };

    if (! file.existsAsFile())
        file = defaultIn ("public instruments");

    if (! file.existsAsFile())
        file = defaultIn ("private instruments");

    if (! file.existsAsFile())
        if (const auto info = registry.find ("public instruments"); info.has_value() && info->folder.isDirectory())
        {
            const auto found = brackvane_utilities::findFilesRecursively (info->folder, "*." + info->extension);

            if (! found.isEmpty())
                file = found.getFirst();
        }

    // The share keeps the former tree alive across the load, so its address can't be reused by a
    // new one and the comparison at the end shows reliably whether a swap took place.
    const auto before = holdCurrentDocument();

    if (file.existsAsFile())
    {
        // Keeps other loads off the spare document meanwhile; code called on this thread may take
        // the recursive lock again.
        const std::lock_guard<std::recursive_mutex> loading (loadLock);
        loadDroppedSample (file);
    }

    // No default instrument, or one that could not be read: the engine builds from the
    // current document as it is.
    if (getCurrentDocument() == before.get() && before != nullptr)
        before->sendDocumentChanged();
}

} // namespace Morvex
