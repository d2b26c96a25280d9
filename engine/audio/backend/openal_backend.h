// The OpenAL backend (OpenAL Soft on the desktop, Emscripten's OpenAL on
// the web): the system's mix streams into one OpenAL source through a short
// queue of buffers, refilled each frame with what the device has played.
//
// One streaming source rather than one OpenAL source per voice: the voice
// limits, volumes and one-shot timing stay ours and behave exactly as on
// the null backend, and a queue of buffers is the part of OpenAL that
// Emscripten's WebAudio version does well.
#pragma once

#include <memory>

#include "engine/audio/audio.h"

namespace eng {

struct OpenAlConfig {
  int sampleRate = 44100;
#ifdef __EMSCRIPTEN__
  // A browser's timers are coarser and a tab may be throttled: fewer,
  // longer buffers (93 ms in all).
  int bufferFrames = 1024;
  int buffers = 4;
#else
  int bufferFrames = 512;  // frames per queued buffer (11.6 ms at 44.1 kHz)
  int buffers = 6;         // queue length: latency (70 ms), and slack for a slow frame
#endif
};

// The default device. When there is none, or it will not open, logs one
// line ("audio: no sound device, running silent") and returns the null
// backend, so the game runs the same either way.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(const OpenAlConfig& config = {});

}  // namespace eng
