// libFuzzer target: the Waldorf XML reader on any bytes.
#include "FuzzSupport.h"
#include "samples/WaldorfMultiSampleSetFormatReader.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    Morvex::WaldorfMultiSampleSetFormatReader reader (new juce::MemoryInputStream (data, size, false));
    fuzz_support::walkTree (reader);
    return 0;
}
