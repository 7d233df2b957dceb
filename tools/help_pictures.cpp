// Writes one PNG per skinned button (tool bar and tool box) for the help
// pages, drawn from the skin file itself, so the pictures in the help always
// match the buttons the program shows.
//
//   help_pictures <skin file> <output folder>
//
// The output folder holds these pictures and nothing else: pictures of
// buttons the skin no longer has are removed, so a help page that still
// refers to one shows up as a broken link in the help test.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QString>
#include <cstdio>

#include "core/shell/skin.h"

namespace {

using quillet::ColorRef;
using quillet::Skin;
using quillet::SkinButton;

QRgb toRgb(ColorRef c) { return qRgb(quillet::redOf(c), quillet::greenOf(c), quillet::blueOf(c)); }

// A file name is the button's name as it is: it must not reach outside the folder.
bool isPlainName(const std::string& name) {
  if (name.empty()) return false;
  for (char ch : name)
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-'))
      return false;
  return true;
}

// The button at rest, as the tool bar and tool box draw it: its face, a raised
// edge, and its picture in the middle.
QImage buttonImage(const Skin& skin, const SkinButton& button) {
  const QRgb face = toRgb(skin.color("button-face", 0xEDEDED));
  const QRgb light = toRgb(skin.color("button-light", 0xFFFFFF));
  const QRgb shadow = toRgb(skin.color("button-shadow", 0x8C8C8C));
  const int w = button.width, h = button.height;
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(face);
  for (int x = 0; x < w; ++x) {
    image.setPixel(x, 0, light);
    image.setPixel(x, h - 1, shadow);
  }
  for (int y = 0; y < h; ++y) {
    image.setPixel(0, y, light);
    image.setPixel(w - 1, y, shadow);
  }
  const auto& pic = button.picture;
  // The panel centres a picture on the button's middle pixel the same way.
  const int left = (w - 1) / 2 - (pic.width / 2 - 1);
  const int top = (h - 1) / 2 - (pic.height / 2 - 1);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const auto& px = pic.pixels[static_cast<std::size_t>(y * pic.width + x)];
      if (px && image.valid(left + x, top + y)) image.setPixel(left + x, top + y, toRgb(*px));
    }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: help_pictures <skin file> <output folder>\n");
    return 2;
  }
  const Skin skin = Skin::load(argv[1]);
  QDir out(QString::fromLocal8Bit(argv[2]));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "help_pictures: cannot make the folder %s\n", argv[2]);
    return 1;
  }

  QSet<QString> written;
  for (const auto& element : skin.elements)
    for (const auto& button : element.buttons) {
      if (!isPlainName(button.name) || button.width <= 0 || button.height <= 0 || button.width > 1000 ||
          button.height > 1000) {
        std::fprintf(stderr, "help_pictures: button \"%s\" cannot be drawn as a file\n", button.name.c_str());
        return 1;
      }
      const QString file = QString::fromStdString(button.name) + ".png";
      if (!buttonImage(skin, button).save(out.filePath(file), "PNG")) {
        std::fprintf(stderr, "help_pictures: cannot write %s\n", qPrintable(out.filePath(file)));
        return 1;
      }
      written.insert(file);
    }
  if (written.isEmpty()) {
    std::fprintf(stderr, "help_pictures: %s has no buttons\n", argv[1]);
    return 1;
  }
  for (const QString& stale : out.entryList({"*.png"}, QDir::Files))
    if (!written.contains(stale)) out.remove(stale);
  return 0;
}
