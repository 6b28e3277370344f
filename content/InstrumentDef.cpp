#include "content/InstrumentDef.h"

#include "content/AttributeValues.h"
#include "content/XmlReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bf {
namespace {

constexpr int kMaxLayers = 127;
constexpr int32_t kMaxMuteValue = 1000000;  // keeps a long run of digits from overflowing

const char* numbered(char (&name)[16], const char* prefix, int index)
{
    std::snprintf(name, sizeof(name), "%s%d", prefix, index);
    return name;
}

// Ids joined by plus signs ("7+8"): each digit extends the current number, a plus sign right
// after a digit starts the next one; the scan stops at the tenth such plus sign. "+7" gives
// 7, text without digits gives none, a trailing plus adds a target 0 (which names no piece).
void parseMutes(const char* text, InstrumentDef& def)
{
    def.muteCount = 0;
    def.mutes.fill(0);
    bool afterDigit = false;
    int plusSigns = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (def.muteCount == 0)
                def.muteCount = 1;
            int32_t& target = def.mutes[static_cast<size_t>(def.muteCount - 1)];
            if (target < kMaxMuteValue)
                target = target * 10 + (*p - '0');
            afterDigit = true;
        } else if (*p == '+' && afterDigit) {
            if (++plusSigns >= InstrumentDef::kMaxMutes)
                break;
            ++def.muteCount;
            afterDigit = false;
        } else {
            afterDigit = false;
        }
    }
}

// Copies at most kMaxNameBytes bytes without cutting a UTF-8 sequence in two.
void copyName(const char* text, InstrumentDef& def)
{
    size_t length = std::strlen(text);
    if (length > InstrumentDef::kMaxNameBytes) {
        length = InstrumentDef::kMaxNameBytes;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(def.Name, text, length);
    def.Name[length] = '\0';
}

int32_t optionalDecimal(const XmlElement& e, const char* name, int32_t absent)
{
    const char* text = e.attribute(name);
    return text != nullptr ? parseDecimal(text) : absent;
}

}  // namespace

void InstrumentDef::readFrom(const XmlElement& e)
{
    Id = parseDecimal(e.attribute("Id"));
    Midi = optionalDecimal(e, "Midi", -1);
    Midi1 = optionalDecimal(e, "Midi1", -1);
    Mixer = parseDecimal(e.attribute("Mixer"));
    Poly = parseDecimal(e.attribute("Poly")) != 0;
    Fade = optionalDecimal(e, "Fade", -1);
    fadeTime = e.attribute("Fade") != nullptr ? static_cast<float>(Fade) * 0.001f : -1.0f;
    currentTarget = Id;
    copyName(e.attribute("Name") != nullptr ? e.attribute("Name") : "", *this);
    const char* mutesText = e.attribute("Mutes");
    Mutes = mutesText != nullptr ? mutesText : "";
    parseMutes(Mutes.c_str(), *this);

    // Layer k covers V(k-1) + 1 .. Vk; the first starts at 1, the last ends at 127. The
    // layer count is the first k in 1..126 without a Vk.
    char name[16];
    int layerCount = kMaxLayers;
    for (int k = 1; k < kMaxLayers; ++k) {
        if (e.attribute(numbered(name, "V", k)) == nullptr) {
            layerCount = k;
            break;
        }
    }
    layers.assign(static_cast<size_t>(layerCount), VelocityLayer{});
    for (int k = 1; k <= layerCount; ++k) {
        VelocityLayer& layer = layers[static_cast<size_t>(k - 1)];
        // In 64 bits: an upper bound of INT32_MAX must not overflow into the next layer.
        const int64_t below = parseDecimal(e.attribute(numbered(name, "V", k - 1)));
        layer.low = k == 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(below + 1, INT32_MAX));
        layer.high = k == layerCount ? 127 : parseDecimal(e.attribute(numbered(name, "V", k)));
    }

    // Split: the CCD list must be one longer than the CCS list, else the piece does not split.
    SplitCC = optionalDecimal(e, "SplitCC", -1);
    ccsCount = 0;
    while (ccsCount < kMaxSplit) {
        const char* text = e.attribute(numbered(name, "CCS", ccsCount + 1));
        if (text == nullptr)
            break;
        CCS[static_cast<size_t>(ccsCount++)] = parseDecimal(text);
    }
    ccdCount = 0;
    while (ccdCount < kMaxSplit) {
        const char* text = e.attribute(numbered(name, "CCD", ccdCount + 1));
        if (text == nullptr)
            break;
        CCD[static_cast<size_t>(ccdCount++)] = parseDecimal(text);
    }
    if (ccdCount != ccsCount + 1)
        SplitCC = -1;
    setSplitRange(0.0f, 127.0f);
}

void InstrumentDef::setSplitRange(float low, float high) noexcept
{
    splitLow = low;
    splitHigh = high;
    for (int i = 0; i < ccsCount; ++i) {
        const int32_t ccs = CCS[static_cast<size_t>(i)];
        int32_t& threshold = thresholds[static_cast<size_t>(i)];
        if (ccs < 0) {
            threshold = ccs;
            continue;
        }
        const float scaled = (high - low) / 127.0f * static_cast<float>(ccs) + low;
        // Out-of-range results (absurd ranges) saturate instead of overflowing the cast.
        threshold = scaled >= 2147483520.0f    ? INT32_MAX
                    : scaled <= -2147483520.0f ? INT32_MIN
                    : scaled == scaled         ? static_cast<int32_t>(scaled)
                                               : 0;
    }
}

VelocityLayer* InstrumentDef::layerFor(int32_t velocity) noexcept
{
    if (velocity < 1)
        return nullptr;
    for (VelocityLayer& layer : layers) {
        if (velocity >= layer.low && velocity <= layer.high)
            return &layer;
    }
    return nullptr;
}

}  // namespace bf
