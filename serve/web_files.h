// The files the front serves from its web folder: the page and the
// screensets, their names checked against strict patterns, so that no path
// taken from a request reaches the file system.
#ifndef FABRICA_SERVE_WEB_FILES_H_
#define FABRICA_SERVE_WEB_FILES_H_

#include <string>

#include "frame/base/status.h"

namespace fab::serve {

class WebFiles {
 public:
  explicit WebFiles(std::string folder) : folder_(std::move(folder)) {}

  // One of the page's own files ("index.html", "page.css", "main.mjs", ...:
  // a plain name with an extension of html, css, js or mjs) and its content
  // type; false for any other name or a file that cannot be read.
  bool Page(const std::string& name, std::string* content, std::string* type) const;

  // A screenset by "FAMILY/ID.json"; false for a name outside the pattern
  // or a file that cannot be read.
  bool Screenset(const std::string& name, std::string* content) const;

  // The "title" of a screenset ("PGMS\INQ\INQP7030"), or `fallback` when
  // its file is missing or has none.
  std::string Title(const std::string& screenset, const std::string& fallback) const;

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

// Reads a regular file, never through a symlink, of at most `limit` bytes.
Status ReadRegularFile(const std::string& path, std::size_t limit, std::string* content);

}  // namespace fab::serve

#endif  // FABRICA_SERVE_WEB_FILES_H_
