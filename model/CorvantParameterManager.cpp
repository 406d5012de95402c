/*
 * Registers the catalogue's tables as parameter parts and answers questions about a row from its
 * display kind, flags and part number. The constructor sets the number of parts, then adds each
 * table with its own id range, adjusting the Sound Dest rows before they are added. getInstance
 * builds one shared manager under a lock and publishes it through an atomic pointer, so later
 * calls take no lock. The destructor withdraws that pointer again. Text conversion is handed to
 * ParameterText.
 */
#include "model/CorvantParameterManager.h"

#include "model/ParameterText.h"
#include "model/catalogue/Catalogue.h"
#include "model/catalogue/CatalogueRows.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <mutex>

namespace Morvex
{
namespace
{
    // The guard of the process-wide manager. Recursive, so that a request made by the constructing
    // thread from inside the construction reaches the `creating` test instead of deadlocking.
    std::atomic<CorvantParameterManager*> instance { nullptr };
    std::recursive_mutex instanceLock;
    bool creating = false;

    // These are compared with the raw kind of the catalogue rows, so a renumbering there must be
    // repeated here.
    constexpr int kindPlaceholder = 37, kindInternalValue = 38, kindModulationDepth = 82,
                  kindSemitoneDepth = 83, kindPathText = 81, kindText = 147;

    // The char[5] reference accepts a literal of exactly four characters plus its terminator, so a
    // code of the wrong length does not compile.
    void registerTable (ParameterManager& m, catalogue::Table table, int part, const char (&code)[5], int maxInstances,
                        int currentInstance, int firstInternalIndex, int idBase, int idStride, const char* name)
    {
        constexpr int version = 20;
        m.addPart (table.rows, table.numRows, part, makeFourCC (code), version, maxInstances, currentInstance,
                   firstInternalIndex, idBase, idStride, name, {});
    }
} // namespace

CorvantParameterManager::CorvantParameterManager()
{
    // Part numbers run from 0 to 8, so nine are needed although parts 1 and 2 receive no table
    // here.
    setNumParts (9);

    registerTable (*this, catalogue::automationTable(), automationPart, "BKAu", 1, 0, 0, 0, 0, "Automation");
    registerTable (*this, catalogue::instrumentTable(), instrumentPart, "BKIn", 1, 0, 2696, 4096, 0, "Instrument");

    // Preset metadata keys of the instrument's text rows.
    addNamedIndex (instrumentPart, "author", CatalogueRows::instrumentAuthor);
    addNamedIndex (instrumentPart, "pack", CatalogueRows::instrumentPack);
    addNamedIndex (instrumentPart, "category", CatalogueRows::instrumentCategory);
    addNamedIndex (instrumentPart, "style", CatalogueRows::instrumentStyle);
    addNamedIndex (instrumentPart, "character", CatalogueRows::instrumentCharacter);
    addNamedIndex (instrumentPart, "comment", CatalogueRows::instrumentComment);
    addNamedIndex (instrumentPart, "icon", CatalogueRows::instrumentImage);

    // Buses take 255 strides of 1024 ids from 0x1002000, which ends at 0x1041C00, below the Global
    // base 0x1042000. Raising the instance count or the stride must keep that gap.
    registerTable (*this, catalogue::busTable(), busPart, "BKBu", 255, 254, 129, 0x1002000, 1024, "Bus");
    // The sound range fits without slack: 8192 + 4094 * 4096 = 0x1000000, exactly where Sound
    // Source starts. One more sound would overlap its ids.
    registerTable (*this, catalogue::soundTable(), soundPart, "BKSo", 4094, 4093, 2511, 8192, 4096, "Sound");
    registerTable (*this, catalogue::soundSourceTable(), soundSourcePart, "BKSo", 1, 0, 0, 0x1000000, 4096, "Sound Source");

    const auto soundDest = catalogue::soundDestTable();

    // Sound Dest rows of the sound's pitch and the four oscillator pitches: modulation depths aimed
    // at them read in semitones.
    for (const auto row : CatalogueRows::soundPitchRows)
    {
        jassert (row < soundDest.numRows);
        // The rows are reached through a pointer into the shared catalogue table, so this edit
        // outlasts the local variable. It comes before registerTable so that the part is added
        // with semitone rows.
        soundDest.rows[row].kind = kindSemitoneDepth;
        soundDest.rows[row].unit = "s.c";
    }

    registerTable (*this, soundDest, soundDestPart, "BKSo", 1, 0, 0, 0x1001000, 4096, "Sound Dest");
    registerTable (*this, catalogue::globalTable(), globalPart, "BKGl", 1, 0, 21, 0x1042000, 0, "Global");

    // AAX gets 1024 host parameters, every other wrapper 24576.
    const auto loadedAsAax = juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_AAX;
    setNumHostParameters (loadedAsAax ? numHostParametersAax : numHostParametersDefault);
}

CorvantParameterManager::~CorvantParameterManager()
{
    // The exchange needs a modifiable expected value, hence the local copy. It clears the pointer
    // only if it still names this object, so destroying a separately built manager leaves the
    // shared one in place.
    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);
}

CorvantParameterManager* CorvantParameterManager::getInstance()
{
    // The acquire pairs with the release store below: a thread that sees the pointer also sees the
    // finished tables.
    if (auto* existing = instance.load (std::memory_order_acquire))
        return existing;

    const std::lock_guard<std::recursive_mutex> lock (instanceLock);

    // Another thread may have finished the construction while this one waited for the lock.
    if (auto* existing = instance.load (std::memory_order_acquire))
        return existing;

    // Only the constructing thread can find the flag set, since others wait at the lock until it
    // is cleared.
    if (creating)
        return nullptr;

    // Clearing the flag in a destructor also covers a constructor that throws; otherwise each
    // later request would answer null.
    struct CreatingFlag
    {
        CreatingFlag() { creating = true; }
        ~CreatingFlag() { creating = false; }
    } flag;

    // Nothing here deletes the manager; JUCE does so at shutdown through the DeletedAtShutdown
    // base.
    auto* manager = new CorvantParameterManager();
    instance.store (manager, std::memory_order_release);
    return manager;
}

int CorvantParameterManager::getTypeForFourCC (std::int32_t fourCC) const
{
    // Sound, Sound Source and Sound Dest share "BKSo", which can only lead back to the Sound part,
    // 5.
    static constexpr std::pair<std::int32_t, int> codes[] = {
        { makeFourCC ("BKAu"), 0 }, { makeFourCC ("BKCC"), 1 }, { makeFourCC ("BKPP"), 2 }, { makeFourCC ("BKIn"), 3 },
        { makeFourCC ("BKBu"), 4 }, { makeFourCC ("BKSo"), 5 }, { makeFourCC ("BKGl"), 8 },
    };

    for (const auto& [code, part] : codes)
        if (code == fourCC)
            return part;

    return -1;
}

int CorvantParameterManager::getSelectorParameter (int part) const
{
    if (part == busPart)
        return getGlobalId (instrumentPart, 0, CatalogueRows::instrumentBusSelect);

    if (part == soundPart)
        return getGlobalId (instrumentPart, 0, CatalogueRows::instrumentSoundSelect);

    return noParameter;
}

juce::String CorvantParameterManager::valueToText (const ParameterInfo* record, float normalised) const
{
    return record != nullptr ? ParameterText::valueToText (*record, normalised, *this) : juce::String();
}

float CorvantParameterManager::textToValue (const ParameterInfo* record, const juce::String& text, float fallback) const
{
    if (record == nullptr)
        return fallback;

    // The number parsed from the text is only a first result; snapToText then adjusts it against
    // the text itself.
    return ParameterText::snapToText (*record, ParameterText::textToValue (*record, text), text, *this);
}

bool CorvantParameterManager::isStringParameter (int part, int instance, int index) const
{
    const auto kind = getParameterInfo (part, instance, index).kind;
    return kind == kindPathText || kind == kindText;
}

bool CorvantParameterManager::isPlaceholder (int part, int instance, int index) const
{
    return getParameterInfo (part, instance, index).kind == kindPlaceholder;
}

bool CorvantParameterManager::isNotModulatable (int part, int instance, int index) const
{
    const auto& r = getParameterInfo (part, instance, index);
    // The flags are compared as a whole, so a row that is automatable and carries a further flag
    // also counts as not modulatable.
    return r.flags != ParameterInfo::Flags::automatable || r.kind == kindPlaceholder || r.kind == kindInternalValue
           || r.kind == kindModulationDepth;
}

bool CorvantParameterManager::isHostVisible (int part, int, int) const
{
    // The lower bound turns away part -1, which an id that does not decode carries.
    return part >= 0 && part < 3;
}

bool CorvantParameterManager::isHostAutomationPart (int part, int, int) const
{
    return part >= 0 && part < 3;
}

} // namespace Morvex
