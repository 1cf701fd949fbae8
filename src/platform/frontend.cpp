// Choosing the front end.
#include "platform/frontend.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/frontends.h"

namespace krv {

#ifdef KRV_HAVE_WINDOW
namespace {

// Turns a display choice into a running front end. A named choice is tried alone and its failure
// reported through `error`; an empty one falls through pipe, window and terminal in turn. Only the
// window needs a module loaded at run time, so the other two work without it.
constexpr const char* kWindowModule = "krv_window.so";

// The folder of the running program, with its last separator.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without notice, so a full buffer counts as failure; the empty result
  // leaves the bare module name.
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

// The window's code is in a module beside the program, loaded at the first
// window and kept for the rest of the process, which its front ends need.
std::unique_ptr<FrontEnd> OpenWindowFrontEnd(std::string& error) {
  void* module = ::dlopen((ProgramFolder() + kWindowModule).c_str(), RTLD_NOW | RTLD_LOCAL);
  // Without a slash in the name, the loader searches its own library paths.
  if (module == nullptr) module = ::dlopen(kWindowModule, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    error = std::string("no window can be opened: ") + ::dlerror();
    return nullptr;
  }
  using Open = FrontEnd* (*)(std::string*);
  const auto open = reinterpret_cast<Open>(::dlsym(module, "KrvOpenWindowFrontEnd"));
  if (open == nullptr) {
    error = std::string("no window can be opened: ") + kWindowModule + " is not KRV's window";
    return nullptr;
  }
  // The caller owns the object from here; its code lives in the module, which is therefore not
  // closed.
  return std::unique_ptr<FrontEnd>(open(&error));
}
#else
std::unique_ptr<FrontEnd> OpenWindowFrontEnd(std::string& error) {
  error = "this build of KRV has no window (SDL2 was not found when it was built)";
  return nullptr;
}
#endif

std::unique_ptr<FrontEnd> OpenFrontEnd(std::string_view choice, std::string& error) {
  if (choice == "pipe") return MakePipeFrontEnd(STDIN_FILENO, STDOUT_FILENO);
  if (choice == "terminal") return OpenTerminalFrontEnd(error);
  if (choice == "window") return OpenWindowFrontEnd(error);
  // Names match exactly, so "Window" ends here too.
  if (!choice.empty()) {
    error = "KRV_DISPLAY is \"" + std::string(choice) + "\"; it may be window, terminal or pipe";
    return nullptr;
  }
  if (!isatty(STDIN_FILENO)) return MakePipeFrontEnd(STDIN_FILENO, STDOUT_FILENO);
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x11 && *x11) || (wayland && *wayland)) {
    // Kept apart from `error`, since a window that fails here only leads on to the terminal.
    std::string windowError;
    if (auto window = OpenWindowFrontEnd(windowError)) return window;
  }
  return OpenTerminalFrontEnd(error);
}

std::unique_ptr<FrontEnd> OpenFrontEndFromEnvironment(std::string& error) {
  const char* choice = std::getenv("KRV_DISPLAY");
  // An unset variable becomes "", because a string_view cannot be built from null.
  return OpenFrontEnd(choice ? choice : "", error);
}

}  // namespace krv
