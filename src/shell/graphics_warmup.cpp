// WebKit opens an EGL display on the main thread while it starts the web process, inside the
// first load, even though the page is painted without the GPU. The first display of a process
// loads the driver and sets it up (with Mesa's software driver that is Mesa and LLVM), which
// takes a good part of the start-up. A display opened on another thread while GTK starts leaves
// that work done; WebKit's own display then opens quickly.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "shell/shell.h"

namespace shell {

void warm_graphics_driver() {
  auto warm = spawn_thread("graphics warm-up", 0, [] {
    // Surfaceless needs no connection to the display server. The display is never terminated:
    // that could unload the driver again before WebKit opens its own.
    EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) eglInitialize(display, nullptr, nullptr);
  });
  // Without the thread WebKit does the same work itself, as it always can.
  if (warm) ThreadHandle detached = std::move(warm.value());
}

}  // namespace shell
