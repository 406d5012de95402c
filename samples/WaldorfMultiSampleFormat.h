#pragma once

#include "samples/MultiSampleFormat.h"

namespace Morvex
{

/** The multisample set format of Waldorf XML multisample sets: "Waldorf Multisample Set File". */
class WaldorfMultiSampleFormat : public MultiSampleFormat
{
public:
    WaldorfMultiSampleFormat();

    bool reservedQuery() const override { return true; }
    bool reservedTreeQuery (juce::ValueTree) const override { return false; }

protected:
    juce::AudioFormatReader* makeReader (juce::InputStream* stream) override;
};

} // namespace Morvex
