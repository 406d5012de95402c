// libFuzzer target: the sample and grain oscillators driven by arbitrary parameter values, notes,
// loops and modulation. AddressSanitizer reports any read outside a sample's frames and pads.
#include "samples/GrainOscillator.h"
#include "samples/SampleOscillator.h"

#include <cmath>
#include <cstring>

namespace
{
// Hands out the fuzzer's bytes from front to back as plain values. The bytes are not owned; data
// and size move together, so data + size remains the end of the input.
struct Input
{
    const std::uint8_t* data;
    std::size_t size;

    bool empty() const { return size == 0; }

    template <typename T>
    T take()
    {
        // Starting from zero means that a value cut off by the end of the input has zero in its
        // remaining bytes, and an exhausted input gives 0 for every further take.
        T value {};
        const auto n = std::min (sizeof (T), size);
        // Copying bytes works at any alignment, which a cast of the pointer would not.
        std::memcpy (&value, data, n);
        data += n;
        size -= n;
        return value;
    }
};

const Morvex::SincFIRManager& kernels()
{
    // The fuzzer calls the entry point many times in one process, so the kernels are built once
    // and shared.
    static const Morvex::SincFIRManager instance;
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    Input in { data, size };
    // Gives 1 to 4000 frames, never none: 3999 becomes 4000, and 4000 becomes 1.
    const int frames = 1 + in.take<std::uint16_t>() % 4000;

    auto* sampleData = Morvex::SampleData::getOrCreate ("/fuzz/players");
    sampleData->setSize (1, (std::uint64_t) frames, 16, true);
    for (int i = 0; i < frames; ++i)
        sampleData->getWritePointer (0)[i] = std::sin ((float) i * 0.1f);

    auto* sample = new Morvex::Sample ("/fuzz/players");
    sample->setSampleData (sampleData);
    // Gives up the local reference, so sampleData must not be used below this line.
    sampleData->decReferenceCount();
    sample->setRootNote ((float) (in.take<std::uint8_t>() % 128));
    sample->setStartOffset (in.take<std::uint8_t>());

    // Adds up to two loops. Their 16-bit values reach 4999 while the sample has at most 4000
    // frames, so loops beyond its end are tried as well.
    for (int l = in.take<std::uint8_t>() % 3; l > 0; --l)
        sample->setLoop (-1, 1 + in.take<std::uint8_t>() % 2, in.take<std::uint8_t>() % 3, in.take<std::uint16_t>() % 5000,
                         in.take<std::uint16_t>() % 5000, in.take<std::uint8_t>(), (float) in.take<std::int8_t>());

    Morvex::SampleOscillator sampleOsc;
    Morvex::GrainOscillator grainOsc;
    for (Morvex::AudioObject* osc : { (Morvex::AudioObject*) &sampleOsc, (Morvex::AudioObject*) &grainOsc })
        osc->prepare (44100.0f, 16);
    sampleOsc.setInterpolator (&kernels());
    sampleOsc.setSample (sample, 0);
    grainOsc.setInterpolator (&kernels());
    grainOsc.setMasterTune (440.0f);
    grainOsc.setSample (sample, 0);
    sampleOsc.noteOn (0, 0, 60, 0, 1, 0, 0);
    grainOsc.noteOn (0, 0, 60, 0, 1, 0, 0);

    float fm[64], out[64];
    // A step takes six bytes, and the limit of 200 keeps the running time of long inputs bounded.
    for (int step = 0; step < 200 && ! in.empty(); ++step)
    {
        const auto command = in.take<std::uint8_t>();
        const int index = in.take<std::uint8_t>() % 25;
        // These are raw bits, so NaN and infinity reach setParameter() too.
        const float value = in.take<float>();

        switch (command % 6)
        {
            case 0: if (index < 15) sampleOsc.setParameter (index, value); break;
            case 1: grainOsc.setParameter (index, value); break;
            case 2: sampleOsc.noteOn (0, 0, index, 0, 1, 0, 0); grainOsc.noteOn (0, 0, index, value, 1, 0, 0); break;
            case 3: sampleOsc.noteOff (0, 0, index, 0, 0); break;
            default:
            {
                // Bit 8 is separate from the choice of command: 4 and 10 both process a block, but
                // only 10 has the bit set and passes modulation.
                const bool modulated = (command & 8) != 0;
                for (auto& f : fm)
                    f = std::isfinite (value) ? std::fmod (value, 4.0f) : 0.0f;
                // With index at most 24 the count is at most 49, which fits the 64 entries of fm
                // and out.
                const auto count = (std::size_t) (1 + index * 2);
                sampleOsc.processChannel (modulated ? fm : nullptr, out, count);
                grainOsc.processChannel (modulated ? fm : nullptr, out, count);
                break;
            }
        }
    }

    // The oscillators outlive the reference dropped below, so they have to let go of the sample
    // first.
    sampleOsc.setSample (nullptr, 0);
    grainOsc.setSample (nullptr, 0);
    sample->decReferenceCount();
    return 0;
}
