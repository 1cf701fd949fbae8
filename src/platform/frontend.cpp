// Choosing the front end.
#include "platform/frontend.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/frontends.h"

namespace krv {

#ifndef KRV_HAVE_WINDOW
std::unique_ptr<FrontEnd> OpenWindowFrontEnd(std::string& error) {
  error = "this build of KRV has no window (SDL2 was not found when it was built)";
  return nullptr;
}
#endif

std::unique_ptr<FrontEnd> OpenFrontEnd(std::string_view choice, std::string& error) {
  if (choice == "pipe") return MakePipeFrontEnd(STDIN_FILENO, STDOUT_FILENO);
  if (choice == "terminal") return OpenTerminalFrontEnd(error);
  if (choice == "window") return OpenWindowFrontEnd(error);
  if (!choice.empty()) {
    error = "KRV_DISPLAY is \"" + std::string(choice) + "\"; it may be window, terminal or pipe";
    return nullptr;
  }
  if (!isatty(STDIN_FILENO)) return MakePipeFrontEnd(STDIN_FILENO, STDOUT_FILENO);
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x11 && *x11) || (wayland && *wayland)) {
    std::string windowError;
    if (auto window = OpenWindowFrontEnd(windowError)) return window;
  }
  return OpenTerminalFrontEnd(error);
}

std::unique_ptr<FrontEnd> OpenFrontEndFromEnvironment(std::string& error) {
  const char* choice = std::getenv("KRV_DISPLAY");
  return OpenFrontEnd(choice ? choice : "", error);
}

}  // namespace krv
