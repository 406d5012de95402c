#pragma once

#include "samples/MultiSampleFormatReader.h"

namespace Morvex
{

/** Imports a Waldorf XML multisample set into a multisample set tree: one "MultiSample" per
    "SampleProgram", one "Zone" per "Sample", the zones of a program laid out on consecutive key
    ranges (each from the key after the previous zone's "HighKey"). Attribute values are copied as
    the document gives them.

    Input must start with "<?xml" (no byte-order mark, no white space) and have the root
    "WaldorfSampleSet" or "SampleSet"; anything else, and documents nested more than 256 elements
    deep, leave the tree invalid. */
class WaldorfMultiSampleSetFormatReader : public MultiSampleFormatReader
{
public:
    explicit WaldorfMultiSampleSetFormatReader (juce::InputStream* stream);

private:
    void parse();
};

} // namespace Morvex
