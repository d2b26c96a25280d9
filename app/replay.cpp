/*
 * Carries a play session into a recording and back out again. When recording, SessionSettings
 * turns the options, clock, environment and two hashes into text pairs, and SessionRecorder passes
 * them to the writer, then input events, frames and trace hashes as play goes on. When replaying,
 * ApplySessionSettings comes first and needs only the files on disk, while CheckAppConfig has to
 * wait until the configuration is loaded. RestoreSave then fills the store opened in a
 * ScratchFolder. Both directions share the same setting keys, so a key changed on one side must
 * change on the other.
 */
#include "app/replay.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/strings.h"
#include "game/content/DataFile.h"
#include "game/services/AppConfig.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace app {

namespace {

// What the simulated ad network reads from the environment: fill rates and
// lengths decide whether a run's ads play, so a replay must see them too.
constexpr const char* kPlayEnvironment[] = {"HORDEFIELD_AD_FILL", "HORDEFIELD_AD_SECONDS", "HORDEFIELD_APP_OPEN_FILL"};
constexpr std::string_view kEnvPrefix = "env:";
constexpr const char* kAppConfigSetting = "app-config";

// FNV-1a over 64 bits. The running hash comes in and goes out, so calls chain over several pieces.
// The cast keeps a byte of 0x80 or more from being sign-extended into the upper bits where char is
// signed.
uint64_t Fnv(uint64_t h, std::string_view bytes) {
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// Always 16 digits, leading zeros kept, plus the terminator: 255 gives "00000000000000ff".
std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// The double's exact value in a form strtod reads back bit for bit.
std::string ExactText(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// from_chars stops at the first character it cannot use, so the end pointer is compared too: "12x"
// fails, though `out` already holds 12 by then. An overflowing number fails through the error
// code.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseFlag(const std::string& text, bool& out) {
  if (text != "0" && text != "1") return false;
  out = text == "1";
  return true;
}

}  // namespace

std::string DataFingerprint() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(game::DataFile::DataDirectory(), ec))
    if (entry.is_regular_file(ec) && entry.path().filename() != "app_config.json") files.push_back(entry.path());
  // Directory order is unspecified, and the hash depends on order, so without the sort equal data
  // could give different fingerprints.
  std::sort(files.begin(), files.end());
  uint64_t h = 14695981039346656037ull;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    h = Fnv(h, file.filename().string());
    // The zero byte keeps name and contents apart: "ab" with "c" must not hash like "a" with "bc".
    // The length is given because a plain "\0" would convert to an empty view.
    h = Fnv(h, std::string_view("\0", 1));
    h = Fnv(h, bytes);
  }
  return Hex(h);
}

std::string AppConfigFingerprint() {
  using game::AppConfig;
  uint64_t h = 14695981039346656037ull;
  auto field = [&](std::string_view name, std::string_view value) {
    h = Fnv(h, name);
    h = Fnv(h, std::string_view("\0", 1));
    h = Fnv(h, value);
    h = Fnv(h, std::string_view("\0", 1));
  };
  field("MediationSdkKey", AppConfig::MediationSdkKey);
  field("RewardedAdUnitId", AppConfig::RewardedAdUnitId);
  field("RewardedInterstitialAdUnitId", AppConfig::RewardedInterstitialAdUnitId);
  field("MRecAdUnitId", AppConfig::MRecAdUnitId);
  // One field per unit under the same name, so both the number of units and their order change the
  // hash.
  for (const std::string& unit : AppConfig::AppOpenAdUnitIds) field("AppOpenAdUnitIds", unit);
  field("AttributionDevKey", AppConfig::AttributionDevKey);
  field("AttributionAppId", AppConfig::AttributionAppId);
  field("AnalyticsUrl", AppConfig::AnalyticsUrl);
  field("AnalyticsKey", AppConfig::AnalyticsKey);
  return Hex(h);
}

bool CheckAppConfig(const eng::InputRecording& r, std::string& error, std::string& warning) {
  const std::string* recorded = r.Setting(kAppConfigSetting);
  if (!recorded) {
    warning =
        "it does not say which app configuration it was recorded with (an older game made it), so the replay may "
        "not follow it";
    return true;
  }
  if (*recorded == AppConfigFingerprint()) return true;
  error =
      "it was recorded with another app configuration (data/app_config.json, $HORDEFIELD_APP_CONFIG or "
      "$HORDEFIELD_ANALYTICS_URL differ), so the replay would not follow it; replay it with the configuration it "
      "was recorded with";
  return false;
}

std::vector<std::pair<std::string, std::string>> SessionSettings(const Options& options, double clockEpoch) {
  std::vector<std::pair<std::string, std::string>> s = {
      {"game", "hordefield"},
      {"seed", eng::Cat(options.seed)},
      {"chapter", eng::Cat(options.chapter)},
      {"god", options.god ? "1" : "0"},
      {"offline", options.offline ? "1" : "0"},
      {"clock", ExactText(clockEpoch)},
      {"data", DataFingerprint()},
      {kAppConfigSetting, AppConfigFingerprint()},
      {"mode", options.headless ? "headless" : "window"},
  };
  // A variable that is not set gets no entry at all, which differs from one set to an empty text;
  // the replay restores that difference.
  for (const char* name : kPlayEnvironment)
    if (const char* value = std::getenv(name)) s.emplace_back(eng::Cat(kEnvPrefix, name), value);
  return s;
}

// Values are written as they are parsed, so after a false return `options` and `clockEpoch` may be
// partly changed and must not be used.
bool ApplySessionSettings(const eng::InputRecording& r, Options& options, double& clockEpoch, std::string& error,
                          std::string& warning) {
  auto need = [&](const char* key) -> const std::string* {
    const std::string* v = r.Setting(key);
    if (!v) error = eng::Cat("it does not say its ", key, " (not a recording of a Hordefield session?)");
    return v;
  };
  const std::string* game = need("game");
  if (!game) return false;
  if (*game != "hordefield") return error = eng::Cat("it is a recording of \"", *game, "\", not of Hordefield"), false;
  const std::string *seed = need("seed"), *chapter = nullptr, *god = nullptr, *offline = nullptr, *clock = nullptr;
  // The chain stops at the first missing key, so the error names that one and the pointers below
  // are never null.
  if (!seed || !(chapter = need("chapter")) || !(god = need("god")) || !(offline = need("offline")) ||
      !(clock = need("clock")))
    return false;
  if (!ParseWhole(*seed, options.seed)) return error = eng::Cat("its seed \"", *seed, "\" is not a number"), false;
  if (!ParseWhole(*chapter, options.chapter) || options.chapter < 0 || options.chapter > 11)
    return error = eng::Cat("its chapter \"", *chapter, "\" is not 0 to 11"), false;
  if (!ParseFlag(*god, options.god) || !ParseFlag(*offline, options.offline))
    return error = "its god or offline setting is not 0 or 1", false;
  char* end = nullptr;
  clockEpoch = std::strtod(clock->c_str(), &end);
  // The range test is negated so that "nan", which strtod accepts, fails as well; infinity fails
  // the upper bound.
  if (clock->empty() || end != clock->c_str() + clock->size() || !(clockEpoch >= 0 && clockEpoch < 1e12))
    return error = eng::Cat("its clock \"", *clock, "\" is not a time"), false;

  for (const char* name : kPlayEnvironment) {
#ifndef _WIN32
    // A variable the recording lacks is removed, or the replaying machine's own value would change
    // how ads play.
    if (const std::string* v = r.Setting(eng::Cat(kEnvPrefix, name)))
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
#endif
  }
  // Different data only warns, and a recording without this key passes silently.
  if (const std::string* data = r.Setting("data"); data && *data != DataFingerprint())
    warning = "it was recorded with other game data (the files in data/ differ), so the replay may not follow it";
  return true;
}

void RestoreSave(const eng::InputRecording& r, eng::Preferences& prefs) {
  // Cleared first, so no key absent from the recording survives into the replay.
  prefs.DeleteAll();
  for (const auto& [key, value] : r.save) prefs.SetInt(key, value);
  prefs.Save();
}

// --- recording ------------------------------------------------------------------

SessionRecorder::~SessionRecorder() {
  // The observer holds `this`, so it must not outlive the recorder when a session ends without
  // Finish.
  if (listening_) engine_.input().SetObserver({});
}

bool SessionRecorder::Open(const std::string& path, const std::vector<std::pair<std::string, std::string>>& settings,
                           const std::vector<std::pair<std::string, int32_t>>& save, std::string& error) {
  // The observer is set only once the file is open, so a failed Open leaves the input untouched.
  if (!writer_.Open(path, settings, save, error)) return false;
  engine_.input().SetObserver([this](const eng::InputEvent& e) { writer_.Event(e); });
  listening_ = true;
  return true;
}

void SessionRecorder::FrameStart(float realSeconds) {
  writer_.WriteFrame(realSeconds);
}

void SessionRecorder::FrameDone() {
  const int64_t frame = engine_.time().frameCount;
  // Hashes at frames 30, 60, 90 and so on. The replay compares its own after the same
  // Engine::Frame, so this has to stay after the frame.
  if (frame % kRecordCheckEvery == 0) writer_.Check(frame, trace_.hash());
}

bool SessionRecorder::Finish(std::string& error) {
  if (listening_) engine_.input().SetObserver({});
  listening_ = false;
  return writer_.Finish(trace_.hash(), error);
}

// --- the replay's save folder -------------------------------------------------------

ScratchFolder::~ScratchFolder() {
  // An empty path means Make did not succeed, so there is nothing to remove. The error code
  // overload keeps a failed removal from throwing out of the destructor.
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bool ScratchFolder::Make(std::string& error) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "hordefield-replay-XXXXXX").string();
#ifndef _WIN32
  // mkdtemp replaces the X's in place, so `pattern` names the new folder afterwards. `path_` is
  // set only after that, and a failure leaves it empty.
  if (!mkdtemp(pattern.data())) return error = eng::Cat("cannot make a folder under ", base.string()), false;
#endif
  path_ = pattern;
  return true;
}

}  // namespace app
