// libFuzzer target: WAV and AIFF files (any bytes) through the sample manager: reader, metadata,
// loops and all frames, from a real file as the system reads them.
#include "FuzzSupport.h"
#include "samples/SampleManager.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("vantor-fuzz-audio-" + juce::String (getpid()) + ".wav");
    file.replaceWithData (data, size);

    int error = 0;
    auto& manager = Morvex::SampleManager::getInstance();

    if (auto* sample = manager.loadSample (file.getFullPathName().toStdString(), error))
    {
        fuzz_support::touchFrames (*sample);

        for (std::int64_t i = 0; i < sample->getNumLoops(); ++i)
            if (sample->getLoopType (i) != 0 && (sample->getLoopEnd (i) > (double) sample->getNumSamples() || sample->getLoopStart (i) < 0.0))
                __builtin_trap(); // an active loop must fit the frames

        sample->decReferenceCount();
    }

    if (auto* streamed = manager.loadStreamingSample (file.getFullPathName().toStdString(), error))
        streamed->decReferenceCount();

    return 0;
}
