/*
 * Starts the window by loading a shared module at run time and calling one function in it. The
 * program's own folder gives the module's path, the entry point is looked up by name, and its
 * return value becomes the caller's result. Each step that fails throws with a sentence.
 */
#include "window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include "platform/platform.h"

namespace orveli {

namespace {

constexpr const char* kModuleFile = "orveli-window.so";
// dlsym looks for this exact text, so the module must export the function under this plain name,
// with the signature of WindowEntry, which the cast cannot check.
constexpr const char* kEntry = "orveli_run_window";

using WindowEntry = int (*)(int, char**, const std::vector<std::string>&);

}  // namespace

int run_window_module(int argc, char** argv, const std::vector<std::string>& files) {
  platform::ExecutablePath program = platform::executable_path();
  if (!program.path) throw std::runtime_error("cannot find the program's folder: " + program.error);
  std::string module = (std::filesystem::path(*program.path).parent_path() / kModuleFile).string();
  // Never unloaded: GTK and its libraries cannot be.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error(std::string("cannot load the window: ") + dlerror());
  auto entry = reinterpret_cast<WindowEntry>(dlsym(handle, kEntry));
  if (!entry) throw std::runtime_error(std::string("cannot load the window: ") + module + " has no " + kEntry);
  return entry(argc, argv, files);
}

}  // namespace orveli
