/*
 * Turns global parameter ids, names and hashes into rows of the registered parts' tables, and
 * answers questions about those rows: texts, ranges, values and flags. addPart has to run before a
 * part can be queried, since it stores the table pointer and the id layout and builds from them
 * the low-id table, the name and hash maps and the ready-made texts that the queries read. A query
 * by global id is resolved to part, instance and index and passed to its namesake taking those
 * three. One row serves every instance of its part, so many of these ignore the instance.
 */
#include "model/ParameterManager.h"

#include "utilities/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>

namespace Morvex
{

//==================================================================================================
// Registration

void ParameterManager::setNumParts (int n)
{
    n = std::max (0, n);

    // The record store only grows. A smaller n lowers numParts alone, which hides the higher
    // records from the loops here without destroying them.
    if (static_cast<int> (parts.size()) < n)
        parts.resize (static_cast<std::size_t> (n));

    numParts = n;
}

// Keeps the table pointer, not a copy, so the table has to outlive its use here, and later edits
// through editParameterInfo write into the caller's rows. A part with two or more instances needs
// a positive idStride, because decodeInPart divides by it.
void ParameterManager::addPart (ParameterInfo* table, int count, int partNumber, std::int32_t fourCC, int version,
                                int maxInstances, int currentInstance, int firstInternalIndex, int idBase,
                                int idStride, const juce::String& name, const juce::String& heading)
{
    jassert (partNumber >= 0 && table != nullptr && count >= 0);

    if (partNumber >= numParts)
        setNumParts (partNumber + 1);

    // Taken only after the growth above, since resizing may move the records and leave an earlier
    // reference dangling.
    auto& p = parts[static_cast<std::size_t> (partNumber)];
    p.table = table;
    p.count = count;
    // Number of ids the part claims from idBase on. With idStride 0 and 50 rows that is 50 ids;
    // with 3 instances and a stride of 100 it is 300, including the ids between the last row of
    // one instance and the start of the next, which decode to nothing.
    p.idRange = idStride <= 0 ? count : maxInstances * idStride;
    p.partNumber = partNumber;
    p.fourCC = fourCC;
    p.version = version;
    p.maxInstances = maxInstances;
    // A single-instance part stores -1 here, which is why code that needs a real instance number
    // takes max (0, currentInstance).
    p.currentInstance = maxInstances < 2 ? -1 : currentInstance;
    p.firstInternalIndex = firstInternalIndex;
    p.idBase = idBase;
    p.idStride = idStride;
    p.name = name;
    p.heading = heading;
    p.hashes.assign (static_cast<std::size_t> (count), 0);
    p.names.resize (static_cast<std::size_t> (count));
    p.units.resize (static_cast<std::size_t> (count));
    p.hashToIndex.clear();
    p.hashToIndex.reserve (static_cast<std::size_t> (count));
    idsByName.reserve (idsByName.size() + static_cast<std::size_t> (count));

    // Names map to the edited instance; a single-instance part has only instance 0.
    const auto namedBase = getPartBaseId (partNumber, std::max (0, p.currentInstance));

    // Must follow the assignments above: it decodes ids through idBase, idRange, idStride,
    // maxInstances and count of this record.
    addLowIds (p);

    // Hosts ask every row's name and unit as an instance loads: the texts are made here, once, and
    // each distinct unit shares one string.
    std::map<std::string_view, juce::String> unitTexts;

    for (int i = 0; i < count; ++i)
    {
        const auto row = static_cast<std::size_t> (i);
        p.names[row] = juce::String::fromUTF8 (table[i].name);

        if (const char* unit = table[i].unit; unit != nullptr && *unit != 0)
        {
            // The map creates an empty string the first time a unit is seen, so the emptiness test
            // below means "not converted yet". Rows with the same unit then take copies of that
            // one string.
            auto& text = unitTexts[std::string_view (unit)];

            if (text.isEmpty())
                text = juce::String::fromUTF8 (unit);

            p.units[row] = text;
        }
    }

    for (int i = 0; i < count; ++i)
    {
        const char* rowName = table[i].name;

        if (rowName == nullptr || *rowName == 0 || isPlaceholder (partNumber, 0, i))
            continue;

        // A row whose name is already taken keeps hash 0 and gets no entry in hashToIndex, so it
        // can be reached by index or id but not by name or hash.
        if (! idsByName.emplace (std::string_view (rowName), namedBase + i).second)
            continue; // the first registration of a name wins

        const auto hash = hashName (rowName);
        p.hashes[static_cast<std::size_t> (i)] = hash;
        // If two different names within a part share a hash, the later row replaces the earlier
        // one in this map. reportDuplicateHashes lists such pairs.
        p.hashToIndex[hash] = i;
    }
}

// Decodes each id of the part that lies below lowIdLimit once, at registration, so that
// decodeGlobalId can answer those ids with a single table access instead of a search.
void ParameterManager::addLowIds (const ParameterPart& record)
{
    // The low-id entries hold the part number in 16 bits, so a larger one would be cut by the cast
    // below.
    jassert (record.partNumber <= std::numeric_limits<std::int16_t>::max());
    lowIds.resize (static_cast<std::size_t> (lowIdLimit));

    // A part registered again leaves its former rows.
    for (auto& low : lowIds)
        if (low.part == record.partNumber)
            low = {};

    // Summed in 64 bits because idBase plus idRange may exceed an int. An idBase of 1000 with a
    // range of 300 covers ids 1000 to 1299, cut short at lowIdLimit.
    const auto end = std::min (static_cast<std::int64_t> (lowIdLimit), static_cast<std::int64_t> (record.idBase) + record.idRange);

    for (auto id = std::max (static_cast<std::int64_t> (0), static_cast<std::int64_t> (record.idBase)); id < end; ++id)
    {
        int part = -1, instance = -1, index = noParameter;
        bool several = false, found = false;
        decodeInPart (record, static_cast<int> (id), part, instance, index, several, found);
        auto& low = lowIds[static_cast<std::size_t> (id)];

        // As the search in part order finds it: the lowest part with a row there.
        if (found && (low.part < 0 || low.part > part))
            low = { static_cast<std::int16_t> (part), static_cast<std::int16_t> (instance), index };
    }
}

//==================================================================================================
// Names and hashes

std::size_t ParameterManager::NameHash::operator() (std::string_view text) const noexcept
{
    // 64-bit FNV-1a over the UTF-8 bytes.
    std::uint64_t h = 0xcbf29ce484222325ull;

    for (const auto c : text)
    {
        // The cast keeps bytes from 0x80 up, found in non-ASCII UTF-8, from being sign-extended
        // where char is signed, which would flip the upper bits of h and give another hash on such
        // platforms.
        h ^= static_cast<unsigned char> (c);
        h *= 0x100000001b3ull;
    }

    return static_cast<std::size_t> (h);
}

// Computes h = 31 * h + c over the code points, not the bytes, and wraps modulo 2^32; the sum is
// unsigned because signed overflow is undefined. "Ab" gives 65 * 31 + 98 = 2113. Different names
// can collide: "Aa" and "BB" both give 2112. A null or empty name gives 0.
std::int32_t ParameterManager::hashName (const char* utf8Name) noexcept
{
    std::uint32_t h = 0;

    if (utf8Name != nullptr)
        for (juce::CharPointer_UTF8 p (utf8Name); ! p.isEmpty();)
            h = 31u * h + static_cast<std::uint32_t> (p.getAndAdvance());

    return static_cast<std::int32_t> (h);
}

// The match is exact, byte for byte. The id found belongs to the instance that was current when
// the part was registered, or to instance 0 for a single-instance part.
int ParameterManager::findGlobalIdByName (juce::StringRef name) const
{
    const auto* text = name.text.getAddress();

    if (text == nullptr || *text == 0)
        return noParameter;

    const auto found = idsByName.find (std::string_view (text, std::strlen (text)));
    return found != idsByName.end() ? found->second : noParameter;
}

// A result of 0 can mean an unknown part or row, but also a row that got no hash in addPart, such
// as one with an empty or repeated name.
std::int32_t ParameterManager::getParameterHash (int part, int, int index) const
{
    const auto* p = findPart (part);

    if (p == nullptr || index < 0 || index >= p->count)
        return 0;

    return p->hashes[static_cast<std::size_t> (index)];
}

int ParameterManager::findIndexByHash (int part, std::int32_t hash) const
{
    const auto* p = findPart (part);

    if (p == nullptr)
        return noParameter;

    const auto found = p->hashToIndex.find (hash);
    return found != p->hashToIndex.end() ? found->second : noParameter;
}

const ParameterManager::NamedIndexMap& ParameterManager::getNamedIndexMap (int part) const
{
    // Static, so that the reference returned for an unknown part stays valid after the call.
    static const NamedIndexMap none;
    const auto* p = findPart (part);
    return p != nullptr ? p->namedIndexes : none;
}

// The part number must already be covered by setNumParts or addPart. addPart leaves these entries
// alone, so they may be added before the part itself is registered.
void ParameterManager::addNamedIndex (int part, const juce::String& key, int index)
{
    if (part < 0 || part >= numParts)
    {
        jassertfalse;
        return;
    }

    parts[static_cast<std::size_t> (part)].namedIndexes.emplace (key, index);
}

//==================================================================================================
// Parts

void ParameterManager::setNumHostParameters (int n) { numHostParameters = n; }
int ParameterManager::getNumHostParameters() const { return numHostParameters; }

juce::String ParameterManager::getPartName (int part) const
{
    const auto* p = findPart (part);
    return p != nullptr ? p->name : juce::String();
}

std::int32_t ParameterManager::getPartFourCC (int part) const
{
    const auto* p = findPart (part);
    return p != nullptr ? p->fourCC : 0;
}

int ParameterManager::getPartVersion (int part) const
{
    const auto* p = findPart (part);
    return p != nullptr ? p->version : 0;
}

// When several parts carry the same code, the lowest part number is returned.
int ParameterManager::getTypeForFourCC (std::int32_t fourCC) const
{
    for (int i = 0; i < numParts; ++i)
        if (parts[static_cast<std::size_t> (i)].isRegistered() && parts[static_cast<std::size_t> (i)].fourCC == fourCC)
            return i;

    return -1;
}

int ParameterManager::getTypeForName (const juce::String& name) const
{
    for (int i = 0; i < numParts; ++i)
        if (parts[static_cast<std::size_t> (i)].isRegistered() && parts[static_cast<std::size_t> (i)].name == name)
            return i;

    return -1;
}

int ParameterManager::getMaxInstances (int part) const
{
    const auto* p = findPart (part);
    return p != nullptr ? p->maxInstances : 0;
}

int ParameterManager::getNumParameters (int part) const
{
    const auto* p = findPart (part);
    return p != nullptr ? p->count : 0;
}

// The result -1 stands both for an unknown part and for a part with fewer than two instances.
int ParameterManager::getCurrentInstanceIndex (int part) const
{
    const auto* p = findPart (part);
    return p != nullptr ? p->currentInstance : -1;
}

int ParameterManager::getSelectorParameter (int) const { return noParameter; }

//==================================================================================================
// Global ids

bool ParameterManager::decodeGlobalId (int id, int& part, int& instance, int& index) const
{
    // The precomputed entry is final: a negative part in it means that no row holds this id, and
    // no search follows. The return value tells whether the part has several instances, not
    // whether the id was found; callers see a miss in part and index.
    if (const auto* low = findLowId (id))
    {
        part = low->part;
        instance = low->instance;
        index = low->index;
        return low->part >= 0 && parts[static_cast<std::size_t> (low->part)].maxInstances >= 2;
    }

    bool several = false, found = false;
    // Remembers the part of the last hit, because successive ids often fall into the same part. It
    // is only a hint: its range is tested again below, so relaxed ordering is enough. The check
    // against numParts is needed because setNumParts may have lowered the count since.
    const auto cached = lastMatchedPart.load (std::memory_order_relaxed);

    if (cached >= 0 && cached < numParts)
    {
        decodeInPart (parts[static_cast<std::size_t> (cached)], id, part, instance, index, several, found);

        if (found)
            return several;
    }

    for (int i = 0; i < numParts; ++i)
    {
        const auto& p = parts[static_cast<std::size_t> (i)];

        if (! p.isRegistered())
            continue;

        decodeInPart (p, id, part, instance, index, several, found);

        if (found)
            return several;
    }

    // Needed because decodeInPart leaves these three untouched when the id lies outside a part's
    // range.
    part = -1;
    instance = -1;
    index = noParameter;
    return false;
}

// Splits an id into instance and index by division. With idBase 1000, stride 100, 3 instances and
// 80 rows, id 1234 gives rel 234, hence instance 2 and index 34. Id 1290 gives index 90, which is
// past the 80 rows, so it is reset to "no parameter" and found stays false.
void ParameterManager::decodeInPart (const ParameterPart& record, int id, int& part, int& instance, int& index,
                                     bool& severalInstances, bool& found) const
{
    found = false;

    // 64-bit so that ids near the top of the range cannot overflow the test.
    const auto rel = static_cast<std::int64_t> (id) - record.idBase;

    if (rel < 0 || rel >= record.idRange)
        return;

    part = record.partNumber;

    if (record.maxInstances < 2)
    {
        index = static_cast<int> (rel);
        instance = 0;
        severalInstances = false;
    }
    else
    {
        instance = static_cast<int> (rel / record.idStride);
        index = static_cast<int> (rel % record.idStride);
        severalInstances = true;
    }

    if (index < record.count)
    {
        found = true;
        lastMatchedPart.store (record.partNumber, std::memory_order_relaxed);
    }
    else
    {
        part = -1;
        instance = -1;
        index = noParameter;
    }
}

// The inverse of decodeInPart: base 1000, stride 100, instance 2 and index 34 give 1234. Neither
// the instance nor the index is checked against its upper limit, so the caller has to pass ones
// that exist.
int ParameterManager::getGlobalId (int part, int instance, int index) const
{
    if (index == noParameter)
        return noParameter;

    const auto base = getPartBaseId (part, instance);
    return base == noParameter ? noParameter : base + index;
}

int ParameterManager::getPartBaseId (int part, int instance) const
{
    const auto* p = findPart (part);

    if (p == nullptr || instance < 0)
        return noParameter;

    return static_cast<int> (p->idBase + static_cast<std::int64_t> (instance) * p->idStride);
}

//==================================================================================================
// Records and values

const ParameterInfo& ParameterManager::invalidParameter() noexcept
{
    // Stands in for any row that cannot be found, so lookups can return a reference without a null
    // case. Its range 0 to 1 without steps makes normalise pass a value through unchanged and
    // denormalise merely clamp it.
    static const ParameterInfo record { noParameter, 0, 0, noParameter, 0, "Invalid Parameter", "Invald", "Invalid",
                                        0, 0, 0, 0.0f, 1.0f, 0.0f, 0.0f, 0, 0 };
    return record;
}

const ParameterInfo& ParameterManager::getParameterInfo (int part, int, int index) const
{
    const auto* record = findParameterInfo (part, index);
    return record != nullptr ? *record : invalidParameter();
}

const ParameterInfo& ParameterManager::getParameterInfo (int id) const
{
    if (id == noParameter)
        return invalidParameter();

    // The explicit return type matters: without it the lambda would return the record by value,
    // and the reference handed out here would point to a destroyed copy.
    return byId (id, [this] (int p, int i, int x) -> const ParameterInfo& { return getParameterInfo (p, i, x); });
}

// Casting const away is legitimate because addPart received the table as non-const. Returns null
// for an unknown row, and a change applies to all instances of the part.
ParameterInfo* ParameterManager::editParameterInfo (int part, int index)
{
    return const_cast<ParameterInfo*> (findParameterInfo (part, index));
}

juce::String ParameterManager::getName (int part, int, int index) const
{
    const auto* p = findPart (part);

    if (p == nullptr || index < 0 || index >= p->count)
        return juce::String::fromUTF8 (invalidParameter().name);

    return p->names[static_cast<std::size_t> (index)];
}

juce::String ParameterManager::getName (int id) const
{
    return byId (id, [this] (int p, int i, int x) { return getName (p, i, x); });
}

juce::String ParameterManager::getUnit (int part, int, int index) const
{
    const auto* p = findPart (part);

    if (p == nullptr || index < 0 || index >= p->count)
        return juce::String::fromUTF8 (invalidParameter().unit);

    return p->units[static_cast<std::size_t> (index)];
}

// Finds the row by address: if the record lies within a part's table, its distance from the start
// is the index into the prepared units. A record from elsewhere, such as invalidParameter(), has
// its unit converted anew.
juce::String ParameterManager::getUnit (const ParameterInfo& record) const
{
    for (int i = 0; i < numParts; ++i)
    {
        const auto& p = parts[static_cast<std::size_t> (i)];

        // std::less orders pointers from different arrays consistently, which the built-in
        // comparison does not promise.
        const std::less<const ParameterInfo*> before;

        if (p.isRegistered() && ! before (&record, p.table) && before (&record, p.table + p.count))
            return p.units[static_cast<std::size_t> (&record - p.table)];
    }

    return juce::String::fromUTF8 (record.unit);
}

juce::String ParameterManager::getUnit (int id) const
{
    return byId (id, [this] (int p, int i, int x) { return getUnit (p, i, x); });
}

juce::String ParameterManager::valueToText (const ParameterInfo* record, float normalised) const
{
    if (record == nullptr)
        return {};

    return brackvane_utilities::floatToText (ParameterInfo::fromNormalised (*record, normalised), 2);
}

// For a continuous row from 0 to 50, the text " + 12.5 Hz" is reduced to "12.5" and gives 0.25,
// while "-5" gives -0.1 and is clamped to 0. Text without a leading number returns the fallback as
// passed, without clamping.
float ParameterManager::textToValue (const ParameterInfo* record, const juce::String& text, float fallback) const
{
    if (record == nullptr)
        return fallback;

    // Leading blanks and any run of "+" signs (with blanks after them) go; then the leading run of
    // number characters is read, stopping at the first character that cannot continue a decimal.
    auto t = text.trimStart();

    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    const auto run = t.initialSectionContainingOnly ("0123456789.,-");

    if (run.isEmpty())
        return fallback;

    // A named variable is needed because readDoubleValue advances the pointer it is given.
    auto digits = run.getCharPointer();
    const auto value = static_cast<float> (juce::CharacterFunctions::readDoubleValue (digits));
    return std::clamp (ParameterInfo::toNormalised (*record, value), 0.0f, 1.0f);
}

// The finite test has to come before the clamp, since std::clamp passes NaN through. Infinities
// are refused as well rather than moved to an end of the range, and a refused value is left
// unchanged.
bool ParameterManager::toWritableValue (float& normalised) noexcept
{
    if (! std::isfinite (normalised))
        return false;

    normalised = std::clamp (normalised, 0.0f, 1.0f);
    return true;
}

juce::String ParameterManager::getText (int part, int, int index, float normalised) const
{
    return valueToText (findParameterInfo (part, index), normalised);
}

juce::String ParameterManager::getText (int id, float normalised) const
{
    return byId (id, [this, normalised] (int p, int i, int x) { return getText (p, i, x, normalised); });
}

float ParameterManager::getValueForText (int part, int, int index, const juce::String& text, float fallback) const
{
    return textToValue (findParameterInfo (part, index), text, fallback);
}

float ParameterManager::getValueForText (int id, const juce::String& text, float fallback) const
{
    return byId (id, [&] (int p, int i, int x) { return getValueForText (p, i, x, text, fallback); });
}

float ParameterManager::getMinimum (int part, int instance, int index) const { return getParameterInfo (part, instance, index).minimum; }
float ParameterManager::getMaximum (int part, int instance, int index) const { return getParameterInfo (part, instance, index).maximum; }
float ParameterManager::getNumSteps (int part, int instance, int index) const { return getParameterInfo (part, instance, index).steps; }

float ParameterManager::getMinimum (int id) const { return byId (id, [this] (int p, int i, int x) { return getMinimum (p, i, x); }); }
float ParameterManager::getMaximum (int id) const { return byId (id, [this] (int p, int i, int x) { return getMaximum (p, i, x); }); }
float ParameterManager::getNumSteps (int id) const { return byId (id, [this] (int p, int i, int x) { return getNumSteps (p, i, x); }); }

// Table defaults are real values, so they are normalised here: a stepped row with minimum 1, 4
// steps and default 3 gives (3 - 1) / 4 = 0.5. String parameters have no numeric default and give
// 0.
float ParameterManager::getDefaultValue (int part, int instance, int index) const
{
    if (isStringParameter (part, instance, index))
        return 0.0f;

    return normalise (part, instance, index, getParameterInfo (part, instance, index).defaultValue);
}

float ParameterManager::getDefaultValue (int id) const
{
    return byId (id, [this] (int p, int i, int x) { return getDefaultValue (p, i, x); });
}

// For a stepped row with minimum 0 and 4 steps, 0.75 becomes floor (min (3.75, 4)) = 3, and
// normalise turns 3 back into 0.75.
float ParameterManager::denormalise (int part, int instance, int index, float normalised) const
{
    return ParameterInfo::fromNormalised (getParameterInfo (part, instance, index), normalised);
}

float ParameterManager::denormalise (int id, float normalised) const
{
    return byId (id, [this, normalised] (int p, int i, int x) { return denormalise (p, i, x, normalised); });
}

float ParameterManager::normalise (int part, int instance, int index, float value) const
{
    return ParameterInfo::toNormalised (getParameterInfo (part, instance, index), value);
}

float ParameterManager::normalise (int id, float value) const
{
    return byId (id, [this, value] (int p, int i, int x) { return normalise (p, i, x, value); });
}

//==================================================================================================
// Row classes

bool ParameterManager::isStringParameter (int, int, int) const { return false; }
bool ParameterManager::isTextParameter (int, int, int) const { return false; }
bool ParameterManager::isParameterReference (int, int, int) const { return false; }
bool ParameterManager::isPlaceholder (int, int, int) const { return false; }
bool ParameterManager::isNotModulatable (int, int, int) const { return false; }

bool ParameterManager::isStringParameter (int id) const { return byId (id, [this] (int p, int i, int x) { return isStringParameter (p, i, x); }); }
bool ParameterManager::isTextParameter (int id) const { return byId (id, [this] (int p, int i, int x) { return isTextParameter (p, i, x); }); }
bool ParameterManager::isParameterReference (int id) const { return byId (id, [this] (int p, int i, int x) { return isParameterReference (p, i, x); }); }
bool ParameterManager::isPlaceholder (int id) const { return byId (id, [this] (int p, int i, int x) { return isPlaceholder (p, i, x); }); }

// Looks for the record itself instead of using getParameterInfo, because the invalid record has no
// internal flag and would count as visible.
bool ParameterManager::isHostVisible (int part, int, int index) const
{
    const auto* record = findParameterInfo (part, index);
    return record != nullptr && (record->flags & ParameterInfo::Flags::internal) == 0;
}

// Ids from numHostParameters up are refused even if a part holds them. decoded is written only
// once the range test has passed, so callers must test the result before reading it, as the && in
// the callers below does.
bool ParameterManager::isHostParameterThatDecodes (int id, DecodedId& decoded) const
{
    if (id < 0 || id >= numHostParameters)
        return false;

    decoded = decodeGlobalId (id);
    return decoded.isValid();
}

bool ParameterManager::isHostVisible (int id) const
{
    DecodedId d;
    return isHostParameterThatDecodes (id, d) && isHostVisible (d.part, d.instance, d.index);
}

void ParameterManager::setAutomatable (int part, int, int index, bool on)
{
    auto* record = editParameterInfo (part, index);

    if (record == nullptr)
        return;

    // Switching on also clears the internal flag, but switching off does not bring it back: flags
    // 2 become 1, then 0, so the row remains visible to the host.
    if (on)
        record->flags = (record->flags | ParameterInfo::Flags::automatable) & ~ParameterInfo::Flags::internal;
    else
        record->flags &= ~ParameterInfo::Flags::automatable;
}

bool ParameterManager::isAutomatable (int part, int, int index) const
{
    const auto* record = findParameterInfo (part, index);
    return record != nullptr && (record->flags & ParameterInfo::Flags::automatable) != 0;
}

bool ParameterManager::isAutomatable (int id) const
{
    DecodedId d;
    return isHostParameterThatDecodes (id, d) && isAutomatable (d.part, d.instance, d.index);
}

bool ParameterManager::isHostAutomationPart (int, int, int) const { return false; }

bool ParameterManager::isHostAutomationPart (int id) const
{
    DecodedId d;
    return isHostParameterThatDecodes (id, d) && isHostAutomationPart (d.part, d.instance, d.index);
}

// Goes by position in the table, independently of Flags::internal. There is no upper limit, so for
// a known part even noParameter counts as internal.
bool ParameterManager::isInternalIndex (int part, int, int index) const
{
    const auto* p = findPart (part);
    return p != nullptr && index >= p->firstInternalIndex;
}

bool ParameterManager::isInternalIndex (int id) const
{
    return byId (id, [this] (int p, int i, int x) { return isInternalIndex (p, i, x); });
}

//==================================================================================================

juce::String ParameterManager::reportDuplicateHashes() const
{
    std::string report;
    // Shared by all parts, so collisions between parts are found too. The pointers refer to the
    // tables' own name texts.
    std::map<std::int32_t, const char*> namesByHash;

    for (int partNumber = 0; partNumber < numParts; ++partNumber)
    {
        const auto& p = parts[static_cast<std::size_t> (partNumber)];

        if (! p.isRegistered())
            continue;

        report += p.heading.toStdString() + "\n";
        const auto instance = std::max (0, p.currentInstance);

        for (int i = 0; i < p.count; ++i)
        {
            if (isPlaceholder (partNumber, instance, i))
                continue;

            const char* name = p.table[i].name != nullptr ? p.table[i].name : "";
            // Computed afresh rather than read with getParameterHash, which gives 0 for a repeated
            // name. The same name met again is not reported; only different texts with an equal
            // hash are.
            const auto hash = hashName (name);
            const auto known = namesByHash.find (hash);

            if (known == namesByHash.end())
                namesByHash.emplace (hash, name);
            else if (std::strcmp (known->second, name) != 0)
                report += "The following string's hash code is a duplicate:\n";

            const auto defaultText = isStringParameter (partNumber, instance, i)
                                         ? juce::String()
                                         : getText (partNumber, instance, i, getDefaultValue (partNumber, instance, i));

            char line[255];
            // The columns are global id, row index, stored hash, name and the text of the default
            // value.
            std::snprintf (line, sizeof (line), "%8i    %8i   %17i    %s    %s\n", getGlobalId (partNumber, instance, i), i,
                           getParameterHash (partNumber, instance, i), name, defaultText.toRawUTF8());
            report += line;
        }
    }

    return juce::String::fromUTF8 (report.data(), static_cast<int> (report.size()));
}

} // namespace Morvex
