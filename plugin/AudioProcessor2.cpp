#include "plugin/AudioProcessor2.h"

#include "plugin/CorvantParameter.h"
#include "plugin/JuceMIDIBuffer.h"

#include <climits>
#include <cmath>

namespace Morvex
{

// The legacy parameter interface is deprecated in JUCE but is this processor's own interface.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

AudioProcessor2::AudioProcessor2()
    : juce::AudioPluginInstance (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

AudioProcessor2::~AudioProcessor2()
{
    stopTimer();
    controller.reset();
    engine.reset();

    // Back into JUCE's tree, so the parameters outlive the processor as they were made to.
    const_cast<juce::AudioProcessorParameterGroup&> (getParameterTree()) = std::move (hostParameters);
}

const juce::String AudioProcessor2::getName() const
{
    return getPluginInfo().name;
}

PluginInfo AudioProcessor2::getPluginInfo() const
{
    return {};
}

void AudioProcessor2::fillInPluginDescription (juce::PluginDescription& description) const
{
    const auto info = getPluginInfo();
    description.name = info.name;
    description.descriptiveName = info.descriptiveName;
    description.manufacturerName = info.manufacturerName;
    description.version = info.version;
    description.isInstrument = info.isInstrument;
    description.numInputChannels = info.numInputs;
    description.numOutputChannels = info.numOutputs;
    description.uniqueId = info.productCode;
}

//==============================================================================
void AudioProcessor2::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const int inputs = getTotalNumInputChannels();
    inputChannels.reset (inputs > 0 ? new float*[(std::size_t) inputs]() : nullptr);
    outputChannels.reset (new float*[(std::size_t) juce::jmax (1, getTotalNumOutputChannels())]());

    if (engine != nullptr)
        engine->prepare ((float) sampleRate, (std::uint64_t) juce::jmax (1, maximumBlockSize));

    // Room for the host's events of a block and everything both keyboards can add to them.
    const int keyboardBytes = (controller != nullptr ? controller->getKeyboardState().getMaxMergeBytes() : 0)
                              + mpeKeyboardState.getMaxMergeBytes();
    blockMidi.ensureSize ((std::size_t) (hostMidiBytes + keyboardBytes));

    {
        const std::lock_guard<std::recursive_mutex> delivering (engineValuesLock);
        engineToHostQueue.clear();
        settleRestore();
    }

    startTimer (50);
}

void AudioProcessor2::releaseResources()
{
    stopTimer();

    if (engine != nullptr)
        engine->reset();
}

void AudioProcessor2::readHostTransport()
{
    auto* playHead = getPlayHead();

    if (playHead == nullptr || engine == nullptr)
        return;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return;

    Engine::Transport record;
    record.timeInSamples = position->getTimeInSamples().orFallback (0);
    record.hostSampleRate = getSampleRate();
    record.hostTimeNs = position->getTimeInSeconds().orFallback (0.0) * 1.0e9;
    record.ppqPosition = position->getPpqPosition().orFallback (0.0);
    record.tempo = position->getBpm().orFallback (120.0);
    record.ppqLastBarStart = position->getPpqPositionOfLastBarStart().orFallback (0.0);
    const auto loop = position->getLoopPoints().orFallback (juce::AudioPlayHead::LoopPoints {});
    record.ppqLoopStart = loop.ppqStart;
    record.ppqLoopEnd = loop.ppqEnd;
    const auto signature = position->getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {});
    record.timeSigNumerator = signature.numerator;
    record.timeSigDenominator = signature.denominator;

    std::uint32_t state = 0;
    state |= position->getIsPlaying() ? Engine::transportPlaying : 0u;
    state |= position->getIsLooping() ? Engine::transportLooping : 0u;
    state |= position->getIsRecording() ? Engine::transportRecording : 0u;

    // A move backwards or more than a quarter note forwards is a jump; NaN compares false.
    const double ppq = record.ppqPosition;
    const bool jumped = state != lastTransportState || ppq < lastPpqPosition || ppq > lastPpqPosition + 1.0;

    record.transportFlags = Engine::hostBits | state | (jumped ? Engine::transportChanged : 0u);
    engine->getTransport() = record;
    lastTransportState = state;
    lastPpqPosition = ppq;
}

void AudioProcessor2::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    if (numSamples <= 0)
        return;

    if (! buffer.hasBeenCleared())
        buffer.clear();

    readHostTransport();
    gatherBlockMidi (midi, numSamples);

    if (engine == nullptr || outputChannels == nullptr)
    {
        midi.clear();
        return;
    }

    JuceMIDIBuffer input (blockMidi);
    engineOutput.clear();

    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int c = 0; c < numInputs && inputChannels != nullptr && c < buffer.getNumChannels(); ++c)
        inputChannels[c] = buffer.getWritePointer (c);

    for (int c = 0; c < numOutputs; ++c)
        outputChannels[c] = buffer.getWritePointer (c);

    if (numOutputs < 2)
    {
        midi.clear();
        return; // the engine renders stereo only
    }

    if (engine->hasPendingInstrument())
        engine->setNextSet();

    drainHostValues();

    engine->processWithMIDI (numInputs > 0 ? inputChannels.get() : nullptr, outputChannels.get(),
                             (std::size_t) numSamples, &input, &engineOutput);

    // The host's buffer takes the engine's events only as far as it held the block's input:
    // more would grow it here.
    const int hostRoom = midi.data.size();
    midi.clear();

    for (std::uint64_t i = 0; i < engineOutput.getNumEvents(); ++i)
        if (engineOutput.getEvent (i, outputMessage) && outputMessage.getSize() > 0
            && midi.data.size() + midiBufferBytes ((int) outputMessage.getSize()) <= hostRoom)
            midi.addEvent (outputMessage.getData(), (int) outputMessage.getSize(), (int) outputMessage.getTime());
}

void AudioProcessor2::drainHostValues()
{
    // A set that is still pending swaps in later (in this block's render or a later block) and
    // would replace what the playing set is given now: a value pushed after the set became ready
    // (a host write after a state restore) waits in the queue for its swap.
    const auto setPending = [this] { return engine->hasPendingInstrument(); };

    const auto deliver = [this] (std::int32_t id, float value)
    {
        const bool echo = id >= 0 && (id & echoAfterApplying) != 0;
        id &= ~echoAfterApplying;
        engine->setParameterFromHost (id, value);

        if (echo)
            engineToHostQueue.push (id, value);
    };

    announceRestoredSet();
    hostToEngineQueue.drainUnless (deliver, setPending);

    // A set that became ready meanwhile swaps now if it can, and what waited goes to it.
    if (setPending())
    {
        engine->setNextSet();
        announceRestoredSet();
        hostToEngineQueue.drainUnless (deliver, setPending);
    }
}

void AudioProcessor2::announceRestoredSet() noexcept
{
    const auto restore = restoreBuilt.load();

    // The restore's set was ready before its number was stored: while it is pending, the
    // instrument before it still plays.
    if (restore == restoreAnnounced.load (std::memory_order_relaxed) || engine->hasPendingInstrument())
        return;

    engine->getBlockValues().forgetAll();
    restoreAnnounced.store (restore);
    engineToHostQueue.push (restoreMarker, (float) restore);
}

int AudioProcessor2::midiBufferBytes (int eventSize) noexcept
{
    // A MidiBuffer stores each event as its time (int32), its size (uint16) and its bytes.
    return (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + eventSize;
}

void AudioProcessor2::gatherBlockMidi (const juce::MidiBuffer& host, int numSamples)
{
    blockMidi.clear();

    // What does not fit in the room set aside for the host's events is left out.
    if (host.data.size() <= hostMidiBytes)
        blockMidi.data.addArray (host.data.begin(), host.data.size());
    else
        for (const auto event : host)
            if (blockMidi.data.size() + midiBufferBytes (event.numBytes) <= hostMidiBytes)
                blockMidi.addEvent (event.data, event.numBytes, event.samplePosition);

    // The MPE instrument already holds the notes its keyboard played: it is shown the other
    // events only, collected before its own are merged.
    if (controller != nullptr)
        controller->getKeyboardState().processBlock (blockMidi, numSamples);

    mpeKeyboardState.collectBlockEvents (blockMidi);
    mpeKeyboardState.mergePendingEvents (blockMidi, numSamples);
}

//==============================================================================
void AudioProcessor2::getStateInformation (juce::MemoryBlock& destination)
{
    if (controller == nullptr)
        return;

    // What the engine has taken and the timer has not yet handed on belongs in the state too. It
    // is handed on here, on the host's thread: a host may save while its UI thread, which can be
    // the module's message thread, waits for that save.
    {
        const std::lock_guard<std::recursive_mutex> delivering (engineValuesLock);
        deliverEngineValues();
    }

    controller->getStateInformation (destination);
}

void AudioProcessor2::setStateInformation (const void* data, int size)
{
    // What the engine reported so far goes to the documents it is about; what it reports from here
    // until the audio thread plays the restored instrument is about the one replaced.
    std::uint32_t restore = 0;

    {
        const std::lock_guard<std::recursive_mutex> delivering (engineValuesLock);

        if (controller != nullptr)
            deliverEngineValues();

        restore = restoresBegun = (restoresBegun + 1) & restoreNumberMask;
    }

    hostToEngineQueue.clear();

    if (controller != nullptr)
        controller->setStateInformation (data, size);

    // The restored set is ready now (or none is coming); a restore begun meanwhile stands for
    // this one.
    const std::lock_guard<std::recursive_mutex> delivering (engineValuesLock);

    if (restore == restoresBegun)
        restoreBuilt.store (restore);
}

//==============================================================================
int AudioProcessor2::getNumParameters()
{
    return controller != nullptr ? controller->getNumParameters() : 0;
}

const juce::String AudioProcessor2::getParameterName (int i)
{
    // Empty for ids that are not host parameters.
    return controller != nullptr ? controller->getHostParameterName (i) : juce::String();
}

float AudioProcessor2::getParameter (int i)
{
    if (i == INT_MAX || controller == nullptr || ! isParameterAutomatable (i))
        return 0.0f;

    return controller->getParameterValue (i);
}

const juce::String AudioProcessor2::getParameterText (int i)
{
    return getParameterTextForValue (i, getParameter (i));
}

juce::String AudioProcessor2::getParameterTextForValue (int id, float value) const
{
    if (id == INT_MAX || controller == nullptr || ! controller->isHostParameter (id))
        return {};

    return controller->getParameterTextForValue (id, value);
}

int AudioProcessor2::getParameterNumSteps (int i)
{
    if (controller == nullptr || ! controller->isHostParameter (i))
        return INT_MAX;

    const int steps = controller->getParameterNumSteps (i);
    return steps < 2 ? INT_MAX : steps;
}

float AudioProcessor2::getParameterDefaultValue (int i)
{
    return controller != nullptr && controller->isHostParameter (i) ? controller->getParameterDefaultValue (i) : 0.0f;
}

juce::String AudioProcessor2::getParameterLabel (int i) const
{
    return controller != nullptr && controller->isHostParameter (i) ? controller->getParameterLabel (i) : juce::String();
}

void AudioProcessor2::setParameter (int i, float value)
{
    if (ParameterManager::toWritableValue (value))
        hostToEngineQueue.push (i, value);
}

void AudioProcessor2::setHostParameterValue (int i, float value)
{
    if (! ParameterManager::toWritableValue (value))
        return;

    const bool echoed = isParameterAutomatable (i) || i < 0 || i >= echoAfterApplying;
    hostToEngineQueue.push (echoed ? i : (i | echoAfterApplying), value);
}

bool AudioProcessor2::isParameterAutomatable (int i) const
{
    return controller != nullptr && controller->isHostParameter (i);
}

bool AudioProcessor2::isMetaParameter (int i) const
{
    return controller != nullptr && controller->isMetaParameter (i);
}

//==============================================================================
bool AudioProcessor2::getControlMode() const
{
    return controller == nullptr || controller->getControlMode();
}

void AudioProcessor2::setEngineString (int id, const juce::String& text)
{
    if (engine != nullptr)
        engine->setStringParameter (id, juce::String::fromUTF8 (text.toRawUTF8()));
}

juce::String AudioProcessor2::getParameterStringValue (int id) const
{
    return controller != nullptr ? controller->getParameterStringValue (id) : juce::String();
}

void AudioProcessor2::setEngineMemoryBlock (int, const juce::MemoryBlock&)
{
    // The engine keeps no data blocks.
}

float AudioProcessor2::getEngineValue (int id)
{
    return engine != nullptr ? engine->getParameterForHost (id) : 0.0f;
}

OnScreenKeyboardState& AudioProcessor2::getControllerKeyboardState()
{
    jassert (controller != nullptr);
    return controller->getKeyboardState();
}

//==============================================================================
juce::String AudioProcessor2::getProductName() const
{
    return getPluginInfo().name;
}

juce::String AudioProcessor2::getProductVersion() const
{
    return getPluginInfo().version;
}

void AudioProcessor2::engineParameterChanged (std::int64_t, std::int32_t id, float value)
{
    engineToHostQueue.push (id, value);
}

void AudioProcessor2::sendDisplayData (std::int32_t id, const float* samples, int count)
{
    // Skipped, never waited for, while the editor is busy.
    if (controller != nullptr)
        controller->forwardToDisplay (this, id, samples, count);
}

void AudioProcessor2::timerCallback()
{
    deliverEngineChanges();
    mpeKeyboardState.feedInstrument();

    if (controller != nullptr)
        controller->getKeyboardState().showBlockEvents();
}

void AudioProcessor2::deliverEngineChanges()
{
    if (controller == nullptr)
        return;

    {
        const std::lock_guard<std::recursive_mutex> delivering (engineValuesLock);
        deliverEngineValues();
    }

    showHostWritesToLinkedParameters();
}

void AudioProcessor2::deliverEngineValues()
{
    const auto deliver = [this] (std::int32_t id, float value) { controller->audioProcessorParameterChanged (this, id, value); };

    engineToHostQueue.drain ([&] (std::int32_t id, float value)
                             {
                                 if (id == restoreMarker)
                                     restoreSeen = (std::uint32_t) value;
                                 else if (restoreSeen == restoresBegun)
                                     deliver (id, value);
                             });

    settleRestore();

    if (restoreSeen == restoresBegun && engine != nullptr)
        engine->getBlockValues().collectChanged (deliver);
}

void AudioProcessor2::settleRestore()
{
    // Announced first, then marked: with the announcement seen and the queue empty, everything
    // the audio thread reported before it has been taken.
    if (restoreSeen != restoresBegun && restoreAnnounced.load() == restoresBegun
        && engineToHostQueue.getNumWaiting() == 0)
        restoreSeen = restoresBegun;
}

void AudioProcessor2::findLinkableParameters()
{
    linkableParameters.clear();

    if (controller == nullptr)
        return;

    for (const int id : controller->getLinkableHostParameters())
        if (auto* parameter = id >= 0 && id < getParameters().size() ? dynamic_cast<CorvantParameter*> (getParameters()[id]) : nullptr)
            linkableParameters.push_back (parameter);
}

void AudioProcessor2::takeParametersOutOfTree()
{
    // The tree is a plain member of juce::AudioProcessor that JUCE only hands out as const.
    auto& tree = const_cast<juce::AudioProcessorParameterGroup&> (getParameterTree());
    jassert (tree.getSubgroups (false).isEmpty() && hostParameters.getParameters (false).isEmpty());
    hostParameters = std::move (tree);
}

void AudioProcessor2::forgetLinkedValuesShown() noexcept
{
    for (auto* parameter : linkableParameters)
        parameter->forgetValueShown();
}

void AudioProcessor2::showHostWritesToLinkedParameters()
{
    const auto& parameters = getParameters();

    for (auto* written : linkableParameters)
    {
        float value = 0.0f;

        if (! written->takeHostWrite (value))
            continue;

        const int linked = controller->getLinkedHostParameter (written->getIndex());

        if (linked >= 0 && linked < parameters.size())
            if (auto* shown = dynamic_cast<CorvantParameter*> (parameters[linked]))
                shown->showLinkedValue (value);
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

} // namespace Morvex
