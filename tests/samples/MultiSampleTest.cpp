/*
 * Checks how a multisample maps velocities to samples when zones are added one after another, how
 * it counts references to those samples, and what its validation text says about gaps. Samples and
 * multisamples are created with a count of 1 and freed by releasing that reference, so each test
 * ends by giving back what it created.
 */
#include "samples/MultiSample.h"

#include <gtest/gtest.h>

using namespace Morvex;

namespace
{
struct Zone
{
    int lowVel, highVel;
    char sample; // 'A', 'B', 'C' or 0 for none
};

/** Which sample serves each velocity 1..127 of note 60 after adding the zones in order. */
std::string servedAfter (const std::vector<Zone>& zones, bool alwaysInsert = false)
{
    // The creator's own reference keeps the samples alive after the multisample is gone, so their
    // counts can still be read.
    Sample* samples[3] = { new Sample ("/A"), new Sample ("/B"), new Sample ("/C") };
    auto* multi = new MultiSample();

    for (const auto& z : zones)
        multi->addZone (60, 60, z.lowVel, z.highVel, z.sample != 0 ? samples[z.sample - 'A'] : nullptr, alwaysInsert);

    std::string served;
    for (int v = 1; v <= 127; ++v)
    {
        auto* s = multi->getSample (60, v);
        // The comparisons add 0, 1 or 2 to 'A', and '-' marks a velocity without a sample.
        // Velocity v lands at index v - 1.
        served += s == nullptr ? '-' : (char) ('A' + (s == samples[1]) + 2 * (s == samples[2]));
    }

    // Must come before the count check, because the entries hold references until the multisample
    // dies.
    multi->decReferenceCount();
    for (auto* s : samples)
    {
        EXPECT_EQ (s->getReferenceCount(), 1); // every entry's reference was given back
        s->decReferenceCount();
    }
    return served;
}

// The runs of one expected map have to add up to 127 characters.
std::string run (char c, int count) { return std::string ((std::size_t) count, c); }
} // namespace

TEST (MultiSample, ZonesReplaceWhatEarlierZonesMapped)
{
    struct Case { const char* name; std::vector<Zone> zones; std::string expected; };
    // A zone inside one earlier entry takes over to that entry's end: B at 65 to 100 over A at 1
    // to 127 serves 65 to 127, 63 velocities. When it reaches into a later entry, that one keeps
    // its upper part: C at 50 to 110 leaves B 111 to 127, 17 velocities.
    const std::vector<Case> cases {
        { "halves", { { 1, 63, 'A' }, { 64, 127, 'B' } }, run ('A', 63) + run ('B', 64) },
        { "halves reversed", { { 64, 127, 'B' }, { 1, 63, 'A' } }, run ('A', 63) + run ('B', 64) },
        { "inside a whole map", { { 1, 127, 'A' }, { 1, 64, 'B' } }, run ('B', 127) },
        { "upper part", { { 1, 127, 'A' }, { 65, 100, 'B' } }, run ('A', 64) + run ('B', 63) },
        { "across two zones", { { 1, 100, 'A' }, { 101, 127, 'B' }, { 50, 110, 'C' } },
          run ('A', 49) + run ('C', 61) + run ('B', 17) },
        { "hole cut by no sample", { { 1, 127, 'A' }, { 101, 127, 0 } }, run ('A', 100) + run ('-', 27) },
        { "starting at 10", { { 10, 127, 'A' } }, run ('-', 9) + run ('A', 118) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (servedAfter (c.zones), c.expected) << c.name;
}

TEST (MultiSample, AdjacentZonesOfOneSampleMergeUnlessForced)
{
    auto* a = new Sample ("/A");
    auto* merged = new MultiSample();
    merged->addZone (60, 60, 1, 63, a, false);
    merged->addZone (60, 60, 64, 127, a, false);
    EXPECT_EQ (a->getReferenceCount(), 2); // one entry

    auto* forced = new MultiSample();
    forced->addZone (60, 60, 1, 63, a, true);
    forced->addZone (60, 60, 64, 127, a, true);
    EXPECT_EQ (a->getReferenceCount(), 4); // two more entries

    // A second holder of the multisample holds the samples too.
    forced->incReferenceCount();
    // The extra holder adds one reference per entry, and forced has two: 4 + 2 = 6.
    EXPECT_EQ (a->getReferenceCount(), 6);
    forced->decReferenceCount();
    EXPECT_EQ (a->getReferenceCount(), 4);

    merged->decReferenceCount();
    forced->decReferenceCount();
    EXPECT_EQ (a->getReferenceCount(), 1);
    a->decReferenceCount();
}

TEST (MultiSample, SetSampleCoversEveryNoteFromVelocityOne)
{
    auto* s = new Sample ("/s.wav");
    auto* multi = new MultiSample();
    multi->setSample (s);

    for (int note : { 0, 60, 127 })
    {
        EXPECT_EQ (multi->getSample (note, 0), nullptr);
        EXPECT_EQ (multi->getSample (note, 1), s);
        EXPECT_EQ (multi->getSample (note, 127), s);
    }
    // An empty text means there is nothing to report.
    EXPECT_EQ (multi->validate(), "");
    multi->addZone (-10, 200, 1, 127, nullptr, true); // notes outside 0..127 are ignored
    EXPECT_EQ (multi->getSample (127, 64), nullptr);
    multi->decReferenceCount();
    s->decReferenceCount();
}

TEST (MultiSample, ValidateReportsGaps)
{
    auto* s = new Sample ("/s.wav");
    auto* multi = new MultiSample();
    multi->setName ("Piano");
    multi->setFileName ("Grand");
    EXPECT_EQ (multi->validate(), "error: Multisample empty");

    // Leaves note 61 as a hole between two mapped notes. Unmapped notes below 60 and above 62 are
    // not reported.
    multi->addZone (60, 60, 1, 127, s, false);
    multi->addZone (62, 62, 1, 127, s, false);
    EXPECT_EQ (multi->validate(), "Grand\nPiano\n\nwarning: no samples for notes C#3\n");

    // Fills the hole, but only from velocity 10, so the missing-note warning gives way to one
    // about the lowest velocity.
    multi->addZone (61, 61, 10, 127, s, false);
    // Adding no sample clears 101 to 127 on note 62; both warnings for D 3 name 101, the first
    // velocity left unserved.
    multi->addZone (62, 62, 101, 127, nullptr, false);
    EXPECT_EQ (multi->validate(), "Grand\nPiano\n\n"
                                  "warning: lowest vel > 1 for C#3: 10\n"
                                  "warning: highest vel < 127 for D 3: 101\n"
                                  "warning: velocities missing in notes \nD 3: 101\n");
    multi->decReferenceCount();
    s->decReferenceCount();
}
