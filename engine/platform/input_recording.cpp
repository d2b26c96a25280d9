/*
 * Writes a play session to a file and reads it back: a header with a format version, then records
 * that each carry a type, a length, a payload and a checksum. The order is settings, save, then
 * frames and checks, then one end record. The writer gathers events in memory and puts them out as
 * one record per frame; Finish adds the end record. The reader walks the records, verifies each
 * checksum before parsing, and accepts a file without an end record as a cut session once settings
 * and save are whole. Both sides share the sizes and limits at the top, so a change to the layout
 * has to be made in both.
 */
#include "engine/platform/input_recording.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/strings.h"

namespace eng {

namespace {

// Compared byte for byte before anything else is read. A copy whose line ends were converted on
// the way no longer matches.
constexpr std::array<uint8_t, 8> kMagic = {0x89, 'H', 'F', 'R', 'E', 'C', '\r', '\n'};
// Together with the tail this adds 9 bytes to a payload: a frame without events has 8 bytes of
// payload and takes 17 in the file.
constexpr size_t kRecordHead = 1 + 4;  // type, length
constexpr size_t kRecordTail = 4;      // crc32
// Kind, code, x and y, 17 bytes in all. Event writes them and ParseFrame reads them in this order.
constexpr size_t kEventBytes = 1 + 8 + 4 + 4;
// Open and the parsers apply the same limits, so what can be written can be read. Both must fit
// the 16-bit length that PutString stores.
constexpr size_t kMaxKeyBytes = 256;
constexpr size_t kMaxValueBytes = 4096;
// A frame's real time as a host could report it: stalls of a minute happen
// (a laptop's lid), the engine clamps what it uses.
constexpr float kMaxFrameSeconds = 3600;

// These letters are stored in the files, so changing one makes existing recordings unreadable.
constexpr uint8_t kSettings = 'S', kSave = 'P', kFrame = 'F', kCheck = 'C', kEnd = 'E';

// Table for the common reflected CRC-32: entry i is what eight single-bit steps make of byte i, so
// Crc32 can take a whole byte at a time.
std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // Each step shifts right and mixes in the polynomial if a 1 fell out. For i = 128, seven plain
    // shifts leave 1 and the eighth step gives 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

// --- little-endian values ---

void PutU8(std::vector<uint8_t>& out, uint8_t v) {
  out.push_back(v);
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  // Lowest byte first whatever the machine's own order: 0x0102 is stored as 02 01.
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& out, float v) {
  uint32_t bits;
  // The bits are copied, not the value converted, so a replay gets exactly the float that was
  // recorded.
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(out, bits);
}
void PutString(std::vector<uint8_t>& out, std::string_view s) {
  // A size above 65535 would lose its upper bits here; Open refuses longer strings before they get
  // this far.
  PutU16(out, static_cast<uint16_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

// Reads within one span; every read checks the room left first.
class Cursor {
 public:
  // Holds only a view, so the bytes must outlive the cursor.
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t left() const { return bytes_.size() - pos_; }
  size_t pos() const { return pos_; }
  bool U8(uint8_t& v) {
    return Take(1, [&](const uint8_t* p) { v = p[0]; });
  }
  bool U16(uint16_t& v) {
    return Take(2, [&](const uint8_t* p) { v = static_cast<uint16_t>(p[0] | (p[1] << 8)); });
  }
  bool U32(uint32_t& v) {
    return Take(4, [&](const uint8_t* p) {
      v = 0;
      // Goes from the highest byte down, so the first byte in the file ends up lowest: 11 01 00 00
      // in hexadecimal reads as 0x111, or 273.
      for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    });
  }
  bool U64(uint64_t& v) {
    return Take(8, [&](const uint8_t* p) {
      v = 0;
      for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    });
  }
  bool I64(int64_t& v) {
    uint64_t u = 0;
    if (!U64(u)) return false;
    // Takes the bits over as a signed number, the reverse of the writer's cast to unsigned: -1 is
    // stored as eight 0xff bytes and comes back as -1.
    std::memcpy(&v, &u, sizeof v);
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    std::memcpy(&v, &u, sizeof v);
    return true;
  }
  bool F32(float& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    std::memcpy(&v, &u, sizeof v);
    return true;
  }
  bool String(std::string& s, size_t maxBytes) {
    uint16_t n = 0;
    // The length is checked against the limit and the room left before the text is copied. On
    // failure the cursor may already be past the length, so the caller must give up on the record.
    if (!U16(n) || n > maxBytes || n > left()) return false;
    s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  std::span<const uint8_t> Bytes(size_t n) {
    // Unlike the other reads this one does not check, and subspan past the end is undefined.
    // Callers must compare left() with n first, as ParseInputRecording does.
    std::span<const uint8_t> s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  template <class Fn>
  bool Take(size_t n, Fn fn) {
    // On a shortage neither the position nor the caller's value changes.
    if (left() < n) return false;
    fn(bytes_.data() + pos_);
    pos_ += n;
    return true;
  }
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Keys and values a player's file may carry: text without control bytes.
bool PlainText(std::string_view s) {
  // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would otherwise
  // be negative and count as control bytes. Tabs and line ends are refused. An empty string
  // passes, so callers test keys for that themselves.
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

bool ParseSettings(Cursor& c, InputRecording& out, std::string& why) {
  uint32_t n = 0;
  // The comma form used throughout stores the reason and then returns false.
  if (!c.U32(n)) return why = "the settings record is too short", false;
  // No space is reserved from `n`, so a damaged, huge count fails at the first missing entry
  // instead of asking for that much memory.
  for (uint32_t i = 0; i < n; ++i) {
    std::string key, value;
    if (!c.String(key, kMaxKeyBytes) || !c.String(value, kMaxValueBytes))
      return why = Cat("setting ", i + 1, " of ", n, " does not fit its record"), false;
    if (key.empty() || !PlainText(key) || !PlainText(value))
      return why = Cat("setting ", i + 1, " is not plain text"), false;
    out.settings.emplace_back(std::move(key), std::move(value));
  }
  // Leftover bytes mean the count and the record's length disagree, so the record is refused.
  if (c.left() != 0) return why = "the settings record has bytes past its last setting", false;
  return true;
}

bool ParseSave(Cursor& c, InputRecording& out, std::string& why) {
  // Laid out like the settings, but with a 32-bit number as each value, for which the whole range
  // is accepted.
  uint32_t n = 0;
  if (!c.U32(n)) return why = "the save record is too short", false;
  for (uint32_t i = 0; i < n; ++i) {
    std::string key;
    int32_t value = 0;
    if (!c.String(key, kMaxKeyBytes) || !c.I32(value))
      return why = Cat("save entry ", i + 1, " of ", n, " does not fit its record"), false;
    if (key.empty() || !PlainText(key))
      return why = Cat("save entry ", i + 1, " has a key that is not plain text"), false;
    out.save.emplace_back(std::move(key), value);
  }
  if (c.left() != 0) return why = "the save record has bytes past its last entry", false;
  return true;
}

bool ParseFrame(Cursor& c, InputRecording& out, std::string& why) {
  const size_t frame = out.frames.size() + 1;
  InputRecording::Frame f;
  uint32_t n = 0;
  if (!c.F32(f.realSeconds) || !c.U32(n)) return why = Cat("frame ", frame, " is too short"), false;
  // The finite test is needed because a NaN would pass both comparisons after it.
  if (!std::isfinite(f.realSeconds) || f.realSeconds < 0 || f.realSeconds > kMaxFrameSeconds)
    return why = Cat("frame ", frame, " has a frame time of ", f.realSeconds, " seconds"), false;
  // The rest must be exactly 17 bytes per event: 3 events need 51. Multiplying in 64 bits keeps a
  // huge count from wrapping round to a matching size where size_t has 32.
  if (c.left() != static_cast<uint64_t>(n) * kEventBytes)
    return why = Cat("frame ", frame, " does not hold the ", n, " events it counts"), false;
  // Events of the whole session lie in one vector, and a frame keeps only its start and count
  // there.
  f.firstEvent = static_cast<uint32_t>(out.events.size());
  f.eventCount = n;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t kind = 0;
    InputEvent e;
    // Results are ignored because the size check above already guarantees these bytes.
    c.U8(kind);
    c.I64(e.code);
    c.F32(e.position.x);
    c.F32(e.position.y);
    // Tested as a number before the cast, so `e.kind` never holds a value outside the enum.
    if (kind >= static_cast<uint8_t>(InputEvent::Kind::Count))
      return why = Cat("event ", i + 1, " of frame ", frame, " is of an unknown kind (", int(kind),
                       "; a newer game may know it)"),
             false;
    e.kind = static_cast<InputEvent::Kind>(kind);
    if (!e.Valid()) return why = Cat("event ", i + 1, " of frame ", frame, " has values out of range"), false;
    out.events.push_back(e);
  }
  out.frames.push_back(f);
  return true;
}

bool ParseCheck(Cursor& c, InputRecording& out, std::string& why) {
  InputRecording::Check k;
  if (!c.I64(k.frame) || !c.U64(k.hash) || c.left() != 0) return why = "a check record has the wrong size", false;
  // Frames are counted from 1 and checks must advance. After a check at frame 60 with 120 frames
  // read, the next may name 61 to 120; a repeat or a frame not yet read is refused.
  const int64_t last = out.checks.empty() ? 0 : out.checks.back().frame;
  if (k.frame <= last || k.frame > static_cast<int64_t>(out.frames.size()))
    return why = Cat("a check names frame ", k.frame, " after frame ", out.frames.size()), false;
  out.checks.push_back(k);
  return true;
}

}  // namespace

// Passing an earlier result as `crc` continues it, because the inversion at the start undoes the
// one at the end. Crc32(payload, Crc32(head)) is therefore the checksum of both in a row.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  // Built on the first call and kept for later ones.
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  crc = ~crc;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
  return ~crc;
}

// Returns the first match, so an earlier entry wins if a key occurs twice, and null if there is
// none. The pointer leads into `settings` and ends with any change to that vector.
const std::string* InputRecording::Setting(std::string_view key) const {
  for (const auto& [k, v] : settings)
    if (k == key) return &v;
  return nullptr;
}

bool ParseInputRecording(std::span<const uint8_t> bytes, InputRecording& out, std::string& error) {
  // Earlier contents are dropped at once and records are added as they are read, so after a false
  // return `out` may be partly filled and should not be used.
  out = InputRecording{};
  if (bytes.empty()) return error = "the file is empty", false;
  // The size is tested first so that memcmp does not read past a shorter file.
  if (bytes.size() < kMagic.size() || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
    return error = "it is not a Hordefield recording (it does not start with the recording header)", false;
  Cursor c(bytes.subspan(kMagic.size()));
  uint32_t version = 0;
  if (!c.U32(version)) return error = "it is cut short (it ends inside the header)", false;
  if (version == 0 || version > InputRecording::kFormatVersion)
    return error =
               Cat("it has recording format ", version, ", and this game reads format ", InputRecording::kFormatVersion,
                   version > InputRecording::kFormatVersion ? " (it was made by a newer game)" : ""),
           false;

  bool ended = false;
  size_t index = 0;  // records read
  // Past the settings and the save, a file that ends is a session that did
  // not finish: its whole records are kept. The record it ends in must
  // still look like one the writer makes, so that a damaged length in the
  // middle of a file is not taken for the end of a session.
  auto cutAt = [&](size_t at) {
    // A cut file is a success for the caller, who can tell it from a finished one by this flag. No
    // final hash has been read then.
    out.cut = true;
    out.cutNote = Cat("it is cut short after ", out.frames.size(), out.frames.size() == 1 ? " frame" : " frames",
                      " (at byte ", at, ", with no end record: the session it holds did not finish)");
    return true;
  };
  while (c.left() > 0) {
    // The cursor starts behind the magic, so its length is added to report a position in the file.
    const size_t at = kMagic.size() + c.pos();
    if (ended) return error = Cat("it is damaged (bytes follow its end record, at byte ", at, ")"), false;
    if (c.left() < kRecordHead) {
      // An index of 2 or more means that settings and save have been read whole.
      if (index >= 2) return cutAt(at);
      return error = Cat("it is cut short (it ends inside a record at byte ", at, ")"), false;
    }
    std::span<const uint8_t> head = c.Bytes(kRecordHead);
    Cursor headCursor(head);
    uint8_t type = 0;
    uint32_t length = 0;
    headCursor.U8(type);
    headCursor.U32(length);
    // Added in 64 bits: a damaged length of 0xFFFFFFFF plus 4 would wrap to 3 in 32 bits and seem
    // to fit.
    if (c.left() < static_cast<uint64_t>(length) + kRecordTail) {
      // A frame of 2 events has 8 + 34 = 42 bytes, and 42 - 8 divides by 17; a length of 43 does
      // not and counts as damage. Check and end records hold two 8-byte numbers, hence 16.
      const bool plausible = (type == kFrame && length >= 8 && (length - 8) % kEventBytes == 0) ||
                             ((type == kCheck || type == kEnd) && length == 16);
      if (index >= 2 && plausible) return cutAt(at);
      return error =
                 Cat("it is cut short (the record at byte ", at, " needs ", length, " bytes; ", c.left(), " are left)"),
             false;
    }
    std::span<const uint8_t> payload = c.Bytes(length);
    uint32_t stored = 0;
    c.U32(stored);
    // The checksum covers type and length as well as the payload, so a change to those is caught
    // before the parsers see the record.
    if (Crc32(payload, Crc32(head)) != stored)
      return error = Cat("it is damaged (the record at byte ", at, " fails its checksum)"), false;

    // The settings first, the save second, then frames and checks, the end last.
    if ((index == 0) != (type == kSettings) || (index == 1) != (type == kSave))
      return error = Cat("it is damaged (a record of type ", int(type), " is out of place at byte ", at, ")"), false;
    // Limited to this payload, so a parser cannot run on into the next record.
    Cursor body(payload);
    std::string why;
    bool ok = true;
    switch (type) {
      case kSettings:
        ok = ParseSettings(body, out, why);
        break;
      case kSave:
        ok = ParseSave(body, out, why);
        break;
      case kFrame:
        ok = ParseFrame(body, out, why);
        break;
      case kCheck:
        ok = ParseCheck(body, out, why);
        break;
      case kEnd: {
        int64_t frames = 0;
        if (!body.I64(frames) || !body.U64(out.finalHash) || body.left() != 0) {
          why = "the end record has the wrong size";
          ok = false;
        } else if (frames != static_cast<int64_t>(out.frames.size())) {
          why = Cat("the end record counts ", frames, " frames, the file holds ", out.frames.size());
          ok = false;
        }
        // From here on the loop treats further bytes as damage.
        ended = true;
        break;
      }
      // Reached by a record whose checksum is right but whose type this reader does not know.
      default:
        why = Cat("a record of unknown type ", int(type));
        ok = false;
    }
    if (!ok) return error = Cat("it is damaged (", why, ", at byte ", at, ")"), false;
    ++index;
  }
  // The file ended exactly between two records, so there is no partial record to judge.
  if (!ended) {
    if (index < 2) return error = "it is cut short (it ends before its settings and save)", false;
    return cutAt(kMagic.size() + c.pos());
  }
  return true;
}

bool ReadInputRecording(const std::string& path, InputRecording& out, std::string& error) {
  std::error_code ec;
  // Tested first because on Linux fopen can open a folder for reading, and only the read would
  // fail.
  if (std::filesystem::is_directory(path, ec)) return error = "it is a folder, not a file", false;
  // If the size cannot be found out, reading goes ahead and the loop below applies the limit
  // itself. That also covers a file that grows in the meantime.
  if (const auto size = std::filesystem::file_size(path, ec); !ec && size > InputRecording::kMaxFileBytes)
    return error = Cat("it is larger than a recording can be (", size, " bytes; at most ",
                       InputRecording::kMaxFileBytes >> 20, " MiB)"),
           false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return error = Cat("cannot open it (", std::strerror(errno), ")"), false;
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 65536> chunk;
  bool tooLarge = false;
  size_t n = 0;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) {
    // Checked before the chunk is added, so `bytes` never holds more than the limit.
    if (bytes.size() + n > InputRecording::kMaxFileBytes) {
      tooLarge = true;
      break;
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
  }
  // fread returns 0 both at the end and on an error; only this tells them apart, and it must be
  // asked before the file is closed.
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (tooLarge)
    return error = Cat("it is larger than a recording can be (", InputRecording::kMaxFileBytes >> 20, " MiB)"), false;
  if (readError) return error = Cat("it cannot be read (", std::strerror(errno), ")"), false;
  return ParseInputRecording(bytes, out, error);
}

// --- writing ------------------------------------------------------------------

InputRecordingWriter::~InputRecordingWriter() {
  // Closing without Finish leaves no end record, so the file reads back as a cut session.
  if (file_) std::fclose(file_);
}

bool InputRecordingWriter::Open(const std::string& path,
                                const std::vector<std::pair<std::string, std::string>>& settings,
                                const std::vector<std::pair<std::string, int32_t>>& save, std::string& error) {
  // Everything is checked before the file is opened, so a refused setting or key does not empty a
  // recording already at that path.
  for (const auto& [k, v] : settings)
    if (k.empty() || k.size() > kMaxKeyBytes || v.size() > kMaxValueBytes || !PlainText(k) || !PlainText(v))
      return error = Cat("the setting \"", k, "\" cannot be stored in a recording"), false;
  for (const auto& [k, v] : save)
    if (k.empty() || k.size() > kMaxKeyBytes || !PlainText(k))
      return error = Cat("the save key \"", k, "\" cannot be stored in a recording"), false;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return error = Cat("cannot write ", path, " (", std::strerror(errno), ")"), false;
  path_ = path;
  failed_ = false;
  frames_ = 0;
  frameEvents_.clear();
  // Room for 240 events of 17 bytes before a frame makes the buffer grow.
  frameEvents_.reserve(4096);
  frameEventCount_ = 0;
  scratch_.clear();
  scratch_.reserve(4096);

  std::vector<uint8_t> head(kMagic.begin(), kMagic.end());
  PutU32(head, InputRecording::kFormatVersion);
  // Record only ever sets failed_ to true, so an error here survives until the test at the end.
  failed_ = std::fwrite(head.data(), 1, head.size(), file_) != head.size();
  std::vector<uint8_t> payload;
  PutU32(payload, static_cast<uint32_t>(settings.size()));
  for (const auto& [k, v] : settings) {
    PutString(payload, k);
    PutString(payload, v);
  }
  Record(kSettings, payload);
  payload.clear();
  PutU32(payload, static_cast<uint32_t>(save.size()));
  for (const auto& [k, v] : save) {
    PutString(payload, k);
    // The cast keeps the bits of a negative value: -1 becomes four 0xff bytes, which Cursor::I32
    // turns back into -1.
    PutU32(payload, static_cast<uint32_t>(v));
  }
  Record(kSave, payload);
  if (failed_) return error = Cat("cannot write ", path), false;
  return true;
}

// Puts out head, payload and checksum in the order the reader expects. A failed write is only
// noted in failed_, which Open and Finish report.
void InputRecordingWriter::Record(uint8_t type, const std::vector<uint8_t>& payload) {
  if (!file_) return;
  std::array<uint8_t, kRecordHead> head{type};
  const auto length = static_cast<uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) head[1 + i] = static_cast<uint8_t>(length >> (8 * i));
  // The head goes in first, matching the reader's check.
  uint32_t crc = Crc32(payload, Crc32(head));
  std::array<uint8_t, kRecordTail> tail{};
  for (int i = 0; i < 4; ++i) tail[i] = static_cast<uint8_t>(crc >> (8 * i));
  if (std::fwrite(head.data(), 1, head.size(), file_) != head.size() ||
      std::fwrite(payload.data(), 1, payload.size(), file_) != payload.size() ||
      std::fwrite(tail.data(), 1, tail.size(), file_) != tail.size())
    failed_ = true;
}

void InputRecordingWriter::Event(const InputEvent& e) {
  // Nothing reaches the file yet: the event waits in memory and belongs to the next WriteFrame.
  if (!file_) return;
  PutU8(frameEvents_, static_cast<uint8_t>(e.kind));
  PutU64(frameEvents_, static_cast<uint64_t>(e.code));
  PutF32(frameEvents_, e.position.x);
  PutF32(frameEvents_, e.position.y);
  ++frameEventCount_;
}

void InputRecordingWriter::WriteFrame(float realSeconds) {
  if (!file_) return;
  // Clearing keeps the memory, so frames of ordinary size need no new allocation.
  scratch_.clear();
  PutF32(scratch_, realSeconds);
  PutU32(scratch_, frameEventCount_);
  scratch_.insert(scratch_.end(), frameEvents_.begin(), frameEvents_.end());
  Record(kFrame, scratch_);
  // Emptied only after the record is out, so the next frame starts with no events.
  frameEvents_.clear();
  frameEventCount_ = 0;
  ++frames_;
  // Handed to the system before the frame runs: a crash inside it, or a
  // kill, loses nothing the replay needs to get there (one write a frame).
  if (std::fflush(file_) != 0) failed_ = true;
}

void InputRecordingWriter::Check(int64_t frame, uint64_t hash) {
  // Write the frame itself before its check, and give checks in rising order, or ParseCheck
  // refuses the file.
  if (!file_) return;
  scratch_.clear();
  PutU64(scratch_, static_cast<uint64_t>(frame));
  PutU64(scratch_, hash);
  Record(kCheck, scratch_);
  if (std::fflush(file_) != 0) failed_ = true;
}

bool InputRecordingWriter::Finish(uint64_t finalHash, std::string& error) {
  if (!file_) return error = "the recording was not open", false;
  scratch_.clear();
  // The reader compares this count with the frames it found.
  PutU64(scratch_, static_cast<uint64_t>(frames_));
  PutU64(scratch_, finalHash);
  Record(kEnd, scratch_);
  // Closing writes out what is still buffered, so its result counts as much as those of the writes
  // before.
  const bool closed = std::fclose(file_) == 0;
  // Keeps the destructor from closing the file again and turns later calls into no-ops, or an
  // error from Finish.
  file_ = nullptr;
  if (failed_ || !closed) return error = Cat("could not write all of ", path_), false;
  return true;
}

}  // namespace eng
