/*
 * Reads the page's files and the screensets from two subfolders of one folder. A name must match a
 * strict pattern before it becomes part of a path, and ReadRegularFile then limits what is opened
 * and how large it may be. Title goes through Screenset and gives the fallback whenever a step
 * fails.
 */
#include "serve/web_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>

#include <nlohmann/json.hpp>

namespace fab::serve {
namespace {

// 4 << 20 is 4,194,304 bytes; a file of exactly that size is still read.
constexpr std::size_t kMaxFile = 4U << 20;

// FAMILY/ID.json: FAMILY of 2 to 8 capitals, ID of 1 to 8 capitals or digits.
bool IsScreensetName(const std::string& name) {
  // ABC/X1.json matches; A/X1.json does not, its family being too short. The pattern leaves room
  // for one slash and no "..".
  static const std::regex pattern("^[A-Z]{2,8}/[A-Z0-9]{1,8}\\.json$");
  return std::regex_match(name, pattern);
}

// NAME.EXT of the page: NAME of 1 to 32 small letters, digits or hyphens
// starting with a letter, EXT one of the page's kinds. The content type, or
// nullptr for any other name.
const char* PageFileType(const std::string& name) {
  static const std::regex pattern("^[a-z][a-z0-9-]{0,31}\\.(html|css|js|mjs)$");
  std::smatch match;
  if (!std::regex_match(name, match, pattern)) return nullptr;
  const std::string extension = match[1];
  if (extension == "html") return "text/html; charset=utf-8";
  if (extension == "css") return "text/css; charset=utf-8";
  return "text/javascript; charset=utf-8";  // the page's scripts are ES modules
}

}  // namespace

Status ReadRegularFile(const std::string& path, std::size_t limit, std::string* content) {
  // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps open()
  // from waiting on a FIFO. The type and size are then checked on the descriptor, so they belong
  // to the file being read.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Status::IoError("cannot open " + path + ": " + std::strerror(errno));
  struct stat info {};
  Status status;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    status = Status::InvalidInput(path + " is not a regular file");
  } else if (static_cast<std::size_t>(info.st_size) > limit) {
    status = Status::InvalidInput(path + " is too large");
  } else {
    content->assign(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    // read() may return fewer bytes than asked or be interrupted by a signal, so it is repeated
    // from `done`.
    while (done < content->size()) {
      const ssize_t n = read(fd, content->data() + done, content->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    // Cuts off the zero filling when the file ended before its measured size.
    content->resize(done);
  }
  close(fd);
  return status;
}

bool WebFiles::Page(const std::string& name, std::string* content, std::string* type) const {
  const char* mime = PageFileType(name);
  if (mime == nullptr) return false;
  if (!ReadRegularFile(folder_ + "/page/" + name, kMaxFile, content).ok()) return false;
  *type = mime;
  return true;
}

bool WebFiles::Screenset(const std::string& name, std::string* content) const {
  if (!IsScreensetName(name)) return false;
  return ReadRegularFile(folder_ + "/screens/" + name, kMaxFile, content).ok();
}

std::string WebFiles::Title(const std::string& screenset, const std::string& fallback) const {
  // PGMS\FAMILY\ID -> FAMILY/ID.json
  const std::size_t first = screenset.find('\\');
  // Without a first backslash, first + 1 wraps to 0 and this search finds nothing either, so the
  // test below covers both cases.
  const std::size_t second = screenset.find('\\', first + 1);
  if (first == std::string::npos || second == std::string::npos) return fallback;
  const std::string name = screenset.substr(first + 1, second - first - 1) + "/" +
                           screenset.substr(second + 1) + ".json";
  std::string content;
  if (!Screenset(name, &content)) return fallback;
  const nlohmann::json file = nlohmann::json::parse(content, nullptr, false);
  // The order matters: operator[] on a const object needs the key to exist, so contains() must
  // come before it.
  if (!file.is_object() || !file.contains("title") || !file["title"].is_string()) return fallback;
  return file["title"].get<std::string>();
}

}  // namespace fab::serve
