// libFuzzer target: the EXS reader on any bytes, then every query of its tree.
#include "FuzzSupport.h"
#include "samples/EXSMultiSampleSetFormatReader.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    Morvex::EXSMultiSampleSetFormatReader reader (new juce::MemoryInputStream (data, size, false));
    fuzz_support::walkTree (reader);
    return 0;
}
