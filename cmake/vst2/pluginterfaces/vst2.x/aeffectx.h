// The VST2 interface for JUCE's VST2 client and hosting, from Debian's fst-dev headers.
//
// fst declares the speaker arrangement with an open array of speakers; JUCE sizes and fills it
// as the original interface does, with room for eight speakers inside the record, and overran
// its heap block. The record is declared here with the eight speakers (same layout otherwise).
#pragma once

// fst marks what it has not documented as deprecated; JUCE uses those names.
#ifndef FST_DONT_DEPRECATE_UNKNOWN
 #define FST_DONT_DEPRECATE_UNKNOWN 1
#endif

#define VstSpeakerArrangement VstSpeakerArrangementWithOpenArray
#include <pluginterfaces/fst/aeffectx.h>
#undef VstSpeakerArrangement

struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};
