#include "engine/platform/preferences.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/platform/durable_file.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFileName = "prefs.dat";

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path out = path;
  out += std::string(suffix);
  return out;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Files only: whatever else sits on one of our names is not ours to delete.
void RemoveQuietly(const fs::path& path) {
  ::unlink(path.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Opening

void Preferences::Reset() {
  values_.clear();
  directory_.clear();
  file_.clear();
  previous_.clear();
  temp_.clear();
  committedText_.clear();
  currentIntact_ = false;
  onDisk_ = false;
  dirty_ = false;
  readOnly_ = false;
  previousBlocked_ = false;
  lastSaveError_.clear();
  problem_.clear();
}

bool Preferences::Open(const fs::path& directory) {
  if (onDisk_ && dirty_) Save();
  Reset();

  std::error_code ec;
  fs::create_directories(directory, ec);
  std::string reason;
  if (ec) {
    reason = ec.message();
  } else if (!fs::is_directory(directory, ec)) {
    reason = "not a directory";
  } else if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    reason = "not writable";
  }
  if (!reason.empty()) {
    Log::Warning("Preferences: cannot use the directory ", directory.string(), " (", reason,
                 "); preferences are kept in memory only and will not be saved");
    problem_ = Cat("The save folder ", directory.string(), " cannot be used (", reason, ")");
    return false;
  }

  directory_ = directory;
  file_ = directory / kFileName;
  previous_ = WithSuffix(file_, ".prev");
  temp_ = WithSuffix(file_, ".tmp");
  onDisk_ = true;

  // Leftovers of a save that was cut off. The temporary may even be complete,
  // but its rename never happened, so the generation it holds was never the
  // current one: the old file stays the truth.
  RemoveQuietly(temp_);
  RemoveQuietly(WithSuffix(previous_, ".tmp"));
  RemoveQuietly(WithSuffix(previous_, ".link"));

  Load();
  return true;
}

void Preferences::OpenInMemory() {
  Reset();
}

void Preferences::Load() {
  std::string text;
  PreferencesParse parsed;

  // 1. The current generation, when it is there and intact.
  if (Exists(file_)) {
    if (LoadGeneration(file_, text, parsed)) {
      values_ = std::move(parsed.entries);
      committedText_ = std::move(text);
      currentIntact_ = true;
      return;
    }
    if (readOnly_) return;
  } else if (Exists(previous_)) {
    Log::Warning("Preferences file ", file_.string(), " is missing; recovering from the previous generation");
  } else {
    Log::Info("Preferences: starting a new store at ", file_.string());
    return;
  }

  // 2. The previous generation. Once recovered, it is written back as the
  // current file at once, so the next start finds an intact prefs.dat.
  if (Exists(previous_) && LoadGeneration(previous_, text, parsed)) {
    values_ = std::move(parsed.entries);
    Log::Warning("Preferences: recovered ", values_.size(), " keys from the previous generation ", previous_.string());
    dirty_ = true;
    Save();
    return;
  }

  // 3. Nothing intact is left: defaults. The damaged files stay set aside.
  Log::Warning("Preferences: no intact generation in ", directory_.string(), "; starting from defaults");
}

bool Preferences::LoadGeneration(const fs::path& path, std::string& text, PreferencesParse& parsed) {
  std::string error;
  if (!ReadWholeFile(path, text, error)) {
    SetAside(path, error);
    return false;
  }
  parsed = ParsePreferences(text);
  if (parsed.newerFormat > 0) {
    // Another program's save: reading it wrongly or replacing it would lose
    // the player's progress there, so it stays exactly as it is.
    readOnly_ = true;
    Log::Warning("Preferences file ", path.string(), " was written by a newer version of the game (format ",
                 parsed.newerFormat, "); playing without saving, the file is left as it is");
    problem_ = Cat("The save ", path.string(), " comes from a newer version of the game and is left as it is");
    return false;
  }
  if (!parsed.ok) {
    SetAside(path, parsed.problem);
    return false;
  }
  return true;
}

void Preferences::SetAside(const fs::path& path, std::string_view problem) {
  // Damaged files are kept, never deleted: they may be the only copy of a
  // player's progress that a person could still repair.
  fs::path aside;
  for (int n = 1;; ++n) {
    aside = WithSuffix(path, Cat(".damaged-", n));
    if (!Exists(aside)) break;
  }
  std::string error;
  if (RenameReplacing(path, aside, error)) {
    Log::Warning("Preferences file ", path.string(), " is damaged (", problem, "); set aside as ",
                 aside.filename().string());
  } else {
    Log::Error("Preferences file ", path.string(), " is damaged (", problem, ") and could not be set aside (", error,
               "); it will be replaced on the next save");
  }
}

// ---------------------------------------------------------------------------
// Values

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void Preferences::SetInt(std::string_view key, int32_t value) {
  if (auto problem = PreferenceKeyProblem(key); !problem.empty()) {
    Log::Warning("Preferences: refused SetInt(", QuotePreferenceText(key), ", ", value, "): ", problem);
    return;
  }
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
    dirty_ = true;
  } else if (it->second != value) {
    it->second = value;
    dirty_ = true;
  }
  if (listener_) listener_(key, value);
}

bool Preferences::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Preferences::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

std::vector<std::pair<std::string, int32_t>> Preferences::Entries() const {
  return {values_.begin(), values_.end()};
}

// ---------------------------------------------------------------------------
// Saving

bool Preferences::Save() {
  if (!dirty_) return true;
  if (!onDisk_ || readOnly_) {
    dirty_ = false;
    return true;
  }
  const std::string text = FormatPreferences(values_);
  std::string error;

  // 0. The folder may have gone while the game ran (a clean-up tool, the
  // player): it is made again, so the session's progress does not go with it.
  std::error_code ec;
  if (!fs::is_directory(directory_, ec)) fs::create_directories(directory_, ec);

  // 1. The new generation, on disk under a name nobody reads.
  if (!WriteFileDurably(temp_, text, error)) return SaveFailed(std::move(error));
  // 2. The current generation becomes the previous one; prefs.dat stays intact.
  if (!KeepCurrentAsPrevious(error)) return SaveFailed(std::move(error));
  // 3. The switch: one rename, so readers see the old file or the new one.
  if (!RenameReplacing(temp_, file_, error)) return SaveFailed(std::move(error));
  // 4. Make the renames durable. The new file is already the one every reader
  // sees, so a failure here is reported but the save stands: saving again
  // could not do better.
  if (!SyncDirectory(directory_, error)) Log::Warning("Preferences: ", error, " (the save itself went through)");

  committedText_ = text;
  currentIntact_ = true;
  dirty_ = false;
  if (!lastSaveError_.empty()) {
    Log::Info("Preferences: saving to ", file_.string(), " works again");
    lastSaveError_.clear();
    problem_.clear();
  }
  return true;
}

bool Preferences::KeepCurrentAsPrevious(std::string& error) {
  // A current file that was damaged (and could not be set aside) or never
  // existed is no generation to keep; the older prefs.dat.prev stays.
  if (!currentIntact_) return true;
  // A folder on that name (left by a tool or by hand) cannot be replaced by a
  // file, and it is not ours to move or delete. Refusing to save for it would
  // lose the session: the save goes on without a previous generation, and
  // prefs.dat is still only ever replaced whole by its rename.
  std::error_code ec;
  if (fs::symlink_status(previous_, ec).type() == fs::file_type::directory) {
    if (!previousBlocked_)
      Log::Warning("Preferences: ", previous_.string(), " is a folder, so the previous generation cannot be kept; ",
                   file_.string(), " is saved without one until the folder is gone");
    previousBlocked_ = true;
    return true;
  }
  previousBlocked_ = false;
  if (LinkReplacing(file_, previous_, error)) return true;
  // No hard links here (the web's file systems): write the bytes we know the
  // current file holds.
  const fs::path staging = WithSuffix(previous_, ".tmp");
  if (!WriteFileDurably(staging, committedText_, error)) return false;
  if (!RenameReplacing(staging, previous_, error)) {
    RemoveQuietly(staging);
    return false;
  }
  return true;
}

bool Preferences::SaveFailed(std::string error) {
  RemoveQuietly(temp_);
  // The engine retries every frame; one line per distinct failure is enough.
  if (error != lastSaveError_) {
    Log::Warning("Preferences: could not save ", file_.string(), " (", error,
                 "); the changes are kept in memory and saving is retried");
    problem_ = Cat("The save file ", file_.string(), " cannot be written (", error, ")");
    lastSaveError_ = std::move(error);
  }
  return false;
}

// ---------------------------------------------------------------------------

fs::path UserDataDirectory(std::string_view application) {
  const std::string name(application);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / name;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home) / ".local" / "share" / name;
  }
  return fs::path(name);
}

}  // namespace eng
