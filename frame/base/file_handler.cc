#include "frame/base/file_handler.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace fab {
namespace {

FileStatus OpenFailure(int error) {
  if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG) return FileStatus::Of("35");
  // ELOOP: the name is a symlink; ENXIO: a FIFO without a writer.
  if (error == EACCES || error == EPERM || error == EROFS || error == EISDIR || error == ELOOP ||
      error == ENXIO)
    return FileStatus::Of("37");
  return FileStatus::Of("30");
}

// The name without trailing spaces or what follows a NUL (a name held in a
// fixed-width field).
std::string PathOf(std::string_view name) {
  const std::size_t nul = name.find('\0');
  if (nul != std::string_view::npos) name = name.substr(0, nul);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return std::string(name);
}

// Never through a symlink, and never waiting on a FIFO or a device: only a
// regular file is opened, and anything else is refused.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// Opens for reading and writing without creating; the status on failure.
FileStatus OpenExisting(const std::string& path, int flags, int* fd) {
  if (path.empty()) return FileStatus::Of("35");
  *fd = open(path.c_str(), flags | kOpenFlags);
  if (*fd < 0) return OpenFailure(errno);
  struct stat info {};
  if (fstat(*fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(*fd);
    *fd = -1;
    return FileStatus::Of("37");
  }
  return FileStatus::Of("00");
}

// Whether every byte of the file is one of `values`: a file that holds
// anything else is not a file of these records, and is left alone.
bool HoldsOnly(int fd, off_t size, std::string_view values) {
  std::vector<char> bytes(static_cast<std::size_t>(std::min<off_t>(size, 1 << 16)));
  for (off_t at = 0; at < size;) {
    const ssize_t n = pread(fd, bytes.data(), bytes.size(), at);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i)
      if (values.find(bytes[static_cast<std::size_t>(i)]) == std::string_view::npos) return false;
    at += n;
  }
  return true;
}

FileStatus Close(int fd, FileStatus status) {
  if (close(fd) != 0 && status.ok()) return FileStatus::Of("30");
  return status;
}

}  // namespace

std::string_view FileStatusMeaning(FileStatus status) {
  const std::string_view code = status.View();
  if (code == "00") return "successful";
  if (code == "10") return "end of file";
  if (code == "23") return "record not found";
  if (code == "30") return "input/output error";
  if (code == "35") return "file not found";
  if (code == "37") return "open not permitted";
  if (code == "39") return "record shorter than the file's record length";
  if (code[0] == '0') return "successful";
  return "file error";
}

FileStatus ReadFirstRecord(std::string_view name, std::size_t record_length, std::string* record) {
  record->clear();
  int fd = -1;
  const FileStatus opened = OpenExisting(PathOf(name), O_RDONLY, &fd);
  if (!opened.ok()) return opened;
  // A record is a line; read until its newline or the end of the file.
  std::vector<char> chunk(4096);
  bool any = false;
  for (;;) {
    const ssize_t n = read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Close(fd, FileStatus::Of("30"));
    }
    if (n == 0) break;
    any = true;
    const std::string_view got(chunk.data(), static_cast<std::size_t>(n));
    const std::size_t newline = got.find('\n');
    record->append(got.substr(0, newline));
    if (newline != std::string_view::npos) break;
  }
  if (!record->empty() && record->back() == '\r') record->pop_back();
  if (!any) return Close(fd, FileStatus::Of("10"));
  return Close(fd, FileStatus::Of(record->size() < record_length ? "39" : "00"));
}

FileStatus RewriteOneCharRecord(std::string_view name, std::uint32_t number, char value) {
  int fd = -1;
  const FileStatus opened = OpenExisting(PathOf(name), O_RDWR, &fd);
  if (!opened.ok()) return opened;
  struct stat info {};
  if (fstat(fd, &info) != 0) return Close(fd, FileStatus::Of("30"));
  if (number == 0 || static_cast<off_t>(number) > info.st_size)
    return Close(fd, FileStatus::Of("23"));
  const ssize_t n = pwrite(fd, &value, 1, static_cast<off_t>(number) - 1);
  return Close(fd, FileStatus::Of(n == 1 ? "00" : "30"));
}

FileStatus PrepareOneCharRecord(std::string_view name, std::uint32_t number, char fill,
                                std::string_view values) {
  const std::string path = PathOf(name);
  if (path.empty()) return FileStatus::Of("35");
  if (number == 0) return FileStatus::Of("23");
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0644);
  if (fd < 0) return OpenFailure(errno);
  if (flock(fd, LOCK_EX) != 0) return Close(fd, FileStatus::Of("30"));
  FileStatus status = FileStatus::Of("00");
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !HoldsOnly(fd, info.st_size, values)) {
    status = FileStatus::Of("37");
  } else {
    // Records past the end are created with `fill`; the others are left as
    // they are, except the caller's own.
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size < number) {
      const std::string tail(number - size, fill);
      if (pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size)) !=
          static_cast<ssize_t>(tail.size()))
        status = FileStatus::Of("30");
    } else if (pwrite(fd, &fill, 1, static_cast<off_t>(number) - 1) != 1) {
      status = FileStatus::Of("30");
    }
  }
  flock(fd, LOCK_UN);
  return Close(fd, status);
}

FileStatus ReadOneCharRecord(std::string_view name, std::uint32_t number, char* value) {
  int fd = -1;
  const FileStatus opened = OpenExisting(PathOf(name), O_RDONLY, &fd);
  if (!opened.ok()) return opened;
  if (number == 0) return Close(fd, FileStatus::Of("23"));
  const ssize_t n = pread(fd, value, 1, static_cast<off_t>(number) - 1);
  return Close(fd, FileStatus::Of(n == 1 ? "00" : "23"));
}

}  // namespace fab
