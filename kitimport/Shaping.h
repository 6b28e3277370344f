#pragma once
// Offline shaping of a recording before it is stored: filters, a cut with fade-out (a
// cymbal grabbed by the hand, a shortened ring), and trimming of the silent tail.
//
// Thread: any. All functions work in place on one buffer.
#include "kitimport/Audio.h"

namespace bf::kitimport {

// Second-order Butterworth high-pass (lowcut) or low-pass (highcut) at `hz`; frequencies at
// or above the Nyquist frequency, or at or below 0, leave the sound unchanged.
void applyLowCut(AudioBuffer& audio, double hz);
void applyHighCut(AudioBuffer& audio, double hz);

// Ends the sound `cutSeconds` after its start; the last `fadeSeconds` before that end fall to
// silence along a raised-cosine curve. A sound already shorter is only faded where it
// overlaps the fade.
void cutWithFade(AudioBuffer& audio, double cutSeconds, double fadeSeconds);

// Removes the tail after the last 10 ms window whose RMS (loudest channel) reaches `levelDb`
// relative to the sound's peak (levelDb < 0), keeping one window more, and fades the final
// 20 ms out. A sound still at that level at its end keeps its length and fades out over its
// last quarter, at most 0.5 s. Returns the number of frames removed.
size_t trimTail(AudioBuffer& audio, double levelDb);

}  // namespace bf::kitimport
