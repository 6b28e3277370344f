#pragma once
// Names and value formats of the preference files kept by the settings store.
//
// Thread: any; the parsers do not allocate except for the returned string.
#include <optional>
#include <string>
#include <string_view>

namespace bf {

// Folder words of the Documents chains.
inline constexpr const char* kVendorFolder = "QUILL_AUDIO";
inline constexpr const char* kProductFolder = "Boomforge";
inline constexpr const char* kSettingsFolder = "Settings";
inline constexpr const char* kPresetsFolder = "Presets";
inline constexpr const char* kMappingFolder = "MIDI_Mapping";

// "1": the notice about saving while the settings page is open is suppressed; "0" or
// missing: shown.
inline constexpr const char* kSavingWarningFile = "dont_show_saving_warning.txt";
// "true": dragged grooves carry time-signature events; "false" or missing: they do not.
inline constexpr const char* kImportSignatureFile = "import_signature.txt";
// Interface scale, "100 %" (FormatScalingPercent); missing: 100 %.
inline constexpr const char* kUiScalingFile = "ui_scaling.txt";
// Interface language "en", "de", "fr", "it", "es" or "pt"; missing: not chosen yet.
inline constexpr const char* kLanguageFile = "language.txt";
// Written with "***" and removed again by the write-access probe.
inline constexpr const char* kWriteAccessFile = "test_write_access.txt";
// Directly in the documents folder; when it exists the scale is forced to 100 %.
inline constexpr const char* kZoomResetFile = "no_bforg_zoom.txt";

// The text stored in kUiScalingFile for `percent`: the number, a space and a percent sign.
std::string FormatScalingPercent(long percent);
// The leading decimal number of a kUiScalingFile line ("150 %" and "150" both give 150);
// none when the line does not start with a digit. Values beyond 9 digits are none.
std::optional<long> ParseScalingPercent(std::string_view line) noexcept;
// The language code of a kLanguageFile line in lower case; none unless the line is exactly
// two characters long. Whether the code is a known language is the caller's matter.
std::optional<std::string> ParseLanguageCode(std::string_view line);

}  // namespace bf
