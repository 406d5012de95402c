// libFuzzer target: any bytes as a sound's pattern file, then a phrase played on the pattern
// and the pattern written back.
#include "engine/Arpeggiator.h"
#include "engine/ArpeggiatorPatternFile.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    Morvex::Arpeggiator arp;
    Morvex::ArpeggiatorPatternFile::loadText (arp, juce::MemoryBlock (data, size).toBase64Encoding());

    arp.setParameter (27, 1.0f);
    arp.setEnabled (true);
    arp.setOctaveRange (1);

    for (int key : { 60, 64, 67 })
        arp.offerMessage (Morvex::MIDIMessage (0x90, (std::uint8_t) key, 100, 64, 0.0));

    Morvex::MIDIMessage message;

    for (int i = 0; i < 64 && arp.getCurrentEvent (message); ++i)
    {
        if (message.getData()[1] > 127)
            __builtin_trap();

        arp.advance();
    }

    Morvex::ArpeggiatorPatternFile::saveText (arp);
    return 0;
}
