#pragma once

#include "FactoryContentConverter.h"

#include <map>
#include <vector>

namespace Morvex
{
class BaseDocument;
}

namespace corvant
{

/** The product's rules for turning user instruments into factory content.

    For each instrument file it loads the document, applies the factory rules (file name checks,
    metadata, voice count, pack, author and pack images, sample paths normalised into the public
    library, pitch-bend symmetry, arpeggiator latch, a range report), writes what it did into the
    conversion log, saves the instrument when a rule changed it (only in a real conversion, through
    a temporary file), reports the files it refers to and tallies how its sounds use the macros
    and the modulation matrix. The run ends with the "Macros and Modulations" report.

    Report lines use "\n" and reach the files with CR LF line ends; numbers are plain decimal
    integers or a float in the framework's default text form.
*/
class CorvantFactoryContentConverter : public FactoryContentConverter
{
public:
    using FactoryContentConverter::FactoryContentConverter;
    ~CorvantFactoryContentConverter() override;

    void setPackImagesEnabled (bool enabled) override { packImagesEnabled = enabled; }
    void setPackName (bool enabled, const juce::String& name) override;
    void setAuthorName (bool enabled, const juce::String& name) override;

    /** Loads, converts, saves when changed and tallies one instrument file; false (and nothing
        logged or tallied) when the file is not an XML instrument. */
    bool convertInstrumentFile (const juce::File& file) override;

    /** Writes the macro and modulation report with the run's first file; nothing for no files. */
    void conversionFinished (const juce::Array<juce::File>& files) override;

    /** Sets a text parameter (global id) when the value differs and reports the change. */
    virtual bool setStringParameterIfChanged (Morvex::BaseDocument& instrument, int id, const juce::String& value,
                                              juce::String& report);

    /** The pack's default background, about and preview images. */
    virtual bool applyDefaultPackImages (const juce::File& file, Morvex::BaseDocument& instrument, juce::String& report);

    /** The instrument rules; true when the instrument is to be rewritten. Logs its section then. */
    virtual bool convertToFactory (const juce::File& file, Morvex::BaseDocument& instrument);

    /** The rules of one sound; true when it changed. */
    virtual bool fixSound (const juce::File& file, Morvex::BaseDocument& sound, juce::String& report);

    /** Checks the sample path of every sample-based oscillator; true when any was cleared or passed. */
    bool checkSoundSamples (Morvex::BaseDocument& instrument, juce::String& report);

    /** Checks one sample path and rewrites it into the public library's placeholder form; true
        when the file (or a replacement) was found. */
    bool checkSamplePath (juce::String& path, const juce::String& context, juce::String& report);

    /** Writes the instrument in a real conversion and logs the outcome; true when it was saved. */
    bool saveInstrument (const juce::File& file, Morvex::BaseDocument& instrument);

    /** Hands every sample and image of the instrument to notePayloadFile and tallies its sounds. */
    void gatherPayloadFiles (const juce::File& file, Morvex::BaseDocument& instrument);

    /** Adds one sound to the macro and modulation tallies. */
    void countModulations (Morvex::BaseDocument& sound);

    /** Writes "Macros and Modulations <timestamp>.txt" beside the log. */
    void writeMacrosAndModulationsReport (const juce::File& firstInstrument);

    bool packEnabled = false;
    bool authorEnabled = false;
    bool packImagesEnabled = false;
    juce::String packName;
    juce::String authorName;

    std::vector<std::map<int, int>> macroDestinations = std::vector<std::map<int, int>> (32);
    std::vector<int> macroSoundCounts = std::vector<int> (32);
    std::map<juce::String, int> modulationCombinations;
    int soundCount = 0;

protected:
    /** Empties the macro and modulation tallies. */
    void runStarting() override;
};

} // namespace corvant
