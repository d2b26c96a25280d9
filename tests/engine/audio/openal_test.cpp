// The OpenAL backend. It is linked into this program only when the build
// has the desktop backends (HF_TEST_OPENAL); a machine without a sound
// card still runs the streaming path through OpenAL Soft's own "null"
// output, in a child process so the driver choice cannot leak.
#include <gtest/gtest.h>

#ifdef HF_TEST_OPENAL

#include <cstdlib>
#include <ctime>

#include "engine/audio/backend/openal_backend.h"
#include "engine/core/log.h"
#include "tests/engine/audio/audio_fixture.h"

namespace eng::audio_test {
namespace {

TEST(OpenAlBackend, TheDefaultDeviceOpensAndStreamsWhenThereIsOne) {
  LogCapture log;
  std::unique_ptr<AudioBackend> backend = MakeOpenAlBackend();
  if (std::string_view(backend->name()) != "openal")
    GTEST_SKIP() << "no sound device on this machine: the OpenAL backend fell back to null";
  EXPECT_EQ(log.Count("audio: no sound device, running silent"), 0);
  Engine engine;
  AudioSystem audio(engine, std::move(backend));
  AudioSource& s = engine.CreateObject("music").AddComponent<AudioSource>();
  s.clip = LevelClip("tune", 0.5f, 0.1f);
  s.Play();
  for (int i = 0; i < 5; ++i) engine.Frame(kFrame);
  EXPECT_TRUE(s.isPlaying());
}

// The backend over OpenAL Soft's null output: a real context, source and
// buffer queue, no sound card. The child exits 0 when every check held.
int StreamThroughTheNullDriver() {
  setenv("ALSOFT_DRIVERS", "null", 1);
  Log::SetStderrEnabled(false);
  std::unique_ptr<AudioBackend> backend = MakeOpenAlBackend({.sampleRate = 44100, .bufferFrames = 512, .buffers = 4});
  if (std::string_view(backend->name()) != "openal") return 10;
  if (backend->sampleRate() != 44100) return 11;
  Engine engine;
  AudioSystem audio(engine, std::move(backend));
  // The first mix fills the whole queue.
  if (audio.backend().BeginMix(0) != 4 * 512) return 12;
  audio.backend().Submit(std::vector<float>(2 * 4 * 512, 0.0f));
  AudioSource& s = engine.CreateObject("sfx").AddComponent<AudioSource>();
  s.PlayOneShot(LevelClip("hit", 0.05f, 0.5f));
  if (!s.isPlaying()) return 14;
  // Paced by the device now: give it real time to play the clip out.
  for (int i = 0; i < 200 && s.isPlaying(); ++i) {
    engine.Frame(kFrame);
    struct timespec ts {
      0, 5'000'000
    };
    nanosleep(&ts, nullptr);
  }
  return s.isPlaying() ? 15 : 0;
}

TEST(OpenAlBackend, StreamingThroughOpenAlSoftsNullOutputPlaysAOneShotOut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the driver is chosen once per process
  EXPECT_EXIT(std::exit(StreamThroughTheNullDriver()), ::testing::ExitedWithCode(0), "");
}

int FallBackWithoutADevice() {
  setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  int lines = 0;
  Log::SetStderrEnabled(false);
  Log::AddSink([&](LogLevel level, std::string_view text) {
    lines += level >= LogLevel::Info && text.find("audio") != text.npos;
  });
  std::unique_ptr<AudioBackend> backend = MakeOpenAlBackend();
  if (std::string_view(backend->name()) != "null") return 20;
  if (lines != 1) return 21;
  Engine engine;
  AudioSystem audio(engine, std::move(backend));
  AudioSource& s = engine.CreateObject("sfx").AddComponent<AudioSource>();
  s.PlayOneShot(LevelClip("hit", 0.1f));
  for (int i = 0; i < 6; ++i) engine.Frame(kFrame);
  return s.isPlaying() ? 22 : 0;
}

TEST(OpenAlBackend, WithoutADeviceItSaysSoOnceAndRunsSilentOnTheNullBackend) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        LogCapture log(false);
        int code = FallBackWithoutADevice();
        if (code == 0 && log.Count("audio: no sound device, running silent") != 1) code = 23;
        std::exit(code);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace eng::audio_test

#else

TEST(OpenAlBackend, IsTestedWhereTheBuildHasTheDesktopBackends) {
  GTEST_SKIP() << "this test program is built without the OpenAL backend (hf_engine_backend is not linked "
                  "and HF_TEST_OPENAL is not defined)";
}

#endif
