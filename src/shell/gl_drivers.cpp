// WebKit's side of the web view opens an EGL display to offer the web process a GPU buffer
// path. With the DMA-BUF renderer off and a page that is never composited nothing here draws
// through it, yet opening it loads Mesa's driver, and with it LLVM, into this process: about
// 50 MB more resident memory (10 MB of it private, LLVM's relocated tables) and the time to load
// and relocate them at start. The web process, which cannot run without an EGL display, keeps
// its driver.
#include "shell/gl_drivers.h"

#include <EGL/egl.h>
#include <glib.h>

#include <cstring>

namespace shell {
namespace {

constexpr const char* kVendorFiles = "__EGL_VENDOR_LIBRARY_FILENAMES";

bool dmabuf_renderer_off() {
  const char* value = g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  return value && std::strcmp(value, "0") != 0;
}

}  // namespace

void keep_egl_drivers_out_of_this_process() {
  // A user's own choice of renderer or of EGL drivers stands.
  if (!dmabuf_renderer_off() || g_getenv(kVendorFiles) || g_getenv("__EGL_VENDOR_LIBRARY_DIRS"))
    return;
  // The EGL dispatch library reads its list of drivers once, at the first EGL call of the
  // process: made now with an empty list, every later call here finds no driver. The list is
  // put back at once, so the processes started later (the web process) find their drivers.
  g_setenv(kVendorFiles, "", TRUE);
  (void)eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  g_unsetenv(kVendorFiles);
}

}  // namespace shell
