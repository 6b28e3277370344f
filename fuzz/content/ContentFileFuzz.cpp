// libFuzzer target: a whole content file in memory (definitions, marker, sample data) read
// into a kit, converted to a host rate and played.
#include "content/KitContent.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bf::KitContent kit;  // reused, as the synth reuses its kit across loads
    if (kit.readContentBlock({data, size}) <= 0)
        return 0;
    kit.seedRandom(1);
    kit.convertToRate(size % 2 == 0 ? 48000 : 44100);
    kit.hiHatSetting(0, 1.0f);
    kit.hiHatSetting(1, static_cast<float>(size % 128));
    kit.hiHatSetting(2, 3.0f);
    kit.hiHatSetting(3, 120.0f);
    for (int32_t note = 0; note <= 131; ++note) {
        kit.controllerChange(note % 128, (note * 37) % 128);
        const bf::SoundPick pick = kit.findSound(note, (note * 13) % 128);
        if (pick.sound != nullptr && pick.sound->hasSamples()) {
            volatile float sink = pick.sound->samples[0][pick.sound->nSmp - 1] +
                                  pick.sound->samples[1][pick.sound->nSmp - 1];
            (void)sink;
        }
        for (int32_t i = 0; i < pick.muteCount; ++i) {
            volatile int32_t mute = pick.mutes[i];
            (void)mute;
        }
        kit.mixerChannel(note);
        kit.fadeTime(note);
        kit.instrumentOfNote(note);
        kit.firstNoteOfMixerChannel(note);
        const char* name = nullptr;
        int32_t defined = 0;
        kit.pieceName(note, name, defined);
    }
    std::vector<float> mapping(17 * 3);
    kit.exportNoteMapping(mapping, 0, 17, 2);
    mapping[0] = 0.9f;
    kit.importNoteMapping(mapping, 0, 17, 2);
    kit.findSound(114, 64);
    return 0;
}
