#pragma once

#include "model/ParameterInfo.h"
#include "model/ParameterPart.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Morvex
{

/** The registry of parameter parts.

    Every parameter of every instance of a part has one global id:
    id base + instance * id stride + index. The manager translates between that id and
    (part, instance, index), answers what a row's record says (name, unit, range, steps, default,
    flags), converts between normalised (0..1) and real values, keeps the 32-bit name hash under
    which documents store values, and maps full parameter names to ids.

    Filled by setNumParts / addPart / addNamedIndex in its owner's constructor and read-only after
    that, so any thread may read it without a lock. Decoding is allocation-free and walks at most
    the registered parts; name, hash and id lookups are O(1).

    Lookups that find nothing answer noParameter (0x7FFFFFFF), -1 or the invalid-parameter record.
*/
class ParameterManager
{
public:
    static constexpr int noParameter = ParameterInfo::noParameter;

    /** A global id taken apart. part and instance are -1 and index noParameter for an id that
        belongs to no parameter. */
    struct DecodedId
    {
        int part = -1;
        int instance = -1;
        int index = noParameter;

        bool isValid() const noexcept { return part >= 0; }
    };

    using NamedIndexMap = ParameterPart::NamedIndexMap;

    ParameterManager() = default;
    virtual ~ParameterManager() = default;

    ParameterManager (const ParameterManager&) = delete;
    ParameterManager& operator= (const ParameterManager&) = delete;

    //==============================================================================================
    // Registration

    /** Grows the part array to at least n records (new ones unregistered) and makes n the number
        of parts searched. */
    virtual void setNumParts (int n);

    /** Registers a table as part `partNumber`. The current instance is kept only for parts with two
        or more instances; its rows are the ones that names map to. Every non-placeholder row with a
        non-empty, not yet registered name gets its name entered into the name map and its name hash
        into the part's hash lookups; the first registration of a name wins across all parts. */
    virtual void addPart (ParameterInfo* table, int count, int partNumber, std::int32_t fourCC, int version,
                          int maxInstances, int currentInstance, int firstInternalIndex, int idBase, int idStride,
                          const juce::String& name, const juce::String& heading);

    //==============================================================================================
    // Names and hashes

    /** Global id registered for a full parameter name (exact, case-sensitive); noParameter for an
        empty or unknown name. */
    virtual int findGlobalIdByName (juce::StringRef name) const;

    /** The row's name hash; 0 for a row that received none or does not exist. */
    virtual std::int32_t getParameterHash (int part, int instance, int index) const;

    /** Row index whose name hashes to `hash`; noParameter when none. */
    virtual int findIndexByHash (int part, std::int32_t hash) const;

    /** The part's extra row names (empty for an unknown part). */
    virtual const NamedIndexMap& getNamedIndexMap (int part) const;

    /** Adds key -> index to the part's extra names unless the key is present (the first entry wins). */
    virtual void addNamedIndex (int part, const juce::String& key, int index);

    /** The parameter hash of a name: its code points folded as h = 31 h + c in wrapping 32-bit
        arithmetic, read as signed ("abc" gives 96354). Documents key stored values by it. */
    static std::int32_t hashName (const char* utf8Name) noexcept;

    //==============================================================================================
    // Parts

    virtual void setNumHostParameters (int n);
    virtual int getNumHostParameters() const;

    virtual juce::String getPartName (int part) const;
    virtual std::int32_t getPartFourCC (int part) const;
    virtual int getPartVersion (int part) const;

    /** First part number, in array order, registered with the code; -1 when none. */
    virtual int getTypeForFourCC (std::int32_t fourCC) const;

    /** First part number whose name equals the text exactly; -1 when none. */
    virtual int getTypeForName (const juce::String& name) const;

    virtual int getMaxInstances (int part) const;
    virtual int getNumParameters (int part) const;

    /** The edited instance (Sound 4093, Bus 254); -1 for a part with a single instance. */
    virtual int getCurrentInstanceIndex (int part) const;

    /** Global id of the parameter that selects the part's instance being edited; noParameter here. */
    virtual int getSelectorParameter (int part) const;

    //==============================================================================================
    // Global ids

    /** Takes an id apart; see the other form. Inline for the ids of the table. */
    DecodedId decodeGlobalId (int id) const
    {
        if (const auto* low = findLowId (id))
            return { low->part, low->instance, low->index };

        DecodedId d;
        decodeGlobalId (id, d.part, d.instance, d.index);
        return d;
    }

    /** Takes an id apart: an id below lowIdLimit from the table addPart fills; any other, trying the
        last matched part first, then every registered part in order.
        Returns true only when the id decoded inside a part with two or more instances; a valid id of
        a single-instance part decodes (part >= 0) but returns false. An id that belongs to no
        parameter gives -1, -1, noParameter. */
    bool decodeGlobalId (int id, int& part, int& instance, int& index) const;

    /** The test of one part: leaves the outputs untouched when the id lies outside the part's range;
        otherwise sets them (to -1, -1, noParameter when the index is past the rows) and sets found. */
    virtual void decodeInPart (const ParameterPart& record, int id, int& part, int& instance, int& index,
                               bool& severalInstances, bool& found) const;

    /** id base + instance * stride + index; noParameter for a negative or unknown part or an index of
        noParameter. */
    virtual int getGlobalId (int part, int instance, int index) const;

    /** id base + instance * stride; noParameter when part or instance is negative or the part unknown. */
    virtual int getPartBaseId (int part, int instance) const;

    //==============================================================================================
    // Records and values (by part, instance and index; the instance is not read)

    /** The row's record, or the invalid-parameter record for a negative, unknown or unregistered
        part, or an index that is negative, noParameter or past the rows. */
    virtual const ParameterInfo& getParameterInfo (int part, int instance, int index) const;
    const ParameterInfo& getParameterInfo (int id) const;

    /** The row's record for in-place edits made at start-up; null when there is no such row. */
    ParameterInfo* editParameterInfo (int part, int index);

    /** The record returned for every lookup that names no valid row. Its range is 0..1, so
        normalising through it never divides by zero. */
    static const ParameterInfo& invalidParameter() noexcept;

    virtual juce::String getName (int part, int instance, int index) const;
    juce::String getName (int id) const;
    virtual juce::String getUnit (int part, int instance, int index) const;
    juce::String getUnit (int id) const;

    /** The unit text of a record of a registered table (or of invalidParameter()). */
    juce::String getUnit (const ParameterInfo& record) const;

    /** Display text of a normalised value; empty without a record. The base prints the real value
        with two decimals. */
    virtual juce::String valueToText (const ParameterInfo* record, float normalised) const;

    /** Normalised value (clamped into 0..1) of a typed text; the fallback when there is no record
        or the text holds no number. */
    virtual float textToValue (const ParameterInfo* record, const juce::String& text, float fallback) const;

    /** valueToText of the row's record; empty when there is no such row. */
    virtual juce::String getText (int part, int instance, int index, float normalised) const;
    juce::String getText (int id, float normalised) const;

    /** textToValue of the row's record; the fallback when there is no such row. */
    virtual float getValueForText (int part, int instance, int index, const juce::String& text, float fallback) const;
    float getValueForText (int id, const juce::String& text, float fallback) const;

    virtual float getMinimum (int part, int instance, int index) const;
    float getMinimum (int id) const;
    virtual float getMaximum (int part, int instance, int index) const;
    float getMaximum (int id) const;
    virtual float getNumSteps (int part, int instance, int index) const;
    float getNumSteps (int id) const;

    /** The row's default, normalised; 0 for text rows, which hold strings and have no normalised form. */
    virtual float getDefaultValue (int part, int instance, int index) const;
    float getDefaultValue (int id) const;

    /** Real value of a normalised one (ParameterInfo::fromNormalised). */
    virtual float denormalise (int part, int instance, int index, float normalised) const;
    float denormalise (int id, float normalised) const;

    /** Normalised value of a real one, not clamped (ParameterInfo::toNormalised). */
    virtual float normalise (int part, int instance, int index, float value) const;
    float normalise (int id, float value) const;

    /** A normalised value as a write may carry it: false for a value that is not finite (the write
        is refused), else true with the value clamped into 0..1. */
    static bool toWritableValue (float& normalised) noexcept;

    //==============================================================================================
    // Row classes

    virtual bool isStringParameter (int part, int instance, int index) const;
    bool isStringParameter (int id) const;
    virtual bool isTextParameter (int part, int instance, int index) const;
    bool isTextParameter (int id) const;
    virtual bool isParameterReference (int part, int instance, int index) const;
    bool isParameterReference (int id) const;
    virtual bool isPlaceholder (int part, int instance, int index) const;
    bool isPlaceholder (int id) const;
    virtual bool isNotModulatable (int part, int instance, int index) const;

    /** Base rule: the row exists and its internal flag is clear. */
    virtual bool isHostVisible (int part, int instance, int index) const;
    /** False at or above the number of host parameters or for an id that does not decode. */
    bool isHostVisible (int id) const;

    /** On sets the automatable flag and clears the internal one; off clears the automatable flag.
        Writes the shared record: start-up configuration only. */
    virtual void setAutomatable (int part, int instance, int index, bool on);
    virtual bool isAutomatable (int part, int instance, int index) const;
    /** False at or above the number of host parameters or for an id that does not decode. */
    bool isAutomatable (int id) const;

    virtual bool isHostAutomationPart (int part, int instance, int index) const;
    /** Guarded like isAutomatable (int). */
    bool isHostAutomationPart (int id) const;

    /** True from the part's first internal index on (runtime rows that documents do not store). */
    virtual bool isInternalIndex (int part, int instance, int index) const;
    bool isInternalIndex (int id) const;

    //==============================================================================================

    /** Lists every registered row with its id, index, hash, name and default text, and flags names
        whose hash another name already has. For the content tools; allocates freely. */
    juce::String reportDuplicateHashes() const;

protected:
    /** The registered part with this number, or null. Inline: every record lookup starts here. */
    const ParameterPart* findPart (int part) const noexcept
    {
        if (part < 0 || part >= numParts)
            return nullptr;

        const auto& p = parts[static_cast<std::size_t> (part)];
        return p.isRegistered() ? &p : nullptr;
    }

    /** The row's record, or null when there is no such row. */
    const ParameterInfo* findParameterInfo (int part, int index) const noexcept
    {
        const auto* p = findPart (part);

        if (p == nullptr || index < 0 || index >= p->count)
            return nullptr;

        return p->table + index;
    }

private:
    struct NameHash
    {
        std::size_t operator() (std::string_view text) const noexcept;
    };

    template <typename Query>
    decltype (auto) byId (int id, Query&& query) const
    {
        const auto decoded = decodeGlobalId (id);
        return query (decoded.part, decoded.instance, decoded.index);
    }

    bool isHostParameterThatDecodes (int id, DecodedId& decoded) const;

    /** Ids below this decode from a table: the host parameters, which hosts ask about one by one. */
    static constexpr int lowIdLimit = 1 << 15;

    /** A decoded id below lowIdLimit; part -1 where no registered part has a row. */
    struct LowId
    {
        std::int16_t part = -1;
        std::int16_t instance = -1;
        int index = noParameter;
    };

    /** The table's entry of an id, or null for an id outside it. */
    const LowId* findLowId (int id) const noexcept
    {
        return id >= 0 && id < static_cast<int> (lowIds.size()) ? &lowIds[static_cast<std::size_t> (id)] : nullptr;
    }

    /** Enters the part's ids below lowIdLimit into the table, where no lower part has them. */
    void addLowIds (const ParameterPart& record);

    int numHostParameters = 0;
    std::vector<LowId> lowIds;
    std::vector<ParameterPart> parts;
    int numParts = 0;
    mutable std::atomic<int> lastMatchedPart { -1 };
    std::unordered_map<std::string_view, int, NameHash> idsByName; // keys point into the constant tables
};

} // namespace Morvex
