// The session recording reader against arbitrary bytes (a recording comes
// from outside, with a player's bug report): it never crashes or throws, it
// says why whenever it refuses, and what it accepts is safe to play: every
// frame's events lie inside the event list, in order, every event is valid
// and every check names a frame the file holds, in increasing order.
//
// The first byte picks how the rest is used: as the whole file, or as the
// records behind a correct header with each record's checksum made right,
// so the fuzzer reaches the record parsers as often as the header and the
// checksums.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/input_recording.h"

namespace {

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The header, then the records of `body` with their checksums set; a record
// whose length runs past the end is left as it is (a cut file).
std::vector<uint8_t> Sealed(std::span<const uint8_t> body) {
  std::vector<uint8_t> bytes = {0x89, 'H', 'F', 'R', 'E', 'C', '\r', '\n', 1, 0, 0, 0};
  const size_t start = bytes.size();
  bytes.insert(bytes.end(), body.begin(), body.end());
  for (size_t at = start; at + 5 <= bytes.size();) {
    const uint32_t length = bytes[at + 1] | bytes[at + 2] << 8 | bytes[at + 3] << 16 | uint32_t(bytes[at + 4]) << 24;
    if (bytes.size() - at - 5 < uint64_t(length) + 4) break;
    const uint32_t crc =
        eng::Crc32(std::span(bytes).subspan(at + 5, length), eng::Crc32(std::span(bytes).subspan(at, 5)));
    Put32(bytes, at + 5 + length, crc);
    at += 5 + length + 4;
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  const std::vector<uint8_t> bytes = (data[0] & 1) ? Sealed(rest) : std::vector<uint8_t>(rest.begin(), rest.end());
  eng::InputRecording rec;
  std::string error;
  const bool ok = eng::ParseInputRecording(bytes, rec, error);
  if (ok == !error.empty()) std::abort();
  if (!ok) return 0;
  if (rec.cut == rec.cutNote.empty()) std::abort();
  uint64_t next = 0;
  for (const eng::InputRecording::Frame& f : rec.frames) {
    if (f.firstEvent != next) std::abort();
    next += f.eventCount;
    for (const eng::InputEvent& e : rec.EventsOf(f))
      if (!e.Valid()) std::abort();
  }
  if (next != rec.events.size()) std::abort();
  int64_t last = 0;
  for (const eng::InputRecording::Check& k : rec.checks) {
    if (k.frame <= last || k.frame > static_cast<int64_t>(rec.frames.size())) std::abort();
    last = k.frame;
  }
  return 0;
}
