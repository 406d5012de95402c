/*
 * Walks the host's MIDI block with one iterator and holds the current event in a message. The
 * constructor reads the first event, so getCurrentEvent works before any advance.
 */
#include "plugin/JuceMIDIBuffer.h"

namespace Morvex
{

JuceMIDIBuffer::JuceMIDIBuffer (juce::MidiBuffer& buffer)
    : hostBuffer (buffer), nextEvent (buffer.cbegin())
{
    readNext();
}

bool JuceMIDIBuffer::addEvent (const MIDIMessage& message)
{
    hostBuffer.addEvent (message.getData(), (int) message.getSize(), (int) message.getTime());
    return false;
}

bool JuceMIDIBuffer::getCurrentEvent (MIDIMessage& out)
{
    // A first byte below 0x10 means there is no current event, and out stays untouched.
    if (currentMessage.getData()[0] < 0x10)
        return false;

    if (&out != &currentMessage)
        out = currentMessage;

    return true;
}

bool JuceMIDIBuffer::advance()
{
    return readNext();
}

bool JuceMIDIBuffer::readNext()
{
    while (nextEvent != hostBuffer.cend())
    {
        const auto event = *nextEvent;
        ++nextEvent;

        // Empty and longer events are passed over.
        if (event.numBytes > 0 && event.numBytes <= 4)
        {
            currentMessage.setData (0, event.data, event.numBytes, (double) event.samplePosition);
            return true;
        }
    }

    currentMessage.clear();
    return false;
}

} // namespace Morvex
