// Calling modules by path.
//
// A module is a shared library <home>/PGMS/[FAM/]ID.so exporting one entry,
// `int16_t ID(int32_t argc, void** argv)`, where argv[i] is the address of
// parameter i+1. <home> is $FABRICA_HOME, else the working folder. Paths are
// written in the system's own form, "PGMS\RTN\RTN50150.DLL" (".DLL" optional).
//
// The registry of loaded modules is process-wide and lives here alone. A
// CallSite is the cache cell a calling module keeps for one called path: after
// the first call it costs an indirect call plus a check.
//
// A module's program storage belongs to one call at a time: a module entered
// again while one of its calls is running (directly or through the modules it
// called) is refused with a report and kReentered, and never runs. A module
// with a call in progress is not unloaded under it: the unload is reported
// and done when the call returns.
#ifndef FABRICA_FRAME_CALL_MODULE_H_
#define FABRICA_FRAME_CALL_MODULE_H_

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace fab {

using ModuleEntry = std::int16_t (*)(std::int32_t argc, void** argv);

// What fab_call and CallSite::Call return when the path cannot be resolved.
inline constexpr std::int16_t kNotResolved = INT16_MIN;
// What they return when the module is refused because one of its calls is
// still running.
inline constexpr std::int16_t kReentered = INT16_MIN + 1;

// One loaded (or once loaded) module. Slots live as long as the process, so a
// cache cell may keep a pointer to one; `entry` is null while unloaded.
struct ModuleSlot {
  std::string key;   // normalised path, "PGMS/RTN/RTN50150"
  std::string file;  // the library file it was loaded from
  void* library = nullptr;
  std::atomic<ModuleEntry> entry{nullptr};
  // A call is running. Set and cleared by the calling thread alone (modules
  // run on their caller's thread), so plain loads and stores do.
  std::atomic<bool> running{false};
  std::atomic<bool> unload_pending{false};  // set and done under the registry's lock
};

// Turns a path of the system's form into "PGMS/FAM/ID" (or "PGMS/ID").
// Returns false for a path that would leave the PGMS tree or is malformed:
// absolute, "..", ".", empty parts, characters other than letters, digits,
// '_' and '-', or more than one folder below PGMS. Trailing spaces and a NUL
// (a path held in a field) end the path.
bool NormalizeModulePath(std::string_view path, std::string* key);

// Finds or loads the module; null when it cannot be resolved (the reason is
// reported).
ModuleSlot* ResolveModule(std::string_view path);

// Calls a resolved module, refusing re-entry (kReentered, reported). Every
// call of a module goes through here.
std::int16_t CallModule(ModuleSlot& slot, std::int32_t argc, void** argv);

// Unloads the module: its program storage is discarded and its next call
// starts as a first call. Unknown or not loaded paths are ignored. While one
// of its calls is running the unload is deferred until that call returns.
void UnloadModule(std::string_view path);

// How many times a module library has been loaded since the process started.
std::uint64_t ModuleLoadCount();

// True when the library file of a normalised key is mapped in the process.
bool IsModuleMapped(std::string_view key);

class CallSite {
 public:
  explicit constexpr CallSite(const char* path) : path_(path) {}

  // True when the module can be called (loading it if needed).
  bool Resolve() {
    if (slot_ != nullptr && slot_->entry.load(std::memory_order_acquire) != nullptr) return true;
    slot_ = ResolveModule(path_);
    return slot_ != nullptr;
  }

  std::int16_t Call(std::int32_t argc, void** argv) {
    if (slot_ != nullptr && slot_->entry.load(std::memory_order_acquire) != nullptr)
      return CallModule(*slot_, argc, argv);
    return CallSlow(argc, argv);
  }

  // Calls with the values of a parameter list (`SomeParams::Values`).
  template <class Values>
  std::int16_t CallWith(Values& values) {
    auto argv = values.Argv();
    return Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  template <class... Fields>
  std::int16_t operator()(Fields&... fields) {
    void* argv[] = {static_cast<void*>(&fields)...};
    return Call(static_cast<std::int32_t>(sizeof...(Fields)), argv);
  }

  const char* path() const { return path_; }

 private:
  std::int16_t CallSlow(std::int32_t argc, void** argv);

  const char* path_;
  ModuleSlot* slot_ = nullptr;
};

// Where module libraries are looked for: $FABRICA_HOME, else ".".
std::string ModuleHome();

}  // namespace fab

#endif  // FABRICA_FRAME_CALL_MODULE_H_
