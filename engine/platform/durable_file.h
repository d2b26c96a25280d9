// Small file operations that either complete or say why not, for data that
// must survive a crash: whole-file reads, writes that reach the disk before
// they return, and directory syncs so a rename is itself on disk.
//
// Every function returns false and fills `error` (naming the path and the
// system's reason) instead of throwing. On the web the files live on IDBFS:
// syncing a file is a no-op there, and syncing the directory copies it to
// the browser's IndexedDB.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

// Reads the whole file into `bytes`. A missing file is an error like any other;
// ask std::filesystem::exists first when absence is normal.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

// Creates or truncates `path`, writes `bytes`, and syncs it to the disk
// before returning. A crash part-way leaves `path` incomplete, so callers
// write to a temporary name and rename it into place.
bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// Makes renames and creations inside `directory` durable.
bool SyncDirectory(const std::filesystem::path& directory, std::string& error);

// Atomically makes `to` a second name of the file at `from` (a hard link
// under a temporary name, renamed over `to`). Returns false where the file
// system has no hard links; `to` is then unchanged.
bool LinkReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

// Atomically replaces `to` with `from`.
bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

}  // namespace eng
