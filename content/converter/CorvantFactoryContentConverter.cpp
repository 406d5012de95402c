/*
 * Prepares instrument files for factory release: it loads a document, corrects it in memory, logs
 * what it did and writes it back when a real run is asked for. convertInstrumentFile drives one
 * file; convertToFactory applies the instrument-wide edits, then has the sample paths and each
 * sound checked, and its result decides whether saveInstrument is called. The helpers share one
 * report string, which they extend as they go, and return whether they count as a change.
 * Afterwards the payload pass reads the corrected document, so it sees the new paths. The pack,
 * author and image settings must be in place before a file is converted.
 */
#include "CorvantFactoryContentConverter.h"

#include "ReportFiles.h"
#include "model/CorvantParameterManager.h"
#include "model/VantorInstrumentDocument.h"
#include "model/catalogue/CatalogueRows.h"
#include "samples/SampleManager.h"
#include "utilities/PlaceholderPaths.h"

#include <cmath>

namespace corvant
{

namespace Rows = Morvex::CatalogueRows;

namespace
{
    // Document part types: forEachSound picks children by soundPart, and instrumentPart locates
    // the instrument's own rows.
    constexpr int instrumentPart = 3, soundPart = 5;
    constexpr int targetSoundVersion = 20;

    // Instrument rows, by index inside the instrument part.
    constexpr int instrumentSoundVersionRow = 0;
    constexpr int instrumentImage00Row = 2630;
    constexpr int instrumentImage02Row = 2632;

    // The effect slots' rows, which the range report leaves out.
    constexpr int firstEffectRow = Rows::soundFx1Active;
    // Inclusive, hence the -1: 4 slots of 10 rows starting at row 100 would cover 100 to 139.
    constexpr int lastEffectRow = Rows::soundFx1Active + Rows::numSoundFxSlots * Rows::soundFxStride - 1;

    // The two oscillator types that keep a sample path; with another type the path is removed.
    constexpr int sampleOscillatorType = 0, granularOscillatorType = 7;

    const juce::String renameAdvice = "Please rename it in your standard file manager and run the conversion again.\n";
    const juce::String logSeparator = "\n\n" + juce::String::repeatedString ("=", 80) + "\n\n";

    // Oscillators are numbered from 1 here, as in the report, so n = 1 gives the first
    // oscillator's row itself and each further one adds a stride.
    int oscillatorTypeRow (int n) { return Rows::soundOsc1Type + Rows::soundOscStride * (n - 1); }
    int oscillatorSampleRow (int n) { return Rows::soundOsc1SamplePath + Rows::soundOscStride * (n - 1); }

    // Visits the direct children of the instrument that are sounds, in child order, and passes
    // over null children and other part types.
    template <typename Visit>
    void forEachSound (Morvex::BaseDocument& instrument, Visit&& visit)
    {
        for (int i = 0; i < instrument.getNumChildren(); ++i)
            if (auto* child = instrument.getChild (i); child != nullptr && child->getDocumentType() == soundPart)
                visit (*child);
    }

    /** Files that may stand in for a missing sample: audio files and sample containers (the
        container types registered now). */
    bool isReplacementCandidate (const juce::File& file)
    {
        // Built anew on each call because the registered formats can change. The two container
        // patterns are added by hand, so they count whether or not a format for them is
        // registered.
        const auto patterns = juce::StringArray::fromTokens (
            Morvex::SampleManager::getInstance().getWildcardForAllFormats() + ";*.exs;*.sf2", ";", {});

        // The match ignores case, so "Kick.SF2" passes as well. Empty patterns, which doubled or
        // trailing semicolons would leave, are skipped.
        for (const auto& pattern : patterns)
            if (pattern.isNotEmpty() && file.getFileName().matchesWildcard (pattern, true))
                return true;

        return false;
    }
} // namespace

CorvantFactoryContentConverter::~CorvantFactoryContentConverter() = default;

void CorvantFactoryContentConverter::setPackName (bool enabled, const juce::String& name)
{
    // An enabled option with an empty name counts as switched off, so a blank entry can't wipe the
    // pack stored in an instrument.
    packEnabled = enabled && name.isNotEmpty();
    packName = name;
}

void CorvantFactoryContentConverter::setAuthorName (bool enabled, const juce::String& name)
{
    authorEnabled = enabled && name.isNotEmpty();
    authorName = name;
}

void CorvantFactoryContentConverter::runStarting()
{
    // assign replaces the old contents, so figures from an earlier run don't add to this one.
    macroDestinations.assign (32, {});
    macroSoundCounts.assign (32, 0);
    modulationCombinations.clear();
    soundCount = 0;
}

//==============================================================================
bool CorvantFactoryContentConverter::convertInstrumentFile (const juce::File& file)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    Morvex::VantorInstrumentDocument instrument (Morvex::CorvantParameterManager::getInstance());

    if (! instrument.readMetaData (stream).isValid())
        return false;

    // Reading the metadata has moved the stream on; the full read has to start from the first byte
    // again.
    stream.setPosition (0);

    if (! instrument.readFromStream (stream))
        return false;

    // The outcome of saving doesn't affect the return value: false from this method means that the
    // file could not be opened or read, not that it was left unsaved.
    if (convertToFactory (file, instrument))
        saveInstrument (file, instrument);

    // Runs for unchanged and unsaved instruments too, and after the conversion, so that replaced
    // sample and image paths are the ones noted.
    gatherPayloadFiles (file, instrument);
    return true;
}

bool CorvantFactoryContentConverter::convertToFactory (const juce::File& file, Morvex::BaseDocument& instrument)
{
    const auto name = file.getFileName();
    // Instrument rows are relative to this ID and need it added. Sound rows are used without it,
    // as they are read from the sound's own document.
    const auto base = instrument.getGlobalParameterID (instrumentPart, 0, 0);
    juce::String section = "\n-------------------------------\nInstrument: " + name + "\nConvert to Factory:\n";

    bool changed = false;

    // A non-zero master value marks the instrument as changed before any edit is made.
    if (auto* master = instrument.getMasterDocument())
        changed = master->getMasterValue() != 0;

    // Names are only reported, here and in the next check; the file on disk keeps its name.
    if (name != name.trim())
        section << "Warning: File name contains spaces at beginning or end: \"" << name << "\"\n" << renameAdvice;

    if (juce::File::createLegalFileName (name) != name)
        section << "Warning: File name contains problematic characters such as \"#@,;:<>*^|?\\/: \"" << name << "\"\n"
                << renameAdvice;

    if ((int) instrument.getRealValue (base + instrumentSoundVersionRow) < targetSoundVersion)
        section << "Converted to Sound Format " << targetSoundVersion << "\n";

    const auto voices = (int) instrument.getRealValue (base + Rows::instrumentVoiceCount);

    // Raises middling voice counts to 40 and leaves the rest alone: 16 becomes 40, while 8 and 64
    // stay as they are.
    if (voices >= 10 && voices <= 39)
    {
        instrument.setRealValue (base + Rows::instrumentVoiceCount, 40.0f);
        changed = true;
    }

    // Writes the value if the option is on, and counts that as a change even when the same text
    // was there before. Otherwise it only reports what the instrument holds.
    const auto applyName = [&] (bool enabled, const juce::String& value, int row, const char* updated, const char* current)
    {
        if (enabled && value.isNotEmpty())
        {
            instrument.setStringValue (base + row, value);
            section << updated << value << "\n";
            changed = true;
        }
        else
        {
            section << current << instrument.getStringValue (base + row) << "\n";
        }
    };

    applyName (packEnabled, packName, Rows::instrumentPack, "Updated Pack: ", "Pack: ");
    applyName (authorEnabled, authorName, Rows::instrumentAuthor, "Updated Author: ", "Author: ");

    // Has to follow the pack name above, because the image folder is built from the pack stored in
    // the document.
    if (packImagesEnabled)
        changed |= applyDefaultPackImages (file, instrument, section);

    for (const auto& [row, field] : { std::pair { Rows::instrumentCategory, "Category" }, std::pair { Rows::instrumentStyle, "Style" },
                                      std::pair { Rows::instrumentCharacter, "Character" } })
    {
        if (instrument.getStringValue (base + row).isEmpty())
        {
            section << "Info: Instrument " << field << " is empty. This results in a bad user experience. Please add an Instrument "
                    << field << ".\n";
            // Nothing is edited here, but marking a change gets the hint into the log and passes
            // the instrument on to saveInstrument.
            changed = true;
        }
    }

    changed |= checkSoundSamples (instrument, section);

    forEachSound (instrument, [&] (Morvex::BaseDocument& sound) { changed |= fixSound (file, sound, section); });

    // The section is collected in memory and written in one go, and only for an instrument that
    // counts as changed.
    if (changed)
        ReportFiles::appendText (logFile, section + "\n");

    return changed;
}

bool CorvantFactoryContentConverter::applyDefaultPackImages (const juce::File&, Morvex::BaseDocument& instrument, juce::String& report)
{
    const auto base = instrument.getGlobalParameterID (instrumentPart, 0, 0);
    // A pack called "Demo" gives "[public images]/Demo/", to which the three fixed file names are
    // added.
    const auto folder = "[public images]/" + instrument.getStringValue (base + Rows::instrumentPack) + "/";

    bool changed = setStringParameterIfChanged (instrument, base + instrumentImage00Row, folder + "default_background.png", report);
    // Unlike ||, |= still makes the call when changed is already true, so all three images are
    // set.
    changed |= setStringParameterIfChanged (instrument, base + instrumentImage02Row, folder + "default_about.png", report);
    changed |= setStringParameterIfChanged (instrument, base + Rows::instrumentImage, folder + "default_preview.png", report);
    return changed;
}

bool CorvantFactoryContentConverter::setStringParameterIfChanged (Morvex::BaseDocument& instrument, int id, const juce::String& value,
                                                                  juce::String& report)
{
    // The old text is fetched before the write because the report quotes both.
    const auto old = instrument.getStringValue (id);

    if (value == old)
        return false;

    instrument.setStringValue (id, value);
    report << instrument.getParameterName (id) << " changed from \"" << old << "\" to \"" << value << "\"\n";
    return true;
}

//==============================================================================
bool CorvantFactoryContentConverter::checkSoundSamples (Morvex::BaseDocument& instrument, juce::String& report)
{
    juce::String lines;
    bool changed = false;

    forEachSound (instrument, [&] (Morvex::BaseDocument& sound)
                  {
                      // Part indices start at 0; the report counts sounds from 1.
                      const auto s = sound.getPartIndex() + 1;

                      for (int n = 1; n <= Rows::numOscillators; ++n)
                      {
                          auto path = sound.getStringValue (oscillatorSampleRow (n));

                          if (path.isEmpty())
                              continue;

                          const auto type = sound.getIntValue (oscillatorTypeRow (n));

                          if (type != sampleOscillatorType && type != granularOscillatorType)
                          {
                              lines << "Info: Sample removed in Sound " << s << " in Osc " << n
                                    << " because Osc Type is not sample-based:\n    " << path << "\n";
                              // A path on an oscillator that plays no sample would otherwise still
                              // be gathered as payload. The report line above quotes it first,
                              // since it is gone after this.
                              sound.setStringValue (oscillatorSampleRow (n), {});
                              changed = true;
                          }
                          else if (checkSamplePath (path, "Sound " + juce::String (s) + " in Osc " + juce::String (n), lines))
                          {
                              sound.setStringValue (oscillatorSampleRow (n), path);
                              changed = true;
                          }
                      }
                  });

    if (changed)
        report << lines;

    return changed;
}

// Looks for the file behind a placeholder path in widening steps: the exact path or a sibling with
// another extension, the same in the other library, then the same name in another folder. True
// means that a file was found, even if the path needed no replacement. The path is passed by
// reference and may be rewritten, so the caller stores it only on true.
bool CorvantFactoryContentConverter::checkSamplePath (juce::String& path, const juce::String& context, juce::String& report)
{
    if (path.isEmpty())
        return false;

    // Library paths begin with a bracketed placeholder such as "[public"; anything else can't be
    // moved between libraries and is reported and left as it is.
    if (! path.startsWith ("["))
    {
        report << "Error: Audio file path does not start with \"[\": " << path << "\n"
               << "It probably refers to an absolute path rather than the public or private library.\n";
        return false;
    }

    // Done before the lookups, as the text is compared with the rebuilt path further down.
    path = brackvane_utilities::normalisePathSeparators (path);

    // The file itself, else a file of the same name with another audio or container extension
    // in its folder (the first by name, so every run picks the same one).
    const auto lookUp = [this] (const juce::String& candidate)
    {
        const auto file = brackvane_utilities::resolvePlaceholderFileForContent (registry, candidate);

        if (file.existsAsFile())
            return file;

        const auto resolved = brackvane_utilities::resolvePlaceholderPath (registry, candidate);

        // A placeholder that didn't resolve leaves a relative path, and juce::File expects an
        // absolute one. The empty File returned instead fails the existsAsFile checks that follow.
        if (! juce::File::isAbsolutePath (resolved))
            return juce::File();

        const juce::File wanted (resolved);
        // For "Kick.wav" this lists "Kick.*", so "Kick.aif" can stand in, while a "Kick.txt"
        // beside it is turned down by isReplacementCandidate.
        auto siblings = wanted.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                                    wanted.getFileNameWithoutExtension() + ".*");
        siblings.sort();

        for (const auto& sibling : siblings)
            if (isReplacementCandidate (sibling))
                return sibling;

        return juce::File();
    };

    auto candidate = path;
    auto file = lookUp (candidate);

    if (! file.existsAsFile())
    {
        // Tries the other library: "[private samples]/Kick.wav" becomes "[public
        // samples]/Kick.wav" and the reverse. Only candidate is changed; path keeps the original
        // text for the report.
        candidate = candidate.startsWith ("[private") ? candidate.replace ("[private", "[public") : candidate.replace ("[public", "[private");
        file = lookUp (candidate);
    }

    // Factory instruments refer to the public library, so a file found in the private one is still
    // written with the public placeholder. The path can therefore change although the file was
    // found exactly where it pointed.
    const auto publicPathOf = [this] (const juce::File& f)
    { return brackvane_utilities::makePlaceholderPath (registry, f).replace ("[private", "[public"); };

    if (file.existsAsFile())
    {
        const auto replacement = publicPathOf (file);

        if (replacement != path)
        {
            report << "Audio file replaced in " << context << "\nfrom: " << path << "\nto:   " << replacement << "\n";
            path = replacement;
        }

        return true;
    }

    // Last resort, with the library already swapped in candidate. A match here shares only the
    // file name, which is why it is logged as a warning instead of a plain replacement.
    file = brackvane_utilities::resolveSamplePath (registry, candidate);

    if (file.existsAsFile())
    {
        const auto replacement = publicPathOf (file);

        if (replacement != path)
        {
            report << "Warning: Audio file substituted in " << context << "\nfrom: " << path << "\nto:   " << replacement << "\n"
                   << "The original file couldn't be found but a file with the same name in a different folder has been found. "
                      "This may or may not be the correct file.\n";
            path = replacement;
        }

        return true;
    }

    report << "Error: Audio file not found in " << context << "\n" << path << "\n";
    return false;
}

bool CorvantFactoryContentConverter::fixSound (const juce::File&, Morvex::BaseDocument& sound, juce::String& report)
{
    bool changed = false;

    if (sound.getRealValue (Rows::soundArpActive) >= 0.5f)
        sound.setRealValue (Rows::soundArpLatch, 1.0f);

    const auto up = sound.getRealValue (Rows::soundPitchBendUp);
    const auto down = sound.getRealValue (Rows::soundPitchBendDown);

    // Equal bends in opposite directions add up to about 0, and the 0.1 margin absorbs rounding.
    // With up 12 and down -2 the sum is 10, so down becomes -12; up is the side that is kept.
    if (std::abs (up + down) >= 0.1f)
    {
        report << "Pitch Bend Down was " << juce::String (down) << "\n";
        sound.setRealValue (Rows::soundPitchBendDown, -std::abs (up));
        report << "Pitch Bend Up is " << juce::String (up) << "\n"
               << "Pitch Bend Down set to " << juce::String (sound.getRealValue (Rows::soundPitchBendDown)) << "\n";
        changed = true;
    }

    // Only reports values outside their range and clamps none of them. A value equal to its
    // minimum or maximum is accepted.
    for (int i = 0; i < sound.getNumParameters(); ++i)
    {
        if (i >= firstEffectRow && i <= lastEffectRow)
            continue;

        const auto value = sound.getRealValue (i);
        const auto minimum = sound.getParameterMinimum (i), maximum = sound.getParameterMaximum (i);

        if (value < minimum)
            report << "Parameter " << sound.getParameterName (i) << " Value " << juce::String (value) << " < " << juce::String (minimum) << "\n";
        else if (value > maximum)
            report << "Parameter " << sound.getParameterName (i) << " Value " << juce::String (value) << " > " << juce::String (maximum) << "\n";
    }

    sound.setRealValue (Rows::soundVersion, (float) targetSoundVersion);
    return changed;
}

//==============================================================================
bool CorvantFactoryContentConverter::saveInstrument (const juce::File& file, Morvex::BaseDocument& instrument)
{
    const auto name = file.getFileName();

    // Without perform this is a dry run: the document stays changed in memory only, and the log
    // says so.
    if (perform)
    {
        const auto result = instrument.writeToFile (file);

        if (result.wasOk())
        {
            ReportFiles::appendText (logFile, name + " saved\n" + logSeparator);
            return true;
        }

        // A failed write carries on to the lines below, so the log shows the error followed by the
        // "not saved" note that closes the instrument's section.
        ReportFiles::appendText (logFile, "Error: saving " + name + " failed: " + result.getErrorMessage() + "\n");
    }

    ReportFiles::appendText (logFile, name + " converted but not saved\n" + logSeparator);
    return false;
}

// Passes on the sample path of each oscillator in each sound, then the three image paths, together
// with the instrument file they belong to. Empty strings are handed over as well, so
// notePayloadFile has to cope with them.
void CorvantFactoryContentConverter::gatherPayloadFiles (const juce::File& file, Morvex::BaseDocument& instrument)
{
    forEachSound (instrument, [&] (Morvex::BaseDocument& sound)
                  {
                      for (int n = 1; n <= Rows::numOscillators; ++n)
                          notePayloadFile (sound.getStringValue (oscillatorSampleRow (n)), file);
                  });

    const auto base = instrument.getGlobalParameterID (instrumentPart, 0, 0);

    for (const auto row : { instrumentImage00Row, instrumentImage02Row, Rows::instrumentImage })
        notePayloadFile (instrument.getStringValue (base + row), file);

    forEachSound (instrument, [this] (Morvex::BaseDocument& sound) { countModulations (sound); });
}

} // namespace corvant
