/*
 * Turns the preset, instrument and sample header records of a SoundFont 2 file into lists of
 * playable regions. The record tables are loaded into memory first; then the walk goes from
 * presets over bags to generators, follows each instrument reference to that instrument's zones,
 * and combines the two levels into regions. Instrument zones are worked out on first use and kept
 * for later presets. One budget counts down over the bag and generator steps of the whole parse,
 * and what was read before it ran out is kept.
 */
#include "SoundFont2Parser.h"

#include "samples/MultiSampleFormatReader.h"

#include <algorithm>
#include <map>
#include <optional>

namespace Morvex
{
namespace
{
// Generator operators used here.
enum Generator
{
    startAddrsOffset = 0, endAddrsOffset = 1, startloopAddrsOffset = 2, endloopAddrsOffset = 3,
    startAddrsCoarseOffset = 4, endAddrsCoarseOffset = 12, initialAttenuation = 48,
    instrumentGen = 41, keyRange = 43, velRange = 44, startloopAddrsCoarseOffset = 45,
    endloopAddrsCoarseOffset = 50, coarseTune = 51, fineTune = 52, sampleID = 53, sampleModes = 54,
    scaleTuning = 56, overridingRootKey = 58
};

// Starting value of budget. Each bag visited and each generator record read takes one, so bags
// that name the same long generator range again and again cannot keep the parse reading without
// end.
constexpr std::int64_t maxZoneVisits = 4'000'000;

struct Record
{
    const std::uint8_t* data;
    std::size_t size;
};

/** The records of one "pdta" sub-chunk. */
struct Table
{
    std::vector<std::uint8_t> bytes;
    // Stays 1 for a sub-chunk the file does not have, so count() divides by a valid size and gives
    // 0.
    std::size_t recordSize = 1;

    // Rounds down, so a cut-off last record is not counted: 86 bytes of 38-byte headers give 2.
    // The accessors below check nothing and need an index under this count.
    std::size_t count() const { return bytes.size() / recordSize; }
    const std::uint8_t* at (std::size_t i) const { return bytes.data() + i * recordSize; }
    std::uint16_t u16 (std::size_t i, std::size_t offset) const { return juce::ByteOrder::littleEndianShort (at (i) + offset); }
    std::uint32_t u32 (std::size_t i, std::size_t offset) const { return juce::ByteOrder::littleEndianInt (at (i) + offset); }
};

struct GeneratorSet
{
    std::map<int, std::uint16_t> values; // operator -> raw amount

    bool has (int op) const { return values.count (op) != 0; }
    // Reads the raw amount as two's complement, so 0xffff gives -1. The map keeps amounts raw
    // because the operator decides how they are read.
    int signedValue (int op, int fallback = 0) const
    {
        const auto found = values.find (op);
        return found == values.end() ? fallback : (int) (std::int16_t) found->second;
    }
    int unsignedValue (int op, int fallback = 0) const
    {
        const auto found = values.find (op);
        return found == values.end() ? fallback : (int) found->second;
    }
    // Leaves low and high alone when the operator is absent, so callers set the defaults first.
    // Amount 0x4824 gives low 0x24 = 36 and high 0x48 = 72.
    void range (int op, int& low, int& high) const
    {
        const auto found = values.find (op);
        if (found != values.end())
        {
            low = found->second & 0xff;
            high = found->second >> 8;
        }
    }
};

struct InstrumentZone
{
    GeneratorSet generators; // the instrument's global zone merged under the zone's own
};

class PresetReader
{
public:
    PresetReader (juce::InputStream& s, SoundFont2Sound& target) : stream (s), sound (target) {}

    void run()
    {
        stream.setPosition (0);
        SoundFont2Parser::Chunk riff;

        // readChunk has replaced the id "RIFF" with the list type, which is why the test is for
        // "sfbk".
        if (! SoundFont2Parser::readChunk (stream, riff) || ! riff.is ("sfbk"))
        {
            sound.errors.add ("Not a SoundFont 2 file.");
            return;
        }

        const auto end = std::min<std::int64_t> (riff.dataStart + riff.size, stream.getTotalLength());
        SoundFont2Parser::Chunk chunk;
        bool found = false;

        // A full 8-byte header must fit before end. next() skips the pad byte after odd sizes, so
        // a chunk with data at 20 and size 5 leads to 26.
        for (auto position = riff.dataStart; position + 8 <= end; position = chunk.next())
        {
            stream.setPosition (position);

            if (! SoundFont2Parser::readChunk (stream, chunk))
                break;

            if (chunk.is ("pdta"))
            {
                readPresetData (chunk);
                found = true;
                break;
            }
        }

        if (! found)
            sound.errors.add ("SF2 is missing its \"pdta\" chunk.");
        else
            buildPresets();
    }

private:
    void readPresetData (const SoundFont2Parser::Chunk& pdta)
    {
        struct Wanted { const char* id; Table* table; std::size_t recordSize; };
        const Wanted wanted[] = { { "phdr", &phdr, 38 }, { "pbag", &pbag, 4 }, { "pgen", &pgen, 4 },
                                  { "inst", &inst, 22 }, { "ibag", &ibag, 4 }, { "igen", &igen, 4 },
                                  { "shdr", &shdr, 46 } };

        const auto end = std::min<std::int64_t> (pdta.dataStart + pdta.size, stream.getTotalLength());
        SoundFont2Parser::Chunk chunk;

        for (auto position = pdta.dataStart; position + 8 <= end; position = chunk.next())
        {
            stream.setPosition (position);

            if (! SoundFont2Parser::readChunk (stream, chunk))
                break;

            for (const auto& w : wanted)
            {
                if (chunk.is (w.id))
                {
                    // The stated size is cut to what is left of the list, then the table is
                    // shortened to what the stream delivered; a failed read leaves it empty.
                    const auto available = std::max<std::int64_t> (0, std::min (chunk.size, end - chunk.dataStart));
                    w.table->recordSize = w.recordSize;
                    w.table->bytes.resize ((std::size_t) available);
                    w.table->bytes.resize ((std::size_t) std::max (0, stream.read (w.table->bytes.data(), (int) available)));
                }
            }
        }
    }

    /** The generators of bag b of a bag/generator table pair. */
    GeneratorSet generatorsOf (const Table& bags, const Table& gens, std::size_t b)
    {
        GeneratorSet set;

        // A bag's generators end where the next bag's begin, so the last bag has no known end and
        // gives an empty set.
        if (b + 1 >= bags.count())
            return set;

        const auto first = (std::size_t) bags.u16 (b, 0);
        const auto last = std::min ((std::size_t) bags.u16 (b + 1, 0), gens.count());

        // A repeated operator overwrites the earlier amount. The test itself spends budget and can
        // leave it at -1, so other code must compare with > 0 or <= 0, not with 0 alone.
        for (auto g = first; g < last && budget-- > 0; ++g)
            set.values[gens.u16 (g, 0)] = gens.u16 (g, 2);

        return set;
    }

    /** Bag range [first, last) of record i of a header table whose bag index sits at offset. */
    static std::pair<std::size_t, std::size_t> bagRange (const Table& headers, const Table& bags, std::size_t i,
                                                         std::size_t offset)
    {
        const auto first = (std::size_t) headers.u16 (i, offset);
        const auto last = i + 1 < headers.count() ? (std::size_t) headers.u16 (i + 1, offset) : first;
        // The last bag only marks where the generators end, so it is left out: with 6 bags,
        // headers saying 3 and 9 give bags 3 and 4.
        const auto bagCount = bags.count() > 0 ? bags.count() - 1 : 0;
        return { std::min (first, bagCount), std::min (last, bagCount) };
    }

    // Merges the zones of instrument i on first use and answers the cached list afterwards, even
    // an empty one. i must be below instrumentZones.size(); the reference stays valid because
    // buildPresets sizes that vector once, before its walk.
    const std::vector<InstrumentZone>& zonesOfInstrument (std::size_t i)
    {
        auto& cached = instrumentZones[i];

        if (cached.has_value())
            return *cached;

        cached.emplace();
        const auto [first, last] = bagRange (inst, ibag, i, 20);
        GeneratorSet global;

        for (auto b = first; b < last && budget > 0; ++b, --budget)
        {
            auto generators = generatorsOf (ibag, igen, b);

            if (! generators.has (sampleID))
            {
                // Only the first bag can be the global zone; later bags without a sample are
                // skipped.
                if (b == first)
                    global = generators;

                continue;
            }

            InstrumentZone zone;
            // Starting from the global values lets the zone's own amounts replace them: global
            // fineTune 10 and own fineTune 4 give 4, not 14.
            zone.generators = global;

            for (const auto& g : generators.values)
                zone.generators.values[g.first] = g.second;

            cached->push_back (std::move (zone));
        }

        return *cached;
    }

    void buildPresets()
    {
        if (phdr.count() < 2 || shdr.count() == 0)
        {
            sound.errors.add ("SF2 has no presets.");
            return;
        }

        instrumentZones.resize (inst.count());

        // The last header of each table is the terminal record.
        for (std::size_t p = 0; p + 1 < phdr.count() && budget > 0; ++p)
        {
            SoundFont2Preset preset;
            preset.name = MultiSampleFormatReader::textFromBytes (phdr.at (p), 20);
            preset.program = phdr.u16 (p, 20);
            preset.bank = phdr.u16 (p, 22);

            const auto [first, last] = bagRange (phdr, pbag, p, 24);
            GeneratorSet global;

            for (auto b = first; b < last && budget > 0; ++b, --budget)
            {
                const auto generators = generatorsOf (pbag, pgen, b);

                if (! generators.has (instrumentGen))
                {
                    if (b == first)
                        global = generators;

                    continue;
                }

                const auto instrument = (std::size_t) generators.unsignedValue (instrumentGen);

                // The last instrument header is the terminal record, so it cannot be played. This
                // check also keeps the index within instrumentZones.
                if (instrument + 1 >= inst.count())
                    continue;

                GeneratorSet presetZone = global;

                for (const auto& g : generators.values)
                    presetZone.values[g.first] = g.second;

                for (const auto& zone : zonesOfInstrument (instrument))
                {
                    if (regionCount >= SoundFont2Parser::maxRegions)
                    {
                        sound.errors.add ("SF2 has too many regions; the rest is ignored.");
                        // Ends the outer loops too. The message after them is held back by its
                        // regionCount test, so only one of the two errors is added.
                        budget = 0;
                        break;
                    }

                    addRegion (preset, zone.generators, presetZone);
                }
            }

            // A preset is kept even without regions, and one interrupted by the budget keeps those
            // it has.
            sound.presets.push_back (std::move (preset));
        }

        if (budget <= 0 && regionCount < SoundFont2Parser::maxRegions)
            sound.errors.add ("SF2 preset data is too large; the rest is ignored.");
    }

    void addRegion (SoundFont2Preset& preset, const GeneratorSet& zone, const GeneratorSet& presetZone)
    {
        const auto s = (std::size_t) zone.unsignedValue (sampleID);

        if (s >= shdr.count())
            return;

        SoundFont2Region region;
        const auto start = (std::int64_t) shdr.u32 (s, 20);
        const auto end = (std::int64_t) shdr.u32 (s, 24);
        const auto loopStart = (std::int64_t) shdr.u32 (s, 28);
        const auto loopEnd = (std::int64_t) shdr.u32 (s, 32);
        region.sampleRate = (double) shdr.u32 (s, 36);
        const int originalPitch = shdr.at (s)[40];
        const int pitchCorrection = (std::int8_t) shdr.at (s)[41];
        const auto link = (std::size_t) shdr.u16 (s, 42);
        region.sampleType = shdr.u16 (s, 44);

        // link becomes a table index only after this check has shown it to be within shdr. The
        // type matters later: the tree builder drops left halves, so a left half without a partner
        // must become mono to keep its zone.
        if (hasMutualLink (s))
        {
            region.linkedStart = (std::int64_t) shdr.u32 (link, 20);
            region.linkedEnd = (std::int64_t) shdr.u32 (link, 24);
        }
        else
        {
            region.sampleType = 1; // a half without its partner plays alone
        }

        const auto offsetOf = [&zone] (int fine, int coarse)
        {
            // Coarse amounts count in steps of 32768 frames: fine 100 and coarse 2 move a position
            // by 65636.
            return (std::int64_t) zone.signedValue (fine) + 32768 * (std::int64_t) zone.signedValue (coarse);
        };

        region.offset = start + offsetOf (startAddrsOffset, startAddrsCoarseOffset);
        region.end = end + offsetOf (endAddrsOffset, endAddrsCoarseOffset);
        region.loopStart = loopStart + offsetOf (startloopAddrsOffset, startloopAddrsCoarseOffset);
        region.loopEnd = loopEnd + offsetOf (endloopAddrsOffset, endloopAddrsCoarseOffset);

        switch (zone.signedValue (sampleModes))
        {
            case 1: region.loopMode = SoundFont2Region::loopContinuous; break;
            case 3: region.loopMode = SoundFont2Region::loopSustain; break;
            default: region.loopMode = SoundFont2Region::noLoop; break;
        }

        zone.range (keyRange, region.lowKey, region.highKey);
        zone.range (velRange, region.lowVelocity, region.highVelocity);
        // The preset limits start at the full range so that a missing preset range changes
        // nothing. Instrument keys 36 to 72 with preset keys 60 to 127 leave 60 to 72.
        int low = 0, high = 127;
        presetZone.range (keyRange, low, high);
        region.lowKey = std::max (region.lowKey, low);
        region.highKey = std::min (region.highKey, high);
        low = 0, high = 127;
        presetZone.range (velRange, low, high);
        region.lowVelocity = std::max (region.lowVelocity, low);
        region.highVelocity = std::min (region.highVelocity, high);

        // Preset and instrument ranges that do not meet leave nothing to play.
        if (region.lowKey > region.highKey || region.lowVelocity > region.highVelocity)
            return;

        const int rootKey = zone.signedValue (overridingRootKey, -1);
        // -1 stands for no override. The header pitch is used up to 127; a byte such as 255 falls
        // back to key 60.
        region.pitchKeyCenter = rootKey >= 0 ? rootKey : (originalPitch <= 127 ? originalPitch : 60);
        region.transpose = zone.signedValue (coarseTune) + presetZone.signedValue (coarseTune);
        region.tune = zone.signedValue (fineTune) + presetZone.signedValue (fineTune) + pitchCorrection;
        // Only the instrument amount defaults to 100; the preset amount is an addition, so its
        // default is 0.
        region.pitchKeyTracking = zone.signedValue (scaleTuning, 100) + presetZone.signedValue (scaleTuning);
        // Attenuation is in tenths of a decibel: 60 from the instrument and 30 from the preset
        // give -9 dB.
        region.volume = -(zone.signedValue (initialAttenuation) + presetZone.signedValue (initialAttenuation)) / 10.0;

        preset.regions.push_back (region);
        ++regionCount;
    }

    /** True when sample s is the left or right half of a pair whose partner is the opposite half
        and links back to it. */
    bool hasMutualLink (std::size_t s) const
    {
        // Masks off the ROM bit, so 0x8002 still counts as a right half.
        const auto side = shdr.u16 (s, 44) & 0x7fff;
        const auto link = (std::size_t) shdr.u16 (s, 42);

        if ((side != 2 && side != 4) || link == s || link >= shdr.count())
            return false;

        const auto otherSide = shdr.u16 (link, 44) & 0x7fff;
        return otherSide == (side == 2 ? 4 : 2) && (std::size_t) shdr.u16 (link, 42) == s;
    }

    juce::InputStream& stream;
    SoundFont2Sound& sound;
    Table phdr, pbag, pgen, inst, ibag, igen, shdr;
    std::vector<std::optional<std::vector<InstrumentZone>>> instrumentZones;
    std::int64_t budget = maxZoneVisits;
    int regionCount = 0;
};
} // namespace

bool SoundFont2Parser::readChunk (juce::InputStream& stream, Chunk& chunk)
{
    char header[8];

    if (stream.read (header, 8) != 8)
        return false;

    std::memcpy (chunk.id, header, 4);
    chunk.size = (std::int64_t) juce::ByteOrder::littleEndianInt (header + 4);
    chunk.dataStart = stream.getPosition();

    if (chunk.is ("RIFF") || chunk.is ("LIST"))
    {
        if (stream.read (chunk.id, 4) != 4)
            return false;

        // A list with size 100 and data at 20 becomes size 96 at 24, so next() gives 120 either
        // way. A stated size below 4 gives an empty list.
        chunk.size = std::max<std::int64_t> (0, chunk.size - 4);
        chunk.dataStart += 4;
    }

    return true;
}

void SoundFont2Parser::parse (juce::InputStream& stream, SoundFont2Sound& sound)
{
    PresetReader (stream, sound).run();
}

} // namespace Morvex
