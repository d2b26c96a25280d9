// Stored preferences: the game's save, 32-bit integers by key.
//
// Lifecycle: Open(directory) once at start (or OpenInMemory for tests), Get/
// Set freely during play (in memory only, so a frame pays for a map lookup),
// and Save() at the end of every frame where Dirty() and at exit.
//
// On disk (see preferences_text.h for the text form), inside the directory:
//   prefs.dat              the current generation
//   prefs.dat.prev         the generation before it
//   prefs.dat.tmp          a save in progress (removed on Open)
//   prefs.dat.damaged-<n>  a file that failed to read, kept for inspection
// A save writes and syncs prefs.dat.tmp, makes the current file the previous
// generation, renames the temporary over the current file and syncs the
// directory, so a crash at any moment leaves either the old or the new
// generation complete under prefs.dat. A damaged file is reported, set aside
// and replaced by the previous generation, or by defaults when none is intact.
//
// Not thread-safe: the store belongs to the main loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/preferences_text.h"

namespace eng {

class Preferences {
 public:
  using WriteListener = std::function<void(std::string_view key, int32_t value)>;

  // Opens (or creates) the store in `directory`, creating it with its parents.
  // Damage is logged, the damaged file set aside and the previous generation
  // or defaults loaded. Returns false only when the directory cannot be used;
  // the store then lives in memory only, as the log says once. A store that
  // was open and dirty is saved first, so reopening loses nothing.
  bool Open(const std::filesystem::path& directory);
  // A store that never touches disk; Save() just clears Dirty().
  void OpenInMemory();

  // `defaultValue` when the key is absent (or could never have been stored).
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  // Stores in memory and calls the write listener. A key that the file could
  // not hold (empty, over 256 bytes, control characters, not UTF-8) is refused
  // with a warning and nothing is stored. Setting the value a key already has
  // leaves the store clean.
  void SetInt(std::string_view key, int32_t value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes a new generation if anything changed since the last save. On an I/O
  // failure it returns false and keeps the changes dirty for the next try; the
  // log names the file and the reason once per distinct failure, not per frame.
  bool Save();
  bool Dirty() const { return dirty_; }
  // The file on disk was written by a newer program: it is never
  // overwritten, and the store plays from defaults without saving.
  bool ReadOnly() const { return readOnly_; }
  // Why the store cannot keep the save on disk (the folder cannot be used,
  // or the last save failed), in words for the player; empty while it can.
  const std::string& problem() const { return problem_; }

  // Called on every accepted SetInt, changed value or not (the event trace
  // records each written preference).
  void SetWriteListener(WriteListener listener) { listener_ = std::move(listener); }

  // The current generation's file; empty for a store kept in memory.
  const std::filesystem::path& FilePath() const { return file_; }
  // The generation before it (next to FilePath()); empty in memory.
  const std::filesystem::path& PreviousFilePath() const { return previous_; }

  // Every entry, keys in sorted order, for tools and tests.
  std::vector<std::pair<std::string, int32_t>> Entries() const;

 private:
  void Reset();
  void Load();
  // Reads and checks `path`; on damage sets it aside and fills `problem`.
  bool LoadGeneration(const std::filesystem::path& path, std::string& text, PreferencesParse& parsed);
  void SetAside(const std::filesystem::path& path, std::string_view problem);
  bool KeepCurrentAsPrevious(std::string& error);
  bool SaveFailed(std::string error);

  PreferenceMap values_;
  std::filesystem::path directory_;
  std::filesystem::path file_;
  std::filesystem::path previous_;
  std::filesystem::path temp_;
  // The bytes prefs.dat holds, while we know it to be intact; the previous
  // generation is written from these where the file system has no hard links.
  std::string committedText_;
  bool currentIntact_ = false;
  bool onDisk_ = false;
  bool dirty_ = false;
  bool readOnly_ = false;
  // prefs.dat.prev is a folder (told once until it goes).
  bool previousBlocked_ = false;
  std::string lastSaveError_;
  std::string problem_;
  WriteListener listener_;
};

// Where the game keeps its data by default: $XDG_DATA_HOME/<application> when
// that is an absolute path, else $HOME/.local/share/<application>, else
// <application> under the working directory. --save-dir overrides it.
std::filesystem::path UserDataDirectory(std::string_view application);

}  // namespace eng
