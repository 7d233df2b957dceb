// Reads the pointer the X server shows right now (XFixes), for the end-to-end
// tests: screenshots never contain it.
//
//   cursor_probe [X,Y]...
//
// prints one line: width, height, hot spot x and y, a checksum of every pixel,
// then for each X,Y asked the pixel there as AARRGGBB (premultiplied, as the
// server keeps it), or "-" off the picture. Exit status 1 when there is no
// display or no XFixes.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cursor_probe: cannot open the display\n");
    return 1;
  }
  int eventBase = 0, errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "cursor_probe: the X server has no XFixes\n");
    return 1;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) {
    std::fprintf(stderr, "cursor_probe: no cursor image\n");
    return 1;
  }
  const int width = image->width;
  const int height = image->height;
  // Xlib hands 32-bit pixels out in longs.
  auto pixel = [&](int x, int y) { return static_cast<std::uint32_t>(image->pixels[y * width + x]); };

  std::uint32_t sum = 2166136261u;  // FNV-1a over the pixels' bytes
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int shift = 0; shift < 32; shift += 8) sum = (sum ^ ((pixel(x, y) >> shift) & 0xFFu)) * 16777619u;

  std::printf("%d %d %d %d %08x", width, height, image->xhot, image->yhot, sum);
  for (int i = 1; i < argc; ++i) {
    int x = -1, y = -1;
    const std::string at = argv[i];
    if (std::sscanf(at.c_str(), "%d,%d", &x, &y) == 2 && x >= 0 && y >= 0 && x < width && y < height)
      std::printf(" %08x", pixel(x, y));
    else
      std::printf(" -");
  }
  std::printf("\n");
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
