#pragma once
// A tiny plug-in for exercising the host library: a processor with two stereo outputs and one
// event input and output, and a separate controller with one parameter. It answers "ping"
// with "pong", echoes note-ons and parameter changes to its outputs, fills each offered output
// with the last value of parameter 0, and keeps that value as its 8-byte state.
// Thread: as the VST3 rules say; callLog() is for single-threaded tests.
#include "pluginterfaces/base/ipluginbase.h"

#include <string>
#include <vector>

namespace bf::fake {

inline constexpr const char* kVendor = "Fake Vendor";
inline constexpr const char* kProcessorName = "FakeDrum";
inline constexpr const char* kControllerName = "FakeDrumController";

// A new factory reference (same signature as GetPluginFactory).
Steinberg::IPluginFactory* PLUGIN_API makeFactory();

// Lifecycle calls seen by every fake object of this copy of the code, oldest first, e.g.
// "processor.setActive(0)", "controller.terminate".
std::vector<std::string>& callLog();

}  // namespace bf::fake
