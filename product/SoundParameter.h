/*
 * Names row numbers of the Sound part as plain int constants, so that strides and indexes can be
 * added to them without casts. The numbers are written out by hand and must follow the part's row
 * order.
 */
#pragma once

namespace Morvex::SoundParameter
{

/** Indexes of the Sound part's parameters that the product voice reads or treats specially
    (oscillator rows are those of oscillator 1: add oscillatorStride per oscillator; LFO and
    envelope rows those of the first: add their stride). */
enum : int
{
    triggerDelayClockActive = 11, triggerDelayTime = 12, triggerDelayClock = 13,
    unisonCount = 73, unisonDetune = 74, unisonStereoSpread = 75, uniTranspose = 76,
    // These rows lie before the first oscillator's block, so oscillatorStride does not apply to
    // them.
    fmAlgorithmParameter = 93, ringMod = 94, octave = 97, semitone = 98, detune = 99, pitch = 100,
    // Oscillator 2's level is row 103 + 23 = 126.
    oscActive = 101, oscType = 102, oscLevel = 103, oscOctave = 104, oscSemitone = 105, oscDetune = 106,
    oscPitch = 108, oscSyncFrequency = 109, oscStartPhase = 110, oscSaturation = 111, oscAsymmetry = 112,
    oscShape = 113, oscSampleStart = 114, oscSampleLegato = 115, oscSampleKeyShift = 118,
    oscSampleVelShift = 119, oscLastPlain = 123,
    filter1Active = 194, filter1Type = 195, filter1Cutoff = 196,
    driveActive = 203, driveType = 204, overdrive = 205,
    filter2Active = 213, filter2Type = 214, filter2Cutoff = 215,
    glideActive = 222, glideType = 223, glideLegato = 224, glideRate = 225, pitchBendUp = 226, pitchBendDown = 227,
    muteParameter = 228, soloParameter = 229, volume = 230, pan = 231, effectMix = 233,
    sustainPedalActive = 234, sostenutoPedalActive = 235,
    // The second LFO starts at row 238 + 57 = 295.
    firstLFOParameter = 238, lfoStride = 57,
    firstEnvelopeParameter = 695, envelopeStride = 118,
    eqActive = 1165, eqLowGain = 1168, eqMid1Gain = 1171, eqMid2Gain = 1174, eqHighGain = 1178,
    // The 32 modifier slots of 5 rows fill 2108 to 2267, right up to firstMacroPolarity.
    firstModifierParameter = 2108, modifierStride = 5,
    // The 32 polarity rows end at 2299, just before the macros at 2300 to 2331.
    firstMacroPolarity = 2268, firstMacro = 2300, numMacros = 32,
    // noteOffTrigger lies inside the grain range, so a test for that range catches it too.
    firstGrainParameter = 2398, lastGrainParameter = 2420, noteOffTrigger = 2415,
    pressure = 2529, pitchBendParameter = 2530, modWheel = 2531, breath = 2532, foot = 2533, midiVolume = 2534,
    midiPanning = 2535, midiExpression = 2536, sustainPedal = 2537, sostenutoPedal = 2538, mpeTimbre = 2539,
    mpePitchBend = 2540, mpePressure = 2541, fxLevel = 2542,
    oscillatorStride = 23
};

} // namespace Morvex::SoundParameter
