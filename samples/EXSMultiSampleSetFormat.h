#pragma once

#include "samples/MultiSampleFormat.h"

namespace Morvex
{

/** The multisample set format of EXS instrument files: "EXS Multisample Set File". */
class EXSMultiSampleSetFormat : public MultiSampleFormat
{
public:
    EXSMultiSampleSetFormat();

    bool reservedQuery() const override { return false; }
    bool reservedTreeQuery (juce::ValueTree) const override { return false; }

protected:
    juce::AudioFormatReader* makeReader (juce::InputStream* stream) override;
};

} // namespace Morvex
