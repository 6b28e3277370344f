/*
 * Constants that identify the processor and controller classes to hosts, plus the strings the
 * factory reports for them. The wrapper host name lets the controller detect that it runs inside
 * the AU wrapper.
 */
#pragma once
// Identity of the plug-in as hosts see it: class ids, names and version strings.
#include "pluginterfaces/base/funknown.h"

namespace bf {

// Processor and controller are registered as separate classes, so each needs its own id.
inline const Steinberg::FUID kProcessorUID(0xE79A0224, 0x6D7767B2, 0x6A4FFB06, 0x90BFCFC8);
inline const Steinberg::FUID kControllerUID(0x1A3B582E, 0xBE0AC3D7, 0xDD9288F6, 0xFED642B2);

inline constexpr const char* kVendor = "QUILL AUDIO";
inline constexpr const char* kVendorUrl = "https://boomforge.invalid";
inline constexpr const char* kVendorEmail = "mailto:support@boomforge.invalid";
inline constexpr const char* kProcessorName = "Boomforge";
inline constexpr const char* kControllerName = "BoomforgeController";
inline constexpr const char* kSubCategories = "Instrument|Drum";
inline constexpr const char* kVersionString = "2.1.5.1";
inline constexpr const char* kSdkVersionString = "VST 3.7.14";
inline constexpr const char* kAuWrapperHostName = "VST3-AU Wrapper";

}  // namespace bf
