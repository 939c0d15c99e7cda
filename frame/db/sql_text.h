// The statement text area, TEXTO-SQL.
//
// A statement is assembled from the first character on; the rest of the area
// is spaces and exactly one NUL follows the statement. Values go into the
// text only through Quoted(), which writes the field at its full width between
// single quotes with every quote inside it doubled, so a value can never end
// its literal early.
#ifndef FABRICA_FRAME_DB_SQL_TEXT_H_
#define FABRICA_FRAME_DB_SQL_TEXT_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace fab {

// A field's bytes to be written as a quoted literal.
struct QuotedValue {
  std::string_view bytes;
};

template <class Field>
QuotedValue Quoted(const Field& field) {
  return QuotedValue{std::string_view(reinterpret_cast<const char*>(&field), sizeof(Field))};
}

class SqlTextBuilder;

// The area itself, of Capacity characters. Lives in program storage.
template <std::size_t Capacity>
class SqlText {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  SqlText() { std::memset(area_, ' ', Capacity); }

  // Starts a new statement; the builder writes from the first character on.
  SqlTextBuilder Begin();

  const char* c_str() const { return area_; }
  std::string_view View() const { return {area_, length_}; }
  std::size_t size() const { return length_; }
  // True when the last statement did not fit; it must not be run.
  bool overflowed() const { return overflowed_; }
  // Why the last statement must not be run, or "" when it may: it did not
  // fit, or a value holds a NUL byte, which would cut the text short.
  std::string Refusal() const {
    if (overflowed_)
      return "statement text longer than its " + std::to_string(Capacity) +
             "-character area; not run";
    if (std::memchr(area_, '\0', length_) != nullptr)
      return "a value of the statement text holds a NUL byte; not run";
    return "";
  }
  const char* area() const { return area_; }

 private:
  friend class SqlTextBuilder;
  char area_[Capacity];
  std::size_t length_ = 0;
  std::size_t used_ = 0;  // characters written by earlier statements, NUL included
  bool overflowed_ = false;
};

class SqlTextBuilder {
 public:
  SqlTextBuilder(char* area, std::size_t capacity, std::size_t* length, std::size_t* used,
                 bool* overflowed)
      : area_(area), capacity_(capacity), length_(length), used_(used), overflowed_(overflowed) {
    std::memset(area_, ' ', *used_ < capacity_ ? *used_ : capacity_);
    *used_ = 0;
    *length_ = 0;
    *overflowed_ = false;
    Terminate();
  }

  SqlTextBuilder& operator<<(std::string_view piece) {
    Put(piece);
    Terminate();
    return *this;
  }

  SqlTextBuilder& operator<<(const QuotedValue& value) {
    Put("'");
    std::size_t start = 0;
    for (std::size_t i = 0; i < value.bytes.size(); ++i) {
      if (value.bytes[i] == '\'') {
        Put(value.bytes.substr(start, i + 1 - start));
        Put("'");
        start = i + 1;
      }
    }
    Put(value.bytes.substr(start));
    Put("'");
    Terminate();
    return *this;
  }

 private:
  void Put(std::string_view piece) {
    if (*overflowed_) return;
    // One character stays free for the NUL.
    if (*length_ + piece.size() + 1 > capacity_) {
      *overflowed_ = true;
      return;
    }
    std::memcpy(area_ + *length_, piece.data(), piece.size());
    *length_ += piece.size();
  }
  void Terminate() {
    area_[*length_] = '\0';
    if (*length_ + 1 > *used_) *used_ = *length_ + 1;
  }

  char* area_;
  std::size_t capacity_;
  std::size_t* length_;
  std::size_t* used_;
  bool* overflowed_;
};

template <std::size_t Capacity>
SqlTextBuilder SqlText<Capacity>::Begin() {
  return SqlTextBuilder(area_, Capacity, &length_, &used_, &overflowed_);
}

}  // namespace fab

#endif  // FABRICA_FRAME_DB_SQL_TEXT_H_
