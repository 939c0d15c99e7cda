/*
 * Maps module paths to shared libraries and calls their entries through one process-wide registry.
 * A path is normalised to a key, the key finds or creates a slot, and the slot's library is loaded
 * when its entry is still null; the call then goes through the slot, which callers may keep. The
 * registry's mutex guards the slot map, the load count, loading and unloading, while a call reads
 * the slot's atomics without it. An unload that meets a running call leaves a flag, and that call
 * does the unloading on its way out.
 */
#include "frame/call/module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "frame/base/report.h"

namespace fab {
namespace {

struct Registry {
  std::mutex mu;
  // Held by pointer so that a slot keeps its address when the map rehashes; call sites keep that
  // address.
  std::unordered_map<std::string, std::unique_ptr<ModuleSlot>> slots;
  std::uint64_t loads = 0;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // slots outlive every caller
  return *registry;
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// Takes the two uniform spellings only. "X.Dll" keeps its suffix, and the dot then fails the name
// check.
bool EndsWithDll(std::string_view s) {
  if (s.size() < 4) return false;
  std::string_view tail = s.substr(s.size() - 4);
  return tail == ".DLL" || tail == ".dll";
}

std::string Printable(std::string_view path) {
  std::string out;
  for (char c : path) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  return out;
}

}  // namespace

// "PGMS\RTN\RTN50150.DLL" followed by padding becomes "PGMS/RTN/RTN50150". The key is written only
// on success.
bool NormalizeModulePath(std::string_view path, std::string* key) {
  const std::size_t nul = path.find('\0');
  if (nul != std::string_view::npos) path = path.substr(0, nul);
  while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
  // After the padding is gone, since a suffix followed by spaces would not be seen.
  if (EndsWithDll(path)) path.remove_suffix(4);

  std::string out;
  std::size_t parts = 0;
  std::size_t start = 0;
  // The bound is inclusive so that a trailing separator, or an empty path, yields one last empty
  // part and is refused. After a normal last part, start is size plus one and the loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty()) return false;  // absolute path, doubled or trailing separator
    for (char c : part)
      if (!IsNameChar(c)) return false;  // also rejects "." and ".."
    if (parts == 0 && part != "PGMS") return false;
    if (parts > 0) out += '/';
    out.append(part);
    ++parts;
    start = end + 1;
  }
  if (parts < 2 || parts > 3) return false;
  *key = std::move(out);
  return true;
}

std::string ModuleHome() {
  const char* home = std::getenv("FABRICA_HOME");
  return (home != nullptr && *home != '\0') ? home : ".";
}

ModuleSlot* ResolveModule(std::string_view path) {
  std::string key;
  if (!NormalizeModulePath(path, &key)) {
    Report("fabrica",
           "module path refused (outside the PGMS tree or malformed): \"" + Printable(path) + "\"");
    return nullptr;
  }
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mu);
  // A new key gets an empty slot here. If the load below fails, the slot stays with a null entry
  // and the next request tries again.
  std::unique_ptr<ModuleSlot>& slot = registry.slots[key];
  if (!slot) {
    slot = std::make_unique<ModuleSlot>();
    slot->key = key;
    // Fixed when the slot is created: a later change of FABRICA_HOME does not move a module
    // already asked for.
    slot->file = ModuleHome() + "/" + key + ".so";
  }
  if (slot->entry.load(std::memory_order_acquire) != nullptr) return slot.get();

  // RTLD_NOW makes an unresolved function fail here instead of in the middle of a call; RTLD_LOCAL
  // keeps one module's symbols from satisfying another's references.
  void* library = dlopen(slot->file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    Report("fabrica",
           "cannot load module " + key + ": " + (why != nullptr ? why : "unknown error"));
    return nullptr;
  }
  // The entry is named after the last part: "PGMS/RTN/RTN50150" exports "RTN50150".
  const std::string id = key.substr(key.rfind('/') + 1);
  void* symbol = dlsym(library, id.c_str());
  if (symbol == nullptr) {
    Report("fabrica", "module " + key + " has no entry named " + id);
    dlclose(library);
    return nullptr;
  }
  ++registry.loads;
  slot->library = library;
  // Stored last, with release, so a thread that sees the entry also sees the library set above.
  slot->entry.store(reinterpret_cast<ModuleEntry>(symbol), std::memory_order_release);
  return slot.get();
}

namespace {

// Under the registry's lock.
void Unload(ModuleSlot& slot) {
  slot.unload_pending.store(false, std::memory_order_release);
  // Nulled before the library is closed: a call site that kept the slot sees null and resolves the
  // path again.
  slot.entry.store(nullptr, std::memory_order_release);
  dlclose(slot.library);
  slot.library = nullptr;
}

}  // namespace

void UnloadModule(std::string_view path) {
  std::string key;
  if (!NormalizeModulePath(path, &key)) return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mu);
  auto it = registry.slots.find(key);
  if (it == registry.slots.end() || it->second->library == nullptr) return;
  ModuleSlot& slot = *it->second;
  if (slot.running.load(std::memory_order_acquire)) {
    // Its code and storage are still on the stack.
    if (!slot.unload_pending.load(std::memory_order_acquire))
      Report("fabrica", "module " + key + " is unloaded when its running call returns");
    slot.unload_pending.store(true, std::memory_order_release);
    return;
  }
  Unload(slot);
}

std::int16_t CallModule(ModuleSlot& slot, std::int32_t argc, void** argv) {
  if (slot.running.load(std::memory_order_acquire)) {
    Report("fabrica",
           "module " + slot.key + " entered again while one of its calls is running; call refused");
    return kReentered;
  }
  // A kept slot may have been unloaded since it was resolved. This function does not reload it;
  // that is left to the caller.
  ModuleEntry entry = slot.entry.load(std::memory_order_acquire);
  if (entry == nullptr) return kNotResolved;
  slot.running.store(true, std::memory_order_release);
  const std::int16_t rc = entry(argc, argv);
  slot.running.store(false, std::memory_order_release);
  // The first look costs no lock on an ordinary return. It is repeated under the lock because the
  // state may have changed while waiting.
  if (slot.unload_pending.load(std::memory_order_acquire)) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mu);
    if (slot.unload_pending.load(std::memory_order_acquire) && slot.library != nullptr)
      Unload(slot);
  }
  return rc;
}

std::uint64_t ModuleLoadCount() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mu);
  return registry.loads;
}

bool IsModuleMapped(std::string_view key) {
  const std::string file = ModuleHome() + "/" + std::string(key) + ".so";
  // RTLD_NOLOAD loads nothing, but a successful call still adds a reference, which the dlclose
  // below gives back.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return false;
  dlclose(library);
  return true;
}

// Reached when the site has no slot yet or its module was unloaded.
std::int16_t CallSite::CallSlow(std::int32_t argc, void** argv) {
  if (!Resolve()) return kNotResolved;
  return CallModule(*slot_, argc, argv);
}

}  // namespace fab
