/*
 * Reads and replaces whole files through POSIX calls, turning failures into a text for the caller.
 * Write fills and syncs a temporary file, renames it over the target and then syncs the folder;
 * that order keeps a half-written file from standing at the target path. Two writes of one path
 * must not overlap, since they share the temporary name.
 */
#include "save/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string Reason(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// A rename is only durable once the folder entry is on the disk too. Some file systems refuse to
// sync a folder; the file itself is already safe then, so that refusal is not an error.
void SyncFolder(const std::string& path) {
  int fd = ::open(AtomicFile::FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string AtomicFile::FolderOf(const std::string& path) {
  // "saves/a.json" gives "saves", "/a.json" gives "/".
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool AtomicFile::Write(const std::string& path, std::string_view text, std::string& error) {
  const std::string tmp = TempPathFor(path);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Reason("cannot create", tmp, errno);
    return false;
  }
  auto fail = [&](const std::string& what) {
    // Saved first, because close and unlink may overwrite errno.
    int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    error = Reason(what, tmp, err);
    return false;
  };
  const char* p = text.data();
  size_t left = text.size();
  // A write may take only part: after 100 of 250 bytes, p moves on by 100 and left is 150. Empty
  // text skips the loop and gives an empty file.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write");
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("cannot sync");
  int closed = ::close(fd);
  // Keeps fail from closing the descriptor a second time.
  fd = -1;
  if (closed != 0) return fail("cannot close");
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    error = Reason("cannot rename " + tmp + " to", path, err);
    return false;
  }
  SyncFolder(path);
  return true;
}

AtomicFile::ReadResult AtomicFile::Read(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    error = Reason("cannot open", path, errno);
    return ReadResult::Failed;
  }
  struct stat st {};
  // Opening a folder for reading can succeed, so it is turned away here with its own reason.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = Reason("cannot read", path, EISDIR);
    return ReadResult::Failed;
  }
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      error = Reason("cannot read", path, err);
      // A failed read hands back no partial text.
      text.clear();
      return ReadResult::Failed;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
}

bool AtomicFile::Move(const std::string& from, const std::string& to, std::string& error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = Reason("cannot rename " + from + " to", to, errno);
    return false;
  }
  SyncFolder(to);
  return true;
}

bool AtomicFile::Exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a link whose target is gone still counts.
  return ::lstat(path.c_str(), &st) == 0;
}
