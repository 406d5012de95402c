#pragma once

#include <array>

namespace Morvex::CatalogueRows
{

/** The catalogue rows that code addresses by name rather than by search. Each constant is named
    after its row's catalogue name ("Sound Arp Active" is soundArpActive); acronyms are written
    as words (LFO as Lfo, FX as Fx). A family is named by its first member and a stride: member k
    of the family sits at first + k * stride. CatalogueRowsTest holds every constant against the
    registered tables, so a renumbered catalogue fails there and not in a voice.

    The Instrument table (part 3) repeats the Sound table row for row below instrumentVersion
    ("Instrument Sound Arp Active" is row soundArpActive of part 3), so the sound constants also
    address the instrument's copies.
*/

//==============================================================================
// Automation (part 0): the host-facing slots. Slots 0 to 31 ("Auto 001" ...) carry macros.
constexpr int automationAuto001 = 0;
constexpr int automationLfo1Pos = 32;
constexpr int automationLfo2Pos = 33;
constexpr int automationArpActive = 34;
constexpr int automationArpLatch = 35;
constexpr int automationEffectMix = 36;
constexpr int automationMasterVolume = 37;
constexpr int automationLfo1Level = 38;
constexpr int automationLfo2Level = 39;
constexpr int automationRowCount = 40;

//==============================================================================
// Sound (part 5): zone, triggers, voices and pitch
constexpr int soundRowCount = 2603;
constexpr int soundVersion = 0;
constexpr int soundLowKey = 2;
constexpr int soundHighKey = 3;
constexpr int soundLowVel = 6;
constexpr int soundHighVel = 7;
constexpr int soundTriggerDelayClockActive = 11;
constexpr int soundTriggerDelayTime = 12;
constexpr int soundTriggerDelayClock = 13;
constexpr int soundTriggerNote = 14;
constexpr int soundTrigger00Logic = 16;
constexpr int soundTriggerStride = 7;
constexpr int soundVoiceAssign = 72;
constexpr int soundUnisonCount = 73;
constexpr int soundUnisonDetune = 74;
constexpr int soundUnisonStereoSpread = 75;
constexpr int soundUniTranspose01 = 76;
constexpr int soundFmAlgorithm = 93;
constexpr int soundRingMod = 94;
constexpr int soundOctave = 97;
constexpr int soundSemitone = 98;
constexpr int soundDetune = 99;
constexpr int soundPitch = 100;

// Sound: the oscillators, oscillator 1's rows (oscillator k at + k * soundOscStride)
constexpr int numOscillators = 4;
constexpr int soundOscStride = 23;
constexpr int soundOsc1Active = 101;
constexpr int soundOsc1Type = 102;
constexpr int soundOsc1Level = 103;
constexpr int soundOsc1Octave = 104;
constexpr int soundOsc1Semitone = 105;
constexpr int soundOsc1Detune = 106;
constexpr int soundOsc1Pitch = 108;
constexpr int soundOsc1SyncFrequency = 109;
constexpr int soundOsc1StartPhase = 110;
constexpr int soundOsc1Saturation = 111;
constexpr int soundOsc1Asymmetry = 112;
constexpr int soundOsc1Shape = 113;
constexpr int soundOsc1SampleStart = 114;
constexpr int soundOsc1SampleLegato = 115;
constexpr int soundOsc1SamplePath = 116;
constexpr int soundOsc1SampleSet = 117;
constexpr int soundOsc1SampleKeyShift = 118;
constexpr int soundOsc1SampleVelShift = 119;
constexpr int soundOsc2Active = soundOsc1Active + soundOscStride;

/** The row of each oscillator in the family whose oscillator 1 row is first. */
constexpr std::array<int, numOscillators> oscillatorRows (int first)
{
    return { first, first + soundOscStride, first + 2 * soundOscStride, first + 3 * soundOscStride };
}

/** "Sound Osc 1 Sample Path" to "Sound Osc 4 Sample Path". */
inline constexpr auto soundOscSamplePath = oscillatorRows (soundOsc1SamplePath);

/** "Sound Osc 1 Pitch" to "Sound Osc 4 Pitch". */
inline constexpr auto soundOscPitch = oscillatorRows (soundOsc1Pitch);

/** "Sound Pitch" and the four oscillators' pitches: the rows whose modulation depths read in
    semitones. */
inline constexpr int soundPitchRows[] = { soundPitch, soundOscPitch[0], soundOscPitch[1], soundOscPitch[2], soundOscPitch[3] };

// Sound: filters, drive, glide, amplifier
constexpr int soundFilter1Active = 194;
constexpr int soundFilter1Type = 195;
constexpr int soundFilter1Cutoff = 196;
constexpr int soundDriveActive = 203;
constexpr int soundDriveType = 204;
constexpr int soundDriveOverdrive = 205;
constexpr int soundFilter2Active = 213;
constexpr int soundFilter2Type = 214;
constexpr int soundFilter2Cutoff = 215;
constexpr int soundGlideActive = 222;
constexpr int soundGlideType = 223;
constexpr int soundGlideLegato = 224;
constexpr int soundGlideRate = 225;
constexpr int soundPitchBendUp = 226;
constexpr int soundPitchBendDown = 227;
constexpr int soundMute = 228;
constexpr int soundSolo = 229;
constexpr int soundVolume = 230;
constexpr int soundPan = 231;
constexpr int soundOutputBus = 232;
constexpr int soundEffectMix = 233;
constexpr int soundSustainPedalActive = 234;
constexpr int soundSostenutoPedalActive = 235;
constexpr int soundBusEffectMix = 236;

// Sound: LFOs (LFO k at + k * soundLfoStride) and envelopes (envelope k at + k * soundEnvStride)
constexpr int soundLfoStride = 57;
constexpr int soundLfo1ClockActive = 238;
constexpr int soundLfo1MonoActive = 239;
constexpr int soundLfo1SlotCount = 242;
constexpr int soundLfo1SlotBlend = 243;
constexpr int soundLfo1Level = 244;
constexpr int soundLfo1StartPhase1 = 249;
constexpr int soundLfo2SlotBlend = soundLfo1SlotBlend + soundLfoStride;
constexpr int soundLfo2Level = soundLfo1Level + soundLfoStride;
constexpr int soundEnvStride = 118;
constexpr int soundEnv1SustainStage = 695;
constexpr int soundEnv1Trigger = 704;

// Sound: equaliser and effect slots (slot k at + k * soundFxStride; "Sound FX1 00" is slot 1's
// generic parameter 00)
constexpr int soundEqActive = 1165;
constexpr int soundEqLowType = 1166;
constexpr int soundEqLowFrequency = 1167;
constexpr int soundEqLowGain = 1168;
constexpr int soundEqLowQuality = 1169;
constexpr int soundEqMid1Frequency = 1170;
constexpr int soundEqMid1Gain = 1171;
constexpr int soundEqMid1Quality = 1172;
constexpr int soundEqMid2Frequency = 1173;
constexpr int soundEqMid2Gain = 1174;
constexpr int soundEqHighType = 1176;
constexpr int soundEqHighFrequency = 1177;
constexpr int soundEqHighGain = 1178;
constexpr int soundEqHighQuality = 1179;
constexpr int numSoundFxSlots = 4;
constexpr int soundFxStride = 32;
constexpr int soundFx1Active = 1180;
constexpr int soundFx1Type = 1181;
constexpr int soundFx1Parameter00 = 1182;

// Sound: assignments (k at + k * soundAssignStride), modifiers, macros
constexpr int soundAssignStride = 4;
constexpr int soundAssign001Source1 = 1308;
constexpr int soundAssign200Depth = 2107;
constexpr int soundModifierStride = 5;
constexpr int soundModifier001SourceA = 2108;
constexpr int numMacros = 32;
constexpr int soundMacro001Polarity = 2268;
constexpr int soundMacro001 = 2300;
constexpr int soundMacro002 = 2301;
constexpr int soundMacro031 = 2330;
constexpr int soundMacro032 = 2331;
constexpr int soundMacro001Name = 2332;

// Sound: arpeggiator, grains and sample sets (oscillator k at + k * soundOscStride)
constexpr int soundArpActive = 2372;
constexpr int soundArpLatch = 2373;
constexpr int soundArpFreeze = 2374;
constexpr int soundArpDirection = 2375;
constexpr int soundArpClock = 2376;
constexpr int soundArpLength = 2377;
constexpr int soundArpOctaveRange = 2378;
constexpr int soundArpRepeat = 2379;
constexpr int soundArpMaximumNotes = 2380;
constexpr int soundArpSortOrder = 2381;
constexpr int soundArpVelocityMode = 2382;
constexpr int soundArpFixVelocity = 2383;
constexpr int soundArpNoteMode = 2384;
constexpr int soundArpLowestNote = 2385;
constexpr int soundArpHighestNote = 2386;
constexpr int soundArpSwing = 2387;
constexpr int soundArpMidiData = 2388;
constexpr int soundArpPattern = 2389;
constexpr int soundArpPatternReset = 2390;
constexpr int soundArpStepCount = 2391;
constexpr int soundArpRandStep = 2392;
constexpr int soundArpRandPosition = 2393;
constexpr int soundArpRandLength = 2394;
constexpr int soundArpRandVel = 2395;
constexpr int soundArpRandCv1 = 2396;
constexpr int soundArpRandCv2 = 2397;
constexpr int soundOsc1GrainDensity = 2398;
constexpr int soundOsc1GrainWindow = 2399;
constexpr int soundOsc1GrainPosition = 2400;
constexpr int soundOsc1GrainSpeed = 2401;
constexpr int soundOsc1GrainLength = 2402;
constexpr int soundOsc1GrainPitch = 2403;
constexpr int soundOsc1GrainRamp = 2404;
constexpr int soundOsc1GrainSymmetry = 2405;
constexpr int soundOsc1GrainPositionRandom = 2406;
constexpr int soundOsc1GrainSpeedRandom = 2407;
constexpr int soundOsc1GrainLengthRandom = 2408;
constexpr int soundOsc1GrainLengthKeytrack = 2409;
constexpr int soundOsc1GrainPitchRandom = 2410;
constexpr int soundOsc1SuperWaveMix = 2411;
constexpr int soundOsc1SuperWaveDetune = 2412;
constexpr int soundOsc1SampleSetCount = 2413;
constexpr int soundOsc1SampleRobbingMode = 2414;
constexpr int soundOsc1NoteOffTrigger = 2415;

// Sound: MPE, metadata and texts (the sample rows of oscillator k at + k)
constexpr int soundMpeActive = 2490;
constexpr int soundMpePressureToX = 2491;
constexpr int soundMpeTimbreToY = 2492;
constexpr int soundName = 2493;
constexpr int soundAuthor = 2496;
constexpr int soundOsc1SampleList = 2513;
constexpr int soundOsc1SampleName = 2517;
constexpr int soundArpPatternPath = 2527;

// Sound: controllers
constexpr int soundPressure = 2529;
constexpr int soundPitchBend = 2530;
constexpr int soundModWheel = 2531;
constexpr int soundBreath = 2532;
constexpr int soundFoot = 2533;
constexpr int soundMidiVolume = 2534;
constexpr int soundMidiPanning = 2535;
constexpr int soundMidiExpression = 2536;
constexpr int soundSustainPedal = 2537;
constexpr int soundSostenutoPedal = 2538;
constexpr int soundMpeTimbre = 2539;
constexpr int soundMpePitchBend = 2540;
constexpr int soundMpePressure = 2541;
constexpr int soundFxLevel = 2542;

// Sound: runtime rows the engine reports (oscillator k's sample error at + k)
constexpr int soundVuSum = 2552;
constexpr int soundVuLeft = 2553;
constexpr int soundVuRight = 2554;
constexpr int soundLfo1Phase = 2555;
constexpr int soundLfo1Output = 2563;
constexpr int soundLfo1SlotOutput = 2571;
constexpr int soundCompressor1Rms = 2583;
constexpr int soundCompressor1Gain = 2587;
constexpr int soundCompressor1Output = 2591;
constexpr int soundCompressor4Output = 2594;
constexpr int soundOsc1SampleError = 2599;

//==============================================================================
// Instrument (part 3): the instrument's own rows, after the copy of the Sound table
constexpr int instrumentVersion = 2603;
constexpr int instrumentVoiceCount = 2604;
constexpr int instrumentTempo = 2605;
constexpr int instrumentSyncExternal = 2606;
constexpr int instrumentTriggerNote = 2607;
constexpr int instrumentSoundCount = 2615;
constexpr int instrumentSoundSelect = 2616;
constexpr int instrumentBusSelect = 2618;
constexpr int instrumentLfo1Select = 2619;
constexpr int instrumentLfo2Select = 2620;
constexpr int instrumentMasterTune = 2621;
constexpr int instrumentModSeqActive = 2622;
constexpr int instrumentModSeqPattern = 2623;
constexpr int instrumentModSeqLoop = 2624;
constexpr int instrumentModSeqLength = 2625;
constexpr int instrumentModSeqTrigger = 2626;
constexpr int instrumentModSeqPos = 2627;
constexpr int instrumentName = 2638;
constexpr int instrumentPack = 2639;
constexpr int instrumentAuthor = 2640;
constexpr int instrumentCategory = 2641;
constexpr int instrumentStyle = 2642;
constexpr int instrumentCharacter = 2643;
constexpr int instrumentComment = 2644;
constexpr int instrumentImage = 2646;
constexpr int instrumentVuLeft = 2697;
constexpr int instrumentVuRight = 2698;
constexpr int instrumentAnyArpActive = 2700;
constexpr int instrumentAnyArpLatched = 2701;
constexpr int instrumentAnyMpeActive = 2702;
constexpr int instrumentProgress = 2703;

//==============================================================================
// Bus (part 4): effect slots (slot k at + k * busFxStride) and compressor reports
constexpr int busRowCount = 142;
constexpr int numBusFxSlots = 4;
constexpr int busFxStride = 32;
constexpr int busFx1Active = 1;
constexpr int busCompressor1Rms = 130;
constexpr int busCompressor1Gain = 134;
constexpr int busCompressor1Output = 138;

//==============================================================================
// Global (part 8)
constexpr int globalGlobalAuthor = 1;
constexpr int globalMultiCpu = 2;
constexpr int globalOpenGl = 7;
constexpr int globalPublicInstrumentPath = 11;
constexpr int globalPrivateSamplePath = 16;
constexpr int globalMpeActive = 19;
constexpr int globalZoomSpeedFactor = 20;
constexpr int globalAssignActive = 22;
constexpr int globalAssignOff = 23;
constexpr int globalAssignStatusOff = 120;
constexpr int globalAddSound = 238;
constexpr int globalDuplicateSound = 239;
constexpr int globalRemoveSound = 240;
constexpr int globalSaveInstrument = 241;
constexpr int globalSaveSound = 243;
constexpr int globalLoadSound = 244;
constexpr int globalRefreshPublicInstrumentBrowser = 251;
constexpr int globalRefreshPrivateInstrumentBrowser = 252;
constexpr int globalPreviousInstrument = 257;
constexpr int globalNextInstrument = 258;
constexpr int globalPanic = 260;
constexpr int globalCpu = 261;
constexpr int globalCpuClip = 262;
constexpr int globalUsedVoices = 263;
constexpr int globalModSeqRecord = 264;
constexpr int globalModSeqEngage = 265;
constexpr int globalModSeqClear = 266;

} // namespace Morvex::CatalogueRows
