// The external file handler: the few operations the batch modules do on
// files, each answering with a two-character file status as the run time's
// handler does. The first character "0" means success.
//
//   "00"  done
//   "10"  end of file: the sequential file has no record
//   "23"  the relative record does not exist (number 0 or past the end)
//   "30"  any other input/output error
//   "35"  the file does not exist (or its name is blank)
//   "37"  the file may not be opened that way (permissions)
//   "39"  the record is shorter than the file's record length
//
// Every file is opened without following a symlink, and only a regular file
// is used: a symlink, a folder, a FIFO or a device gives "37" at once.
//
// Sequential files are line files: a record is a line without its newline.
// Relative files of one-character records are plain files of n bytes, byte
// k-1 being record k.
#ifndef FABRICA_FRAME_BASE_FILE_HANDLER_H_
#define FABRICA_FRAME_BASE_FILE_HANDLER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fab {

struct FileStatus {
  char code[2] = {'0', '0'};

  static FileStatus Of(std::string_view two) { return FileStatus{{two[0], two[1]}}; }
  bool ok() const { return code[0] == '0'; }
  std::string_view View() const { return {code, 2}; }
};

// What a status means, for reports.
std::string_view FileStatusMeaning(FileStatus status);

// Opens the sequential file `name` for input, reads its first record into
// *record and closes it. A record shorter than `record_length` gives "39"
// (the record is still returned).
FileStatus ReadFirstRecord(std::string_view name, std::size_t record_length, std::string* record);

// Opens the relative file `name` for input and output, rewrites record
// `number` with `value` and closes it. Touches no other record; the record
// must exist.
FileStatus RewriteOneCharRecord(std::string_view name, std::uint32_t number, char value);

// For the caller that prepares a shared relative file of one-character
// records: creates the file when it is missing, extends it with `fill` up to
// record `number`, and sets that record to `fill`, holding an exclusive lock
// meanwhile, so that jobs preparing their own records of one file at the same
// time never lose one another's records. An existing file holding a byte
// that is not one of `values` is not such a file: it is refused ("37") and
// left as it was.
FileStatus PrepareOneCharRecord(std::string_view name, std::uint32_t number, char fill,
                                std::string_view values);

// Reads record `number` of a relative file of one-character records.
FileStatus ReadOneCharRecord(std::string_view name, std::uint32_t number, char* value);

}  // namespace fab

#endif  // FABRICA_FRAME_BASE_FILE_HANDLER_H_
