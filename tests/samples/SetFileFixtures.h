/*
 * Turns plain layout structs into complete file images held in byte vectors, ready to be written
 * to disk or opened from memory. A caller fills SoundFontLayout or ExsLayout and passes it to
 * makeSoundFont or makeExs, which append the records through Bytes in file order. Links between
 * records are plain indices into the layout's vectors and are written unchecked, so a layout can
 * also describe a file whose links lead nowhere. No state is kept between calls.
 */
#pragma once

// Builders of small multisample set files (SoundFont 2, EXS in either byte order, Waldorf XML)
// for the tests, the benchmarks and the fuzzers' seed inputs.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace set_test
{

// Growing buffer whose writers return *this, so a record reads as one chain in field order.
// bigEndian affects u32 alone; u16 stays low byte first, as SoundFont needs.
struct Bytes
{
    std::vector<std::uint8_t> data;
    bool bigEndian = false;

    Bytes& u8 (std::uint32_t v) { data.push_back ((std::uint8_t) v); return *this; }
    Bytes& u16 (std::uint32_t v) { return u8 (v).u8 (v >> 8); }
    Bytes& u32 (std::uint32_t v)
    {
        return bigEndian ? u8 (v >> 24).u8 (v >> 16).u8 (v >> 8).u8 (v) : u8 (v).u8 (v >> 8).u8 (v >> 16).u8 (v >> 24);
    }
    // Writes exactly `field` bytes: a shorter string is filled up with zeros, a longer one is cut
    // and then has no terminating zero.
    Bytes& text (const std::string& s, std::size_t field)
    {
        for (std::size_t i = 0; i < field; ++i)
            u8 (i < s.size() ? (std::uint8_t) s[i] : 0);
        return *this;
    }
    Bytes& append (const std::vector<std::uint8_t>& other) { data.insert (data.end(), other.begin(), other.end()); return *this; }
    std::size_t size() const { return data.size(); }
};

//==============================================================================
// SoundFont 2

struct SfSample
{
    std::string name;
    std::vector<std::int16_t> frames;
    std::uint32_t rate = 44100;
    int originalPitch = 60;
    int pitchCorrection = 0;
    int type = 1;      // 1 mono, 2 right, 4 left
    // Index of the other stereo half in SoundFontLayout::samples, written as it stands even if it
    // lies past the last sample.
    int link = 0;
    std::uint32_t loopStart = 0, loopEnd = 0; // relative to the sample's first frame
};

struct SfZone
{
    int sample = 0;
    int keyLow = 0, keyHigh = 127, velLow = 0, velHigh = 127;
    int sampleModes = 0;
    int coarseTune = 0, fineTune = 0;
    // -1 leaves the generator out, so the sample's originalPitch applies.
    int rootKey = -1;
    int attenuation = 0; // centibels
    int startOffset = 0; // frames
    int scaleTuning = 100; // cents per key
};

struct SfInstrument
{
    std::string name;
    std::vector<SfZone> zones;
};

struct SfPreset
{
    std::string name;
    int program = 0;
    int instrument = 0;
    int keyLow = 0, keyHigh = 127; // a preset zone key range (written unless 0..127)
};

struct SoundFontLayout
{
    std::string bankName = "Test Bank";
    std::vector<SfSample> samples;
    std::vector<SfInstrument> instruments;
    std::vector<SfPreset> presets;
    bool withSmplChunk = true;
    std::size_t smplPadBytes = 0; // zero bytes at the start of the "smpl" data
};

// The size field leaves out the pad byte: a 5-byte body is stored with size 5 but takes 8 + 5 + 1
// = 14 bytes, which keeps the next chunk on an even offset as RIFF requires.
inline std::vector<std::uint8_t> chunk (const char* id, const std::vector<std::uint8_t>& body)
{
    Bytes b;
    b.text (id, 4).u32 ((std::uint32_t) body.size()).append (body);
    if (body.size() & 1)
        b.u8 (0);
    return b.data;
}

// The list type belongs to the LIST body, so the stored size is four more than the size of `body`.
inline std::vector<std::uint8_t> list (const char* type, const std::vector<std::uint8_t>& body)
{
    Bytes b;
    b.text (type, 4).append (body);
    return chunk ("LIST", b.data);
}

/** First frame of each sample in the "smpl" data: samples one after another, 46 zero frames
    after each, after smplPadBytes / 2 leading frames. */
inline std::vector<std::uint32_t> sampleStarts (const SoundFontLayout& layout)
{
    // With 2000 pad bytes and samples of 500, 200 and 10 frames the starts are 1000, 1546 and
    // 1792. The step must match the zeros that makeSoundFont writes, or the sample headers would
    // point at the wrong frames.
    std::vector<std::uint32_t> starts;
    std::uint32_t at = (std::uint32_t) (layout.smplPadBytes / 2);
    for (const auto& s : layout.samples)
    {
        starts.push_back (at);
        at += (std::uint32_t) s.frames.size() + 46;
    }
    return starts;
}

inline std::vector<std::uint8_t> makeSoundFont (const SoundFontLayout& layout)
{
    Bytes smpl;
    for (std::size_t i = 0; i < layout.smplPadBytes / 2; ++i)
        smpl.u16 (0);
    for (const auto& s : layout.samples)
    {
        for (auto f : s.frames)
            smpl.u16 ((std::uint16_t) f);
        for (int i = 0; i < 46; ++i)
            smpl.u16 (0);
    }

    const auto starts = sampleStarts (layout);
    Bytes phdr, pbag, pgen, inst, ibag, igen, shdr, mod;
    mod.text ("", 10);

    // Running count of preset generators. A bag stores the count before its own generators are
    // added, so a zone's generators run from its own index up to the index in the next bag.
    std::uint32_t presetGens = 0;
    for (std::size_t p = 0; p < layout.presets.size(); ++p)
    {
        const auto& preset = layout.presets[p];
        phdr.text (preset.name, 20).u16 ((std::uint32_t) preset.program).u16 (0).u16 ((std::uint32_t) p)
            .u32 (0).u32 (0).u32 (0);
        pbag.u16 (presetGens).u16 (0);
        if (preset.keyLow != 0 || preset.keyHigh != 127)
        {
            // Both bounds share one 16-bit amount with the low key in the low byte: 0..50 becomes
            // 50 << 8, or 12800. SoundFont 2 wants the key range first in a zone and the
            // instrument last, hence the order.
            pgen.u16 (43).u16 ((std::uint32_t) (preset.keyLow | (preset.keyHigh << 8)));
            ++presetGens;
        }
        pgen.u16 (41).u16 ((std::uint32_t) preset.instrument);
        ++presetGens;
    }
    // Closing record: its bag index marks where the zones of the last preset end.
    phdr.text ("EOP", 20).u16 (0).u16 (0).u16 ((std::uint32_t) layout.presets.size()).u32 (0).u32 (0).u32 (0);
    pbag.u16 (presetGens).u16 (0);
    pgen.u16 (0).u16 (0);

    std::uint32_t bag = 0, gen = 0;
    for (const auto& instrument : layout.instruments)
    {
        inst.text (instrument.name, 20).u16 (bag);
        for (const auto& z : instrument.zones)
        {
            ibag.u16 (gen).u16 (0);
            ++bag;
            // Counts while it writes, because gen must equal the number of records already in igen
            // when the next bag stores it. The calls below keep the format's order: key range,
            // velocity range, the rest, then the sample.
            const auto add = [&] (int op, std::uint32_t amount) { igen.u16 ((std::uint32_t) op).u16 (amount); ++gen; };
            add (43, (std::uint32_t) (z.keyLow | (z.keyHigh << 8)));
            add (44, (std::uint32_t) (z.velLow | (z.velHigh << 8)));
            // Values equal to the default are left out, which puts the reader's own defaults to
            // use. Signed amounts pass through uint16_t to keep their two's complement form: -50
            // cents is stored as 65486.
            if (z.startOffset != 0) add (0, (std::uint32_t) (std::uint16_t) z.startOffset);
            if (z.coarseTune != 0) add (51, (std::uint32_t) (std::uint16_t) z.coarseTune);
            if (z.fineTune != 0) add (52, (std::uint32_t) (std::uint16_t) z.fineTune);
            if (z.rootKey >= 0) add (58, (std::uint32_t) z.rootKey);
            if (z.attenuation != 0) add (48, (std::uint32_t) z.attenuation);
            if (z.sampleModes != 0) add (54, (std::uint32_t) z.sampleModes);
            if (z.scaleTuning != 100) add (56, (std::uint32_t) (std::uint16_t) z.scaleTuning);
            add (53, (std::uint32_t) z.sample);
        }
    }
    inst.text ("EOI", 20).u16 (bag);
    ibag.u16 (gen).u16 (0);
    igen.u16 (0).u16 (0);

    for (std::size_t i = 0; i < layout.samples.size(); ++i)
    {
        const auto& s = layout.samples[i];
        const auto start = starts[i];
        // Positions in a header count frames from the start of the smpl data. A 500-frame sample
        // at 1000 with the loop 100..300 is stored as 1000, 1500, 1100 and 1300.
        shdr.text (s.name, 20).u32 (start).u32 (start + (std::uint32_t) s.frames.size()).u32 (start + s.loopStart)
            .u32 (start + s.loopEnd).u32 (s.rate).u8 ((std::uint32_t) s.originalPitch).u8 ((std::uint32_t) (std::uint8_t) s.pitchCorrection)
            .u16 ((std::uint32_t) s.link).u16 ((std::uint32_t) s.type);
    }
    shdr.text ("EOS", 20).u32 (0).u32 (0).u32 (0).u32 (0).u32 (0).u8 (0).u8 (0).u16 (0).u16 (0);

    Bytes info, sdta, pdta;
    info.append (chunk ("ifil", Bytes().u16 (2).u16 (1).data)).append (chunk ("INAM", Bytes().text (layout.bankName, layout.bankName.size() + 1).data));
    // Without the smpl chunk the same bytes go under another id, so the sdta list stays well
    // formed and filled.
    if (layout.withSmplChunk)
        sdta.append (chunk ("smpl", smpl.data));
    else
        sdta.append (chunk ("sm24", smpl.data));
    pdta.append (chunk ("phdr", phdr.data)).append (chunk ("pbag", pbag.data)).append (chunk ("pmod", mod.data))
        .append (chunk ("pgen", pgen.data)).append (chunk ("inst", inst.data)).append (chunk ("ibag", ibag.data))
        .append (chunk ("imod", mod.data)).append (chunk ("igen", igen.data)).append (chunk ("shdr", shdr.data));

    Bytes body;
    body.text ("sfbk", 4).append (list ("INFO", info.data)).append (list ("sdta", sdta.data)).append (list ("pdta", pdta.data));
    return chunk ("RIFF", body.data);
}

/** A SoundFont of `presets` presets, each its own instrument of `zonesPerPreset` key zones over
    `samples` samples of `frames` frames: a large file for import timing. */
inline std::vector<std::uint8_t> makeLargeSoundFont (int presets, int zonesPerPreset, int samples, int frames)
{
    // `samples` must be above zero if there are zones, as the sample index is taken modulo it.
    // More than 128 zones per preset would leave some ranges ending below their start.
    SoundFontLayout layout;
    for (int s = 0; s < samples; ++s)
    {
        SfSample sample;
        sample.name = "S" + std::to_string (s);
        sample.frames.resize ((std::size_t) frames);
        for (int i = 0; i < frames; ++i)
            sample.frames[(std::size_t) i] = (std::int16_t) ((i * 37 + s * 101) % 20000 - 10000);
        sample.loopStart = (std::uint32_t) frames / 4;
        sample.loopEnd = (std::uint32_t) frames / 2;
        layout.samples.push_back (sample);
    }
    for (int p = 0; p < presets; ++p)
    {
        SfInstrument instrument { "I" + std::to_string (p), {} };
        for (int z = 0; z < zonesPerPreset; ++z)
        {
            SfZone zone;
            zone.sample = (p * zonesPerPreset + z) % samples;
            // Integer division splits the 128 keys without gaps or overlaps: three zones get
            // 0..41, 42..84 and 85..127.
            zone.keyLow = z * 128 / zonesPerPreset;
            zone.keyHigh = (z + 1) * 128 / zonesPerPreset - 1;
            zone.sampleModes = 1;
            instrument.zones.push_back (zone);
        }
        layout.instruments.push_back (instrument);
        layout.presets.push_back ({ "Preset " + std::to_string (p), p, p });
    }
    return makeSoundFont (layout);
}

//==============================================================================
// EXS

struct ExsZone
{
    std::string name;
    int rootNote = 60, fineTune = 0, coarseTune = 0, level = 0, keyScale = 0;
    int lowKey = 0, highKey = 127, lowVel = 1, highVel = 127;
    bool velocityRange = true;
    std::uint32_t sampleStart = 0, sampleEnd = 1000, loopStart = 0, loopEnd = 0, crossfade = 0;
    int loopTune = 0;
    bool loopOn = false;
    // The default group value stands for a zone that belongs to no group.
    std::uint32_t group = 0xFFFFFFFF, sample = 0;
};

struct ExsGroup
{
    std::string name;
    int lowVel = 0, highVel = 127, lowKey = 0, highKey = 127;
};

struct ExsSample
{
    std::string fileName, folder;
    std::vector<std::uint8_t> embeddedData; // non-empty: the audio lies inside the EXS file
};

struct ExsLayout
{
    bool bigEndian = false;
    std::string instrumentName = "Test Instrument";
    std::vector<ExsGroup> groups;
    std::vector<ExsSample> samples;
    std::vector<ExsZone> zones;
    std::uint32_t parameterChunks = 0;
};

/** An 84-byte chunk header: type in byte 3, data size, index, flags, magic, name. */
inline void exsHeader (Bytes& b, int type, std::uint32_t size, std::uint32_t index, std::uint32_t flags,
                       const std::string& name)
{
    // The fields add up to 4 + 3 * 4 + 4 + 64 = 84 bytes, with the magic at byte 16. The magic
    // tells a reader the byte order of the 32-bit fields. `size` does not count these 84 bytes.
    b.u8 (0).u8 (0).u8 (0).u8 ((std::uint32_t) type).u32 (size).u32 (index).u32 (flags)
        .text (b.bigEndian ? "SOBT" : "TBOS", 4).text (name, 64);
}

inline std::vector<std::uint8_t> makeExs (const ExsLayout& layout)
{
    Bytes b;
    b.bigEndian = layout.bigEndian;
    exsHeader (b, 0, 40, 0, 0, layout.instrumentName);
    // Ten 32-bit words make up the 40 bytes declared above. The counts of groups, samples and
    // parameter chunks land at bytes 92, 96 and 100 of the file.
    b.u32 (0).u32 (0).u32 ((std::uint32_t) layout.groups.size()).u32 ((std::uint32_t) layout.samples.size())
        .u32 (layout.parameterChunks).u32 (0).u32 (0).u32 (0).u32 (0).u32 (0);

    for (std::size_t i = 0; i < layout.zones.size(); ++i)
    {
        const auto& z = layout.zones[i];
        exsHeader (b, 1, 128, (std::uint32_t) i, 0, z.name);
        // Record offsets count from here, after the chunk header. The chain below fills bytes 0 to
        // 33, and the padding loops then pin coarseTune to byte 80 and the two indices to bytes 88
        // and 92, whatever the chain's length.
        const auto start = b.size();
        b.u8 (z.velocityRange ? 8 : 0).u8 ((std::uint32_t) z.rootNote).u8 ((std::uint32_t) (std::uint8_t) z.fineTune).u8 (0)
            .u8 ((std::uint32_t) (std::uint8_t) z.level).u8 ((std::uint32_t) (std::uint8_t) z.keyScale)
            .u8 ((std::uint32_t) z.lowKey).u8 ((std::uint32_t) z.highKey).u8 (0)
            .u8 ((std::uint32_t) z.lowVel).u8 ((std::uint32_t) z.highVel).u8 (0)
            .u32 (z.sampleStart).u32 (z.sampleEnd).u32 (z.loopStart).u32 (z.loopEnd).u32 (z.crossfade)
            .u8 ((std::uint32_t) (std::uint8_t) z.loopTune).u8 (z.loopOn ? 1 : 0);
        while (b.size() < start + 80) b.u8 (0);
        b.u8 ((std::uint32_t) (std::uint8_t) z.coarseTune);
        while (b.size() < start + 88) b.u8 (0);
        b.u32 (z.group).u32 (z.sample);
        while (b.size() < start + 128) b.u8 (0);
    }

    for (std::size_t i = 0; i < layout.groups.size(); ++i)
    {
        const auto& g = layout.groups[i];
        exsHeader (b, 2, 120, (std::uint32_t) i, 0, g.name);
        const auto start = b.size();
        while (b.size() < start + 5) b.u8 (0);
        // Velocity bounds sit at bytes 5 and 6 of the record and key bounds at 88 and 89, which is
        // why padding comes before each pair.
        b.u8 ((std::uint32_t) g.lowVel).u8 ((std::uint32_t) g.highVel);
        while (b.size() < start + 88) b.u8 (0);
        b.u8 ((std::uint32_t) g.lowKey).u8 ((std::uint32_t) g.highKey);
        while (b.size() < start + 120) b.u8 (0);
    }

    for (std::size_t i = 0; i < layout.samples.size(); ++i)
    {
        const auto& s = layout.samples[i];
        const bool embedded = ! s.embeddedData.empty();
        // 336 is the fixed record, 80 zero bytes and the 256-byte folder. Embedded audio adds to
        // the size and sets bit 24 of the flags. The file name travels in the header's name field,
        // so it is cut at 64 characters.
        exsHeader (b, 3, (std::uint32_t) (336 + s.embeddedData.size()), (std::uint32_t) i, embedded ? (1u << 24) : 0,
                   s.fileName);
        const auto start = b.size();
        while (b.size() < start + 80) b.u8 (0);
        b.text (s.folder, 256);
        b.append (s.embeddedData);
    }

    for (std::uint32_t p = 0; p < layout.parameterChunks; ++p)
    {
        exsHeader (b, 4, 8, p, 0, "");
        b.u32 (1).u32 (2);
    }

    return b.data;
}

} // namespace set_test
