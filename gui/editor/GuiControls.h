#pragma once
// Control, page and picture indices of the editor's tables that more than one part of CGui
// refers to by name, and the small value helpers they share.
#include <cmath>
#include <cstdint>

namespace bf::editor {

// Mixer and kit.
inline constexpr int32_t kFirstChannelButton = 74;
inline constexpr int32_t kMasterButton = 87;
inline constexpr int32_t kFirstFlash = 31;
inline constexpr int32_t kPageParam = 55;

// Grooves page.
inline constexpr int32_t kVelocitySelector = 561;
inline constexpr int32_t kBarsChoice = 562;
inline constexpr int32_t kGroovePlay[] = {563, 564, 565};
inline constexpr int32_t kComposerPlay = 566;
inline constexpr int32_t kComposerClear = 578;
inline constexpr int32_t kComposerUndo = 579;

// Settings page.
inline constexpr int32_t kSettingsMenu = 177;
inline constexpr int32_t kScaleSelector = 179;
inline constexpr int32_t kImportSignatureBox = 180;
inline constexpr int32_t kDuplicateHint = 244;
inline constexpr int32_t kPageResetMapping = 5;
inline constexpr int32_t kWriteAccessNotice = 4;
inline constexpr int32_t kWriteAccessImage = 52;

inline bool inRange(int32_t i, int32_t first, int32_t last)
{
    return i >= first && i <= last;
}

// int(v × 128) for values that may be anything; −1 for NaN and out-of-range magnitudes.
inline int32_t index128(float v)
{
    if (!std::isfinite(v) || v < 0.f || v > 1e6f)
        return -1;
    return static_cast<int32_t>(v * 128.f);
}

}  // namespace bf::editor
