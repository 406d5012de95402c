#pragma once

#include "utilities/PluginInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace brackvane::plugins
{

/** A plug-in processor whose whole persisted state is one value tree of type "PROGRAM".

    Adds a read-only program list with a guarded program switch, an A/B comparison of two complete
    parameter sets, undo of state changes in gesture-sized transactions and a mix lock that keeps
    the mix parameters when a program loads. A program switch is refused for 60 seconds after a
    state restore and until one audio block has run since it, so that a host restoring a session
    and then recalling its stored program number cannot overwrite the restored values.

    The derived plug-in supplies the parameters (through the layout), the program list, the
    parameter identifiers by index and the audio side.
*/
class ValueTreeAudioProcessor : public juce::AudioPluginInstance,
                                public juce::ValueTree::Listener,
                                public juce::Timer
{
public:
    /** Milliseconds of the system clock; replaceable so that tests can move time. */
    using Clock = std::function<juce::int64()>;

    ValueTreeAudioProcessor (const Morvex::PluginInfo& info, const BusesProperties& buses,
                             juce::AudioProcessorValueTreeState::ParameterLayout layout);
    ~ValueTreeAudioProcessor() override;

    const juce::String getName() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void fillInPluginDescription (juce::PluginDescription& description) const override;

    /** The identifier of the parameter at this index of getParameters(). */
    virtual juce::String getParameterIdentifier (int index) const = 0;
    virtual int getExtraQuery() const { return 1; }

    /** The active A/B slot: 0 = A, 1 = B. */
    int getABState() const;
    /** Makes `slot` active: the first switch stores the current set as the other slot, later
        switches exchange the two sets. */
    void setABState (int slot);

    /** Loads a program without the restore gate of setCurrentProgram. */
    void applyProgram (int index);

    juce::ValueTree getState() const { return parameterState.state; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameterState; }
    juce::ValueTree& getProgramList() noexcept { return programList; }
    const Morvex::PluginInfo& getPluginInfo() const noexcept { return pluginInfo; }

    void setClock (Clock newClock) { clock = std::move (newClock); }
    bool hasProcessedSinceRestore() const noexcept { return processedSinceRestore.load(); }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void timerCallback() override;

    /** Parameters a program load leaves alone while "mixLock" is set. */
    static bool isMixLockedParameter (const juce::String& identifier);

protected:
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameterState;
    juce::ValueTree programList;
    Morvex::PluginInfo pluginInfo;
    juce::int64 restoreTime = 0;
    // Written by the audio thread, read by the message thread.
    std::atomic<bool> processedSinceRestore { true };

private:
    juce::int64 now() const;

    /** Writes parameter values the tree does not hold yet into it, so that what reads the tree
        sees the last change. */
    void flushParameterValues();
    void sanitiseRestoredValues (juce::ValueTree& tree) const;

    Clock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueTreeAudioProcessor)
};

} // namespace brackvane::plugins
