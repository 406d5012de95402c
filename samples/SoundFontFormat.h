#pragma once

#include "samples/MultiSampleFormat.h"

namespace Morvex
{

/** The multisample set format of SoundFont 2 files, also inside the older scrambled container (".corvantsample"): "Sound Font file". */
class SoundFontFormat : public MultiSampleFormat
{
public:
    SoundFontFormat();

    bool reservedQuery() const override { return true; }
    bool reservedTreeQuery (juce::ValueTree) const override { return false; }

protected:
    juce::AudioFormatReader* makeReader (juce::InputStream* stream) override;
};

} // namespace Morvex
