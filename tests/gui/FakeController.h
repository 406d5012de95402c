/*
 * Answers the builder's and the handlers' questions about parameters from maps that a test fills,
 * and writes each gesture, value, text and file event to one list of strings, so that a test can
 * compare a whole sequence including its order. Ids are plain arithmetic on part, instance and
 * index, and decodeParameterIndex and getParameterIndex undo each other for the ids in range.
 * Conversions between normalised and real values depend on the step count alone. A parameter
 * without an entry reads as zero, empty text or no steps.
 */
#pragma once

#include "gui/components/CorvantFileBrowserComponent.h"
#include "controller/Controller.h"
#include "presets/PresetLibrary.h"

#include <juce_core/juce_core.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vantor_test
{

/** A controller over two parts, enough for the builder and its handlers:
    Sound (part 5): base 8192, stride 4096, 4094 instances, prototype 4093;
    Global (part 8): base 0x1042000, 300 parameters, one instance.
    Parameter names are looked up in `names` (Sound names give the prototype instance's id).
    Every write and gesture is recorded in `calls`, and so is every double click of a file browser.
    The MPE instrument has a lower zone of 15 member channels, as the processor's. */
struct FakeController : Morvex::Controller, corvant::CorvantFileBrowserComponent::Listener
{
    // The Sound ids end at 8192 + 4094 * 4096 - 1 = 16777215, below the global base of 17047552,
    // so the two ranges cannot overlap. Ids under 8192 belong to neither part.
    static constexpr int soundPart = 5, soundBase = 8192, soundStride = 4096, soundInstances = 4094, soundPrototype = 4093;
    static constexpr int globalPart = 8, globalBase = 0x1042000, globalCount = 300;

    // Sound 2 with index 713 gives 8192 + 2 * 4096 + 713 = 17097. Nothing is range checked: an
    // index of 4096 or more would run into the next instance.
    static int soundId (int instance, int index) { return soundBase + instance * soundStride + index; }
    static int globalId (int index) { return globalBase + index; }

    juce::String descriptionName;
    std::map<juce::String, int> names;
    std::map<int, float> values;
    std::map<int, juce::String> texts;
    std::map<int, int> steps;           // a stepped parameter's real values are 0 .. steps
    std::map<int, int> emptyTextValue;  // a value index whose text is empty
    int activeSound = 0;
    std::vector<std::string> calls;
    // Has to be set before the builder asks for its handlers; left empty, the controller registers
    // none.
    std::function<void (corvant::GUIComponentBuilder&)> registerHandlers;
    juce::MPEInstrument mpeInstrument;
    bool hasMPEInstrument = true;

    FakeController()
    {
        juce::MPEZoneLayout layout;
        // A lower zone has channel 1 as its master, so 15 members take up channels 2 to 16.
        layout.setLowerZone (15);
        mpeInstrument.setZoneLayout (layout);
    }

    // The instrument belongs to the controller, so the pointer is good for as long as the
    // controller lives. Clearing hasMPEInstrument gives the case of a controller without one.
    juce::MPEInstrument* getMPEInstrument() override { return hasMPEInstrument ? &mpeInstrument : nullptr; }

    std::shared_ptr<corvant::PresetLibrary> presetLibrary; // none unless a test sets one
    juce::File productSettingsFile;

    std::shared_ptr<corvant::PresetLibrary> getPresetLibrary() const override { return presetLibrary; }
    juce::File getProductSettingsFile() const override { return productSettingsFile; }

    // Logs the bare file name, which keeps the expected text independent of the temporary folder.
    void setSelectedFile (int loadIndex, const juce::File& file) override
    {
        calls.push_back ("select " + std::to_string (loadIndex) + " " + file.getFileName().toStdString());
    }

    void fileDoubleClicked (int loadIndex, const juce::File& file) override
    {
        calls.push_back ("double " + std::to_string (loadIndex) + " " + file.getFileName().toStdString());
    }

    juce::String getGuiDescriptionName() override { return descriptionName; }

    void registerGuiTypeHandlers (corvant::GUIComponentBuilder& builder) override
    {
        if (registerHandlers)
            registerHandlers (builder);
    }

    // INT_MAX means no such parameter. It lies outside both id ranges, so decodeParameterIndex
    // rejects it as well.
    int getParameterIndexForName (const juce::String& name) const override
    {
        const auto found = names.find (name);
        return found != names.end() ? found->second : INT_MAX;
    }

    // All three results are written in every case, also when false is returned. For 17097 the
    // offset is 8905, which gives instance 8905 / 4096 = 2 and the remainder 713 as index.
    bool decodeParameterIndex (int id, int& part, int& instance, int& index) const override
    {
        if (id >= soundBase && id < soundBase + soundInstances * soundStride)
        {
            part = soundPart;
            instance = (id - soundBase) / soundStride;
            index = (id - soundBase) % soundStride;
            return true;
        }

        if (id >= globalBase && id < globalBase + globalCount)
        {
            part = globalPart;
            instance = 0;
            index = id - globalBase;
            return true;
        }

        // Passed on to getParameterIndex, these values give INT_MAX again.
        part = -1;
        instance = -1;
        index = INT_MAX;
        return false;
    }

    int getParameterIndex (int part, int instance, int index) const override
    {
        if (part < 0 || index == INT_MAX)
            return INT_MAX;

        // The sum is formed in 64 bits because overflowing a signed int is undefined. Every part
        // other than the Sound part is computed as the global one.
        const long long id = part == soundPart ? (long long) soundBase + (long long) instance * soundStride + index
                                               : (long long) globalBase + (long long) instance * globalCount + index;
        return (int) id;
    }

    int getActiveInstance (int part) override { return part == soundPart ? activeSound : 0; }

    // Turns the id of a changed parameter into the one an editor on the prototype is bound to:
    // 17097 becomes 16773833. The active sound plays no part here. A global id gives INT_MAX,
    // while an id that belongs to no part comes back unchanged, which is what lets tests use small
    // ids such as 71.
    int mapFromEditedInstance (int id) const override
    {
        int part, instance, index;

        if (! decodeParameterIndex (id, part, instance, index) || (part == soundPart && instance == soundPrototype))
            return id;

        return part == soundPart ? soundId (soundPrototype, index) : INT_MAX;
    }

    float getParameterValue (int id) const override
    {
        const auto found = values.find (id);
        return found != values.end() ? found->second : 0.0f;
    }

    juce::String getParameterStringValue (int id) const override
    {
        const auto found = texts.find (id);
        return found != texts.end() ? found->second : juce::String();
    }

    juce::String getParameterTextForValue (int id, float value) const override
    {
        return "text " + juce::String (id) + " " + juce::String (value, 2);
    }

    // Zero steps marks a continuous parameter, whose real and normalised values are the same.
    int getParameterNumSteps (int id) const override
    {
        const auto found = steps.find (id);
        return found != steps.end() ? found->second : 0;
    }

    float getParameterRealValue (int id) const override { return toRealValue (id, getParameterValue (id)); }

    // The prefix lets a test tell which of the two text functions was asked.
    juce::String getParameterDisplayText (int id, float normalised) const override { return "short " + getParameterText (id, normalised); }

    float getParameterDefaultValue (int id) const override { return id == 60 ? 0.75f : 0.0f; }

    // Neither direction rounds or clamps. With 4 steps 0.6 becomes 2.4, and the check for zero
    // steps also keeps toNormalisedValue from dividing by zero.
    float toRealValue (int id, float normalised) const override
    {
        const int n = getParameterNumSteps (id);
        return n > 0 ? normalised * (float) n : normalised;
    }

    float toNormalisedValue (int id, float real) const override
    {
        const int n = getParameterNumSteps (id);
        return n > 0 ? real / (float) n : real;
    }

    // The real value is rounded to an index first, so with 4 steps 0.6 gives "item 2". If
    // emptyTextValue holds that index for the id, the text is empty instead.
    juce::String getParameterText (int id, float normalised) const override
    {
        const int valueIndex = juce::roundToInt (toRealValue (id, normalised));
        const auto empty = emptyTextValue.find (id);
        return empty != emptyTextValue.end() && empty->second == valueIndex ? juce::String() : "item " + juce::String (valueIndex);
    }

    juce::String getLibraryFolderName (int id) override { return id == globalId (11) ? "/library/folder" : ""; }

    void beginParameterGesture (int id) override { calls.push_back ("begin " + std::to_string (id)); }
    void endParameterGesture (int id) override { calls.push_back ("end " + std::to_string (id)); }

    void setParameterText (int id, const juce::String& text) override
    {
        calls.push_back ("text " + std::to_string (id) + " " + text.toStdString());
        texts[id] = text;
    }

    // The log has three decimals, but the value is stored in full and read back by
    // getParameterValue. No cache or component is told about it.
    void setParameterValue (int id, float value) override
    {
        calls.push_back ("value " + std::to_string (id) + " " + juce::String (value, 3).toStdString());
        values[id] = value;
    }
};

} // namespace vantor_test
