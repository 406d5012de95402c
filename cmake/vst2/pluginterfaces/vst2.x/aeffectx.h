// The VST2 interface for JUCE's VST2 client and hosting, from Debian's fst-dev headers.
//
// fst declares the speaker arrangement with an open array of speakers; JUCE sizes and fills it
// as the original interface does, with room for eight speakers inside the record, and overran
// its heap block. The record is declared here with the eight speakers (same layout otherwise).
// Likewise fst's pin properties end at the short label, without the reserved bytes the original
// record has after it; JUCE's client writes the short label's terminator past it, so a host that
// declares the record with fst's size loses a byte of its stack. The record is declared here whole.
// fst also leaves the pin flags at 0, so a host saw two unrelated mono pins; they take their
// standard values here.
#pragma once

// fst marks what it has not documented as deprecated; JUCE uses those names.
#ifndef FST_DONT_DEPRECATE_UNKNOWN
 #define FST_DONT_DEPRECATE_UNKNOWN 1
#endif

#define VstSpeakerArrangement VstSpeakerArrangementWithOpenArray
#define VstPinProperties VstPinPropertiesWithoutReserve
#define kVstPinIsActive fstPinIsActiveUnknown
#define kVstPinUseSpeaker fstPinUseSpeakerUnknown
#define kVstPinIsStereo fstPinIsStereoUnknown
#include <pluginterfaces/fst/aeffectx.h>
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kVstPinIsActive
#undef VstPinProperties
#undef VstSpeakerArrangement

enum
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

struct VstPinProperties
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char future[48];
};

struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};
