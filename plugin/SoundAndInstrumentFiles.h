#pragma once

#include "model/BaseDocument.h"
#include "model/ParameterManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Morvex
{

class CorvantController;

/** Instruments, sounds and samples between files and parameters for the controller: the text
    rules of names, metadata and sample paths, loading a chosen or dropped file (a document file
    as an instrument or an added sound or bus, a sample file into an oscillator), and the save
    and load dialogs with the files they remember and the one chooser they keep open.

    Owned by the controller; message thread, except the loads, which run on the thread that
    calls them (the background program load).
*/
class SoundAndInstrumentFiles
{
public:
    explicit SoundAndInstrumentFiles (CorvantController& controller);

    SoundAndInstrumentFiles (const SoundAndInstrumentFiles&) = delete;
    SoundAndInstrumentFiles& operator= (const SoundAndInstrumentFiles&) = delete;

    /** The save dialogs start in the private instruments' and sounds' folders. */
    void startInPrivateLibraries();

    /** Legal names, trimmed metadata, placeholder sample paths and default names. */
    juce::String applyTextRules (const ParameterManager::DecodedId& decoded, const juce::String& text) const;

    void loadSampleIntoParameter (int id, const juce::File& file);
    void loadDroppedSample (const juce::File& file);

    /** A whole instrument into the spare document (swapped in), else one sound or bus child into
        the current instrument. False when the stream is neither. */
    bool loadDocumentFromFile (juce::InputStream& stream);

    /** Writes the current instrument (or one sound) into the file, replacing it in one step; the
        preset library's entry of the file is refreshed after an instrument save. */
    juce::Result saveInstrumentToFile (const juce::File& file);
    juce::Result saveSoundToFile (int sound, const juce::File& file);

    /** Save dialogs; asynchronous (JUCE without modal loops). Failures are shown to the user;
        onClosed runs when the dialog has closed, whatever the answer. */
    void saveInstrument (std::function<void()> onClosed = {});
    void saveSound (int sound, std::function<void()> onClosed = {});
    void showSoundBrowser();

    juce::File getLastInstrumentFile() const { return lastInstrumentFile; }
    juce::File getLastSoundFile() const { return lastSoundFile; }

    /** Instrument and sound files are read whole; larger files are refused. */
    static constexpr juce::int64 maxDocumentFileBytes = 64 * 1024 * 1024;

private:
    juce::Result writeDocumentFile (BaseDocument& document, const juce::File& file);

    /** An empty author text takes the global author's. */
    void fillEmptyAuthor (int authorId);

    /** "title name" in a save dialog for the library's extension, next to the last file; save
        writes the chosen file and a failure is shown under the title. */
    void showSaveDialog (const juce::String& title, const juce::String& name, const juce::String& library,
                         const juce::File& lastFile, std::function<juce::Result (const juce::File&)> save,
                         std::function<void()> onClosed);

    CorvantController& controller;
    juce::File lastInstrumentFile, lastSoundFile, lastArpPatternFile;
    std::unique_ptr<juce::FileChooser> saveChooser;
};

} // namespace Morvex
