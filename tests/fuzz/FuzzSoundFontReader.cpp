// libFuzzer target: the SoundFont 2 reader on any bytes, then the in-memory sample of every zone.
#include "FuzzSupport.h"
#include "samples/SoundFontFormatReader.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    Morvex::SoundFontFormatReader reader (new juce::MemoryInputStream (data, size, false));
    fuzz_support::walkTree (reader);
    reader.readBankName();

    for (int i = 0; i < reader.getNumMultiSamples(); ++i)
    {
        for (int z = 0; z < reader.getNumZones (i); ++z)
        {
            int error = 0;

            if (auto* sample = reader.createSample (reader.getZone (i, z), error))
            {
                fuzz_support::touchFrames (*sample);
                sample->decReferenceCount();
            }
        }
    }

    return 0;
}
