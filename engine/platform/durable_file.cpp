#include "engine/platform/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/strings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace eng {

namespace {

#ifdef __EMSCRIPTEN__
// The page may have no persistent storage (node, a private window that
// refuses IndexedDB); the files then stay in memory for the session.
// (JavaScript: clang-format would break its operators)
// clang-format off
EM_JS(void, hf_persist_storage, (const char* directory), {
  if (Module['hfPersist']) Module['hfPersist'](UTF8ToString(directory));
});
// clang-format on
#endif

std::string SystemReason(std::string_view action, const std::filesystem::path& path, int code) {
  return Cat("cannot ", action, ' ', path.string(), ": ", std::strerror(code));
}

// The one place that asks the system to put a file's data on the disk.
// Emscripten's file systems accept fsync as a no-op, so no guard is needed.
bool SyncDescriptor(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void CloseKeepingErrno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = SystemReason("open", path, errno);
    return false;
  }
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      error = SystemReason("read", path, errno);
      CloseKeepingErrno(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = SystemReason("create", path, errno);
    return false;
  }
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put > 0) {
      written += static_cast<size_t>(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else {
      error = SystemReason("write", path, put < 0 ? errno : EIO);
      CloseKeepingErrno(fd);
      return false;
    }
  }
  if (!SyncDescriptor(fd)) {
    error = SystemReason("sync", path, errno);
    CloseKeepingErrno(fd);
    return false;
  }
  // close can report a deferred write error (network file systems do).
  if (::close(fd) != 0) {
    error = SystemReason("close", path, errno);
    return false;
  }
  return true;
}

bool SyncDirectory(const std::filesystem::path& directory, std::string& error) {
#ifdef __EMSCRIPTEN__
  // The files live in memory and the page keeps a copy in IndexedDB
  // (app/web/pre.js): this is where the copy is brought up to date, in one
  // transaction, so the store moves from one complete save to the next.
  (void)error;
  hf_persist_storage(directory.c_str());
  return true;
#else
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = SystemReason("open directory", directory, errno);
    return false;
  }
  // Some file systems refuse to sync a directory (EINVAL) yet order renames
  // themselves; that is not a failure of the save.
  if (!SyncDescriptor(fd) && errno != EINVAL) {
    error = SystemReason("sync directory", directory, errno);
    CloseKeepingErrno(fd);
    return false;
  }
  ::close(fd);
  return true;
#endif
}

bool LinkReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  std::filesystem::path staging = to;
  staging += ".link";
  ::unlink(staging.c_str());  // left over from an interrupted save, if at all
  if (::link(from.c_str(), staging.c_str()) != 0) {
    error = SystemReason("link", staging, errno);
    return false;
  }
  if (::rename(staging.c_str(), to.c_str()) != 0) {
    error = SystemReason("rename", staging, errno);
    ::unlink(staging.c_str());
    return false;
  }
  return true;
}

bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = Cat("cannot rename ", from.string(), " to ", to.string(), ": ", std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace eng
