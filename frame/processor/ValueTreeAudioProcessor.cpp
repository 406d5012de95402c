/*
 * Keeps a plug-in's parameters in a JUCE value tree and builds programs, A/B slots, saved state
 * and undo on top of it. Parameter changes reach the tree with a delay, so applyProgram() and
 * setABState() flush them before they touch tree values. Changes to a value in the tree arrive in
 * valueTreePropertyChanged(), which marks the program dirty and starts the timer that closes the
 * undo step. restoreTime and processedSinceRestore link setStateInformation() to
 * setCurrentProgram(), which refuses program changes soon after a restore.
 */
#include "ValueTreeAudioProcessor.h"

#include "FrameIdentifiers.h"
#include "ProgramTreeNode.h"

#include <cmath>
#include <map>

namespace brackvane::plugins
{

ValueTreeAudioProcessor::ValueTreeAudioProcessor (const Morvex::PluginInfo& info, const BusesProperties& buses,
                                                  juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : juce::AudioPluginInstance (buses),
      parameterState (*this, &undoManager, ids::PROGRAM, std::move (layout)),
      programList (ids::PROGRAMS),
      pluginInfo (info)
{
    // Set without the undo manager, and the history is cleared below, so undo cannot take the
    // setup back.
    parameterState.state.setProperty (ids::pluginID, pluginInfo.identifier, nullptr);
    parameterState.state.addListener (this);
    undoManager.clearUndoHistory();
}

ValueTreeAudioProcessor::~ValueTreeAudioProcessor()
{
    stopTimer();
    parameterState.state.removeListener (this);
}

const juce::String ValueTreeAudioProcessor::getName() const { return pluginInfo.name; }
double ValueTreeAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool ValueTreeAudioProcessor::acceptsMidi() const { return pluginInfo.isInstrument; }
bool ValueTreeAudioProcessor::producesMidi() const { return pluginInfo.extraFlag; }

int ValueTreeAudioProcessor::getNumPrograms()
{
    return programList.isValid() ? programList.getNumChildren() : 0;
}

int ValueTreeAudioProcessor::getCurrentProgram()
{
    // Matched by ID rather than by name, so two programs with the same name stay distinct.
    const auto current = parameterState.state.getProperty (ids::programID);

    for (int i = 0; i < getNumPrograms(); ++i)
        if (programList.getChild (i).getProperty (ids::programID) == current)
            return i;

    return -1;
}

void ValueTreeAudioProcessor::setCurrentProgram (int index)
{
    if (index == getCurrentProgram())
        return;

    const auto elapsedSeconds = (double) (now() - restoreTime) * 0.001;

    // Both conditions must be met: 60 s since the last restore, and processedSinceRestore set. A
    // host that selects a program right after loading a session therefore cannot overwrite the
    // restored values. applyProgram() itself has no such guard.
    if (elapsedSeconds < 60.0 || ! processedSinceRestore.load())
        return;

    applyProgram (index);
}

const juce::String ValueTreeAudioProcessor::getProgramName (int index)
{
    return programList.getChild (index).getProperty (ids::name).toString();
}

void ValueTreeAudioProcessor::changeProgramName (int, const juce::String&) {}

bool ValueTreeAudioProcessor::isMixLockedParameter (const juce::String& identifier)
{
    for (auto* name : { "mix", "wet", "wetdb", "Wet Level", "dry", "drydb", "Dry Level" })
        if (identifier == name)
            return true;

    return false;
}

void ValueTreeAudioProcessor::applyProgram (int index)
{
    // Without this the tree may hold stale values. If it still says 0.5 while the parameter is
    // already at 0.8, a program value of 0.5 would be no change to the tree, so no notification
    // would follow and the parameter would stay at 0.8.
    flushParameterValues();

    const auto program = programList.getChild (index);
    auto state = parameterState.state;
    const bool mixLocked = state.getProperty (ids::mixLock);

    // Starts with every parameter and loses those the program supplies; what is left goes back to
    // its default, so nothing from the previous program lingers.
    std::map<juce::String, int> unmentioned;
    const auto& parameters = getParameters();

    for (int i = 0; i < parameters.size(); ++i)
        unmentioned[getParameterIdentifier (i)] = i;

    std::map<juce::String, juce::ValueTree> stateParams;

    for (auto child : state)
        if (child.hasType (ids::PARAM))
            stateParams[child.getProperty (ids::id).toString()] = child;

    for (const auto& child : program)
    {
        const auto id = child.getProperty (ids::id).toString();
        const auto found = stateParams.find (id);

        if (found == stateParams.end())
            continue;

        if (! (mixLocked && isMixLockedParameter (id)))
            found->second.setProperty (ids::value, child.getProperty (ids::value), &undoManager);

        // Also erased when the mix lock kept the old value, since the program did name this
        // parameter.
        unmentioned.erase (id);
    }

    for (const auto& [id, parameterIndex] : unmentioned)
    {
        if (mixLocked && isMixLockedParameter (id))
            continue;

        auto* parameter = parameters[parameterIndex];
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }

    state.setProperty (ids::currentProgram, program.getProperty (ids::name), &undoManager);
    state.setProperty (ids::programID, program.getProperty (ids::programID), &undoManager);
    // Has to follow the value writes above, because each one that changes the tree sets the dirty
    // flag through valueTreePropertyChanged().
    state.setProperty (ids::programDirty, false, &undoManager);
}

void ValueTreeAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Passing false replaces the old contents of the block instead of appending to them.
    juce::MemoryOutputStream stream (destData, false);
    parameterState.copyState().writeToStream (stream);
}

void ValueTreeAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    juce::MemoryInputStream stream (data, (size_t) juce::jmax (0, sizeInBytes), false);
    auto tree = juce::ValueTree::readFromStream (stream);

    if (tree.isValid() && tree.hasType (ids::PROGRAM)
        && tree.getProperty (ids::pluginID).toString() == pluginInfo.identifier)
    {
        // Must come before the assignment, which hands the tree's values to the parameters.
        sanitiseRestoredValues (tree);
        parameterState.state = tree;
    }

    // Runs for rejected data too, so a failed restore also starts the 60 s wait in
    // setCurrentProgram().
    restoreTime = now();
    processedSinceRestore.store (false);
}

void ValueTreeAudioProcessor::sanitiseRestoredValues (juce::ValueTree& tree) const
{
    // A damaged or foreign chunk must not push a parameter outside its range: values that are
    // not numbers are dropped (the parameter keeps its current value), the rest are clamped.
    for (auto child : tree)
    {
        if (! child.hasType (ids::PARAM))
            continue;

        auto* parameter = parameterState.getParameter (child.getProperty (ids::id).toString());

        if (parameter == nullptr)
            continue;

        const auto range = parameter->getNormalisableRange();

        for (const auto& property : { ids::value, ids::altValue })
        {
            if (! child.hasProperty (property))
                continue;

            const auto stored = child.getProperty (property);
            const auto number = (double) stored;

            // The type is checked as well, because text would otherwise convert to a number
            // without complaint. NaN needs its own test since it compares false with both limits.
            // On a range of 0 to 1, a stored 7.5 becomes 1.
            if (! (stored.isDouble() || stored.isInt() || stored.isInt64() || stored.isBool())
                || ! std::isfinite (number))
                child.removeProperty (property, nullptr);
            else if (number < range.start || number > range.end)
                child.setProperty (property, juce::jlimit ((double) range.start, (double) range.end, number), nullptr);
        }

        // JUCE gives a parameter node without a value the parameter's default, so the current
        // value is filled in to keep it. A missing altValue stays missing, and the next A/B switch
        // creates it.
        if (! child.hasProperty (ids::value))
            child.setProperty (ids::value, parameterState.getRawParameterValue (parameter->paramID)->load(), nullptr);
    }
}

void ValueTreeAudioProcessor::fillInPluginDescription (juce::PluginDescription& description) const
{
    description = juce::PluginDescription();
    description.name = pluginInfo.name;
    description.descriptiveName = pluginInfo.descriptiveName;
    description.manufacturerName = pluginInfo.manufacturerName;
    description.version = pluginInfo.version;
    description.pluginFormatName = "BrackvaneInternal";
    description.category = pluginInfo.isInstrument ? "Synth" : "Effect";
    description.fileOrIdentifier = pluginInfo.identifier;
    description.isInstrument = pluginInfo.isInstrument;
    description.numInputChannels = pluginInfo.numInputs;
    description.numOutputChannels = pluginInfo.numOutputs;
}

int ValueTreeAudioProcessor::getABState() const
{
    return (int) parameterState.state.getProperty (ids::state, 0);
}

void ValueTreeAudioProcessor::setABState (int slot)
{
    if (slot == getABState())
        return;

    // Brings the latest parameter values into the tree, so that the slot being left is stored as
    // it was last heard.
    flushParameterValues();
    auto state = parameterState.state;
    state.setProperty (ids::state, slot, &undoManager);

    // With value 0.3 and altValue 0.7, the switch leaves 0.7 and 0.3. On the first switch there is
    // no altValue yet, so both slots start with the same value.
    for (auto child : state)
        if (child.hasType (ids::PARAM))
            swapProperties (child, ids::value, ids::altValue, &undoManager);

    swapProperties (state, ids::currentProgram, ids::altCurrentProgram, &undoManager);
    swapProperties (state, ids::programDirty, ids::altProgramDirty, &undoManager);
}

void ValueTreeAudioProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree.hasType (ids::PARAM) && property == ids::value)
    {
        tree.getParent().setProperty (ids::programDirty, true, &undoManager);
        // Starting the timer again restarts its countdown, so changes less than 250 ms apart
        // collect in one undo transaction.
        startTimer (250);
    }
}

void ValueTreeAudioProcessor::timerCallback()
{
    // The timer keeps running here and tries again 250 ms later, so a long drag with pauses
    // remains a single undo step until the button is released.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    undoManager.beginNewTransaction (juce::String());
    stopTimer();
}

void ValueTreeAudioProcessor::flushParameterValues()
{
    // The parameter state writes changed values into the tree on its timer; copyState is the one
    // public call that writes them at once, on the calling thread.
    (void) parameterState.copyState();
}

juce::int64 ValueTreeAudioProcessor::now() const
{
    // A clock that is set replaces the system time; it must count in milliseconds, since
    // setCurrentProgram() scales the difference by 0.001.
    return clock ? clock() : juce::Time::currentTimeMillis();
}

} // namespace brackvane::plugins
