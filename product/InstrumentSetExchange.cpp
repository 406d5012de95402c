/*
 * Moves instrument sets through three stages: built into the pending lists, swapped into the
 * synthesizer's own lists, then parked in the retired set until deleteSet lets them go. Two flags
 * steer this: nextSetReady marks the pending set as complete, and retiredWaiting holds off another
 * swap until the parked set is gone. A build first clears out the parked set and any unplayed one,
 * and a timer clears the parked set when no build comes. The lists hold raw pointers, so a swap
 * must leave each sound and bus in one list only.
 */
#include "product/InstrumentSetExchange.h"

#include "model/BusDocument.h"
#include "model/CorvantParameterManager.h"
#include "model/InstrumentDocument.h"
#include "model/ParameterManager.h"
#include "model/SoundDocument.h"
#include "model/catalogue/CatalogueRows.h"
#include "product/CorvantBus.h"
#include "product/CorvantInstrument.h"
#include "product/CorvantSound.h"
#include "product/CorvantSynthesizer.h"
#include "samples/MultiSampleManager.h"

namespace Morvex
{

namespace
{
using namespace PartNumbers;
constexpr int instrumentProgressRow = CorvantInstrument::progressRow;

// The sample paths a sound's oscillators name.
int countSamplePaths (BaseDocument& sound)
{
    int count = 0;

    for (auto row : CatalogueRows::soundOscSamplePath)
        if (sound.getStringValue (row).isNotEmpty())
            ++count;

    return count;
}
} // namespace

//==============================================================================
InstrumentSetExchange::InstrumentSetExchange (CorvantSynthesizer& synthesizerToUse, ParameterManager& manager)
    : synthesizer (synthesizerToUse), parameterManager (manager)
{
    // Room for the largest set, so that a swap moves pointers without allocating.
    nextSounds.reserve (maxSetObjects);
    nextBuses.reserve (maxSetObjects);
    // The retired lists are filled on the audio thread, where push_back must not grow them. The
    // clear in deleteSet keeps this capacity for later swaps.
    retired.sounds.reserve (maxSetObjects);
    retired.buses.reserve (maxSetObjects);
}

InstrumentSetExchange::~InstrumentSetExchange()
{
    // The timer stops first so that no new callback starts work on sets that are being deleted.
    stopTimer();
    deleteWaitingSets();
}

//==============================================================================
void InstrumentSetExchange::build (InstrumentDocument& instrumentDocument)
{
    // The set the last swap replaced, and a ready set that never played, go now.
    releaseRetired();
    // The flag falls before the set is deleted, because isReady is read without the lock and must
    // not announce a set that is about to go.
    nextSetReady.store (false);
    deleteSet (nextInstrument, nextSounds, nextBuses);

    nextInstrument = std::make_unique<CorvantInstrument> (instrumentDocument, &synthesizer);
    nextInstrument->prepare (synthesizer.getSampleRate(), synthesizer.getBlockSize());

    // Steps are counted ahead over the sounds within the build limit, one for the sound and one
    // for each sample path it names. Two sounds with 3 and 1 paths make 4 + 2 = 6 steps of 1/6.
    // Sounds past the limit are left out, or the steps would come out too small.
    int steps = 0, soundsToBuild = CorvantSynthesizer::buildLimit (parameterManager, soundPart);

    for (int i = 0; i < instrumentDocument.getNumChildren() && soundsToBuild > 0; ++i)
    {
        if (auto* child = instrumentDocument.getChild (i); child != nullptr && child->getDocumentType() == soundPart)
        {
            steps += 1 + countSamplePaths (*child);
            --soundsToBuild;
        }
    }

    const float stepSize = steps > 0 ? 1.0f / (float) steps : 0.0f;
    float progress = 0.0f;
    auto* multiSampleManager = synthesizer.getMultiSampleManager();

    for (int i = 0; i < instrumentDocument.getNumChildren(); ++i)
    {
        auto* child = instrumentDocument.getChild (i);

        if (child == nullptr)
            continue;

        buildChild (*child, progress, stepSize);

        // The next sound starts from the progress the sample manager has reached, not from a
        // figure worked out here.
        if (child->getDocumentType() == soundPart && multiSampleManager != nullptr)
            progress = multiSampleManager->getProgress();
    }
}

void InstrumentSetExchange::buildAddedChild (BaseDocument& child)
{
    const auto* currentInstrument = synthesizer.getCurrentInstrument();
    const float progress = currentInstrument != nullptr ? currentInstrument->getParameter (instrumentProgressRow) : 0.0f;
    // The step covers this child alone: a sound with 3 sample paths gets steps of 1/4.
    buildChild (child, progress, 1.0f / (float) (1 + countSamplePaths (child)));
}

void InstrumentSetExchange::buildChild (BaseDocument& child, float progress, float stepSize)
{
    // Counts come from documents: further children are skipped.
    const auto limitOf = [this] (int part) { return (std::size_t) CorvantSynthesizer::buildLimit (parameterManager, part); };
    const auto sampleRate = synthesizer.getSampleRate();
    const auto blockSize = synthesizer.getBlockSize();

    if (child.getDocumentType() == soundPart)
    {
        auto* soundDocument = dynamic_cast<SoundDocument*> (&child);

        // Checked against what the pending list already holds, and before progress is reported or
        // anything is created, so a skipped child leaves no trace.
        if (soundDocument == nullptr || nextSounds.size() >= limitOf (soundPart))
            return;

        // The sound itself takes one step, and its samples get the range from there. The range is
        // set before the sound is created, so that samples loaded on its behalf report from start
        // onwards.
        const float start = progress + stepSize;
        notifyProgress (start);

        if (auto* multiSampleManager = synthesizer.getMultiSampleManager())
            multiSampleManager->setProgressRange (start, stepSize);

        auto* sound = new CorvantSound (*soundDocument, &synthesizer);
        sound->prepare (sampleRate, blockSize);
        sound->setChannel (-1);
        nextSounds.push_back (sound);
        // Sent last, so that whatever reacts to the change finds the sound prepared and in the
        // pending list.
        child.sendDocumentChanged();
    }
    else if (child.getDocumentType() == busPart)
    {
        auto* busDocument = dynamic_cast<BusDocument*> (&child);

        if (busDocument == nullptr || nextBuses.size() >= limitOf (busPart))
            return;

        auto* bus = new CorvantBus (*busDocument, &synthesizer);
        bus->prepare (sampleRate, blockSize);
        nextBuses.push_back (bus);
        child.sendDocumentChanged();
    }
}

void InstrumentSetExchange::notifyProgress (float progress)
{
    synthesizer.notifyParameterChanged (0, parameterManager.getGlobalId (instrumentPart, 0, instrumentProgressRow), progress);
}

// With nothing pending this does nothing. The retired set is left out, as it does not come back
// into play.
void InstrumentSetExchange::preparePending (float sampleRate, std::uint64_t blockSize)
{
    if (nextInstrument != nullptr)
        nextInstrument->prepare (sampleRate, blockSize);

    for (auto* sound : nextSounds)
        sound->prepare (sampleRate, blockSize);

    for (auto* bus : nextBuses)
        bus->prepare (sampleRate, blockSize);
}

//==============================================================================
bool InstrumentSetExchange::swapInto (std::unique_ptr<CorvantInstrument>& currentInstrument, std::vector<Sound*>& sounds,
                                      brackvane_utilities::OwnedGrowableArray<Bus>& buses)
{
    if (nextInstrument == nullptr)
        return false;

    // An instrument still parked here would be destroyed by this move, on the audio thread, so
    // maySwap must have agreed first. The second move leaves nextInstrument null, so a repeated
    // call returns false at the top.
    retired.instrument = std::move (currentInstrument);
    currentInstrument = std::move (nextInstrument);

    for (auto*& sound : sounds)
    {
        if (sound != nullptr)
            retired.sounds.push_back (sound);

        sound = nullptr;
    }

    // clear keeps the vector's capacity. The push_back calls below stay free of allocation only if
    // the caller reserved enough room.
    sounds.clear();

    for (auto* sound : nextSounds)
    {
        // The cast holds because buildChild puts only CorvantSound objects into this list.
        static_cast<CorvantSound*> (sound)->setLive (true);
        sounds.push_back (sound);
    }

    nextSounds.clear();

    for (std::uint64_t i = 0; i < buses.size(); ++i)
    {
        if (buses[i] != nullptr)
            retired.buses.push_back (buses[i]);

        // Emptying the place hands the bus to the retired list alone. deleteSet deletes it later,
        // so the array must not still point to it when it is cleared.
        buses[i] = nullptr;
    }

    buses.clear();

    for (auto* bus : nextBuses)
        buses.add (bus);

    nextBuses.clear();
    // Set once the parked set is whole. From here maySwap answers no until releaseRetired has run.
    retiredWaiting.store (true);
    return true;
}

void InstrumentSetExchange::deleteSet (std::unique_ptr<CorvantInstrument>& instrument, std::vector<Sound*>& soundList,
                                       std::vector<Bus*>& busList)
{
    instrument.reset();

    for (auto* sound : soundList)
    {
        if (sound == nullptr)
            continue;

        // A voice may hold the sound past this point: the builder must not reach the synthesizer
        // through it any more.
        static_cast<CorvantSound*> (sound)->getEffectSlots().leaveBuilder();
        static_cast<CorvantSound*> (sound)->releaseModulationVoice();
        sound->setSynthesizer (nullptr);
        // Comes last because it may destroy the sound. A reference is given up instead of deleting
        // outright, so a voice that still holds the sound keeps it alive.
        sound->decReferenceCount();
    }

    // Buses are deleted outright, so nothing else may still use them at this point.
    for (auto* bus : busList)
        delete bus;

    soundList.clear();
    busList.clear();
}

void InstrumentSetExchange::releaseRetired()
{
    deleteSet (retired.instrument, retired.sounds, retired.buses);
    // Cleared only after the deletion, since it tells maySwap that the retired lists are empty
    // again.
    retiredWaiting.store (false);
}

//==============================================================================
void InstrumentSetExchange::startMessageThreadWork()
{
    // Without a message manager no timer starts, and a replaced set then waits for a direct call
    // of performMessageThreadWork or for the next build.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (100);
}

void InstrumentSetExchange::timerCallback()
{
    performMessageThreadWork();
}

void InstrumentSetExchange::performMessageThreadWork()
{
    // Work skipped here stays flagged and is tried again at the next tick. Holding the lock also
    // keeps a swap from replacing the instrument and sounds used below.
    const std::unique_lock<std::mutex> lock (setLock, std::try_to_lock);

    if (! lock.owns_lock())
        return; // a build is under way; it deletes the retired set itself

    if (retiredWaiting.load())
        releaseRetired();

    auto* currentInstrument = synthesizer.getCurrentInstrument();

    // exchange takes the request, so several requests since the last run lead to one write.
    if (sequenceWaiting.exchange (false) && currentInstrument != nullptr)
        currentInstrument->getDocument().setStringValue (
            currentInstrument->toGlobalParameterId (CorvantInstrument::modSeqPatternRow),
            currentInstrument->getStringParameter (CorvantInstrument::modSeqPatternRow));

    for (int i = 0; i < synthesizer.getNumSounds(); ++i)
        if (auto* sound = synthesizer.getCorvantSound (i))
            sound->buildPendingEffects();
}

//==============================================================================
void InstrumentSetExchange::leaveBuilder (const std::vector<Sound*>& sounds, brackvane_utilities::OwnedGrowableArray<Bus>& buses)
{
    // The mutex is not recursive, so the caller must not hold it already. Taking it keeps sets
    // from moving between the lists while they are walked.
    const std::lock_guard<std::mutex> lock (setLock);

    const std::vector<Sound*>* soundLists[] = { &sounds, &nextSounds, &retired.sounds };

    for (const auto* list : soundLists)
        for (auto* sound : *list)
            if (sound != nullptr)
                static_cast<CorvantSound*> (sound)->getEffectSlots().leaveBuilder();

    for (std::uint64_t i = 0; i < buses.size(); ++i)
        if (auto* bus = buses[i])
            static_cast<CorvantBus*> (bus)->getEffectSlots().leaveBuilder();

    for (const auto* list : { &nextBuses, &retired.buses })
        for (auto* bus : *list)
            if (bus != nullptr)
                static_cast<CorvantBus*> (bus)->getEffectSlots().leaveBuilder();
}

void InstrumentSetExchange::deleteWaitingSets()
{
    // Waits for a build under way to finish, so the set deleted here is not one still being
    // filled. As in leaveBuilder, the caller must not hold the lock.
    const std::lock_guard<std::mutex> lock (setLock);
    releaseRetired();
    deleteSet (nextInstrument, nextSounds, nextBuses);
}

} // namespace Morvex
