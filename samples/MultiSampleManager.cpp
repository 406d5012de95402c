/*
 * Loads audio files and multisample sets into MultiSample objects, and checks or converts such
 * files. A path is tried as a single sample first; failing that, it is resolved to a set file,
 * whose reader supplies a tree of items and zones. Each zone's sample is loaded, adjusted by the
 * zone's properties and mapped to its keys and velocities. Progress is shared state: the target
 * and range must be set before a load, which then advances the running value zone by zone.
 */
#include "MultiSampleManager.h"

#include "engine/Engine.h"
#include "samples/EXSMultiSampleSetFormat.h"
#include "samples/SampleFileTypeRegistry.h"
#include "samples/SampleManager.h"
#include "samples/SoundFontFormat.h"
#include "samples/WaldorfMultiSampleFormat.h"
#include "utilities/PlaceholderPaths.h"

#include <cmath>
#include <mutex>

namespace Morvex
{
namespace
{
std::atomic<MultiSampleManager*> instance { nullptr };
bool creating = false;

std::mutex& creationLock()
{
    // Built on the first call, which C++ makes thread-safe, so the lock exists whenever it is
    // first needed.
    static std::mutex lock;
    return lock;
}

// Gives an empty File for a folder or a missing file, which callers test by comparing with
// juce::File().
juce::File existingFile (const juce::String& text)
{
    const auto file = brackvane_utilities::resolveSamplePath (brackvane_utilities::getLibraryRegistry(), text);
    return file.existsAsFile() ? file : juce::File();
}
} // namespace

MultiSampleManager* MultiSampleManager::getInstance()
{
    if (auto* existing = instance.load())
        return existing;

    const std::lock_guard<std::mutex> guard (creationLock());

    // Looks again under the lock, since another thread may have made the manager after the first
    // check.
    if (auto* existing = instance.load())
        return existing;

    if (creating)
        return nullptr;

    creating = true;
    auto* manager = new MultiSampleManager();
    // Published once the constructor has finished, so the check without the lock cannot see a
    // half-built manager.
    instance = manager;
    creating = false;
    return manager;
}

MultiSampleManager::MultiSampleManager()
{
    // The format manager owns the formats and offers a stream to them in this order, so the first
    // one to answer a reader wins.
    formatManager.registerFormat (new EXSMultiSampleSetFormat(), true);
    formatManager.registerFormat (new SoundFontFormat(), false);
    formatManager.registerFormat (new WaldorfMultiSampleFormat(), false);
}

MultiSampleManager::~MultiSampleManager()
{
    auto* self = this;
    // Clears the pointer only if it still names this object. The local copy is needed because a
    // failed exchange writes the current value into it.
    instance.compare_exchange_strong (self, nullptr);
}

void MultiSampleManager::setProgressTarget (Engine* engine, std::int32_t parameterId)
{
    progressEngine = engine;
    progressParameterId = parameterId;
}

// The span is divided first among a set's items, then among an item's children. With a span of 1,
// 4 items and 5 zones in each, every zone adds 0.05.
void MultiSampleManager::setProgressRange (float start, float span)
{
    progressValue = start;
    progressSpan = span;
}

void MultiSampleManager::getWildcard (juce::String& wildcard) const
{
    juce::StringArray patterns;

    // Extensions shared by several formats appear once, whatever their case; the sample patterns
    // are appended afterwards as they come.
    for (int i = 0; i < formatManager.getNumKnownFormats(); ++i)
        for (const auto& extension : formatManager.getKnownFormat (i)->getFileExtensions())
            patterns.addIfNotAlreadyThere ("*" + extension, true);

    wildcard = patterns.joinIntoString (";");
    const auto samples = SampleManager::getInstance().getWildcardForAllFormats();

    if (samples.isNotEmpty())
        wildcard = wildcard.isNotEmpty() ? wildcard + ";" + samples : samples;
}

bool MultiSampleManager::resolveSetPath (const juce::String& path, juce::String& resolved)
{
    if (const auto file = existingFile (path); file != juce::File())
    {
        resolved = file.getFullPathName();
        return true;
    }

    // "set file/item name": the item is no file of its own, the set file before it is.
    const auto written = brackvane_utilities::resolvePlaceholderPath (brackvane_utilities::getLibraryRegistry(), path);
    // For "/sets/Keys.sf2/Grand" the cut leaves "/sets/Keys.sf2". The item name is dropped here,
    // so callers get the whole set. If that is no file either, resolved ends up empty.
    const int last = written.lastIndexOfChar ('/');
    const auto parent = last < 0 ? written : last == 0 ? juce::String ("/") : written.substring (0, last);
    const auto file = existingFile (parent);
    resolved = file.getFullPathName();
    return file != juce::File();
}

std::vector<MultiSample*> MultiSampleManager::loadMultiSamples (const juce::String& samplePath, int& result, bool streaming)
{
    // A failed single load may leave its own code in result, but the set load below starts by
    // overwriting it.
    if (auto* single = loadSingleSample (samplePath, result, streaming))
        return { single };

    std::vector<MultiSample*> list;
    loadMultiSampleSet (list, samplePath, result, streaming);
    return list;
}

MultiSample* MultiSampleManager::loadSingleSample (const juce::String& samplePath, int& result, bool streaming)
{
    const auto file = existingFile (samplePath);

    if (file == juce::File())
        return nullptr;

    const auto resolved = file.getFullPathName();
    auto& samples = SampleManager::getInstance();
    Sample* sample = streaming ? samples.loadStreamingSample (resolved.toStdString(), result)
                               : samples.loadSample (resolved.toStdString(), result);

    if (sample == nullptr)
        return nullptr;

    auto* multiSample = new MultiSample();
    multiSample->setSample (sample);
    multiSample->setName (resolved);
    // Gives back the loader's reference. The sample lives on through the 128 entries setSample
    // made, one for each note.
    sample->decReferenceCount();
    return multiSample;
}

void MultiSampleManager::loadMultiSampleSet (std::vector<MultiSample*>& list, const juce::String& samplePath,
                                             int& result, bool streaming)
{
    list.clear();
    // This code remains if a reader is found that is not a set reader.
    result = SampleManager::noData;
    juce::String resolved;

    if (! resolveSetPath (samplePath, resolved))
    {
        result = SampleManager::cannotOpen;
        return;
    }

    auto stream = SampleFileTypeRegistry::getInstance().openInputStream (juce::File (resolved));

    if (stream == nullptr)
    {
        result = SampleManager::cannotOpen;
        return;
    }

    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (std::move (stream)));

    if (reader == nullptr)
    {
        result = SampleManager::noFormat;
        return;
    }

    auto* setReader = dynamic_cast<MultiSampleFormatReader*> (reader.get());

    if (setReader == nullptr)
        return;

    const int items = setReader->getNumMultiSamples();
    // MultiSampleFormat refuses a set without items, so a reader it answers gives a divisor of at
    // least 1.
    itemSpan = (1.0f / (float) items) * progressSpan;
    const auto name = MultiSampleFormatReader::setNameFromPath (resolved);

    for (int i = 0; i < items; ++i)
    {
        auto* multiSample = new MultiSample();
        multiSample->setFileName (name);
        readMultiSample (*setReader, *multiSample, setReader->getMultiSample (i), resolved, result, streaming);
        list.push_back (multiSample);
    }
}

// Fills one multisample from its item. A zone whose sample cannot be loaded is left out and the
// others still load; the return value is true in either case.
bool MultiSampleManager::readMultiSample (MultiSampleFormatReader& reader, MultiSample& multiSample,
                                          const juce::ValueTree& item, const juce::String& setFilePath, int& result,
                                          bool streaming)
{
    result = SampleManager::ok;
    const int children = item.getNumChildren();

    // Also keeps the division below from meeting a zero count.
    if (children <= 0)
        return true;

    const float step = (1.0f / (float) children) * itemSpan;
    auto& samples = SampleManager::getInstance();

    for (const auto& zone : item)
    {
        if (! zone.hasType (SetIds::zone))
            continue;

        const auto path = zone.getProperty (SetIds::fullPath, juce::String()).toString().toStdString();
        Sample* sample = nullptr;

        // A zone's audio comes from one of three places: the reader itself, a byte range located
        // through the set file, or a file of its own. The first takes precedence over the zone's
        // monolithic flag.
        if (reader.hasEmbeddedSamples())
        {
            sample = streaming ? reader.createStreamingSample (zone, setFilePath, result) : reader.createSample (zone, result);
        }
        else if ((bool) zone.getProperty (SetIds::monolithic, false))
        {
            const auto offset = (std::int64_t) (juce::int64) zone.getProperty (SetIds::byteOffset, 0);
            const auto count = (std::int64_t) (juce::int64) zone.getProperty (SetIds::byteCount, 0);
            const auto set = setFilePath.toStdString();
            sample = streaming ? samples.loadStreamingSampleAt (set, path, offset, count, result)
                               : samples.loadSampleAt (set, path, offset, count, result);
        }
        else
        {
            sample = streaming ? samples.loadStreamingSample (path, result) : samples.loadSample (path, result);
        }

        // Advanced before the null check, so failed zones count as progress too.
        progressValue += step;

        if (progressEngine != nullptr)
            progressEngine->notifyParameterChanged (0, progressParameterId, progressValue);

        if (sample == nullptr)
            continue;

        if ((bool) zone.getProperty (SetIds::overrideSampleMetaData, false))
        {
            const auto root = (float) (double) zone.getProperty (SetIds::rootNote, sample->getRootNote());
            const auto transpose = (float) (double) zone.getProperty (SetIds::transpose, 0.0);
            // A root note of 60 with a transpose of 12 is stored as 48. Without a root note in the
            // zone, the sample's own is the starting point.
            sample->setRootNote (root - transpose);
            const auto level = (double) zone.getProperty (SetIds::level, 0.0);
            // Converts decibels to a linear factor: 0 gives 1, and -20 gives 10 to the power of
            // -1, or 0.1.
            sample->setBaseLevel ((float) std::pow (10.0, level * 0.05));

            // A tracking value is a percentage, so 50 becomes 0.5, and it overrides the fixed
            // pitch flag. With neither present, the sample keeps its own tracking.
            if (zone.hasProperty (SetIds::pitchKeyTracking))
                sample->setPitchKeyTracking ((float) (double) zone.getProperty (SetIds::pitchKeyTracking) / 100.0f);
            else if ((bool) zone.getProperty (SetIds::fixedPitch, false))
                sample->setPitchKeyTracking (0.0f);

            // The zone's loops replace the sample's own; a zone without loops therefore leaves
            // none.
            sample->clearLoops();

            for (const auto& loop : zone)
            {
                if (! loop.hasType (SetIds::loop))
                    continue;

                const auto type = loop.getProperty (SetIds::type, juce::String()).toString();
                // Any other type name gives 0, the same value passed for a loop with a bad range.
                const int loopType = type == "Forward" ? 1 : type == "ForwardSustain" ? 3 : 0;
                bool forward = loopType != 0;
                const int count = loop.getProperty (SetIds::count, 0);
                const double start = loop.getProperty (SetIds::start, 0.0);
                double end = loop.getProperty (SetIds::end, 0.0);
                const int tune = loop.getProperty (SetIds::tune, 0);

                // A bad range is collapsed rather than skipped: start 500 and end 100 become 500
                // and 500 with type 0, and the loop is still set under its id.
                if (start < 0.0 || end < 0.0 || start > end)
                {
                    end = start;
                    forward = false;
                }

                sample->setLoop (loop.getProperty (SetIds::id, 0), forward ? loopType : 0, count, start, end,
                                 loop.getProperty (SetIds::crossfade, 0.0), (float) tune / 100.0f);
            }
        }

        // Missing limits default to the full range, so a zone without any covers all notes at
        // velocities 1..127.
        const int lowKey = zone.getProperty (SetIds::lowKey, 0);
        const int highKey = zone.getProperty (SetIds::highKey, 127);
        const int lowVel = zone.getProperty (SetIds::lowVel, 1);
        const int highVel = zone.getProperty (SetIds::highVel, 127);

        // A zone ending at velocity 0 or below is not mapped. The last argument keeps neighbouring
        // zones of one sample as separate entries.
        if (highVel > 0)
            multiSample.addZone (lowKey, highKey, lowVel, highVel, sample, true);

        // Each entry took its own reference, so the loader's is returned here; this also lets go
        // of a sample that was not mapped.
        sample->decReferenceCount();
    }

    return true;
}

int MultiSampleManager::inspectFile (const juce::String& samplePath, bool& severalItems)
{
    severalItems = false;
    juce::String resolved;

    if (! resolveSetPath (samplePath, resolved))
        return SampleManager::noData;

    const juce::File file (resolved);

    // Checked first so that an ordinary audio file is answered without parsing it as a set;
    // severalItems then stays false.
    if (SampleManager::getInstance().checkFile (file) == SampleManager::ok)
        return SampleManager::ok;

    std::unique_ptr<juce::AudioFormatReader> reader;

    if (auto stream = SampleFileTypeRegistry::openPlainStream (file))
        reader.reset (formatManager.createReaderFor (std::move (stream)));

    // The cast also gives null when no reader was made, which leads to noFormat below.
    if (auto* setReader = dynamic_cast<MultiSampleFormatReader*> (reader.get()))
    {
        severalItems = setReader->getNumMultiSamples() > 1;
        return SampleManager::ok;
    }

    return SampleManager::noFormat;
}

bool MultiSampleManager::convertToContainer (juce::File& path, const juce::File& folder)
{
    if (path.getFullPathName().isEmpty() || ! path.existsAsFile())
        return false;

    auto stream = SampleFileTypeRegistry::openPlainStream (path);
    // The temporary reader owns the stream and dies at the end of this statement, so the file is
    // closed again before scrambleFile gets it.
    const bool readable = stream != nullptr
                          && std::unique_ptr<juce::AudioFormatReader> (formatManager.createReaderFor (std::move (stream))) != nullptr;

    if (! readable && SampleManager::getInstance().checkFile (path) != SampleManager::ok)
        return false;

    auto& registry = SampleFileTypeRegistry::getInstance();
    const auto type = registry.findTypeByName (registry.getDefaultTypeName());
    // Without a default type, an empty extension is passed.
    return registry.scrambleFile (path, folder, type != nullptr ? type->extension : juce::String());
}

bool MultiSampleManager::convertToContainerBeside (juce::File& path)
{
    return convertToContainer (path, path.getParentDirectory());
}

bool MultiSampleManager::convertToContainerInPlace (juce::String& path)
{
    auto file = existingFile (path);

    if (file == juce::File() || ! convertToContainerBeside (file))
        return false;

    // The file object went by reference through the conversion, so the path is read back from it.
    // On failure the caller's text stays as it was.
    path = file.getFullPathName();
    return true;
}

} // namespace Morvex
