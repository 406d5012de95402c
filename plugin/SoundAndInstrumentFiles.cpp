/*
 * Moves documents and samples between disk and the controller's parameters. A load first tries the
 * file as a document: a whole instrument is read into the spare document and swapped in, otherwise
 * a single child goes into an edited copy of the current instrument. A file that is not loaded as
 * a document can end up as a path text in a parameter. Saves fill in an empty name, write the
 * document and then remember the file, which decides where the next dialog starts. The dialogs
 * share one chooser member, and their work runs in its callback, after the method that opened them
 * has returned.
 */
#include "plugin/SoundAndInstrumentFiles.h"

#include "model/MasterDocument.h"
#include "model/catalogue/CatalogueRows.h"
#include "plugin/CorvantController.h"
#include "samples/MultiSampleManager.h"
#include "utilities/LibraryRegistry.h"
#include "utilities/PlaceholderPaths.h"
#include "utilities/platform/ChildFile.h"
#include "utilities/platform/GuardedFileInputStream.h"

#include <algorithm>

namespace Morvex
{
namespace
{
using namespace PartNumbers;

/** The framework's legal file name, trimmed. */
juce::String legalName (const juce::String& text)
{
    // Trimming comes last because removing illegal characters can leave spaces at the ends: "/
    // Bass" becomes " Bass" and then "Bass".
    return juce::File::createLegalFileName (text).trim();
}

// The wildcard is a list split at semicolons, and one matching pattern is enough. Case is ignored,
// so "*.wav" takes "Kick.WAV". An empty list matches no file.
bool matchesWildcard (const juce::File& file, const juce::String& wildcard)
{
    for (const auto& pattern : juce::StringArray::fromTokens (wildcard, ";", ""))
        if (pattern.isNotEmpty() && file.getFileName().matchesWildcard (pattern.trim(), true))
            return true;

    return false;
}

/** Whether the multisample manager reads the file; when it does, its loading progress starts
    again. */
bool startSampleLoad (const juce::File& file)
{
    juce::String wildcard;
    auto* samples = MultiSampleManager::getInstance();
    samples->getWildcard (wildcard);

    if (! matchesWildcard (file, wildcard))
        return false;

    // Reached after the wildcard test, so a refused file leaves the progress range as it was.
    samples->setProgressRange (0.0f, 1.0f);
    return true;
}
} // namespace

SoundAndInstrumentFiles::SoundAndInstrumentFiles (CorvantController& owner)
    : controller (owner)
{
}

// Both members receive folders here, while a successful save later puts a file in them;
// showSaveDialog handles either. A library the registry does not know leaves its member unchanged.
void SoundAndInstrumentFiles::startInPrivateLibraries()
{
    auto& registry = brackvane_utilities::getLibraryRegistry();

    if (const auto info = registry.find ("private instruments"))
        lastInstrumentFile = info->folder;

    if (const auto info = registry.find ("private sounds"))
        lastSoundFile = info->folder;
}

juce::String SoundAndInstrumentFiles::applyTextRules (const ParameterManager::DecodedId& decoded, const juce::String& text) const
{
    auto value = text;

    // Names are made legal because the save dialogs propose them as file names. The other
    // instrument texts from pack to comment are only trimmed, and a sample path is converted only
    // in the sound rows listed in soundOscSamplePath.
    if ((decoded.part == instrumentPart && decoded.index == CatalogueRows::instrumentName)
        || (decoded.part == soundPart && decoded.index == CatalogueRows::soundName))
        value = legalName (value);
    else if (decoded.part == instrumentPart && decoded.index >= CatalogueRows::instrumentPack && decoded.index <= CatalogueRows::instrumentComment)
        value = value.trim();
    else if (decoded.part == soundPart && std::find (CatalogueRows::soundOscSamplePath.begin(), CatalogueRows::soundOscSamplePath.end(), decoded.index)
                                              != CatalogueRows::soundOscSamplePath.end())
        value = brackvane_utilities::toPlaceholderPathIfAbsolute (value);

    if (value.isEmpty() && decoded.part == instrumentPart && decoded.index == CatalogueRows::instrumentName)
        value = "Untitled Instrument";
    else if (value.isEmpty() && decoded.part == soundPart && decoded.index == CatalogueRows::soundName)
        value = "Sound " + juce::String (decoded.instance + 1);

    return value;
}

bool SoundAndInstrumentFiles::loadDocumentFromFile (juce::InputStream& stream)
{
    // Held from the first read to the end of the second attempt, so that two loads cannot fill the
    // spare document at once. The mutex is recursive: a thread that already holds it may call this
    // method.
    const std::lock_guard<std::recursive_mutex> loading (controller.getLoadLock());
    // The attempt to read an instrument moves the stream. The second attempt must begin at the
    // same byte, which is wherever the caller had the stream and not necessarily 0.
    const auto start = stream.getPosition();

    if (controller.getSpareDocument()->readFromStream (stream))
    {
        controller.swapInLoadedDocument();
        return true;
    }

    // One sound or bus: added to a copy of the current instrument, which replaces it.
    stream.setPosition (start);
    const int bus = controller.getActiveInstance (CorvantParameterManager::busPart);
    // Carries the outcome out of the lambda. It stays false when the copy is not a MasterDocument
    // or the stream yields no child, and becomes this method's result.
    bool read = false;

    controller.publishEditedCopy ([&] (BaseDocument& copy)
                                  {
                                      auto* master = dynamic_cast<MasterDocument*> (&copy);
                                      auto child = master != nullptr ? master->loadChildFromStream (master, stream) : nullptr;

                                      if (child == nullptr)
                                          return false;

                                      read = true;

                                      if (child->getDocumentType() == soundPart)
                                      {
                                          // The count is taken before the child is added, so it is
                                          // the next free index: with sounds 0 to 2 present, the
                                          // new one gets 3. Calling this after addChild would
                                          // count the new sound as well, and the pointer would
                                          // already have been moved from.
                                          child->setPartIndex (copy.getNumChildrenOfType (soundPart));
                                          copy.addChild (std::move (child));
                                          copy.renumberChildren (soundPart);
                                      }
                                      else if (child->getDocumentType() == CorvantParameterManager::busPart)
                                      {
                                          // Unlike a sound, a bus is not appended: it goes in at
                                          // the index of the bus that was active when the load
                                          // began.
                                          child->setPartIndex (bus);
                                          copy.setChild (std::move (child), bus);
                                      }

                                      return true;
                                  });

    return read;
}

// Tries three uses of the file in order: a document, a sample for an oscillator, and a plain path
// text for the parameter. A file that has a document's extension but cannot be opened or read as
// one goes on to the later steps.
void SoundAndInstrumentFiles::loadSampleIntoParameter (int id, const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;

    auto& registry = brackvane_utilities::getLibraryRegistry();
    // Joined with a semicolon because matchesWildcard splits there, so either library's patterns
    // can match.
    const auto documentWildcard = registry.getLibraryWildcard ("public instruments") + ";"
                                  + registry.getLibraryWildcard ("public sounds");

    // Documents are read whole: only regular files of a bounded size.
    if (matchesWildcard (file, documentWildcard))
        if (auto stream = brackvane_utilities::GuardedFileInputStream::open (file, maxDocumentFileBytes))
            if (loadDocumentFromFile (*stream))
            {
                // A loaded document ends the work here, and the id is never decoded.
                controller.setProgress (0.0f);
                return;
            }

    const auto decoded = controller.getParameterManager().decodeGlobalId (id);

    // The sample list rows follow one another, one per oscillator, so the distance from the first
    // row selects the oscillator: soundOsc1SampleList + 1 leads to soundOscSamplePath[1].
    if (decoded.part == soundPart && decoded.index >= CatalogueRows::soundOsc1SampleList && decoded.index < CatalogueRows::soundOsc1SampleList + CatalogueRows::numOscillators)
    {
        if (startSampleLoad (file))
        {
            // The path is written to the active sound, whatever instance the id was decoded to.
            const int sound = controller.getActiveInstance (soundPart);
            controller.setParameterText (controller.soundId (sound, CatalogueRows::soundOscSamplePath[decoded.index - CatalogueRows::soundOsc1SampleList]),
                                         brackvane_utilities::makePlaceholderPath (file));
            controller.setProgress (0.0f);
        }

        // Returns even when the sample manager does not read the file, so a sample list row is
        // never given a path as its own text.
        return;
    }

    // An id that decodes to no parameter changes nothing.
    if (decoded.isValid())
        controller.setParameterText (id, brackvane_utilities::makePlaceholderPath (file));
}

// The sample goes to the first oscillator of the active sound whose sample list value is above 0.
// With values 0, 0.5 and 1, the second oscillator gets it and the third is left alone.
void SoundAndInstrumentFiles::loadDroppedSample (const juce::File& file)
{
    if (startSampleLoad (file))
    {
        const int sound = controller.getActiveInstance (soundPart);

        for (int i = 0; i < CatalogueRows::numOscillators; ++i)
            if (controller.holdCurrentDocument()->getValue (controller.soundId (sound, CatalogueRows::soundOsc1SampleList + i)) > 0.0f)
            {
                controller.loadSampleIntoParameter (controller.soundId (sound, CatalogueRows::soundOscSamplePath[i]), file);
                return;
            }
    }

    // Reached by a file the sample manager does not read, and by a sample when no oscillator has a
    // list value above 0. INT_MAX is passed because there is no target parameter.
    controller.loadSampleIntoParameter (INT_MAX, file);
}

juce::Result SoundAndInstrumentFiles::writeDocumentFile (BaseDocument& document, const juce::File& file)
{
    return document.writeToFile (file);
}

juce::Result SoundAndInstrumentFiles::saveInstrumentToFile (const juce::File& file)
{
    auto* current = controller.getCurrentDocument();
    const int nameId = controller.getParameterManager().getGlobalId (instrumentPart, 0, CatalogueRows::instrumentName);

    // Done before writing so that the name is in the file too. A name already present is kept,
    // even when the file is called something else.
    if (current->getStringValue (nameId).isEmpty())
        current->setStringValue (nameId, file.getFileNameWithoutExtension());

    const auto result = writeDocumentFile (*current, file);

    if (result.failed())
        return result;

    // Set only after a successful write, so a failed save does not change where the next dialog
    // starts.
    lastInstrumentFile = file;
    juce::ValueTree preset ("PRESET");

    // The library entry is an extra: without a library, or when the preset's info cannot be read,
    // it is skipped and the save still reports success.
    if (auto library = controller.getPresetLibrary(); library != nullptr && controller.readPresetInfo (file, preset))
    {
        auto& tree = library->getTree();
        const auto path = preset.getProperty ("path").toString();
        auto existing = tree.getChildWithProperty ("path", path);

        // Entries are matched by path, so saving over a file updates its entry instead of adding a
        // second one. The nullptr arguments mean that no undo manager records the change.
        if (existing.isValid())
            existing.copyPropertiesAndChildrenFrom (preset, nullptr);
        else
            tree.appendChild (preset, nullptr);
    }

    return result;
}

juce::Result SoundAndInstrumentFiles::saveSoundToFile (int sound, const juce::File& file)
{
    // Held in a local for the whole save, because document below points into it.
    const auto current = controller.holdCurrentDocument();
    auto* document = current->findDocument (soundPart, sound);

    if (document == nullptr)
        return juce::Result::fail ("There is no sound " + juce::String (sound + 1));

    const int nameId = controller.soundId (sound, CatalogueRows::soundName);

    if (document->getStringValue (nameId).isEmpty())
        document->setStringValue (nameId, file.getFileNameWithoutExtension());

    const auto result = writeDocumentFile (*document, file);

    if (result.wasOk())
        lastSoundFile = file;

    return result;
}

void SoundAndInstrumentFiles::saveInstrument (std::function<void()> onClosed)
{
    const int authorId = controller.getParameterManager().getGlobalId (instrumentPart, 0, CatalogueRows::instrumentAuthor);
    // Runs before the dialog opens, so the filled-in author stays in the parameter even if the
    // user cancels.
    fillEmptyAuthor (authorId);

    const auto name = controller.getParameterStringValue (controller.getParameterManager().getGlobalId (instrumentPart, 0, CatalogueRows::instrumentName));
    showSaveDialog ("Save Instrument", name, "public instruments", lastInstrumentFile,
                    [this] (const juce::File& file) { return saveInstrumentToFile (file); }, std::move (onClosed));
}

void SoundAndInstrumentFiles::saveSound (int sound, std::function<void()> onClosed)
{
    fillEmptyAuthor (controller.soundId (sound, CatalogueRows::soundAuthor));

    const auto name = controller.getParameterStringValue (controller.soundId (sound, CatalogueRows::soundName));
    // The sound number is captured by value: selecting another sound while the dialog is open does
    // not change which one is saved.
    showSaveDialog ("Save Sound", name, "public sounds", lastSoundFile,
                    [this, sound] (const juce::File& file) { return saveSoundToFile (sound, file); }, std::move (onClosed));
}

void SoundAndInstrumentFiles::fillEmptyAuthor (int authorId)
{
    if (controller.getParameterStringValue (authorId).isEmpty())
        controller.setParameterText (authorId, controller.getSideDocument()->getStringValue (controller.globalId (CatalogueRows::globalGlobalAuthor)));
}

void SoundAndInstrumentFiles::showSaveDialog (const juce::String& title, const juce::String& name, const juce::String& library,
                                              const juce::File& lastFile, std::function<juce::Result (const juce::File&)> save,
                                              std::function<void()> onClosed)
{
    const auto extension = brackvane_utilities::getLibraryExtension (library);
    // After a save the remembered item is a file, so its parent folder is used; a library folder
    // is used directly.
    auto start = lastFile.existsAsFile() ? lastFile.getParentDirectory() : lastFile;

    // The chooser must outlive this method because launchAsync returns at once, hence the member.
    // Assigning a new one destroys the previous chooser.
    saveChooser = std::make_unique<juce::FileChooser> (title + " " + name, brackvane_utilities::childFile (start, name + "." + extension),
                                                       "*." + extension, true, false, controller.getEditorTopLevelComponent());
    saveChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [title, save = std::move (save), onClosed = std::move (onClosed)] (const juce::FileChooser& chooser)
                              {
                                  // A cancelled dialog gives an empty File: nothing is written,
                                  // but onClosed still runs. After a failed save it runs without
                                  // waiting for the message box, which is asynchronous too.
                                  const auto file = chooser.getResult();

                                  if (file != juce::File())
                                      if (const auto result = save (file); result.failed())
                                          juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                                                  title, result.getErrorMessage());

                                  if (onClosed)
                                      onClosed();
                              });
}

void SoundAndInstrumentFiles::showSoundBrowser()
{
    // Uses the same member as the save dialogs, so opening the browser replaces a chooser still
    // held from one of them.
    saveChooser = std::make_unique<juce::FileChooser> ("Load Sound", lastSoundFile,
                                                       brackvane_utilities::getLibraryWildcard ("public sounds"), true,
                                                       false, controller.getEditorTopLevelComponent());
    saveChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chooser)
                              { controller.startFileLoad (controller.globalId (CatalogueRows::globalLoadSound), chooser.getResult()); });
}

} // namespace Morvex
