// The macro and modulation tallies of CorvantFactoryContentConverter and their report.

#include "CorvantFactoryContentConverter.h"

#include "ReportFiles.h"
#include "model/CorvantParameterManager.h"
#include "model/VantorInstrumentDocument.h"
#include "model/catalogue/CatalogueRows.h"

namespace corvant
{

namespace
{
    constexpr int numAssignments = 200;
    // Both ends are inclusive: 58 maps to macro index 0 and 89 to index 31. That range of 32 has
    // to match the used flags and the two macro tallies, which are indexed without a bounds check.
    constexpr int firstMacroSource = 58, lastMacroSource = 89; // "Macro 001" .. "Macro 032"

    bool isMacroSource (int value) { return value >= firstMacroSource && value <= lastMacroSource; }

    /** The lines in natural order, highest first, each followed by "\n". */
    juce::String sortedLines (juce::StringArray lines)
    {
        // Natural sorting compares digit runs as numbers, so "9 : x" sorts below "12 : y", and the
        // backward walk then prints 12 first. It relies on each line starting with the same indent
        // and its count.
        lines.sortNatural();
        juce::String text;

        for (int i = lines.size(); --i >= 0;)
            text << lines[i] << "\n";

        return text;
    }
} // namespace

void CorvantFactoryContentConverter::countModulations (Morvex::BaseDocument& sound)
{
    ++soundCount;
    // One flag per macro, so a macro that feeds several slots of this sound raises
    // macroSoundCounts once, while macroDestinations grows with every slot.
    bool used[32] = {};

    for (int k = 0; k < numAssignments; ++k)
    {
        // A slot's two sources and its destination sit in three consecutive rows, and slot k
        // starts k strides after the first.
        const int source1Row = Morvex::CatalogueRows::soundAssign001Source1 + Morvex::CatalogueRows::soundAssignStride * k;
        const int source2Row = source1Row + 1, destinationRow = source1Row + 2;
        const int s1 = sound.getIntValue (source1Row), s2 = sound.getIntValue (source2Row);
        const int destination = sound.getIntValue (destinationRow);

        for (const int source : { s1, s2 })
        {
            if (isMacroSource (source))
            {
                used[source - firstMacroSource] = true;
                ++macroDestinations[(size_t) (source - firstMacroSource)][destination];
            }
        }

        // A combination needs both sources set and a real destination; a slot with a single source
        // only reaches the macro tally above.
        if (s1 != 0 && s2 != 0 && destination > 0)
        {
            auto a = sound.getParameterText (source1Row, sound.getValue (source1Row));
            auto b = sound.getParameterText (source2Row, sound.getValue (source2Row));

            // The lower source number goes first, so a pair entered as 60 and 58 gives the same
            // key as 58 and 60 and they are counted together.
            if (s2 < s1)
                std::swap (a, b);

            ++modulationCombinations[a + " * " + b + " > " + sound.getParameterName (destination)];
        }
    }

    for (size_t i = 0; i < 32; ++i)
        if (used[i])
            ++macroSoundCounts[i];
}

void CorvantFactoryContentConverter::conversionFinished (const juce::Array<juce::File>& files)
{
    if (! files.isEmpty())
        writeMacrosAndModulationsReport (files.getFirst());
}

void CorvantFactoryContentConverter::writeMacrosAndModulationsReport (const juce::File& firstInstrument)
{
    juce::String text;
    text << "Macros assigned in " << soundCount << " Sounds\n\n";

    for (size_t m = 0; m < 32; ++m)
        text << "Macro " << (int) m + 1 << " assigned: " << macroSoundCounts[m] << "\n";

    text << "\n\n";

    // The tallies hold destination ids only. This instrument is loaded to look up their names, and
    // if it can't be read the report still gets the macro counts above but none of the named
    // sections.
    Morvex::VantorInstrumentDocument instrument (Morvex::CorvantParameterManager::getInstance());
    juce::FileInputStream stream (firstInstrument);
    Morvex::BaseDocument* sound = nullptr;

    if (stream.openedOk() && instrument.readFromStream (stream))
        sound = instrument.getChild (5, 0);

    if (sound != nullptr)
    {
        std::map<int, int> totals;

        for (size_t m = 0; m < 32; ++m)
        {
            if (macroDestinations[m].empty())
                continue;

            juce::StringArray lines;

            for (const auto& [destination, count] : macroDestinations[m])
            {
                lines.add ("    " + juce::String (count) + " : " + sound->getParameterName (destination));
                // Sums over the macros: 3 uses by one macro and 2 by another give that destination
                // a total of 5.
                totals[destination] += count;
            }

            text << "Macro " << (int) m + 1 << " assigned to:\n" << sortedLines (lines) << "\n";
        }

        juce::StringArray totalLines;

        for (const auto& [destination, total] : totals)
            totalLines.add ("    " + juce::String (total) + " : " + sound->getParameterName (destination));

        text << "\nTotal Macro assignments:\n\n" << sortedLines (totalLines) << "\n";

        juce::StringArray modulationLines;

        // A key "Max * A > B" is printed as "A > B"; the stored key stays as it is.
        for (const auto& [key, count] : modulationCombinations)
            modulationLines.add ("    " + juce::String (count) + " : " + key.replace ("Max * ", {}));

        modulationLines.sortNatural();
        juce::StringArray withoutMacros;

        for (const auto& line : modulationLines)
            if (! line.contains ("Macro"))
                withoutMacros.add (line);

        text << "Modulation assignments:\n\n" << sortedLines (modulationLines) << "\n";
        text << "Modulation assignments without macros:\n\n" << sortedLines (withoutMacros) << "\n";
    }

    // The name is derived from logFile, so prepareConversion must have run first; the report then
    // carries the same timestamp as the log.
    ReportFiles::replaceWithText (reportFileWithPrefix ("Macros and Modulations "), text, ReportFiles::LineEnds::crlf);
}

} // namespace corvant
