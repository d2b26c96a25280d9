// Session recordings: every host call reaches the input's door once, a
// written recording reads back as written, a file cut short (a session that
// died) reads up to its last whole record, and a foreign, damaged or
// oversized file is refused with its reason before anything is played.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/platform/input_recording.h"

namespace {

namespace fs = std::filesystem;
using eng::InputEvent;
using eng::InputRecording;
using Kind = InputEvent::Kind;

fs::path TempPath(const char* name) {
  return fs::temp_directory_path() / (std::string("hf_recording_") + std::to_string(::getpid()) + "_" + name);
}

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A small session: two frames of events (one of each kind), a check, the end.
std::vector<uint8_t> GoodFile() {
  const fs::path path = TempPath("good");
  eng::InputRecordingWriter w;
  std::string error;
  EXPECT_TRUE(w.Open(path.string(), {{"seed", "7"}, {"chapter", "3"}}, {{"Coin", 120}, {"Chapter", -1}}, error))
      << error;
  w.Event({Kind::ScreenSize, 0, {540, 960}});
  w.Event({Kind::PointerDown, 0, {10.5f, 20.25f}});
  w.Event({Kind::Key, static_cast<int64_t>(eng::Key::Escape), {1, 0}});
  w.WriteFrame(0.016f);
  w.Event({Kind::TouchDown, 1ll << 40, {1, 2}});
  w.Event({Kind::TouchMove, 1ll << 40, {3, 4}});
  w.Event({Kind::TouchUp, 1ll << 40, {5, 6}});
  w.Event({Kind::PointerMove, 0, {-1, 7}});
  w.Event({Kind::PointerUp, 0, {8, 9}});
  w.Event({Kind::Focus, 0, {0, 0}});
  w.Event({Kind::Stick, 0, {0.6f, -0.8f}});
  w.WriteFrame(0.5f);
  w.Check(2, 0x1234567890abcdefull);
  w.WriteFrame(0);
  EXPECT_TRUE(w.Finish(42, error)) << error;
  std::vector<uint8_t> bytes = ReadBytes(path);
  fs::remove(path);
  return bytes;
}

// --- building records by hand (for damage that keeps its checksums) ---

void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
std::vector<uint8_t> Record(uint8_t type, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> r{type};
  Put(r, payload.size(), 4);
  r.insert(r.end(), payload.begin(), payload.end());
  Put(r, eng::Crc32(r), 4);
  return r;
}
std::vector<uint8_t> Header(uint32_t version = 1) {
  std::vector<uint8_t> h = {0x89, 'H', 'F', 'R', 'E', 'C', '\r', '\n'};
  Put(h, version, 4);
  return h;
}
std::vector<uint8_t> Empty(uint32_t count = 0) {
  std::vector<uint8_t> p;
  Put(p, count, 4);
  return p;
}
std::vector<uint8_t> Frame(float seconds, std::vector<std::tuple<uint8_t, int64_t, float, float>> events) {
  std::vector<uint8_t> p;
  Put(p, Bits(seconds), 4);
  Put(p, events.size(), 4);
  for (auto [kind, code, x, y] : events) {
    p.push_back(kind);
    Put(p, static_cast<uint64_t>(code), 8);
    Put(p, Bits(x), 4);
    Put(p, Bits(y), 4);
  }
  return p;
}
std::vector<uint8_t> End(int64_t frames) {
  std::vector<uint8_t> p;
  Put(p, static_cast<uint64_t>(frames), 8);
  Put(p, 0, 8);
  return p;
}
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// A whole file around the given frame records.
std::vector<uint8_t> FileWith(std::vector<uint8_t> frames, int64_t count) {
  return Join({Header(), Record('S', Empty()), Record('P', Empty()), frames, Record('E', End(count))});
}

TEST(InputDoor, EveryHostCallReachesTheObserverOnceAndNoChangeIsDropped) {
  eng::Input in;
  std::vector<InputEvent> heard;
  in.SetObserver([&](const InputEvent& e) { heard.push_back(e); });
  in.SetScreenSize({1080, 1920});  // the size it already has: nothing
  in.SetScreenSize({540, 960});
  in.SetFocus(true);        // already focused: nothing
  in.TouchDown(5, {1, 1});  // becomes the pointer, but is one event
  in.TouchMove(5, {2, 2});
  in.TouchUp(5, {3, 3});
  in.PointerDown({4, 4});
  in.PointerMove({5, 5});
  in.PointerUp({6, 6});
  in.SetKey(eng::Key::Enter, true);
  in.SetFocus(false);
  in.SetStick({0, 0});  // a pad at rest, read every frame: nothing
  in.SetStick({0.5f, 0});
  in.SetStick({0.5f, 0});
  in.SetStick({std::nanf(""), 0});  // a driver's NaN reads as rest, and is heard as rest
  const Kind want[] = {Kind::ScreenSize,  Kind::TouchDown,   Kind::TouchMove, Kind::TouchUp,
                       Kind::PointerDown, Kind::PointerMove, Kind::PointerUp, Kind::Key,
                       Kind::Focus,       Kind::Stick,       Kind::Stick};
  ASSERT_EQ(heard.size(), std::size(want));
  for (size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i].kind, want[i]) << i;
  EXPECT_TRUE(in.ConsumeFocusLost());
  EXPECT_FALSE(in.ConsumeFocusLost());
  EXPECT_EQ(heard.back().position.x, 0);
  for (const InputEvent& e : heard) EXPECT_TRUE(e.Valid()) << static_cast<int>(e.kind);

  // The heard events, applied to a fresh input, leave it in the same state.
  eng::Input copy;
  for (const InputEvent& e : heard) copy.Apply(e);
  EXPECT_EQ(copy.screenSize().x, in.screenSize().x);
  EXPECT_EQ(copy.pointerPosition().x, in.pointerPosition().x);
  EXPECT_EQ(copy.GetKey(eng::Key::Enter), in.GetKey(eng::Key::Enter));
  EXPECT_EQ(copy.focused(), in.focused());
  EXPECT_EQ(copy.stick().x, in.stick().x);
}

TEST(InputRecording, AWrittenRecordingReadsBackAsWritten) {
  const std::vector<uint8_t> bytes = GoodFile();
  InputRecording r;
  std::string error;
  ASSERT_TRUE(eng::ParseInputRecording(bytes, r, error)) << error;
  ASSERT_EQ(r.settings.size(), 2u);
  EXPECT_EQ(*r.Setting("seed"), "7");
  EXPECT_EQ(r.Setting("god"), nullptr);
  ASSERT_EQ(r.save.size(), 2u);
  EXPECT_EQ(r.save[1], (std::pair<std::string, int32_t>{"Chapter", -1}));
  ASSERT_EQ(r.frames.size(), 3u);
  EXPECT_EQ(r.frames[0].realSeconds, 0.016f);
  EXPECT_EQ(r.frames[1].realSeconds, 0.5f);
  ASSERT_EQ(r.EventsOf(r.frames[0]).size(), 3u);
  ASSERT_EQ(r.EventsOf(r.frames[1]).size(), 7u);
  EXPECT_EQ(r.EventsOf(r.frames[1])[6].position.y, -0.8f);
  EXPECT_EQ(r.EventsOf(r.frames[2]).size(), 0u);
  const InputEvent& touch = r.EventsOf(r.frames[1])[0];
  EXPECT_EQ(touch.kind, Kind::TouchDown);
  EXPECT_EQ(touch.code, 1ll << 40);
  EXPECT_EQ(r.EventsOf(r.frames[0])[1].position.y, 20.25f);
  ASSERT_EQ(r.checks.size(), 1u);
  EXPECT_EQ(r.checks[0].frame, 2);
  EXPECT_EQ(r.checks[0].hash, 0x1234567890abcdefull);
  EXPECT_EQ(r.finalHash, 42u);
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr uint8_t key = static_cast<uint8_t>(Kind::Key);

struct Damage {
  const char* name;
  std::function<std::vector<uint8_t>(std::vector<uint8_t>)> make;  // from the good file
  const char* reason;                                              // a part of the message
};

TEST(InputRecording, AForeignDamagedOrCutFileIsRefusedWithItsReason) {
  const Damage cases[] = {
      {"empty", [](auto) { return std::vector<uint8_t>{}; }, "empty"},
      {"a text file",
       [](auto) {
         std::string t = "{\"frame\":1}\n";
         return std::vector<uint8_t>(t.begin(), t.end());
       },
       "not a Hordefield recording"},
      {"a newer format",
       [](auto) {
         return Join({Header(2), Record('S', Empty())});
       },
       "newer game"},
      {"format 0", [](auto) { return Header(0); }, "recording format 0"},
      {"cut inside the header", [](auto b) { return std::vector<uint8_t>(b.begin(), b.begin() + 10); }, "cut short"},
      {"cut inside the settings", [](auto b) { return std::vector<uint8_t>(b.begin(), b.begin() + 20); }, "cut short"},
      {"a frame record cut to a length no frame has",
       [](auto) {
         std::vector<uint8_t> f = FileWith(Record('F', Frame(0.1f, {{key, 1, 1, 0}})), 1);
         const size_t frameAt = Join({Header(), Record('S', Empty()), Record('P', Empty())}).size();
         f[frameAt + 1] = 200;  // the length: 200 bytes hold no whole number of events
         f.resize(frameAt + 30);
         return f;
       },
       "cut short (the record"},
      {"a flipped byte in a frame",
       [](auto b) {
         b[b.size() / 2] ^= 0x10;
         return b;
       },
       "checksum"},
      {"bytes after the end",
       [](auto b) {
         b.push_back(0);
         return b;
       },
       "follow its end record"},
      {"an unknown record", [](auto) { return FileWith(Record('Q', {}), 0); }, "unknown type"},
      {"an unknown event kind",
       [](auto) {
         return FileWith(Record('F', Frame(0.1f, {{200, 0, 0, 0}})), 1);
       },
       "unknown kind"},
      {"a key out of range",
       [](auto) {
         return FileWith(Record('F', Frame(0.1f, {{key, 99, 1, 0}})), 1);
       },
       "out of range"},
      {"a pointer at infinity",
       [](auto) {
         return FileWith(Record('F', Frame(0.1f, {{0, 0, INFINITY, 0}})), 1);
       },
       "out of range"},
      {"a frame time that is not a number", [](auto) { return FileWith(Record('F', Frame(nan, {})), 1); },
       "frame time"},
      {"a negative frame time", [](auto) { return FileWith(Record('F', Frame(-1, {})), 1); }, "frame time"},
      {"more events counted than held",
       [](auto) {
         std::vector<uint8_t> p = Frame(0.1f, {});
         p[4] = 3;
         return FileWith(Record('F', p), 1);
       },
       "does not hold"},
      {"a settings count past its bytes",
       [](auto) {
         return Join({Header(), Record('S', Empty(0xffffffffu))});
       },
       "does not fit"},
      {"an end that miscounts the frames", [](auto) { return FileWith(Record('F', Frame(0.1f, {})), 5); },
       "counts 5 frames"},
      {"frames before the settings",
       [](auto) {
         return Join({Header(), Record('F', Frame(0.1f, {})), Record('S', Empty())});
       },
       "out of place"},
      {"a check of a frame not yet played",
       [](auto) {
         std::vector<uint8_t> c;
         Put(c, 9, 8);
         Put(c, 0, 8);
         return FileWith(Record('C', c), 0);
       },
       "check names frame 9"},
      {"a record longer than the file",
       [](auto) {
         std::vector<uint8_t> f = Join({Header(), Record('S', Empty())});
         f[8 + 4 + 1 + 3] = 0x7f;  // the length's top byte
         return f;
       },
       "cut short"},
  };
  const std::vector<uint8_t> good = GoodFile();
  for (const Damage& d : cases) {
    InputRecording r;
    std::string error;
    EXPECT_FALSE(eng::ParseInputRecording(d.make(good), r, error)) << d.name;
    EXPECT_NE(error.find(d.reason), std::string::npos) << d.name << ": " << error;
  }
}

// A session that dies leaves its file cut anywhere after the save: at every
// such byte the file reads as the frames and checks wholly before the cut.
TEST(InputRecording, AFileCutAnywhereAfterItsSaveReadsUpToItsLastWholeRecord) {
  const std::vector<uint8_t> good = GoodFile();
  InputRecording whole;
  std::string error;
  ASSERT_TRUE(eng::ParseInputRecording(good, whole, error)) << error;
  EXPECT_FALSE(whole.cut);
  // Where each record ends, from the records' own lengths.
  size_t saveEnd = 0;
  std::vector<size_t> frameEnds, checkEnds;
  for (size_t at = 8 + 4; at < good.size();) {
    uint32_t length = good[at + 1] | (good[at + 2] << 8) | (good[at + 3] << 16) | (uint32_t(good[at + 4]) << 24);
    const size_t end = at + 5 + length + 4;
    if (good[at] == 'P') saveEnd = end;
    if (good[at] == 'F') frameEnds.push_back(end);
    if (good[at] == 'C') checkEnds.push_back(end);
    at = end;
  }
  ASSERT_GT(saveEnd, 12u);
  ASSERT_EQ(frameEnds.size(), 3u);
  ASSERT_EQ(checkEnds.size(), 1u);
  for (size_t size = 0; size < good.size(); ++size) {
    InputRecording r;
    const bool read = eng::ParseInputRecording(std::span(good.data(), size), r, error);
    if (size < saveEnd) {
      EXPECT_FALSE(read) << "cut at " << size << " before the save is whole";
      continue;
    }
    ASSERT_TRUE(read) << "cut at " << size << ": " << error;
    EXPECT_TRUE(r.cut) << size;
    const size_t frames = std::count_if(frameEnds.begin(), frameEnds.end(), [&](size_t e) { return e <= size; });
    const size_t checks = std::count_if(checkEnds.begin(), checkEnds.end(), [&](size_t e) { return e <= size; });
    EXPECT_EQ(r.frames.size(), frames) << size;
    EXPECT_EQ(r.checks.size(), checks) << size;
    EXPECT_EQ(r.save, whole.save) << size;
    EXPECT_NE(r.cutNote.find(std::to_string(frames) + (frames == 1 ? " frame" : " frames")), std::string::npos)
        << r.cutNote;
    for (size_t f = 0; f < frames; ++f) {
      ASSERT_EQ(r.frames[f].eventCount, whole.frames[f].eventCount);
      EXPECT_EQ(r.frames[f].realSeconds, whole.frames[f].realSeconds);
    }
  }
  // A byte changed before the cut is still damage, not a cut.
  std::vector<uint8_t> flipped(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(frameEnds[1]) + 3);
  flipped[frameEnds[0] + 9] ^= 0x10;
  InputRecording r;
  EXPECT_FALSE(eng::ParseInputRecording(flipped, r, error));
  EXPECT_NE(error.find("checksum"), std::string::npos) << error;
}

// The writer hands every record to the system as it is made: a file read
// while the session still runs (or after it died) holds every frame begun.
TEST(InputRecording, EveryFrameIsOnDiskBeforeItRuns) {
  const fs::path path = TempPath("live");
  eng::InputRecordingWriter w;
  std::string error;
  ASSERT_TRUE(w.Open(path.string(), {{"seed", "7"}}, {{"Coin", 1}}, error)) << error;
  for (int frame = 1; frame <= 5; ++frame) {
    w.Event({Kind::PointerDown, 0, {float(frame), 0}});
    w.WriteFrame(1.0f / 60);
    InputRecording r;
    ASSERT_TRUE(eng::ReadInputRecording(path.string(), r, error)) << error;
    EXPECT_TRUE(r.cut);
    ASSERT_EQ(r.frames.size(), size_t(frame));
    EXPECT_EQ(r.EventsOf(r.frames.back())[0].position.x, float(frame));
  }
  EXPECT_TRUE(w.Finish(1, error)) << error;
  InputRecording r;
  ASSERT_TRUE(eng::ReadInputRecording(path.string(), r, error)) << error;
  EXPECT_FALSE(r.cut);
  EXPECT_EQ(r.frames.size(), 5u);
  fs::remove(path);
}

TEST(InputRecording, AMissingFileAFolderOrAHugeFileIsRefusedUnread) {
  InputRecording r;
  std::string error;
  EXPECT_FALSE(eng::ReadInputRecording(TempPath("missing").string(), r, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

  const fs::path folder = TempPath("folder");
  fs::create_directories(folder);
  EXPECT_FALSE(eng::ReadInputRecording(folder.string(), r, error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
  fs::remove_all(folder);

  // Sparse: no disk is used and nothing is read.
  const fs::path huge = TempPath("huge");
  WriteBytes(huge, Header());
  fs::resize_file(huge, InputRecording::kMaxFileBytes + 1);
  EXPECT_FALSE(eng::ReadInputRecording(huge.string(), r, error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  fs::remove(huge);

  const fs::path good = TempPath("good_file");
  WriteBytes(good, GoodFile());
  EXPECT_TRUE(eng::ReadInputRecording(good.string(), r, error)) << error;
  fs::remove(good);
}

}  // namespace
