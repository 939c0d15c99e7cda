// Field kinds of every interface record and of program storage.
//
// Each kind is a run of bytes with alignment 1, so records built from them are
// plain fixed-width byte layouts that a caller and a callee built separately
// agree on. A default-constructed field holds spaces, whatever its kind: that
// is what a module finds on its first call and after being unloaded.
#ifndef FABRICA_FRAME_BASE_FIELDS_H_
#define FABRICA_FRAME_BASE_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fab {

enum class FieldKind : std::uint8_t {
  kText,          // n characters, space-padded
  kDigits,        // n digits, zero-padded, optional implied decimals
  kSignedDigits,  // leading sign character then n digits with implied decimals
  kBinary4,       // 32-bit value in native byte order
  kReturnCode,    // signed 16-bit value
};

// Text of N characters, left-aligned and padded with spaces.
template <std::size_t N>
struct Text {
  static constexpr std::size_t kWidth = N;
  static constexpr char kReset = ' ';
  char bytes[N];

  Text() { std::memset(bytes, ' ', N); }
  explicit Text(std::string_view s) { Set(s); }

  // Stores s left-aligned; a longer s is cut at N characters.
  void Set(std::string_view s) {
    const std::size_t n = s.size() < N ? s.size() : N;
    std::memcpy(bytes, s.data(), n);
    std::memset(bytes + n, ' ', N - n);
  }
  void Fill(char c) { std::memset(bytes, c, N); }
  std::string_view View() const { return {bytes, N}; }
  // The value without its trailing spaces.
  std::string_view Trimmed() const {
    std::size_t n = N;
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return {bytes, n};
  }
  bool IsBlank() const { return Trimmed().empty(); }
  // Compares on all N characters, s taken as padded with spaces.
  bool Equals(std::string_view s) const {
    if (s.size() > N) return false;
    return std::memcmp(bytes, s.data(), s.size()) == 0 &&
           View().substr(s.size()).find_first_not_of(' ') == std::string_view::npos;
  }
};

// Powers of ten up to 10^18, for digit fields and number moves.
constexpr std::uint64_t Pow10(std::size_t n) {
  std::uint64_t p = 1;
  for (std::size_t i = 0; i < n; ++i) p *= 10;
  return p;
}

// An unsigned decimal number held as N ASCII digits, zero-padded, with a
// decimal point implied before the last D digits.
template <std::size_t N, std::size_t D = 0>
struct Digits {
  static_assert(N > 0 && N <= 18 && D <= N, "digit fields hold 1 to 18 digits");
  static constexpr std::size_t kWidth = N;
  static constexpr std::size_t kDecimals = D;
  static constexpr char kReset = '0';
  char bytes[N];

  Digits() { std::memset(bytes, ' ', N); }

  // Stores value / 10^D; digits above the N-th are dropped, as a move does.
  void SetScaled(std::uint64_t scaled) {
    scaled %= Pow10(N);
    for (std::size_t i = N; i > 0; --i) {
      bytes[i - 1] = static_cast<char>('0' + scaled % 10);
      scaled /= 10;
    }
  }
  // The value times 10^D. A character that is not a digit counts as zero, so
  // a field still holding spaces reads as zero.
  std::uint64_t Scaled() const {
    std::uint64_t v = 0;
    for (char c : bytes) v = v * 10 + ((c >= '0' && c <= '9') ? static_cast<unsigned>(c - '0') : 0);
    return v;
  }
  void SetZero() { std::memset(bytes, '0', N); }
  void Fill(char c) { std::memset(bytes, c, N); }
  bool IsNumeric() const {
    for (char c : bytes)
      if (c < '0' || c > '9') return false;
    return true;
  }
  std::string_view View() const { return {bytes, N}; }
};

// A signed decimal number: a sign character ('+' or '-') followed by N digits
// with D implied decimals. The number converters deliver their results in it.
template <std::size_t N, std::size_t D>
struct SignedDigits {
  static_assert(N > 0 && N <= 18 && D <= N, "signed fields hold 1 to 18 digits");
  static constexpr std::size_t kWidth = N + 1;
  static constexpr std::size_t kDecimals = D;
  char sign;
  Digits<N, D> digits;

  SignedDigits() : sign(' ') {}

  void SetScaled(std::int64_t scaled) {
    sign = scaled < 0 ? '-' : '+';
    digits.SetScaled(scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled)
                                : static_cast<std::uint64_t>(scaled));
  }
  std::int64_t Scaled() const {
    const auto magnitude = static_cast<std::int64_t>(digits.Scaled());
    return sign == '-' ? -magnitude : magnitude;
  }
  std::string_view View() const { return {&sign, N + 1}; }
};

// The number text and value of the database number converters: 18 characters
// of text in, an 18-digit signed number with 8 decimals out.
using NumberText = Text<18>;
using NumberValue = SignedDigits<18, 8>;

// A 32-bit value in native byte order; database handles travel in it.
struct Binary4 {
  static constexpr std::size_t kWidth = 4;
  unsigned char bytes[4];

  Binary4() { std::memset(bytes, ' ', 4); }
  explicit Binary4(std::int32_t v) { Set(v); }
  std::int32_t Get() const {
    std::int32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
  }
  void Set(std::int32_t v) { std::memcpy(bytes, &v, 4); }
};

// A signed 16-bit value.
struct ReturnCode {
  static constexpr std::size_t kWidth = 2;
  unsigned char bytes[2];

  ReturnCode() { std::memset(bytes, ' ', 2); }
  std::int16_t Get() const {
    std::int16_t v;
    std::memcpy(&v, bytes, 2);
    return v;
  }
  void Set(std::int16_t v) { std::memcpy(bytes, &v, 2); }
};

// A table of N entries of one record type, back to back. Entries are plain
// records of fields, so a default-constructed table holds spaces.
template <class Entry, std::size_t N>
struct Table {
  static_assert(alignof(Entry) == 1, "entries are byte layouts");
  static constexpr std::size_t kEntries = N;
  Entry entries[N];

  Entry& operator[](std::size_t i) { return entries[i]; }
  const Entry& operator[](std::size_t i) const { return entries[i]; }
};

// The kind, width and decimals of a field type, for generic code (parameter
// descriptions, column binding); kEntryWidth is a table's entry width, 0 for
// a plain field.
template <class F>
struct FieldTraits;
template <std::size_t N>
struct FieldTraits<Text<N>> {
  static constexpr FieldKind kKind = FieldKind::kText;
  static constexpr std::size_t kDecimals = 0;
  static constexpr std::size_t kEntryWidth = 0;
};
template <std::size_t N, std::size_t D>
struct FieldTraits<Digits<N, D>> {
  static constexpr FieldKind kKind = FieldKind::kDigits;
  static constexpr std::size_t kDecimals = D;
  static constexpr std::size_t kEntryWidth = 0;
};
template <std::size_t N, std::size_t D>
struct FieldTraits<SignedDigits<N, D>> {
  static constexpr FieldKind kKind = FieldKind::kSignedDigits;
  static constexpr std::size_t kDecimals = D;
  static constexpr std::size_t kEntryWidth = 0;
};
template <>
struct FieldTraits<Binary4> {
  static constexpr FieldKind kKind = FieldKind::kBinary4;
  static constexpr std::size_t kDecimals = 0;
  static constexpr std::size_t kEntryWidth = 0;
};
template <>
struct FieldTraits<ReturnCode> {
  static constexpr FieldKind kKind = FieldKind::kReturnCode;
  static constexpr std::size_t kDecimals = 0;
  static constexpr std::size_t kEntryWidth = 0;
};

// A table goes across as text, entry by entry.
template <class Entry, std::size_t N>
struct FieldTraits<Table<Entry, N>> {
  static constexpr FieldKind kKind = FieldKind::kText;
  static constexpr std::size_t kDecimals = 0;
  static constexpr std::size_t kEntryWidth = sizeof(Entry);
};

// Message codes: five digits, "00000" meaning nothing to report.
using CodMensagem = Digits<5>;
inline void SetMessage(CodMensagem& field, std::string_view code) {
  std::memcpy(field.bytes, code.data(), code.size() < 5 ? code.size() : 5);
}
inline bool HasMessage(const CodMensagem& field) {
  return field.View() != "00000";
}

}  // namespace fab

#endif  // FABRICA_FRAME_BASE_FIELDS_H_
