/*
 * Exchanges ODBC handles for 32-bit tokens and back, using one vector of slots under one mutex.
 * Registering fills a freed slot, or a new one, and packs kind, generation and position into the
 * token. Lookup and forgetting unpack the token and compare it with the slot. Forgetting raises
 * the slot's generation, so the token of its next use differs from the old one.
 */
#include "frame/db/handles.h"

#include <mutex>
#include <vector>

namespace fab {
namespace {

// Token layout: bit 31 clear, bits 29-30 the kind, bits 20-28 the generation
// of the slot, bits 0-19 the slot index plus one.
constexpr int kIndexBits = 20;
// 1048575, which is also the largest number of slots, since the index plus one must fit these
// bits.
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
// Nine bits tell generations 0 to 511 apart; 512 appears in a token as 0.
constexpr std::uint32_t kGenerationMask = 0x1ff;

struct Entry {
  SQLHANDLE handle = SQL_NULL_HANDLE;
  HandleKind kind = HandleKind::kStatement;
  std::uint32_t generation = 0;
  bool used = false;
};

struct Table {
  std::mutex mu;
  std::vector<Entry> entries;
  std::vector<std::uint32_t> free_slots;
};

Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

// A connection (kind 2) of generation 3 at index 4 gives 0x40300005. Adding one to the index keeps
// that field from being 0.
std::int32_t MakeToken(HandleKind kind, std::uint32_t generation, std::uint32_t index) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(kind) << 29) |
                                   ((generation & kGenerationMask) << kIndexBits) | (index + 1));
}

Entry* Find(Table& table, HandleKind kind, std::int32_t token) {
  const auto bits = static_cast<std::uint32_t>(token);
  // Four ASCII spaces are 0x20202020, which reads as kind 1, generation 2, index field 8224. They
  // pass this check for an environment, so the checks below matter too.
  if ((bits >> 31) != 0 || ((bits >> 29) & 3u) != static_cast<std::uint32_t>(kind)) return nullptr;
  const std::uint32_t index = bits & kIndexMask;
  if (index == 0 || index > table.entries.size()) return nullptr;
  Entry& entry = table.entries[index - 1];
  if (!entry.used || entry.kind != kind ||
      (entry.generation & kGenerationMask) != ((bits >> kIndexBits) & kGenerationMask))
    return nullptr;
  return &entry;
}

}  // namespace

std::int32_t RegisterHandle(HandleKind kind, SQLHANDLE handle) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mu);
  std::uint32_t index;
  if (!table.free_slots.empty()) {
    index = table.free_slots.back();
    table.free_slots.pop_back();
  } else {
    // Table full: the result is 0, a value Find does not match for any kind.
    if (table.entries.size() >= kIndexMask) return 0;
    index = static_cast<std::uint32_t>(table.entries.size());
    table.entries.emplace_back();
  }
  // The generation is left as the last ForgetHandle set it; resetting it would make old tokens
  // match again.
  Entry& entry = table.entries[index];
  entry.handle = handle;
  entry.kind = kind;
  entry.used = true;
  return MakeToken(kind, entry.generation, index);
}

SQLHANDLE LookupHandle(HandleKind kind, std::int32_t token) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mu);
  Entry* entry = Find(table, kind, token);
  return entry != nullptr ? entry->handle : SQL_NULL_HANDLE;
}

// Clears the table's record only. Freeing the ODBC handle is up to the caller.
void ForgetHandle(HandleKind kind, std::int32_t token) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mu);
  Entry* entry = Find(table, kind, token);
  if (entry == nullptr) return;
  entry->used = false;
  entry->handle = SQL_NULL_HANDLE;
  ++entry->generation;
  // The entry's distance from the start of the vector is its index.
  table.free_slots.push_back(static_cast<std::uint32_t>(entry - table.entries.data()));
}

std::size_t LiveHandleCount(HandleKind kind) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mu);
  std::size_t count = 0;
  for (const Entry& entry : table.entries)
    if (entry.used && entry.kind == kind) ++count;
  return count;
}

}  // namespace fab
