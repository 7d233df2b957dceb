// Proves that an X client has caught up with its input, for the end-to-end
// tests: a check that something did not happen is only worth making once the
// program has handled what could have made it happen.
//
//   round_trip_probe WINDOW [ROUNDS] [SECONDS]
//
// sends WINDOW the window manager's ping (_NET_WM_PING in WM_PROTOCOLS) and
// waits for the answer, ROUNDS times (default 3), one after the other. A Qt
// program answers as it reads the ping in its event loop, after every event
// the X server had sent it before; the mouse and key events among them reach
// its widgets on a later turn of the loop, before the next ping is read, and
// the answer is flushed after every request the program made meanwhile. So
// once the last answer is back, the program has handled the input sent
// before the probe started and the server has carried out what it asked for
// in return. Exit status 0 then; 1 after SECONDS (default 20) without an
// answer, or when the window is not there.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool windowErrorSeen = false;
int noteError(Display*, XErrorEvent*) {
  windowErrorSeen = true;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: round_trip_probe WINDOW [ROUNDS] [SECONDS]\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 20;
  if (window == 0 || rounds < 1 || seconds < 1) {
    std::fprintf(stderr, "round_trip_probe: bad window, rounds or seconds\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "round_trip_probe: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(noteError);
  const Window root = DefaultRootWindow(display);
  // The answer goes to the root window for whoever listens to its structure.
  XSelectInput(display, root, StructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);

  for (int round = 1; round <= rounds; ++round) {
    // Each ping carries its own number, so a late answer to another is not taken.
    const long stamp = 0x51000000L + round;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    if (windowErrorSeen) {
      std::fprintf(stderr, "round_trip_probe: no window 0x%lx\n", window);
      return 1;
    }
    bool answered = false;
    while (!answered) {
      while (!answered && XPending(display) > 0) {
        XEvent reply;
        XNextEvent(display, &reply);
        answered = reply.type == ClientMessage && reply.xclient.message_type == protocols &&
                   static_cast<Atom>(reply.xclient.data.l[0]) == ping && reply.xclient.data.l[1] == stamp;
      }
      if (answered) break;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) {
        std::fprintf(stderr, "round_trip_probe: window 0x%lx gave no answer %d of %d within %d s\n", window, round,
                     rounds, seconds);
        return 1;
      }
      pollfd wait{ConnectionNumber(display), POLLIN, 0};
      poll(&wait, 1, static_cast<int>(left));
    }
  }
  XCloseDisplay(display);
  return 0;
}
