#include "engine/platform/Files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
// In the browser the data folder is mirrored into the page's storage; tell the host to store it.
void FilesChanged() {
#ifdef __EMSCRIPTEN__
  EM_ASM({ Module.kelvanaFilesChanged = true; });
#endif
}
}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + " '" + path.string() + "': " + std::strerror(errno);
    return false;
  };
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // A fresh, unpredictable name created exclusively: a link or file planted under the name
  // cannot redirect the write, and two writers never share a temporary file.
  std::string tmp = path.string() + ".tmp.XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return fail("cannot create temporary file for");
  ::fchmod(fd, 0644);
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = saved;
      return fail("cannot write");
    }
    done += static_cast<size_t>(n);
  }
  // Close whatever fsync says, or every failed save would leak a descriptor.
  const bool synced = ::fsync(fd) == 0;
  const int syncError = errno;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    const int saved = synced ? errno : syncError;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot flush");
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot replace");
  }
  // Make the rename itself durable.
  const std::string dir = path.has_parent_path() ? path.parent_path().string() : ".";
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  FilesChanged();
  return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Non-blocking, so that opening a pipe with no writer does not hang; a regular file ignores it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
  const auto tooLarge = [&] { return fail("is larger than " + std::to_string(kMaxReadBytes >> 20) + " MiB"); };
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxReadBytes) return tooLarge();
  std::string data(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  // The size may change under us: read to the end, one byte past the limit at most.
  for (;;) {
    if (done == data.size()) {
      if (data.size() > kMaxReadBytes) return tooLarge();
      data.resize(std::min(kMaxReadBytes + 1, std::max<size_t>(data.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (done > kMaxReadBytes) return tooLarge();
  data.resize(done);
  return data;
}

namespace {
// Moves `from` to `to` unless `to` exists. 0 on success, else the errno (EEXIST when taken).
int MoveIfFree(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef __EMSCRIPTEN__
  // The page runs on one thread and its file system has neither call below; nothing can take
  // the name between the check and the rename.
  if (::access(to.c_str(), F_OK) == 0) return EEXIST;
  if (::rename(from.c_str(), to.c_str()) != 0) return errno;
  FilesChanged();
  return 0;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // A file system without an exclusive rename: a hard link claims the name just as safely.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());  // if this fails the copy is still safe under its new name
  return 0;
#endif
}
}  // namespace

std::filesystem::path MoveAside(const std::filesystem::path& path) {
  // Bounded only so that a folder that refuses every name cannot spin forever.
  constexpr int kMaxCopies = 100000;
  for (int n = 0; n < kMaxCopies; ++n) {
    std::filesystem::path bad = path;
    bad += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
    const int result = MoveIfFree(path, bad);
    if (result == 0) return bad;
    if (result != EEXIST) return {};
  }
  return {};
}

}  // namespace engine
