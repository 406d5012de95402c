#pragma once

#include "engine/ReferenceCountedObject.h"
#include "samples/SampleData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Morvex
{

/** One loop of a sample. Positions in frames; type 0 off, 1 forward, 2 alternating, 3 forward
    while the note is held (after the release the sample plays on past the loop end). */
struct SampleLoop
{
    std::int32_t index = 0;     // the position the record was given when it was set
    std::int32_t type = 0;
    std::int32_t playCount = 0; // extra passes; 0 loops until the note ends
    double start = 0.0;
    double end = 0.0;
    double crossfade = 0.0;
    float tune = 0.0f;          // semitones
};

/** One recorded sound as the engine plays it: its audio (shared SampleData), sample rate, root
    note, level scaling, start offset and loops.

    Filled by its creator before it is shared; read-only afterwards (the players read it on the
    audio thread). Reference counted: the creator owns the first reference. */
class Sample : public ReferenceCountedObject
{
public:
    explicit Sample (std::string filePath);

    /** Takes a reference on the new data (may be null) and releases the old. */
    virtual void setSampleData (SampleData* data);
    virtual SampleData* getSampleData() const { return sampleData; }

    virtual std::uint64_t getNumChannels() const;
    virtual bool getDataFlag() const;
    virtual bool hasData() const;
    virtual std::uint64_t getNumSamples() const;

    /** The first frame of a channel (32 silent frames readable on either side), or null. */
    virtual const float* getReadPointer (std::uint64_t channel) const;
    virtual float* getWritePointer (std::uint64_t channel);

    void setSampleRate (float rate) { sampleRate = rate; }
    float getSampleRate() const { return sampleRate; }
    void setRootNote (float note) { rootNote = note; }
    float getRootNote() const { return rootNote; }
    /** Semitones of pitch per key away from the root: 1 normally, 0 for a fixed pitch. */
    void setPitchKeyTracking (float semitonesPerKey) { pitchKeyTracking = semitonesPerKey; }
    float getPitchKeyTracking() const { return pitchKeyTracking; }
    void setBaseLevel (float level) { baseLevel = level; }
    float getBaseLevel() const { return baseLevel; }
    void setKeyLevelScale (float scale) { keyLevelScale = scale; }
    float getKeyLevelScale() const { return keyLevelScale; }
    void setVelLevelScale (float scale) { velLevelScale = scale; }
    float getVelLevelScale() const { return velLevelScale; }

    /** ((note - root) * key scale + base level) * (velocity * velocity scale + 1). */
    float getLevel (float note, float velocity) const;

    void setStartOffset (std::uint64_t frames) { startOffset = frames; }
    std::uint64_t getStartOffset() const { return startOffset; }

    std::int64_t getNumLoops() const { return (std::int64_t) loops.size(); }

    /** Ignored when a position is not finite, start > end, start < crossfade or crossfade > end - start. A negative index
        or one past the loops appends; otherwise the record is inserted at index and the later
        ones move up (keeping their stored index fields). */
    void setLoop (std::int32_t index, std::int32_t type, std::int32_t playCount, double start, double end,
                  double crossfade, float tune);
    void clearLoops() { loops.clear(); }

    /** The loop getters take an index below getNumLoops(). */
    const SampleLoop& getLoop (std::int64_t index) const { return loops[(std::size_t) index]; }
    SampleLoop& getLoop (std::int64_t index) { return loops[(std::size_t) index]; }
    std::int32_t getLoopIndex (std::int64_t i) const { return getLoop (i).index; }
    std::int32_t getLoopType (std::int64_t i) const { return getLoop (i).type; }
    std::int32_t getLoopPlayCount (std::int64_t i) const { return getLoop (i).playCount; }
    double getLoopStart (std::int64_t i) const { return getLoop (i).start; }
    double getLoopEnd (std::int64_t i) const { return getLoop (i).end; }
    double getLoopCrossfadeStart (std::int64_t i) const { return getLoop (i).end - getLoop (i).crossfade; }
    double getLoopCrossfade (std::int64_t i) const { return getLoop (i).crossfade; }
    float getLoopTune (std::int64_t i) const { return getLoop (i).tune; }

    /** Stores the path and derives the file name (the text after the last '/' or '\'). */
    void setFilePath (const std::string& path);
    const std::string& getFilePath() const { return filePath; }
    std::string getFileName() const { return fileName; }

protected:
    ~Sample() override;

private:
    std::uint64_t startOffset = 0;
    float sampleRate = 44100.0f;
    float rootNote = -1.0f;
    float pitchKeyTracking = 1.0f;
    float baseLevel = 1.0f;
    float keyLevelScale = 0.0f;
    float velLevelScale = 0.0f;
    std::vector<SampleLoop> loops;
    std::string filePath, fileName;
    SampleData* sampleData = nullptr;
};

} // namespace Morvex
