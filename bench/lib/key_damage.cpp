// Key -> paint as the X server sees it: for every line "<keysym> <x> <y> <width> <height>" read
// from standard input it sends one key press and release through XTEST and answers with the
// milliseconds until the server was first asked to draw inside that screen area in a way that
// changed it ("timeout" when nothing did within TIMEOUT_MS). The DAMAGE extension reports every
// drawing on the root window, children included, as it happens, so there is no polling interval
// and no frame read in the measured span; sending and receiving share one monotonic clock. A
// reported rectangle counts only once the area's pixels differ from those before the key, so a
// repaint of unchanged pixels is not taken for the key's paint.
//
// Built by bench/peers/keyToPaint.mjs: g++ -std=c++20 key_damage.cpp $(pkg-config --cflags
// --libs x11 xdamage xtst) -o key_damage
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr int TIMEOUT_MS = 5000;
// More pixels than this changed: the key's glyph (and the caret's move) is shown.
constexpr int CHANGED_PIXELS = 8;

using Clock = std::chrono::steady_clock;

struct Area {
  int x, y, width, height;
};

bool overlaps(const XRectangle& r, const Area& a) {
  return r.x < a.x + a.width && a.x < r.x + r.width && r.y < a.y + a.height && a.y < r.y + r.height;
}

XImage* grab(Display* display, Window root, const Area& a) {
  return XGetImage(display, root, a.x, a.y, a.width, a.height, AllPlanes, ZPixmap);
}

int differing(XImage* a, XImage* b) {
  const size_t row = static_cast<size_t>(a->width) * a->bits_per_pixel / 8;
  int n = 0;
  for (int y = 0; y < a->height; y++) {
    if (std::memcmp(a->data + y * a->bytes_per_line, b->data + y * b->bytes_per_line, row) == 0)
      continue;
    for (int x = 0; x < a->width; x++)
      if (XGetPixel(a, x, y) != XGetPixel(b, x, y)) n++;
  }
  return n;
}

// Drops the damage reported so far: only drawing after the key counts.
void drain(Display* display) {
  XSync(display, False);
  XEvent event;
  while (XPending(display)) XNextEvent(display, &event);
}

// Milliseconds from the key's sending to the first damage that changed `area`, or -1.
double time_key(Display* display, Window root, int damage_event, KeyCode code, const Area& area) {
  drain(display);
  XImage* before = grab(display, root, area);
  if (!before) return -1;
  const auto sent = Clock::now();
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
  const auto deadline = sent + std::chrono::milliseconds(TIMEOUT_MS);
  double shown = -1;
  while (shown < 0) {
    if (!XPending(display)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left));
      if (!XPending(display)) continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != damage_event + XDamageNotify) continue;
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
    if (!overlaps(damage.area, area)) continue;
    const auto at = Clock::now();
    XImage* now = grab(display, root, area);
    if (now && differing(before, now) > CHANGED_PIXELS)
      shown = std::chrono::duration<double, std::milli>(at - sent).count();
    if (now) XDestroyImage(now);
  }
  XDestroyImage(before);
  return shown;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "key_damage: cannot open the display\n");
    return 1;
  }
  int damage_event = 0, damage_error = 0, xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
      !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
    std::fprintf(stderr, "key_damage: the X server lacks DAMAGE or XTEST\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XDamageCreate(display, root, XDamageReportRawRectangles);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream fields(line);
    std::string keysym;
    Area area{};
    if (!(fields >> keysym >> area.x >> area.y >> area.width >> area.height)) {
      std::fprintf(stderr, "key_damage: cannot read \"%s\"\n", line.c_str());
      return 2;
    }
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym.c_str()));
    const double ms = time_key(display, root, damage_event, code, area);
    if (ms < 0)
      std::printf("timeout\n");
    else
      std::printf("%.2f\n", ms);
    std::fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}
