// The host's transport and tempo for the current block, laid out like the classic host
// time-info record. Written by the processor before each block, read by the core (RT).
#pragma once

#include <cstdint>

namespace bf {

// Bits of TimeInfo::flags (the host's own values).
constexpr int32_t kTimeTransportPlaying = 0x2;
constexpr int32_t kTimeCycleActive = 0x4;
constexpr int32_t kTimeRecording = 0x8;
constexpr int32_t kTimeNanosValid = 0x100;
constexpr int32_t kTimePpqPosValid = 0x200;
constexpr int32_t kTimeTempoValid = 0x400;
constexpr int32_t kTimeBarsValid = 0x800;
constexpr int32_t kTimeCyclePosValid = 0x1000;
constexpr int32_t kTimeSigValid = 0x2000;
constexpr int32_t kTimeClockValid = 0x8000;

struct TimeInfo
{
    double samplePos = 0.0;      // project position in samples
    double sampleRate = 0.0;     // Hz
    double nanoSeconds = 0.0;    // system time
    double ppqPos = 0.0;         // project position in quarter notes
    double tempo = 0.0;          // beats per minute
    double barStartPos = 0.0;    // quarter notes
    double cycleStartPos = 0.0;  // quarter notes
    double cycleEndPos = 0.0;    // quarter notes
    int32_t timeSigNumerator = 0;
    int32_t timeSigDenominator = 0;
    int32_t smpteOffset = 0;     // never filled
    int32_t smpteFrameRate = 0;  // never filled
    int32_t samplesToNextClock = 0;
    int32_t flags = 0;  // kTime* bits
};

}  // namespace bf
