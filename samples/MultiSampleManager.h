#pragma once

#include "samples/MultiSample.h"
#include "samples/MultiSampleFormatReader.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

namespace Morvex
{

class Engine;

/** Turns a sample path into multisamples: a WAV or AIFF file becomes one multisample over every
    key and velocity; an EXS, SoundFont 2 or Waldorf set file (plain or in a sample container)
    becomes one multisample per item of the set, through the multisample set tree its reader
    builds.

    One per process, shared by all instances. Loads take no lock and may run on several threads
    at once (each has its own reader and stream); results are reported through a result code: 0
    success, 1 the path does not resolve to a file or it does not open, 2 no format reads the
    file, 3 nothing usable; codes of failing zones pass through from the sample manager. Loading
    progress goes to the engine as a parameter value. */
class MultiSampleManager : public juce::DeletedAtShutdown
{
public:
    /** The manager, created on first use; null when called again while it is being created. */
    static MultiSampleManager* getInstance();

    ~MultiSampleManager() override;

    /** Where progress goes: engine->notifyParameterChanged (0, parameterId, value). */
    virtual void setProgressTarget (Engine* engine, std::int32_t parameterId);

    /** Progress value := start; the next set load advances it by up to span. */
    virtual void setProgressRange (float start, float span);
    virtual float getProgress() const { return progressValue; }

    /** "*.exs;*.sf2;*.corvantsample;*.xml", then ";" and the sample manager's wildcard. */
    virtual void getWildcard (juce::String& wildcard) const;

    /** Resolves the path text, converts the file beside itself and writes the new path back. */
    virtual bool convertToContainerInPlace (juce::String& path);

    /** Writes a readable sample or set file into folder as a container of the default type; on
        success path names the new file. */
    virtual bool convertToContainer (juce::File& path, const juce::File& folder);
    virtual bool convertToContainerBeside (juce::File& path);

    /** 0 when the path resolves to a file a format reads (several: the set holds more than one
        item), 2 when none reads it, 3 when the path resolves to nothing. */
    virtual int inspectFile (const juce::String& samplePath, bool& severalItems);

    /** The multisamples of a sample path, one reference each for the caller. */
    virtual std::vector<MultiSample*> loadMultiSamples (const juce::String& samplePath, int& result, bool streaming);

    /** The file a set path names: the path itself, or, for "set file/item name", the set file. */
    virtual bool resolveSetPath (const juce::String& path, juce::String& resolved);

    /** A multisample over every key and velocity for a WAV or AIFF file; none otherwise. */
    virtual MultiSample* loadSingleSample (const juce::String& samplePath, int& result, bool streaming);

    /** Fills multiSample from one "MultiSample" element of the reader's tree. */
    virtual bool readMultiSample (MultiSampleFormatReader& reader, MultiSample& multiSample,
                                  const juce::ValueTree& item, const juce::String& setFilePath, int& result,
                                  bool streaming);

    void loadMultiSampleSet (std::vector<MultiSample*>& list, const juce::String& samplePath, int& result,
                             bool streaming);

    /** The registered set formats in the order they try a stream (EXS, SoundFont, Waldorf). */
    juce::AudioFormatManager& getFormatManager() { return formatManager; }

private:
    MultiSampleManager();

    juce::AudioFormatManager formatManager;
    Engine* progressEngine = nullptr;
    std::int32_t progressParameterId = 0;
    float progressValue = 0.0f;
    float progressSpan = 0.0f;
    float itemSpan = 0.0f;
};

} // namespace Morvex
