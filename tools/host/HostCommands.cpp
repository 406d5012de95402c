/*
 * Loads a plug-in, feeds it a state, notes and automation, and renders the result offline to two
 * channels that can be saved as a WAV file. The readers yield positions in samples, so the rate
 * given to readMidiFile has to match the one in the render settings, or notes and automation drift
 * apart. The instance is prepared and released inside render, while a state is handed over
 * separately through setPluginState. Loading, reading and writing report failure through their
 * return value, with render having no error result.
 */
#include "HostCommands.h"

#include <algorithm>

namespace vantor_host
{

Host::Host()
{
    // Registers the formats compiled into JUCE; describe and createInstance find nothing without
    // them.
    formats.addDefaultFormats();
}

bool Host::describe (const juce::File& module, juce::PluginDescription& description, juce::String& error)
{
    for (auto* format : formats.getFormats())
    {
        // A cheap check on the path, so that a format doesn't try to load a module of another
        // kind.
        if (! format->fileMightContainThisPluginType (module.getFullPathName()))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, module.getFullPathName());

        if (! found.isEmpty())
        {
            // Copied out because the array deletes its descriptions when it goes out of scope.
            description = *found.getFirst();
            return true;
        }
    }

    error = "no plug-in found in " + module.getFullPathName();
    return false;
}

std::unique_ptr<juce::AudioPluginInstance> Host::createInstance (const juce::File& module, double sampleRate,
                                                                int blockSize, juce::String& error)
{
    juce::PluginDescription description;

    if (! describe (module, description, error))
        return nullptr;

    return createInstance (description, sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> Host::createInstance (const juce::PluginDescription& description,
                                                                double sampleRate, int blockSize, juce::String& error)
{
    return formats.createPluginInstance (description, sampleRate, blockSize, error);
}

bool setPluginState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state, juce::String& error)
{
    const auto format = instance.getPluginDescription().pluginFormatName;

    if (format == "VST3")
    {
        // The form JUCE's VST3 host keeps a state in: the component's stream, base64 in XML.
        juce::XmlElement head ("VST3PluginState");
        head.createNewChildElement ("IComponent")->addTextElement (state.toBase64Encoding());
        juce::MemoryBlock wrapped;
        juce::AudioProcessor::copyXmlToBinary (head, wrapped);
        instance.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        return true;
    }

    if (format == "VST")
    {
        // An empty chunk never reaches a VST2 plug-in: nothing to hand over.
        if (state.getSize() > 0)
            juce::VSTPluginFormat::setChunkData (&instance, state.getData(), (int) state.getSize(), false);
        return true;
    }

    error = "cannot hand a plug-in state to a " + format + " instance";
    return false;
}

bool readMidiFile (const juce::File& file, double sampleRate, juce::MidiBuffer& events, juce::int64& lastEventSample,
                   juce::String& error)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midi;

    if (! stream.openedOk() || ! midi.readFrom (stream))
    {
        error = "cannot read MIDI file " + file.getFullPathName();
        return false;
    }

    // Has to come before the loop drops meta events, since the tempo events among them set the
    // timing. At 960 ticks a quarter and 500000 microseconds a quarter, tick 960 becomes 0.5 s,
    // which is sample 24000 at 48 kHz.
    midi.convertTimestampTicksToSeconds();
    lastEventSample = 0;

    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const auto* track = midi.getTrack (t);

        for (const auto* holder : *track)
        {
            const auto& message = holder->message;

            if (message.isMetaEvent())
                continue;

            const auto sample = (juce::int64) std::llround (message.getTimeStamp() * sampleRate);
            events.addEvent (message, (int) sample);
            // Tracks overlap in time, so the last event is the maximum over all of them, not the
            // last one read. Skipped meta events, such as an end of track, don't extend it.
            lastEventSample = std::max (lastEventSample, sample);
        }
    }

    return true;
}

// Points are appended to what the caller already holds, and those read before a bad line stay
// there. The lines may stand in any order, as render sorts them.
bool readAutomation (const juce::File& file, std::vector<AutomationPoint>& points, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "no automation file " + file.getFullPathName();
        return false;
    }

    juce::StringArray lines;
    file.readLines (lines);

    for (auto line : lines)
    {
        line = line.trim();

        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;

        auto fields = juce::StringArray::fromTokens (line, " \t", "");
        // Runs of spaces or tabs leave empty tokens, which would upset the count of three. "480  3
        // 0.5" becomes time 480, index 3, value 0.5.
        fields.removeEmptyStrings();

        if (fields.size() != 3)
        {
            error = "bad automation line: " + line;
            return false;
        }

        points.push_back ({ fields[0].getLargeIntValue(), fields[1].getIntValue(), fields[2].getFloatValue() });
    }

    return true;
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, const juce::MidiBuffer& events,
                                 juce::int64 lengthInSamples, std::vector<AutomationPoint> automation,
                                 const RenderSettings& settings)
{
    // The list of block sizes must not be empty: its maximum is dereferenced here, and the loop
    // below takes a remainder by its size.
    const int largest = *std::max_element (settings.blockSizes.begin(), settings.blockSizes.end());
    instance.setNonRealtime (true);
    instance.prepareToPlay (settings.sampleRate, std::max (1, largest));

    // processBlock works in place, so one buffer needs room for the inputs or the outputs,
    // whichever are more, and for the two channels copied out.
    const int channels = std::max (2, std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()));
    juce::AudioBuffer<float> out (2, (int) lengthInSamples);
    out.clear();
    juce::AudioBuffer<float> block (channels, std::max (1, largest));
    juce::MidiBuffer blockMidi;
    blockMidi.ensureSize (4096);

    // Stable, so that points at the same time keep their given order and the last one for a
    // parameter wins.
    std::stable_sort (automation.begin(), automation.end(),
                      [] (const AutomationPoint& a, const AutomationPoint& b) { return a.time < b.time; });
    auto& parameters = instance.getParameters();
    size_t nextPoint = 0;
    size_t blockIndex = 0;
    juce::int64 position = 0;

    while (position < lengthInSamples)
    {
        // Every automation point due now applies before this block's first sample.
        while (nextPoint < automation.size() && automation[nextPoint].time <= position)
        {
            const auto& point = automation[nextPoint++];
            // A point whose index names no parameter is passed over, yet still consumed.
            if (juce::isPositiveAndBelow (point.index, parameters.size()))
                parameters[point.index]->setValueNotifyingHost (point.value);
        }

        juce::int64 length = settings.blockSizes[blockIndex++ % settings.blockSizes.size()];
        length = std::min (length, lengthInSamples - position);

        // Points due by now were consumed above, so the difference is at least 1. With blocks of
        // 512 and a point at 700, the blocks start at 0, 512 and 700, the second being 188 samples
        // long. A shortened block still uses up its turn in the list.
        if (nextPoint < automation.size())
            length = std::min (length, automation[nextPoint].time - position);

        // At least one sample, so that a block size of 0 can't stall the loop.
        const int n = (int) std::max<juce::int64> (1, length);
        // The last argument keeps the memory allocated for the largest block, so changing sizes
        // doesn't reallocate. The old samples remain in it, and without the clear the previous
        // output would be fed back as input.
        block.setSize (channels, n, false, false, true);
        block.clear();
        blockMidi.clear();

        for (auto it = events.findNextSamplePosition ((int) position); it != events.cend(); ++it)
        {
            const auto event = *it;
            // An event exactly at the end belongs to the next block. Positions become relative to
            // the block: an event at 700 in a block starting at 512 lands at 188.
            if (event.samplePosition >= position + n)
                break;
            blockMidi.addEvent (event.data, event.numBytes, (int) (event.samplePosition - position));
        }

        instance.processBlock (block, blockMidi);

        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, (int) position, block, std::min (c, block.getNumChannels() - 1), 0, n);

        position += n;
    }

    instance.releaseResources();
    return out;
}

juce::MidiFile makeDemoPhrase()
{
    // All times are in ticks: a bar is 3840 and the gap 60, so a melody quarter sounds for 900.
    // The gap ends a key before the next chord strikes it again, as with 48 in the first two
    // chords.
    constexpr int quarter = 960, bar = 4 * quarter, gap = quarter / 16;
    struct Note { int start, length, key, velocity; };
    std::vector<Note> notes;

    // A chord a bar, then C again for a half bar; each chord lifts just before the next.
    const int chords[5][4] = { { 48, 52, 55, 60 }, { 45, 48, 52, 57 }, { 41, 45, 48, 53 }, { 43, 47, 50, 55 }, { 48, 52, 55, 60 } };

    for (int b = 0; b < 5; ++b)
        for (int key : chords[b])
            notes.push_back ({ b * bar, (b < 4 ? bar : bar / 2) - gap, key, 80 });

    // The melody in quarters (1) and halves (2).
    const std::pair<int, int> melody[] = { { 76, 1 }, { 79, 1 }, { 84, 2 }, { 83, 1 }, { 81, 1 }, { 76, 2 },
                                           { 77, 1 }, { 81, 1 }, { 84, 1 }, { 81, 1 }, { 83, 1 }, { 86, 1 },
                                           { 79, 2 }, { 84, 2 } };
    // The melody's lengths add up to 18 quarters, or 17280 ticks, the same as four bars and a half
    // of chords, so both parts end together.
    int time = 0;

    for (const auto& [key, beats] : melody)
    {
        notes.push_back ({ time, beats * quarter - gap, key, 100 });
        time += beats * quarter;
    }

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);

    for (const auto& n : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, n.key, (juce::uint8) n.velocity), n.start);
        track.addEvent (juce::MidiMessage::noteOff (1, n.key), n.start + n.length);
    }

    track.sort();
    // Links each note-on to its note-off, which relies on the events being in time order.
    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (quarter);
    file.addTrack (track);
    return file;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
{
    // JUCE's file stream opens an existing file at its end, so an old file would otherwise keep
    // its contents in front of the new ones.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());

    if (stream == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));

    if (writer == nullptr)
    {
        error = "cannot write WAV " + file.getFullPathName();
        return false;
    }

    // The writer owns the stream once it has been created, so letting go here avoids a double
    // delete. If creation fails, the stream is still freed by its own pointer. Destroying the
    // writer on return completes the WAV header.
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

} // namespace vantor_host
