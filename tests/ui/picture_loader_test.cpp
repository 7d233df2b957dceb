/*
 * Checks QtPictureLoader and the ui raster conversions against picture files built in memory:
 * Qt-encoded BMP, JPEG and PNG, GIFs built by hand or by the testing helpers, Windows and enhanced
 * metafiles written record by record, icons, cursors and bitmaps with or without a file header.
 * Each data function fills a QTest table, and its paired slot fetches one row at a time. Most
 * slots write the bytes into the shared temporary directory and load them both by path and through
 * loadBytes, so the two routes must give the same result. mismatch is the common checker: it
 * demands ARGB32 output, rejects partial alpha wherever no probe asks for it, and then compares
 * each probe. Refusals are checked by a false ok(), a null image and, in most tests, the exact
 * error text.
 */
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "core/io/icon_file.h"
#include "platform/qt/metafile_renderer.h"
#include "platform/qt/qt_picture_loader.h"
#include "support/gif_bytes.h"
#include "support/icon_bytes.h"
#include "ui/document/picture_raster.h"

using namespace quillet;
using platform::kMaxMetafileSide;
using platform::LoadedPicture;
using platform::QtPictureLoader;

namespace {

// An expected pixel: its colour and alpha; an alpha of 0 is transparent,
// whatever the colour.
struct Probe {
  // The pixel the probe reads, in image coordinates. Every probe must lie inside the image, since
  // mismatch reads it with QImage::pixel.
  QPoint at;
  // Compared only when alpha is above 0; for a transparent probe the colour is never looked at.
  QRgb rgb = 0;
  int alpha = 255;
};
using Probes = QList<Probe>;

// Shorthands for the three kinds of probe. clear leaves the colour at 0 because mismatch ignores
// it when alpha is 0.
Probe opaque(int x, int y, QRgb rgb) { return {{x, y}, rgb, 255}; }
Probe clear(int x, int y) { return {{x, y}, 0, 0}; }
Probe partial(int x, int y, QRgb rgb, int alpha) { return {{x, y}, rgb, alpha}; }

// Every pixel leaves the loader fully opaque or fully transparent but where a
// probe expects partial alpha; the probes then check where, the alpha
// exactly, and the colour within `tolerance` per channel.
QString mismatch(const QImage& image, const Probes& probes, int tolerance) {
  // Returns the first problem found as readable text, or an empty string when every check passes.
  // Any format other than ARGB32 fails at once and reports the format's enum number, so the loader
  // must hand back ARGB32 even for opaque sources.
  if (image.format() != QImage::Format_ARGB32) return QString("format %1").arg(int(image.format()));
  // A pixel may have an alpha strictly between 0 and 255 only where some probe expects exactly
  // that. Every other pixel must be fully opaque or fully clear, which catches stray antialiasing
  // or premultiplication rounding.
  const auto partlyExpected = [&probes](int x, int y) {
    return std::any_of(probes.begin(), probes.end(),
                       [&](const Probe& p) { return p.at == QPoint(x, y) && p.alpha > 0 && p.alpha < 255; });
  };
  // First pass: walk the whole image, not just the probes, so partial alpha anywhere is found.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int alpha = qAlpha(image.pixel(x, y));
      if (alpha != 0 && alpha != 255 && !partlyExpected(x, y))
        return QString("alpha %1 at (%2,%3)").arg(alpha).arg(x).arg(y);
    }
  // Second pass, in probe order: the first failing probe decides the message.
  for (const Probe& p : probes) {
    const QRgb got = image.pixel(p.at);
    const QString where = QString("(%1,%2)").arg(p.at.x()).arg(p.at.y());
    // A transparent probe needs alpha 0 and nothing else. The message prints the full ARGB value
    // in 8 hex digits.
    if (p.alpha == 0) {
      if (qAlpha(got) != 0) return "opaque at " + where + QString(", expected transparent: %1").arg(got, 8, 16);
      continue;
    }
    // Alpha is compared exactly whatever the tolerance; only the colour channels get slack.
    if (qAlpha(got) != p.alpha) return QString("alpha %1 at %2, expected %3").arg(qAlpha(got)).arg(where).arg(p.alpha);
    // Each channel is checked on its own. With tolerance 12, a JPEG red of 220 read back as 209
    // passes, but 207 fails.
    if (std::abs(qRed(got) - qRed(p.rgb)) > tolerance || std::abs(qGreen(got) - qGreen(p.rgb)) > tolerance ||
        std::abs(qBlue(got) - qBlue(p.rgb)) > tolerance)
      return QString("colour %1 at %2, expected %3").arg(got & 0xFFFFFF, 6, 16).arg(where).arg(p.rgb & 0xFFFFFF, 6, 16);
  }
  return {};
}

// Overwrites with.size() bytes starting at `at` in a copy. The copy exists because `bytes` is
// passed by value, so the caller's fixture stays intact for other rows.
QByteArray patched(QByteArray bytes, qsizetype at, const QByteArray& with) {
  return bytes.replace(at, with.size(), with);
}

// True only when the file opens and every byte is written. A short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Appends integers low byte first, and each call returns the builder so calls chain. u16(0x1234)
// appends 34 12, and u32 is two u16 calls, low half first. Negative ints keep their low 16 bits:
// u16(-200) appends C8 FF.
class LittleEndian {
 public:
  LittleEndian& u8(int v) {
    bytes.append(char(v & 0xFF));
    return *this;
  }
  LittleEndian& u16(int v) { return u8(v).u8(v >> 8); }
  LittleEndian& u32(quint32 v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
  LittleEndian& raw(const QByteArray& b) {
    bytes.append(b);
    return *this;
  }
  // The bytes written so far. Callers read or extend this member directly.
  QByteArray bytes;
};

// ColorRef order: 0x00BBGGRR.
quint32 colorRef(QRgb rgb) { return quint32(qRed(rgb)) | quint32(qGreen(rgb)) << 8 | quint32(qBlue(rgb)) << 16; }

// Opaque colours in QRgb's 0xAARRGGBB order, all with alpha FF. That makes them nonzero, which
// iconRaster relies on to tell a colour from an empty cell.
constexpr QRgb kRed = 0xFFDC1E28;
constexpr QRgb kBlue = 0xFF1428C8;
constexpr QRgb kGreen = 0xFF1EB43C;
constexpr QRgb kYellow = 0xFFF0DC14;

// 16 x 16 in four flat quadrants; with `alpha` the bottom right one is
// transparent and two pixels carry partial alpha on either side of the cut.
QImage quadrants(bool alpha) {
  // Each quadrant is one flat colour, which keeps JPEG error small away from the edges between
  // them.
  QImage image(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) image.setPixel(x, y, y < 8 ? (x < 8 ? kRed : kBlue) : (x < 8 ? kGreen : kYellow));
  // The cleared quadrant keeps its yellow RGB at alpha 0, so the loader must report it as
  // transparent however the colour reads.
  if (alpha) {
    for (int y = 8; y < 16; ++y)
      for (int x = 8; x < 16; ++x) image.setPixel(x, y, qRgba(240, 220, 20, 0));
    // Two pixels in the green quadrant with alpha 127 and 128, the two values around one half.
    // They show whether partial alpha survives exactly.
    image.setPixel(1, 9, qRgba(30, 180, 60, 127));
    image.setPixel(2, 9, qRgba(200, 100, 50, 128));
  }
  return image;
}

// One probe near the centre of each quadrant. With alpha, the clear quadrant is probed at its
// first pixel (8,8), its last pixel (15,15) and its centre, along with the two partial pixels.
Probes quadrantProbes(bool alpha) {
  Probes probes{opaque(4, 4, kRed), opaque(12, 4, kBlue), opaque(4, 12, kGreen)};
  if (alpha)
    probes << clear(12, 12) << clear(8, 8) << clear(15, 15) << partial(1, 9, qRgb(30, 180, 60), 127)
           << partial(2, 9, qRgb(200, 100, 50), 128);
  else
    probes << opaque(12, 12, kYellow);
  return probes;
}

// A quality of -1 leaves the format's default. qFatal stops the whole run, because no row can be
// checked without its fixture.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format, quality)) qFatal("could not encode %s", format);
  return bytes;
}

// Qt writes no GIF, so this one is made by hand: a 4-colour table, index 3
// transparent, one image block per frame. A clear code before every two
// pixels keeps the LZW table from growing, so every code is 3 bits and no
// compression is needed.
QByteArray gif(int width, int height, const QList<QByteArray>& frames) {
  LittleEndian out;
  // Header and logical screen. Packed byte 0x91 sets the global table flag and a size field of 1,
  // giving 2^(1+1) = 4 colours. It is followed by background index 0 and aspect 0.
  out.raw("GIF89a").u16(width).u16(height).u8(0x91).u8(0).u8(0);
  // The global table in index order: red, blue, green, then white at index 3, the index marked
  // transparent below.
  for (QRgb c : {kRed, kBlue, kGreen, qRgb(255, 255, 255)}) out.u8(qRed(c)).u8(qGreen(c)).u8(qBlue(c));
  for (const QByteArray& indices : frames) {
    // The graphic control extension's packed byte 0x05 sets the transparency flag (bit 0) and
    // disposal method 1. It is followed by a delay of 10 hundredths of a second.
    out.u8(0x21).u8(0xF9).u8(4).u8(0x05).u16(10).u8(3).u8(0);  // graphic control: transparent index 3
    // Image descriptor: at (0,0), full screen size, no local table, not interlaced.
    out.u8(0x2C).u16(0).u16(0).u16(width).u16(height).u8(0);
    out.u8(2);  // minimum code size: clear = 4, end = 5
    QByteArray data;
    // `bits` holds codes not yet written out, and `count` is how many of its low bits are in use.
    quint32 bits = 0;
    int count = 0;
    // Packs one 3-bit code, least significant bit first, and writes out whole bytes. Clear (4),
    // then index 0, then index 1 gives bits = 4 | 0<<3 | 1<<6 = 0x44 with count 9. Byte 0x44 goes
    // out and one bit (0) stays.
    const auto code = [&](int c) {
      bits |= quint32(c) << count;
      count += 3;
      while (count >= 8) {
        data.append(char(bits & 0xFF));
        bits >>= 8;
        count -= 8;
      }
    };
    // A clear goes before pixels 0, 2, 4, and so on. After a clear the decoder adds at most one
    // entry (code 6) per pair, so the table never grows to where codes need 4 bits.
    for (qsizetype i = 0; i < indices.size(); ++i) {
      if (i % 2 == 0) code(4);
      code(indices[i]);
    }
    // The end code follows the last pixel, with no clear in front of it.
    code(5);
    // The last partial byte goes out with its unused high bits zero.
    if (count > 0) data.append(char(bits & 0xFF));
    // Image data goes in sub-blocks of at most 255 bytes, each led by its length byte.
    for (qsizetype at = 0; at < data.size(); at += 255) {
      const QByteArray block = data.mid(at, 255);
      out.u8(int(block.size())).raw(block);
    }
    // A zero-length sub-block ends this frame's data.
    out.u8(0);
  }
  // The GIF trailer byte.
  out.u8(0x3B);
  return out.bytes;
}

// The headers around `records`: a placeable one when `unitsPerInch` is given,
// then the standard one.
QByteArray wmfFile(QRect box, int unitsPerInch, const QByteArray& records, int objects) {
  LittleEndian out;
  if (unitsPerInch) {
    // The placeable header: key, handle 0, then the box with exclusive right and bottom. QRect's
    // right() is left + width - 1, hence the + 1: {0, 0, 400, 200} is written as 0, 0, 400, 200.
    out.u32(0x9AC6CDD7).u16(0).u16(box.left()).u16(box.top()).u16(box.right() + 1).u16(box.bottom() + 1);
    // Units per inch, then a reserved 32-bit zero.
    out.u16(unitsPerInch).u32(0);
    int checksum = 0;
    // The checksum XORs the first ten 16-bit words, that is, every byte of the placeable header
    // written so far.
    for (int i = 0; i < 20; i += 2) checksum ^= quint8(out.bytes[i]) | quint8(out.bytes[i + 1]) << 8;
    out.u16(checksum);
  }
  // The file size, counted in 16-bit words as the standard header wants: 18 header bytes plus the
  // records. Records are always whole words.
  const auto words = quint32((18 + records.size()) / 2);
  // Standard header: type 1, header size 9 words, version 0x0300, file size in words, object
  // count, a fixed maximum record size of 32 words, then 0 parameters.
  out.u16(1).u16(9).u16(0x0300).u32(words).u16(objects).u32(32).u16(0);
  return out.raw(records).bytes;
}

// A Windows metafile that fills each of `rects` with a solid brush of `rgb`
// and no outline, on a window of `box`'s size. With `unitsPerInch` it starts
// with a placeable header; a `mapMode` is set when given.
QByteArray windowsMetafile(QRect box, int unitsPerInch, const QList<QRect>& rects, QRgb rgb, int mapMode = 0,
                           bool transparentBackground = false) {
  LittleEndian records;
  // Each record's size counts words: 2 for the size itself, 1 for the function, and 1 per
  // parameter. Parameters go in the order the records list them, which is why the lines below give
  // y before x.
  const auto record = [&](int function, std::initializer_list<int> words) {
    records.u32(quint32(3 + words.size())).u16(function);
    for (int w : words) records.u16(w);
  };
  if (mapMode) record(0x0103, {mapMode});                                         // SETMAPMODE
  record(0x020B, {box.top(), box.left()});                                        // SETWINDOWORG y, x
  record(0x020C, {box.height(), box.width()});                                    // SETWINDOWEXT y, x
  // A solid style (0) with the colour as two words, low first, and hatch 0.
  record(0x02FC, {0, int(colorRef(rgb) & 0xFFFF), int(colorRef(rgb) >> 16), 0});  // CREATEBRUSHINDIRECT solid
  // Object indices follow creation order: the brush is object 0 and the pen is object 1. Those two
  // objects are the count passed to wmfFile.
  record(0x012D, {0});                                                            // SELECTOBJECT brush
  // Pen style 5 with zero width and colour, so the rectangles get no outline in another colour.
  record(0x02FA, {5, 0, 0, 0, 0});                                                // CREATEPENINDIRECT null
  record(0x012D, {1});                                                            // SELECTOBJECT pen
  if (transparentBackground) record(0x0102, {1});                                 // SETBKMODE TRANSPARENT
  // RECTANGLE (bottom, right, top, left) for each, then EOF.
  for (const QRect& r : rects) record(0x041B, {r.bottom() + 1, r.right() + 1, r.top(), r.left()});
  // The end record: 3 words, no parameters.
  record(0x0000, {});
  return wmfFile(box, unitsPerInch, records.bytes, 2);
}

// Draws `text` (bytes in the font's code page) in `rgb` at the top left of
// a 960-units-per-inch window, with a font `height` units tall.
QByteArray textMetafile(const QByteArray& text, QRgb rgb, int height) {
  LittleEndian records;
  // SETTEXTCOLOR takes 5 words: 2 for the size, 1 for the function and 2 for the colour.
  records.u32(5).u16(0x0209).u32(colorRef(rgb));  // SETTEXTCOLOR
  // The face name is null-terminated and padded to an even length so the record stays whole words.
  // This name plus its nul is 12 bytes, so no pad is added.
  QByteArray face("DejaVu Sans");
  face.append('\0');
  if (face.size() % 2) face.append('\0');
  // 3 header words, plus 9 words of font fields before the face name, plus the name's words.
  records.u32(quint32(3 + 9 + face.size() / 2)).u16(0x02FB);  // CREATEFONTINDIRECT
  // Height is written negative, so it asks for a character height rather than a cell height.
  // Weight 400 is normal; the other fields are left at 0.
  records.u16(-height).u16(0).u16(0).u16(0).u16(400).u16(0).u16(0).u16(0).u16(0).raw(face);
  // Selects the font, the only object this metafile creates.
  records.u32(4).u16(0x012D).u16(0);  // SELECTOBJECT
  // The test text is 7 bytes, so it is padded to 8. The count written below stays 7.
  QByteArray padded = text;
  if (padded.size() % 2) padded.append('\0');
  // For the 7-byte text: 3 + 1 (count) + 4 (text) + 2 (y, x) = 10 words.
  records.u32(quint32(3 + 1 + padded.size() / 2 + 2)).u16(0x0521).u16(int(text.size())).raw(padded);
  records.u16(0).u16(0);       // TEXTOUT at y 0, x 0
  records.u32(3).u16(0x0000);  // EOF
  // A 2000 x 400 window at 960 units per inch. At the 96 pixels per inch the metafile rows expect,
  // that is 200 x 40 pixels, and the 200-unit font is 20 pixels tall.
  return wmfFile({0, 0, 2000, 400}, 960, records.bytes, 1);
}

// An enhanced metafile of `bounds` (device pixels) filling `rect` with `rgb`
// and no outline. The header's bounds and frame are inclusive on every side.
QByteArray enhancedMetafile(QRect bounds, QRect rect, QRgb rgb) {
  LittleEndian records;
  // Records are type, byte size, then fields. CREATEBRUSHINDIRECT (39) makes handle 1 with a solid
  // style and the colour.
  records.u32(39).u32(24).u32(1).u32(0).u32(colorRef(rgb)).u32(0);  // CREATEBRUSHINDIRECT 1, solid
  records.u32(37).u32(12).u32(1);                                   // SELECTOBJECT 1
  records.u32(37).u32(12).u32(0x80000008);                          // SELECTOBJECT the stock NULL_PEN
  // RECTANGLE (43) with exclusive right and bottom: {10, 5, 20, 10} becomes 10, 5, 30, 15.
  records.u32(43).u32(24).u32(rect.left()).u32(rect.top()).u32(rect.right() + 1).u32(rect.bottom() + 1);
  // EOF (20 bytes): no palette entries, palette offset 16, and the record's own size repeated
  // last.
  records.u32(14).u32(20).u32(0).u32(16).u32(20);  // EOF
  LittleEndian out;
  // Converts at 96 pixels per inch with integer division: 40 px becomes 40 * 2540 / 96 = 1058.
  const auto hundredthsOfMm = [](int px) { return quint32(px * 2540 / 96); };
  // The header record, type 1, 88 bytes long.
  out.u32(1).u32(88);
  out.u32(bounds.left()).u32(bounds.top()).u32(bounds.right()).u32(bounds.bottom());
  out.u32(hundredthsOfMm(bounds.left())).u32(hundredthsOfMm(bounds.top()));
  // Frame edges are inclusive, so each far edge is converted from its exclusive pixel edge and
  // then reduced by one. A 40-pixel width gives 1058 - 1 = 1057.
  out.u32(hundredthsOfMm(bounds.right() + 1) - 1).u32(hundredthsOfMm(bounds.bottom() + 1) - 1);
  // Signature, version 0x10000 and the file's total byte size: 88 header bytes plus the records.
  out.u32(0x464D4520).u32(0x10000).u32(quint32(88 + records.bytes.size())).u32(5);
  // Two handles (slot 0 and brush 1), a reserved word, and no description or palette.
  out.u16(2).u16(0).u32(0).u32(0).u32(0);
  // 1920 pixels across 508 mm, which is 20 inches, gives the same 96 pixels per inch the frame was
  // computed at.
  out.u32(1920).u32(1080).u32(508).u32(286);  // reference device: pixels, then millimetres
  return out.raw(records.bytes).bytes;
}

// Copies the helper's byte vector into the QByteArray the loader and writeFile take.
QByteArray fromVector(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// Both the raster's fill colour and the key passed to encodeIcon, so unpainted cells come out
// transparent.
constexpr ColorRef kTransparent = kStartTransparentColor;

// 5 x 3 with a transparent pixel in every row ("." below).
//   R B . G Y
//   . . R B G
//   G Y . . R
ImageRaster iconRaster() {
  // Row-major, 5 to a row. A 0 cell is left unpainted; no colour constant equals 0 because each
  // has alpha FF.
  const std::array<QRgb, 15> cells{kRed,  kBlue,  0,      kGreen,  kYellow, 0, 0,   kRed,
                                   kBlue, kGreen, kGreen, kYellow, 0,       0, kRed};
  ImageRaster raster(5, 3, kTransparent);
  for (int i = 0; i < 15; ++i)
    if (cells[i]) raster.pset(i % 5, i / 5, fromDisplayRgb(cells[i]));
  return raster;
}

// One probe per cell, in the same order as the diagram above.
Probes iconProbes() {
  return {opaque(0, 0, kRed),   opaque(1, 0, kBlue),   clear(2, 0),        opaque(3, 0, kGreen), opaque(4, 0, kYellow),
          clear(0, 1),          clear(1, 1),           opaque(2, 1, kRed), opaque(3, 1, kBlue),  opaque(4, 1, kGreen),
          opaque(0, 2, kGreen), opaque(1, 2, kYellow), clear(2, 2),        clear(3, 2),          opaque(4, 2, kRed)};
}

QByteArray iconFile(int bitDepth) { return fromVector(encodeIcon(iconRaster(), kTransparent, bitDepth)); }

// Converts an encoded 24-bit icon into a cursor with the given hot spot. A failed conversion stops
// the run and prints cursorFromIcon's error.
QByteArray cursorFile(int hotX, int hotY) {
  const std::vector<std::uint8_t> icon = encodeIcon(iconRaster(), kTransparent, 24);
  std::string error;
  const auto cursor = cursorFromIcon(icon, hotX, hotY, &error);
  if (!cursor) qFatal("no cursor: %s", error.c_str());
  return fromVector(*cursor);
}

// 2 x 1, 32 bits: an opaque red pixel and one whose alpha is 0.
QByteArray alphaIcon() {
  // The icon bitmap's stored height is twice the image height: one colour row followed by one mask
  // row.
  testing::BitmapFields bitmap;
  bitmap.width = 2;
  bitmap.storedHeight = 2;
  // Each colour row holds 4 bytes per pixel. The mask row holds 1 bit per pixel, most significant
  // bit first, padded to 4 bytes, so 0x40 marks the second pixel. That pixel also has alpha 0.
  bitmap.rows = {0x28, 0x1E, 0xDC, 0xFF, 0x14, 0x28, 0xC8, 0x00,  // colour row: blue, green, red, alpha
               0x40, 0x00, 0x00, 0x00};                         // mask row: the second pixel set
  // The icon's directory lists the image as 2 x 1.
  return fromVector(testing::iconFileAround(testing::bitmapBytes(bitmap), 2, 1));
}

// 4 x 1, 32 bits with soft alpha: opaque red, blue at alpha 128, green at
// alpha 1 and a pixel of alpha 0. The mask (all clear) is not looked at.
QByteArray softAlphaIcon() {
  testing::BitmapFields bitmap;
  bitmap.width = 4;
  bitmap.storedHeight = 2;
  // Pixel 2 (B 60, G 180, R 30) is kGreen at alpha 1. Pixel 3 has colour bytes but alpha 0, so it
  // must come out clear.
  bitmap.rows = {0x28, 0x1E, 0xDC, 0xFF, 0xC8, 0x28, 0x14, 0x80,  // colour row: blue, green, red, alpha
                 0x3C, 0xB4, 0x1E, 0x01, 0x10, 0x20, 0x30, 0x00,  //
                 0x00, 0x00, 0x00, 0x00};                         // mask row: all clear
  return fromVector(testing::iconFileAround(testing::bitmapBytes(bitmap), 4, 1));
}

// ---- GIF and JPEG fixtures ---------------------------------------------------

// Red, blue, green and white, as the hand-made GIF above.
const std::vector<std::uint8_t> kGifColours{0xDC, 0x1E, 0x28, 0x14, 0x28, 0xC8, 0x1E, 0xB4, 0x3C, 0xFF, 0xFF, 0xFF};
// A 4 x 2 image in which index 3 falls at (3,0) and (2,1).
const std::vector<std::uint8_t> kEightIndices{0, 1, 2, 3, 1, 1, 3, 0};

// A transparent value of -1 means the image has no transparent index.
testing::GifImage gifImage(int left, int top, int width, int height, std::vector<std::uint8_t> indices,
                           int transparent = -1) {
  testing::GifImage image;
  image.left = left;
  image.top = top;
  image.width = width;
  image.height = height;
  image.indices = std::move(indices);
  image.transparent = transparent;
  return image;
}

// A file holding only `first`. The background index refers to `table`, which defaults to the four
// colours above.
QByteArray gifFile(int width, int height, testing::GifImage first, int background = 0,
                   std::vector<std::uint8_t> table = kGifColours) {
  testing::GifFile file;
  file.width = width;
  file.height = height;
  file.table = std::move(table);
  file.background = background;
  file.images = {std::move(first)};
  return fromVector(testing::gifBytes(file));
}

// The 4 x 2 first image of kEightIndices placed at (left, top): its probes,
// with index `transparent` clear.
Probes eightProbes(int left, int top, int transparent = -1) {
  const QRgb colours[] = {kRed, kBlue, kGreen, qRgb(255, 255, 255)};
  Probes probes;
  for (int i = 0; i < 8; ++i) {
    // Row-major over the 4 x 2 image: i = 6 is index 3 at (left + 2, top + 1).
    const int index = kEightIndices[static_cast<std::size_t>(i)];
    const QPoint at(left + i % 4, top + i / 4);
    probes << (index == transparent ? clear(at.x(), at.y()) : opaque(at.x(), at.y(), colours[index]));
  }
  return probes;
}

// Indices over 256 greys that repeat little, so the LZW table fills.
std::vector<std::uint8_t> greyNoise(int count) {
  std::vector<std::uint8_t> out;
  quint32 state = 2024;
  // A linear congruential step with a fixed seed, so every run builds the same pixels. Each pixel
  // is bits 16 to 23 of the state.
  for (int i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    out.push_back(static_cast<std::uint8_t>(state >> 16));
  }
  return out;
}

// 256 entries with red, green and blue all equal to i, so index i shows as grey i.
std::vector<std::uint8_t> greys() {
  std::vector<std::uint8_t> table;
  for (int i = 0; i < 256; ++i) table.insert(table.end(), 3, static_cast<std::uint8_t>(i));
  return table;
}

// One probe for every index, so every pixel of the image is compared.
Probes greyProbes(int width, const std::vector<std::uint8_t>& indices) {
  Probes probes;
  for (std::size_t i = 0; i < indices.size(); ++i)
    probes << opaque(int(i) % width, int(i) / width, qRgb(indices[i], indices[i], indices[i]));
  return probes;
}

// The 4 x 2 GIF with its LZW codes changed.
QByteArray gifWithCodes(const std::function<void(std::vector<testing::LzwCode>&)>& change) {
  testing::GifImage image = gifImage(0, 0, 4, 2, kEightIndices);
  image.codes = testing::lzwCodes(kEightIndices, 2);
  change(image.codes);
  return gifFile(4, 2, image);
}

// Uses QImageWriter rather than QImage::save so progressive scans can be switched on.
QByteArray jpegByQt(bool progressive) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "JPEG");
  writer.setQuality(90);
  writer.setProgressiveScanWrite(progressive);
  if (!writer.write(quadrants(false))) qFatal("could not write a JPEG");
  return bytes;
}

// The reflected CRC-32 that PNG chunks use. `0u - (crc & 1u)` is all ones when the low bit is set
// and zero otherwise, so the polynomial is XORed in without a branch.
quint32 crc32(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header claims `width` x `height`, its checksum made to match.
QByteArray pngClaiming(int width, int height) {
  QByteArray png = encoded(quadrants(false), "PNG");
  QByteArray size;
  for (const int v : {width, height})
    for (int shift : {24, 16, 8, 0}) size.append(char((v >> shift) & 0xFF));
  // IHDR's width and height are big-endian and sit at bytes 16 to 23: 8 signature bytes, a 4-byte
  // length and a 4-byte type come first.
  png.replace(16, 8, size);
  // The CRC covers the chunk type and its 13 data bytes: 17 bytes from offset 12.
  const quint32 crc = crc32(png.mid(12, 17));  // the chunk's type and data
  QByteArray sum;
  for (int shift : {24, 16, 8, 0}) sum.append(char((crc >> shift) & 0xFF));
  // The CRC follows directly at 12 + 17 = 29, so the claimed size passes the checksum and is
  // refused only for being too large.
  return png.replace(29, 4, sum);
}

}  // namespace

// Registers Probe so that QTest table columns can hold Probes.
Q_DECLARE_METATYPE(Probe)

class PictureLoaderTest : public QObject {
  Q_OBJECT
 private slots:
  // Each _data slot builds the rows its partner runs once per row, with QFETCH reading the columns
  // by name.
  void readsPictureFiles_data();
  void readsPictureFiles();
  void onlyTheFirstFrameOfAnAnimation();
  void gifsAreTransparentOutsideTheFirstImage_data();
  void gifsAreTransparentOutsideTheFirstImage();
  void refusalsSayWhatIsWrong_data();
  void refusalsSayWhatIsWrong();
  void drawsMetafiles_data();
  void drawsMetafiles();
  void textWithMarkupCharactersDraws();
  void withoutTheMetafileReaderMetafilesSaySo_data();
  void withoutTheMetafileReaderMetafilesSaySo();
  void readsIconsAndCursors_data();
  void readsIconsAndCursors();
  void refusesWhatItCannotRead_data();
  void refusesWhatItCannotRead();
  void missingFileSaysWhy();
  void refusesHugeFilesUnread();
  void rasterKeepsOpaqueColoursAndMarksTransparency_data();
  void rasterKeepsOpaqueColoursAndMarksTransparency();
  void rasterAndPictureRoundTrip();
  void rasterAndPictureWithAlphaRoundTrip_data();
  void rasterAndPictureWithAlphaRoundTrip();
  void shownPictureBlendsPartlyTransparentPixels();
  void rasterIsTheSameWhateverThePictureLayout_data();
  void rasterIsTheSameWhateverThePictureLayout();
  void readsBitmapsOfEveryKind_data();
  void readsBitmapsOfEveryKind();
  void refusesBitmapsSayingWhy_data();
  void refusesBitmapsSayingWhy();

 private:
  // Appends rows to drawsMetafiles's table. It must be called from drawsMetafiles_data after the
  // columns exist.
  void addBoundsRows();
  // Writes `bytes` to a file whose name says nothing of the format, loads it
  // and checks its size and probes.
  void loadsAs(const QString& name, const QByteArray& bytes, QSize size, const Probes& probes, LoadedPicture* loaded);
  // One directory for the whole run. Rows reuse file names, so each write replaces the file before
  // it is loaded.
  QTemporaryDir dir_;
};

void PictureLoaderTest::loadsAs(const QString& name, const QByteArray& bytes, QSize size, const Probes& probes,
                                LoadedPicture* loaded) {
  const QString path = dir_.filePath(name);
  QVERIFY(writeFile(path, bytes));
  *loaded = QtPictureLoader().load(path);
  QVERIFY2(loaded->ok(), qPrintable(loaded->error));
  QCOMPARE(loaded->image.size(), size);
  const QString wrong = mismatch(loaded->image, probes, 0);
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void PictureLoaderTest::readsPictureFiles_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<Probes>("probes");
  QTest::addColumn<int>("tolerance");
  QTest::newRow("BMP") << "a.bmp" << encoded(quadrants(false), "BMP") << QSize(16, 16) << quadrantProbes(false) << 0;
  // JPEG is lossy even at quality 100, hence the tolerance of 12.
  QTest::newRow("JPEG") << "a.jpg" << encoded(quadrants(false), "JPEG", 100) << QSize(16, 16) << quadrantProbes(false)
                        << 12;
  QTest::newRow("progressive JPEG") << "p.jpg" << jpegByQt(true) << QSize(16, 16) << quadrantProbes(false) << 12;
  QTest::newRow("PNG with alpha") << "a.png" << encoded(quadrants(true), "PNG") << QSize(16, 16) << quadrantProbes(true)
                                  << 0;
  // PNG content under a .bmp name must still load as PNG, with its alpha.
  QTest::newRow("PNG named as a bitmap") << "png.bmp" << encoded(quadrants(true), "PNG") << QSize(16, 16)
                                         << quadrantProbes(true) << 0;
  // The hex indices are those of kEightIndices. Index 3 is transparent, so (3,0) and (2,1) are
  // clear.
  QTest::newRow("GIF with a transparent index")
      << "a.gif" << gif(4, 2, {QByteArray::fromHex("0001020301010300")}) << QSize(4, 2)
      << Probes{opaque(0, 0, kRed),  opaque(1, 0, kBlue), opaque(2, 0, kGreen), clear(3, 0),
                opaque(0, 1, kBlue), opaque(1, 1, kBlue), clear(2, 1),          opaque(3, 1, kRed)}
      << 0;
}

void PictureLoaderTest::readsPictureFiles() {
  QFETCH(QString, fileName);
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, size);
  QFETCH(Probes, probes);
  QFETCH(int, tolerance);
  const QString path = dir_.filePath(fileName);
  QVERIFY(writeFile(path, bytes));
  QtPictureLoader loader;
  // Loading by path and from memory must give the same result for each row.
  for (const LoadedPicture& picture : {loader.load(path), loader.loadBytes(bytes)}) {
    QVERIFY2(picture.ok(), qPrintable(picture.error));
    QCOMPARE(picture.image.size(), size);
    // Only cursors carry a hot spot.
    QVERIFY(!picture.hotSpot);
    const QString wrong = mismatch(picture.image, probes, tolerance);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }
}

void PictureLoaderTest::onlyTheFirstFrameOfAnAnimation() {
  // The second frame is all index 2 (green), so a green pixel anywhere means a later frame leaked
  // in.
  const QByteArray twoFrames = gif(2, 1, {QByteArray::fromHex("0001"), QByteArray::fromHex("0202")});
  const LoadedPicture picture = QtPictureLoader().loadBytes(twoFrames);
  QVERIFY2(picture.ok(), qPrintable(picture.error));
  const QString wrong = mismatch(picture.image, {opaque(0, 0, kRed), opaque(1, 0, kBlue)}, 0);
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void PictureLoaderTest::gifsAreTransparentOutsideTheFirstImage_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<Probes>("probes");
  // Points around the 4 x 2 image placed at (3,2), whose pixels run x 3 to 6 and y 2 to 3: left,
  // right, above, below and the far corners. All must be clear even though the background index is
  // blue.
  const Probes around{clear(0, 0), clear(9, 7), clear(2, 2), clear(7, 2), clear(3, 1), clear(6, 4), clear(9, 3)};
  QTest::newRow("a smaller image on a blue background")
      << gifFile(10, 8, gifImage(3, 2, 4, 2, kEightIndices), 1) << QSize(10, 8) << eightProbes(3, 2) + around;
  QTest::newRow("a smaller image with a transparent index")
      << gifFile(10, 8, gifImage(3, 2, 4, 2, kEightIndices, 3), 1) << QSize(10, 8) << eightProbes(3, 2, 3) + around;
  QTest::newRow("an image at the top left corner")
      << gifFile(6, 3, gifImage(0, 0, 4, 2, kEightIndices), 2) << QSize(6, 3)
      << eightProbes(0, 0) + Probes{clear(4, 0), clear(5, 1), clear(0, 2), clear(5, 2)};
  // The image placed at (2,2) spills past the 5 x 4 screen, and its column x = 5 is cut away. With
  // no transparent index, index 3 at (4,3) is opaque white.
  QTest::newRow("an image reaching past the screen")
      << gifFile(5, 4, gifImage(2, 2, 4, 2, kEightIndices), 1) << QSize(5, 4)
      << Probes{clear(0, 0),        clear(4, 1),          clear(1, 2),         clear(1, 3),
                opaque(2, 2, kRed), opaque(4, 2, kGreen), opaque(2, 3, kBlue), opaque(4, 3, qRgb(255, 255, 255))};
  QTest::newRow("an image that covers the screen")
      << gifFile(4, 2, gifImage(0, 0, 4, 2, kEightIndices), 1) << QSize(4, 2) << eightProbes(0, 0);
  // Qt's own decoder agrees with the test's LZW encoder on every pixel, with
  // the table cleared when full and kept full.
  const std::vector<std::uint8_t> noise = greyNoise(70 * 70);
  // 4900 pixels over 256 colours repeat so little that the 4096-entry code table fills.
  QTest::newRow("noise that fills the table")
      << gifFile(70, 70, gifImage(0, 0, 70, 70, noise), 0, greys()) << QSize(70, 70) << greyProbes(70, noise);
  testing::GifImage keptFull = gifImage(0, 0, 70, 70, noise);
  keptFull.codes = testing::lzwCodes(noise, 8, false);
  QTest::newRow("noise with the table kept full")
      << gifFile(70, 70, keptFull, 0, greys()) << QSize(70, 70) << greyProbes(70, noise);
  // What decoders commonly read, Qt's among them: minimum code sizes above
  // the table's bits, and codes for pixels past the image's end.
  for (const int minBits : {11, 12}) {
    testing::GifImage wide = gifImage(0, 0, 70, 70, noise);
    wide.minBits = minBits;
    QTest::addRow("noise at code size %d", minBits)
        << gifFile(70, 70, wide, 0, greys()) << QSize(70, 70) << greyProbes(70, noise);
  }
  QTest::newRow("codes for more pixels than the image") << gifWithCodes([](std::vector<testing::LzwCode>& c) {
    // An extra code 2 goes before the end code, at the end code's width. It decodes to a pixel
    // past the 8 the image holds, and the image must be unchanged.
    c.insert(c.end() - 1, {2, c.back().bits});
  }) << QSize(4, 2) << eightProbes(0, 0);
}

void PictureLoaderTest::gifsAreTransparentOutsideTheFirstImage() {
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, size);
  QFETCH(Probes, probes);
  const QString path = dir_.filePath("frame.gif");
  QVERIFY(writeFile(path, bytes));
  QtPictureLoader loader;
  for (const LoadedPicture& picture : {loader.load(path), loader.loadBytes(bytes)}) {
    QVERIFY2(picture.ok(), qPrintable(picture.error));
    QCOMPARE(picture.image.size(), size);
    const QString wrong = mismatch(picture.image, probes, 0);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }
}

void PictureLoaderTest::refusalsSayWhatIsWrong_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("message");
  const QString damaged = "The picture is damaged: ";
  // The message must name the bad code, so the decoder must report which code failed, not just
  // that one did.
  QTest::newRow("GIF: a code not in the table")
      << gifWithCodes([](std::vector<testing::LzwCode>& c) { c[2].value = 7; })
      << damaged + "the image data holds code 7, which is not in the table yet";
  // Codes for 8 pixels under a 4 x 3 descriptor: 12 - 8 = 4 pixels short, the count the message
  // gives.
  testing::GifImage tooFew = gifImage(0, 0, 4, 3, kEightIndices);
  tooFew.codes = testing::lzwCodes(kEightIndices, 2);
  QTest::newRow("GIF: codes for fewer pixels than the image")
      << gifFile(4, 3, tooFew) << damaged + "the image data ends 4 pixels before the image is complete";
  const QByteArray noisy = gifFile(70, 70, gifImage(0, 0, 70, 70, greyNoise(70 * 70)), 0, greys());
  QTest::newRow("GIF: cut off in its image data")
      << noisy.left(noisy.size() / 2) << damaged + "the file is cut off inside the image data";
  QTest::newRow("GIF: cut off before its image")
      << noisy.left(20) << damaged + "the file is cut off before its first image";
  const QString cutOff = damaged + "the file is cut off before its end";
  for (const bool progressive : {false, true}) {
    const QByteArray jpeg = jpegByQt(progressive);
    // 0xFF 0xDA starts a JPEG scan. The cuts below fall before, just after, midway through and at
    // the very end of the data.
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    QVERIFY(scan > 0);
    const char* kind = progressive ? "progressive" : "baseline";
    // The last two bytes are the end marker, so removing them leaves complete scans without an
    // end.
    QTest::addRow("%s JPEG without its end marker", kind) << jpeg.left(jpeg.size() - 2) << cutOff;
    QTest::addRow("%s JPEG without the last byte", kind) << jpeg.left(jpeg.size() - 1) << cutOff;
    QTest::addRow("%s JPEG cut in half", kind) << jpeg.left(jpeg.size() / 2) << cutOff;
    QTest::addRow("%s JPEG cut just after its first scan starts", kind) << jpeg.left(scan + 20) << cutOff;
    QTest::addRow("%s JPEG cut before its first scan", kind) << jpeg.left(scan) << cutOff;
  }
  QByteArray garbage(300, '\0');
  // A fixed byte pattern below 251, the same on every run.
  for (int i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919 + 13) % 251);
  QTest::newRow("not a picture") << garbage << "The file is not a picture Quillet reads";
  const QByteArray png = encoded(quadrants(false), "PNG");
  QTest::newRow("a PNG cut in half") << png.left(png.size() / 2) << damaged + "its PNG image data cannot be decoded";
  // Both sides exceed the 16384 limit the message states, so the picture is refused from its
  // header alone.
  QTest::newRow("a PNG claiming 40000 x 40000 pixels")
      << pngClaiming(40000, 40000)
      << QString("The picture is too large: 40000 x 40000 pixels; Quillet opens pictures up to 16384 x 16384.");
}

void PictureLoaderTest::refusalsSayWhatIsWrong() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  const QString path = dir_.filePath("refused.pic");
  QVERIFY(writeFile(path, bytes));
  QtPictureLoader loader;
  for (const LoadedPicture& picture : {loader.load(path), loader.loadBytes(bytes)}) {
    QVERIFY(!picture.ok());
    // A refusal leaves no partial image behind.
    QVERIFY(picture.image.isNull());
    QCOMPARE(picture.error, message);
  }
}

void PictureLoaderTest::drawsMetafiles_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<Probes>("probes");
  // Two bars with a gap: a Windows metafile's picture is its drawing's extent.
  // libwmf adds half a unit around it, which fine units make vanish.
  const Probes twoBars{opaque(5, 10, kGreen), opaque(35, 10, kGreen), opaque(2, 2, kGreen), opaque(37, 17, kGreen),
                       clear(20, 10),         clear(15, 3),           clear(25, 16)};
  const QList<QRect> barsPer960{{0, 0, 100, 200}, {300, 0, 100, 200}};
  // The same bars in twips: 1440 / 96 = 15 twips per pixel, so 150 twips is 10 pixels.
  const QList<QRect> barsInTwips{{0, 0, 150, 300}, {450, 0, 150, 300}};
  QTest::newRow("Windows metafile, 960 units per inch")
      << windowsMetafile({0, 0, 400, 200}, 960, barsPer960, kGreen) << QSize(40, 20) << twoBars;
  QTest::newRow("Windows metafile in twips")
      << windowsMetafile({0, 0, 600, 300}, 1440, barsInTwips, kGreen) << QSize(40, 20) << twoBars;
  // Without a placeable header, the map mode is all that gives the units a physical size.
  constexpr int kMapTwips = 6;
  QTest::newRow("Windows metafile without a placeable header, mapped in twips")
      << windowsMetafile({0, 0, 600, 300}, 0, barsInTwips, kGreen, kMapTwips) << QSize(40, 20) << twoBars;
  // The background mode concerns hatch gaps only; a solid fill stays opaque.
  QTest::newRow("Windows metafile, transparent background mode")
      << windowsMetafile({0, 0, 400, 200}, 960, barsPer960, kGreen, 0, true) << QSize(40, 20) << twoBars;
  // At 96 units per inch the picture would be 16000 x 8000 pixels, so it is scaled to fit
  // kMaxMetafileSide with its 2:1 shape kept. With a side of 4096, the bars cover x 0 to 255 and
  // 3840 to 4095, whose centres are 128 and 3968.
  QTest::newRow("Windows metafile too large")
      << windowsMetafile({0, 0, 16000, 8000}, 96, {{0, 0, 1000, 8000}, {15000, 0, 1000, 8000}}, kRed)
      << QSize(kMaxMetafileSide, kMaxMetafileSide / 2)
      << Probes{opaque(128, 1024, kRed), opaque(3968, 1024, kRed), clear(2048, 1024)};
  // The rectangle {10, 5, 20, 10} covers x 10 to 29 and y 5 to 14. The inner probes stay two
  // pixels inside it.
  const Probes rectangleInMiddle{opaque(20, 10, kGreen), opaque(12, 7, kGreen), opaque(27, 12, kGreen), clear(2, 2),
                                 clear(37, 17),          clear(5, 10),          clear(34, 10)};
  QTest::newRow("enhanced metafile") << enhancedMetafile({0, 0, 40, 20}, {10, 5, 20, 10}, kGreen) << QSize(40, 20)
                                     << rectangleInMiddle;
  // Bounds of 100000 x 50000 pixels are scaled down to the limit. The rectangle spans the middle
  // half both ways, so the picture's centre is blue and its corners are clear.
  QTest::newRow("enhanced metafile with a lying size")
      << enhancedMetafile({0, 0, 100000, 50000}, {25000, 12500, 50000, 25000}, kBlue)
      << QSize(kMaxMetafileSide, kMaxMetafileSide / 2)
      << Probes{opaque(2048, 1024, kBlue), opaque(1100, 600, kBlue), clear(100, 100), clear(3900, 1900)};
  // More rows for the same table, all about size and position taken from the bounds.
  addBoundsRows();
}

void PictureLoaderTest::drawsMetafiles() {
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, size);
  QFETCH(Probes, probes);
  LoadedPicture picture;
  // A name with no picture extension, so the format must come from the bytes.
  loadsAs("drawing.bin", bytes, size, probes, &picture);
}

// Every side of a picture from its edges: the corners and the middle of each edge.
Probes edgeProbes(QSize size, QRgb rgb) {
  // The last column and row. For 48 x 16 that is 47 and 15, with edge middles at (23, 0) and (0,
  // 7).
  const int r = size.width() - 1, b = size.height() - 1;
  return {opaque(0, 0, rgb),     opaque(r, 0, rgb),     opaque(0, b, rgb),     opaque(r, b, rgb),
          opaque(r / 2, 0, rgb), opaque(r / 2, b, rgb), opaque(0, b / 2, rgb), opaque(r, b / 2, rgb)};
}

// Rows of drawsMetafiles: a metafile takes its size from its own bounds.
void PictureLoaderTest::addBoundsRows() {
  const QSize side32(32, 32);
  // A drawing that fills its bounds reaches every edge of the picture, with
  // no ring of transparent pixels around it.
  QTest::newRow("placeable Windows metafile, 32 x 32 at 96 dpi")
      << windowsMetafile({0, 0, 32, 32}, 96, {{0, 0, 32, 32}}, kRed) << side32 << edgeProbes(side32, kRed);
  // The window origin matches the bounds' top left, so the drawing still fills all 32 x 32 pixels.
  QTest::newRow("placeable Windows metafile whose bounds do not start at 0")
      << windowsMetafile({10, 20, 32, 32}, 96, {{10, 20, 32, 32}}, kRed) << side32 << edgeProbes(side32, kRed);
  // 480 twips at 15 twips per pixel is 32 pixels.
  QTest::newRow("placeable Windows metafile in twips")
      << windowsMetafile({0, 0, 480, 480}, 1440, {{0, 0, 480, 480}}, kBlue) << side32 << edgeProbes(side32, kBlue);
  QTest::newRow("placeable Windows metafile, 48 x 16 at 96 dpi")
      << windowsMetafile({0, 0, 48, 16}, 96, {{0, 0, 48, 16}}, kGreen) << QSize(48, 16)
      << edgeProbes(QSize(48, 16), kGreen);
  // A drawing smaller than its bounds keeps its place within them.
  QTest::newRow("placeable Windows metafile drawn in its middle")
      << windowsMetafile({0, 0, 32, 32}, 96, {{8, 8, 16, 16}}, kRed) << side32
      << Probes{clear(7, 7), opaque(8, 8, kRed), opaque(23, 23, kRed), clear(24, 24), clear(0, 0), clear(31, 31),
                clear(16, 7), clear(16, 24)};
  QTest::newRow("enhanced metafile, 32 x 32")
      << enhancedMetafile({0, 0, 32, 32}, {0, 0, 32, 32}, kRed) << side32 << edgeProbes(side32, kRed);
  QTest::newRow("enhanced metafile whose bounds do not start at 0")
      << enhancedMetafile({10, 20, 32, 32}, {10, 20, 32, 32}, kBlue) << side32 << edgeProbes(side32, kBlue);
  QTest::newRow("enhanced metafile, 48 x 16")
      << enhancedMetafile({0, 0, 48, 16}, {0, 0, 48, 16}, kGreen) << QSize(48, 16) << edgeProbes(QSize(48, 16), kGreen);
  // libemf2svg outlines a shape drawn with no pen in its fill colour, half a
  // pixel wide: the probes keep a pixel away from the shape's edges.
  QTest::newRow("enhanced metafile drawn in its middle")
      << enhancedMetafile({0, 0, 32, 32}, {8, 8, 16, 16}, kRed) << side32
      << Probes{clear(6, 6), opaque(9, 9, kRed), opaque(22, 22, kRed), clear(25, 25), clear(0, 0), clear(31, 31),
                clear(16, 6), clear(16, 25)};
}

// The metafile readers are a module loaded with the first metafile; a copy
// without it (or with something else in its place) refuses metafiles with a
// message and goes on reading everything else.
void PictureLoaderTest::withoutTheMetafileReaderMetafilesSaySo_data() {
  QTest::addColumn<QString>("module");
  QTest::addColumn<QByteArray>("content");  // written to the module's place unless empty
  // A path inside a directory that does not exist, so nothing can be loaded from it.
  QTest::newRow("no module") << "absent/quillet-metafile.so" << QByteArray();
  // A file exists at the path but holds text, so loading it as a library fails.
  QTest::newRow("not a library") << "quillet-metafile.so" << QByteArray("not a shared object");
}

void PictureLoaderTest::withoutTheMetafileReaderMetafilesSaySo() {
  QFETCH(QString, module);
  QFETCH(QByteArray, content);
  const QString path = dir_.filePath(module);
  if (!content.isEmpty()) QVERIFY(writeFile(path, content));
  // This loader looks for the metafile reader at `path` instead of its usual place.
  QtPictureLoader loader(path);
  const QByteArray wmf = windowsMetafile({0, 0, 40, 20}, 96, {{10, 5, 20, 10}}, kGreen);
  const QByteArray emf = enhancedMetafile({0, 0, 40, 20}, {10, 5, 20, 10}, kGreen);
  for (const QByteArray& bytes : {wmf, emf}) {
    const LoadedPicture picture = loader.loadBytes(bytes);
    QVERIFY(!picture.ok());
    QVERIFY(picture.image.isNull());
    QVERIFY2(picture.error.startsWith("Metafiles cannot be opened: the metafile reader could not be loaded ("),
             qPrintable(picture.error));
    // The message names the path that failed, so a user can tell which file was missing.
    QVERIFY2(picture.error.contains(path), qPrintable(picture.error));
  }
  // Formats that need no module still load through the same loader.
  const LoadedPicture png = loader.loadBytes(encoded(quadrants(true), "PNG"));
  QVERIFY2(png.ok(), qPrintable(png.error));
  // A default loader draws the same bytes, so the refusals above come from the module and not from
  // the file.
  QVERIFY2(QtPictureLoader().loadBytes(wmf).ok(), "the module beside the program draws it");
}

// "<", "&", a quote and a byte above 127 (an e with an acute accent in the font's code page).
void PictureLoaderTest::textWithMarkupCharactersDraws() {
  // The byte \xE9 must reach the renderer as a character and not break the drawing.
  const LoadedPicture picture = QtPictureLoader().loadBytes(textMetafile("a<b&c\xE9\"", kBlue, 200));
  QVERIFY2(picture.ok(), qPrintable(picture.error));
  // Counts fully opaque pixels within 4 of blue on every channel. Antialiased edges are left out
  // because they are not fully opaque.
  int inTextColour = 0;
  for (int y = 0; y < picture.image.height(); ++y)
    for (int x = 0; x < picture.image.width(); ++x) {
      const QRgb p = picture.image.pixel(x, y);
      if (qAlpha(p) == 255 && std::abs(qRed(p) - qRed(kBlue)) <= 4 && std::abs(qGreen(p) - qGreen(kBlue)) <= 4 &&
          std::abs(qBlue(p) - qBlue(kBlue)) <= 4)
        ++inTextColour;
    }
  // Six letters 20 pixels tall leave well over a hundred pixels of ink.
  QVERIFY2(inTextColour > 100, qPrintable(QString::number(inTextColour)));
}

void PictureLoaderTest::readsIconsAndCursors_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<Probes>("probes");
  QTest::addColumn<bool>("isCursor");
  QTest::addColumn<QPoint>("hotSpot");
  QTest::addColumn<QString>("notice");
  // Qt's own icon reader would show the masked pixels of a 24-bit icon opaque.
  QTest::newRow("icon, 24 bits") << iconFile(24) << QSize(5, 3) << iconProbes() << false << QPoint() << QString();
  QTest::newRow("icon, 8 bits") << iconFile(8) << QSize(5, 3) << iconProbes() << false << QPoint() << QString();
  QTest::newRow("cursor") << cursorFile(4, 2) << QSize(5, 3) << iconProbes() << true << QPoint(4, 2) << QString();
  QTest::newRow("cursor, hot spot at the origin")
      << cursorFile(0, 0) << QSize(5, 3) << iconProbes() << true << QPoint(0, 0) << QString();
  QTest::newRow("icon, 32 bits with alpha")
      << alphaIcon() << QSize(2, 1) << Probes{opaque(0, 0, kRed), clear(1, 0)} << false << QPoint() << QString();
  QTest::newRow("icon, 32 bits with soft alpha")
      << softAlphaIcon() << QSize(4, 1)
      << Probes{opaque(0, 0, kRed), partial(1, 0, kBlue, 128), partial(2, 0, kGreen, 1), clear(3, 0)} << false
      << QPoint() << QString();
  QImage softPng(3, 1, QImage::Format_ARGB32);
  softPng.setPixel(0, 0, qRgba(200, 100, 50, 200));
  softPng.setPixel(1, 0, qRgba(10, 20, 30, 0));
  softPng.setPixel(2, 0, kYellow);
  const QByteArray softPngBytes = encoded(softPng, "PNG");
  QTest::newRow("icon holding a PNG with soft alpha")
      << fromVector(testing::iconFileAround(std::vector<std::uint8_t>(softPngBytes.begin(), softPngBytes.end()), 3, 1))
      << QSize(3, 1) << Probes{partial(0, 0, qRgb(200, 100, 50), 200), clear(1, 0), opaque(2, 0, kYellow)} << false
      << QPoint() << QString();
  QTest::newRow("icon holding a PNG") << fromVector(testing::iconFileAround(testing::tinyPng(), 1, 1)) << QSize(1, 1)
                                      << Probes{opaque(0, 0, qRgb(255, 0, 0))} << false << QPoint() << QString();
  // A hot spot of (9,1) lies outside the 5-pixel width and comes back as (4,1): x is held to the
  // last column.
  QTest::newRow("cursor, hot spot outside the image")
      << cursorFile(9, 1) << QSize(5, 3) << iconProbes() << true << QPoint(4, 1) << QString();
  // The embedded PNG's own 20 x 10 size wins over the directory's 16 x 16.
  QTest::newRow("icon holding a PNG larger than listed")
      << fromVector(testing::iconFileAround(testing::solidPng(20, 10, 0, 0, 255), 16, 16)) << QSize(20, 10)
      << Probes{opaque(0, 0, qRgb(0, 0, 255)), opaque(19, 9, qRgb(0, 0, 255))} << false << QPoint() << QString();
  // The first image cannot be read: the second opens, and the loader says so.
  std::vector<std::uint8_t> cutPng = testing::solidPng(16, 16);
  // 20 bytes cuts the PNG before its header chunk is complete.
  cutPng.resize(20);
  const QByteArray whole = iconFile(24);
  // Skips the 6-byte icon header and one 16-byte directory entry, leaving the image bytes to reuse
  // as the second entry.
  const std::vector<std::uint8_t> second(whole.begin() + 22, whole.end());
  QTest::newRow("icon whose first image cannot be read")
      << fromVector(testing::iconFileOf({{16, 16, 0, 0, cutPng, {}}, {5, 3, 0, 0, second, {}}})) << QSize(5, 3)
      << iconProbes() << false << QPoint()
      << QString("Image 1 (16 x 16, PNG) cannot be read: the PNG image is cut off.\nImage 2 was opened instead.");
  // A PNG whose header reads but whose pixels Qt cannot decode counts as unreadable too.
  std::vector<std::uint8_t> damagedPng = testing::solidPng(16, 16);
  // 45 bytes keeps the signature and IHDR (33 bytes) whole but cuts the data after them, so the
  // size reads but the pixels do not.
  damagedPng.resize(45);
  QTest::newRow("icon whose first image is a damaged PNG")
      << fromVector(testing::iconFileOf({{16, 16, 0, 0, damagedPng, {}}, {5, 3, 0, 0, second, {}}})) << QSize(5, 3)
      << iconProbes() << false << QPoint()
      << QString("Image 1 (16 x 16, PNG) cannot be read: the PNG image is damaged.\nImage 2 was opened instead.");
}

void PictureLoaderTest::readsIconsAndCursors() {
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, size);
  QFETCH(Probes, probes);
  QFETCH(bool, isCursor);
  QFETCH(QPoint, hotSpot);
  QFETCH(QString, notice);
  LoadedPicture picture;
  loadsAs("picture.png", bytes, size, probes, &picture);
  // Stops here if loadsAs failed, since `picture` may not hold a loaded result.
  if (QTest::currentTestFailed()) return;
  QCOMPARE(picture.hotSpot.has_value(), isCursor);
  // The hot spot is compared only for cursors; for icons, has_value alone is checked.
  if (isCursor) QCOMPARE(*picture.hotSpot, hotSpot);
  QCOMPARE(picture.notice, notice);
}

void PictureLoaderTest::refusesWhatItCannotRead_data() {
  QTest::addColumn<QByteArray>("bytes");
  QByteArray garbage(300, '\0');
  for (int i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919 + 13) % 251);
  const QByteArray png = encoded(quadrants(true), "PNG");
  const QByteArray bmp = encoded(quadrants(false), "BMP");
  const QByteArray wmf = windowsMetafile({0, 0, 40, 20}, 96, {{10, 5, 20, 10}}, kGreen);
  const QByteArray emf = enhancedMetafile({0, 0, 40, 20}, {10, 5, 20, 10}, kGreen);
  QTest::newRow("empty file") << QByteArray();
  QTest::newRow("garbage") << garbage;
  QTest::newRow("truncated PNG") << png.left(png.size() / 2);
  QTest::newRow("truncated BMP") << bmp.left(bmp.size() / 2);
  QTest::newRow("BMP header only") << bmp.left(54);
  // The 4-byte placeable key followed by noise.
  QTest::newRow("garbage after the placeable key") << wmf.left(4) + garbage;
  // The 18-byte standard header, which starts after the 22-byte placeable header, with noise in
  // place of records.
  QTest::newRow("garbage after a standard metafile header") << wmf.mid(22, 18) + garbage;
  // Drops the 6-byte end record.
  QTest::newRow("metafile without its end record") << wmf.left(wmf.size() - 6);
  // The rectangle record starts at byte 98, after both headers and six records.
  QTest::newRow("metafile record longer than the file") << patched(wmf, 98, QByteArray::fromHex("ffff0000"));
  QTest::newRow("metafile record of no length") << patched(wmf, 98, QByteArray::fromHex("00000000"));
  // Bytes 14 and 15 of the placeable header hold the units per inch (after the 4-byte key, 2-byte
  // handle and 8-byte box), set here to 0.
  QTest::newRow("metafile with no units per inch") << wmf.left(14) + QByteArray(2, '\0') + wmf.mid(16);
  // The signature sits at bytes 40 to 43 of the header, so this keeps the header up to its
  // signature.
  QTest::newRow("garbage after the EMF signature") << emf.left(44) + garbage;
  // Drops the 20-byte EOF record.
  QTest::newRow("EMF without its end record") << emf.left(emf.size() - 20);
  QTest::newRow("EMF header only") << emf.left(88);
  // The rectangle record starts at byte 124, after the header and two records.
  QTest::newRow("EMF record longer than the file") << patched(emf, 128, QByteArray::fromHex("00100000"));
  // 23 bytes is not a multiple of 4.
  QTest::newRow("EMF record of odd length") << patched(emf, 128, QByteArray::fromHex("17000000"));
  // Byte 4 is the header's own size, made 4096 here.
  QTest::newRow("EMF header longer than the file") << patched(emf, 4, QByteArray::fromHex("00100000"));
  const QByteArray icon = iconFile(24);
  QTest::newRow("truncated icon") << icon.left(icon.size() - 10);
  // Bytes 18 to 21 hold the first directory entry's image offset, set to 4096, past the end of the
  // file.
  QTest::newRow("icon entry pointing past the end") << patched(icon, 18, QByteArray::fromHex("00100000"));
  // The 6-byte header plus one 16-byte entry, with no image bytes.
  QTest::newRow("icon directory and nothing else") << icon.left(22);
  std::vector<std::uint8_t> cutPng = testing::tinyPng();
  cutPng.resize(40);  // inside the image data
  QTest::newRow("icon holding a damaged PNG") << fromVector(testing::iconFileAround(cutPng, 1, 1));
  // A zero-size QRect has right and bottom of -1, so the header's bounds enclose no pixels.
  QTest::newRow("EMF with an empty picture") << enhancedMetafile({0, 0, 0, 0}, {0, 0, 1, 1}, kGreen);
}

void PictureLoaderTest::refusesWhatItCannotRead() {
  QFETCH(QByteArray, bytes);
  const QString path = dir_.filePath("bad.png");
  QVERIFY(writeFile(path, bytes));
  QtPictureLoader loader;
  for (const LoadedPicture& picture : {loader.load(path), loader.loadBytes(bytes)}) {
    QVERIFY(!picture.ok());
    QVERIFY(!picture.error.isEmpty());
    // A generic reader error text must not reach the user; the loader must give its own message.
    QVERIFY2(!picture.error.contains("Unable to read"), qPrintable(picture.error));
    QVERIFY(picture.image.isNull());
  }
}

void PictureLoaderTest::missingFileSaysWhy() {
  const LoadedPicture missing = QtPictureLoader().load(dir_.filePath("no such picture.png"));
  QVERIFY(!missing.ok());
  // The system's reason reaches the message, both for a missing file and for a directory.
  QVERIFY2(missing.error.contains("No such file"), qPrintable(missing.error));
  const LoadedPicture folder = QtPictureLoader().load(dir_.path());
  QVERIFY(!folder.ok());
  QVERIFY2(folder.error.contains("directory"), qPrintable(folder.error));
}

// A sparse file: its size is taken from the file system before anything is read.
void PictureLoaderTest::refusesHugeFilesUnread() {
  const QString path = dir_.filePath("huge.bmp");
  {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(encoded(quadrants(false), "BMP")) > 0);
    // Growing the file past the limit makes it sparse, so the test needs no real gigabyte of data.
    QVERIFY(file.resize(QtPictureLoader::kMaxFileBytes + 1));
  }
  const LoadedPicture picture = QtPictureLoader().load(path);
  QVERIFY(!picture.ok());
  // The message states the size in megabytes.
  QVERIFY2(picture.error.contains("1025 MB"), qPrintable(picture.error));
  // Bytes handed over in memory are held to the same limit. (A file of
  // exactly the limit is not read here: a gigabyte takes seconds.)
  QByteArray bytes(QtPictureLoader::kMaxFileBytes + 1, Qt::Uninitialized);
  const QByteArray bitmap = encoded(quadrants(false), "BMP");
  // A valid bitmap sits at the front, so the size is the only reason left to refuse.
  std::copy(bitmap.begin(), bitmap.end(), bytes.begin());
  const LoadedPicture fromMemory = QtPictureLoader().loadBytes(bytes);
  QVERIFY2(fromMemory.error.contains("1025 MB"), qPrintable(fromMemory.error));
}

void PictureLoaderTest::rasterKeepsOpaqueColoursAndMarksTransparency_data() {
  QTest::addColumn<QRgb>("pixel");
  QTest::addColumn<quint32>("expected");
  const ColorRef transparent = rgb(197, 197, 197);
  QTest::newRow("opaque") << qRgba(10, 20, 30, 255) << quint32(rgb(10, 20, 30));
  // Alpha between keeps the colour, its alpha in the top byte as 255 - alpha.
  QTest::newRow("alpha 254 is kept") << qRgba(10, 20, 30, 254) << quint32(0x011E140Au);
  QTest::newRow("alpha 128 is kept") << qRgba(10, 20, 30, 128) << quint32(0x7F1E140Au);
  QTest::newRow("alpha 127 is kept") << qRgba(10, 20, 30, 127) << quint32(0x801E140Au);
  QTest::newRow("alpha 1 is kept") << qRgba(10, 20, 30, 1) << quint32(0xFE1E140Au);
  // Alpha 0 becomes the transparent colour passed in, whatever the pixel's RGB.
  QTest::newRow("alpha 0 is transparent") << qRgba(10, 20, 30, 0) << quint32(transparent);
}

void PictureLoaderTest::rasterKeepsOpaqueColoursAndMarksTransparency() {
  QFETCH(QRgb, pixel);
  QFETCH(quint32, expected);
  QImage picture(3, 2, QImage::Format_ARGB32);
  // The other pixels are opaque magenta and must come through as that colour.
  picture.fill(qRgb(255, 0, 128));
  picture.setPixel(1, 1, pixel);
  const ImageRaster raster = ui::rasterFromPicture(picture, rgb(197, 197, 197));
  QCOMPARE(raster.width(), 3);
  QCOMPARE(raster.height(), 2);
  QCOMPARE(quint32(raster.point(1, 1)), expected);
  QCOMPARE(quint32(raster.point(0, 0)), quint32(rgb(255, 0, 128)));
  QCOMPARE(quint32(raster.point(2, 1)), quint32(rgb(255, 0, 128)));
}

void PictureLoaderTest::rasterAndPictureRoundTrip() {
  ImageRaster raster(5, 3, rgb(1, 2, 3));
  raster.pset(4, 0, rgb(255, 0, 0));
  raster.pset(0, 2, rgb(0, 0, 255));
  raster.pset(2, 1, rgb(12, 200, 99));
  const QImage picture = ui::pictureFromRaster(raster);
  // With no alpha in the raster, the result is RGB32.
  QCOMPARE(picture.format(), QImage::Format_RGB32);
  QCOMPARE(picture.size(), QSize(5, 3));
  QCOMPARE(picture.pixel(4, 0), qRgb(255, 0, 0));
  QCOMPARE(picture.pixel(0, 2), qRgb(0, 0, 255));
  QCOMPARE(picture.pixel(2, 1), qRgb(12, 200, 99));
  QCOMPARE(picture.pixel(1, 1), qRgb(1, 2, 3));
  // The key (7,7,7) appears nowhere in the raster, so the round trip must return it unchanged.
  QCOMPARE(ui::rasterFromPicture(picture, rgb(7, 7, 7)), raster);
  // Through the loader as a file too: what the editor saves as a bitmap comes back.
  const LoadedPicture loaded = QtPictureLoader().loadBytes(encoded(picture, "BMP"));
  QVERIFY2(loaded.ok(), qPrintable(loaded.error));
  QCOMPARE(ui::rasterFromPicture(loaded.image, rgb(7, 7, 7)), raster);
}

// A pixel through pictureWithAlphaFromRaster: straight alpha, the transparent
// colour all clear; rasterFromPicture gives the same pixel back.
void PictureLoaderTest::rasterAndPictureWithAlphaRoundTrip_data() {
  QTest::addColumn<quint32>("pixel");
  QTest::addColumn<QRgb>("expected");
  const ColorRef transparent = rgb(7, 8, 9);
  QTest::newRow("opaque") << quint32(rgb(200, 10, 20)) << qRgba(200, 10, 20, 255);
  QTest::newRow("the transparent colour") << quint32(transparent) << qRgba(0, 0, 0, 0);
  QTest::newRow("alpha 128") << quint32(pixelWithAlpha(rgb(1, 2, 3), 128, transparent)) << qRgba(1, 2, 3, 128);
  QTest::newRow("alpha 1") << quint32(pixelWithAlpha(rgb(250, 2, 3), 1, transparent)) << qRgba(250, 2, 3, 1);
  // The key colour at alpha 254 must stay partly opaque and never be mistaken for the transparent
  // colour.
  QTest::newRow("alpha 254, the transparent colour's own colour")
      << quint32(pixelWithAlpha(transparent, 254, transparent)) << qRgba(7, 8, 9, 254);
}

void PictureLoaderTest::rasterAndPictureWithAlphaRoundTrip() {
  QFETCH(quint32, pixel);
  QFETCH(QRgb, expected);
  const ColorRef transparent = rgb(7, 8, 9);
  ImageRaster raster(3, 2, rgb(40, 50, 60));
  raster.pset(2, 1, pixel);
  const QImage picture = ui::pictureWithAlphaFromRaster(raster, transparent);
  QCOMPARE(picture.format(), QImage::Format_ARGB32);
  QCOMPARE(picture.size(), QSize(3, 2));
  QCOMPARE(picture.pixel(2, 1), expected);
  QCOMPARE(picture.pixel(0, 0), qRgba(40, 50, 60, 255));
  // Converting back with the same key rebuilds the raster exactly, including the key pixel that
  // was fully clear.
  QCOMPARE(ui::rasterFromPicture(picture, transparent), raster);
}

// The preview's picture: opaque and transparent-colour pixels as they are,
// a partly transparent one blended over the transparent colour.
void PictureLoaderTest::shownPictureBlendsPartlyTransparentPixels() {
  const ColorRef transparent = rgb(0, 0, 255);
  ImageRaster raster(3, 1, transparent);
  raster.pset(0, 0, rgb(10, 20, 30));
  raster.pset(1, 0, pixelWithAlpha(rgb(255, 0, 0), 51, transparent));  // a fifth red over blue
  const QImage shown = ui::shownPicture(raster, transparent);
  QCOMPARE(shown.format(), QImage::Format_RGB32);
  QCOMPARE(shown.pixel(0, 0), qRgb(10, 20, 30));
  // A fifth red over blue blends to red 255 * 51 / 255 = 51, green 0, blue 255 * 204 / 255 = 204.
  QCOMPARE(shown.pixel(1, 0), qRgb(51, 0, 204));
  QCOMPARE(shown.pixel(2, 0), qRgb(0, 0, 255));
}

// The raster is built straight from back-to-back rows, row by row from a
// picture over memory with longer rows, and after a conversion from other
// formats: each gives every pixel as the pixel reads.
void PictureLoaderTest::rasterIsTheSameWhateverThePictureLayout_data() {
  QTest::addColumn<int>("format");
  QTest::addColumn<int>("rowPadding");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::newRow("ARGB32 back to back") << int(QImage::Format_ARGB32) << 0 << 7 << 5;
  QTest::newRow("RGB32 back to back") << int(QImage::Format_RGB32) << 0 << 7 << 5;
  QTest::newRow("ARGB32 over longer rows") << int(QImage::Format_ARGB32) << 12 << 7 << 5;
  QTest::newRow("RGB32 over longer rows") << int(QImage::Format_RGB32) << 4 << 7 << 5;
  QTest::newRow("RGBA8888 converted") << int(QImage::Format_RGBA8888) << 0 << 7 << 5;
  QTest::newRow("RGB888 converted") << int(QImage::Format_RGB888) << 0 << 7 << 5;
  // Large enough for the pixels to ask for large pages.
  QTest::newRow("large ARGB32") << int(QImage::Format_ARGB32) << 0 << 1200 << 1000;
  QTest::newRow("large over longer rows") << int(QImage::Format_ARGB32) << 8 << 1200 << 1000;
}

void PictureLoaderTest::rasterIsTheSameWhateverThePictureLayout() {
  QFETCH(int, format);
  QFETCH(int, rowPadding);
  QFETCH(int, width);
  QFETCH(int, height);
  // The bytes per row when the picture sits over outside memory: 4 per pixel plus the padding.
  const qsizetype stride = width * 4 + rowPadding;
  // Filled with 0xEE so that padding bytes read as pixels would show up as wrong values. The
  // vector is declared first, so it outlives the QImage built over it.
  std::vector<uchar> memory(static_cast<std::size_t>(stride * height), 0xEE);
  // Padding rows need a QImage over caller memory with the given stride. Otherwise the image
  // allocates its own rows.
  QImage picture = rowPadding ? QImage(memory.data(), width, height, stride, QImage::Format(format))
                              : QImage(width, height, QImage::Format(format));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.setPixel(x, y, qRgba(x * 30 % 256, y * 50 % 256, x * y * 7 % 256, (x + y) % 3 ? 255 : x * 20 % 256));
  const ColorRef transparent = rgb(9, 8, 7);
  const ImageRaster raster = ui::rasterFromPicture(picture, transparent);
  QCOMPARE(raster.width(), width);
  QCOMPARE(raster.height(), height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = picture.pixel(x, y);
      // The expected value comes from what the picture reads back, so formats that lost alpha or
      // precision expect their own values.
      const ColorRef expected =
          pixelWithAlpha(rgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), qAlpha(pixel), transparent);
      QCOMPARE(quint32(raster.point(x, y)), quint32(expected));
    }
  // A null picture gives an empty raster.
  QCOMPARE(ui::rasterFromPicture(QImage(), transparent), ImageRaster());
}

namespace {

// A bitmap: its header (`headerSize` bytes, the old 12-byte form or a longer
// one), then `afterHeader` (masks, colour table) and the pixel bytes; with a
// 'BM' file header in front when `file`.
QByteArray bitmap(int headerSize, int width, int height, int bitCount, quint32 compression,
                  const QByteArray& afterHeader, const QByteArray& pixels, bool file = true,
                  const QByteArray& masksInHeader = {}) {
  LittleEndian h;
  h.u32(quint32(headerSize));
  // The 12-byte header holds 16-bit width and height, with no compression field.
  if (headerSize == 12) {
    h.u16(width).u16(height).u16(1).u16(bitCount);
  } else {
    // Longer headers hold 32-bit sizes, then zeros up to headerSize.
    h.u32(quint32(width)).u32(quint32(height)).u16(1).u16(bitCount).u32(compression);
    h.bytes.append(QByteArray(headerSize - h.bytes.size(), '\0'));
    // Masks written into the header start at byte 40, right after the fields of the 40-byte form.
    h.bytes.replace(40, masksInHeader.size(), masksInHeader);
  }
  h.raw(afterHeader);
  if (!file) return h.bytes + pixels;
  LittleEndian f;
  // 'BM', the total size, 4 reserved bytes, then the pixel offset: 14 + the header and whatever
  // follows it.
  f.u8('B').u8('M').u32(quint32(14 + h.bytes.size() + pixels.size())).u32(0).u32(quint32(14 + h.bytes.size()));
  return f.bytes + h.bytes + pixels;
}

}  // namespace

// Bitmaps are read by the core's decoder, with a file header or bare (as a
// .dib file holds them), whatever the file is called.
void PictureLoaderTest::readsBitmapsOfEveryKind_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<Probes>("probes");
  // Two table entries, each blue, green, red and a zero byte: index 0 is red and index 1 is blue.
  const QByteArray table = QByteArray::fromHex("281EDC00C8281400");  // red, blue
  QTest::newRow("24 bits, the old 12-byte header")
      << bitmap(12, 2, 1, 24, 0, {}, QByteArray::fromHex("281EDC3CB41E0000")) << QSize(2, 1)
      << Probes{opaque(0, 0, kRed), opaque(1, 0, kGreen)};
  QTest::newRow("bare 8 bits, a short table")
      << patched(bitmap(40, 3, 1, 8, 0, table, QByteArray::fromHex("01000500"), false), 32,
                 QByteArray::fromHex("02000000"))
      << QSize(3, 1)
      << Probes{opaque(0, 0, kBlue), opaque(1, 0, kRed), clear(2, 0)};
  QTest::newRow("16 bits, 5-6-5")
      << bitmap(40, 2, 1, 16, 3, QByteArray::fromHex("00F80000E00700001F000000"), QByteArray::fromHex("00F8E007"))
      << QSize(2, 1) << Probes{opaque(0, 0, 0xFFFF0000), opaque(1, 0, 0xFF00FF00)};
  QTest::newRow("32 bits, alpha in a 124-byte header")
      << bitmap(124, 2, 1, 32, 3, {}, QByteArray::fromHex("281EDC80C82814 7F").replace(" ", ""), true,
                QByteArray::fromHex("0000FF0000FF0000FF000000000000FF"))
      << QSize(2, 1) << Probes{partial(0, 0, kRed, 0x80), partial(1, 0, qRgb(0x14, 0x28, 0xC8), 0x7F)};
  QTest::newRow("RLE8: skipped pixels are transparent")
      << bitmap(40, 3, 2, 8, 1, table, QByteArray::fromHex("0101 0002 0101 0100 0001").replace(" ", ""))
      << QSize(3, 2) << Probes{clear(0, 0), opaque(2, 0, kRed), opaque(0, 1, kBlue), clear(1, 1), clear(2, 1)};
  QTest::newRow("as Qt writes one") << encoded(quadrants(false), "BMP") << QSize(16, 16) << quadrantProbes(false);
  QTest::newRow("top-down rows")
      << bitmap(40, 1, -2, 24, 0, {}, QByteArray::fromHex("281EDC00C8281400")) << QSize(1, 2)
      << Probes{opaque(0, 0, kRed), opaque(0, 1, kBlue)};
}

void PictureLoaderTest::readsBitmapsOfEveryKind() {
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, size);
  QFETCH(Probes, probes);
  // The same bytes under three names: the extension must not change how they are read.
  for (const char* name : {"a.bmp", "a.dib", "a.png"}) {
    LoadedPicture picture;
    loadsAs(name, bytes, size, probes, &picture);
    if (QTest::currentTestFailed()) return;
  }
}

void PictureLoaderTest::refusesBitmapsSayingWhy_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("error");
  // A valid 2 x 1, 24-bit bitmap that the rows below damage.
  const QByteArray good = bitmap(40, 2, 1, 24, 0, {}, QByteArray::fromHex("281EDC3CB41E0000"));
  // Byte 28 (14 file-header bytes plus 14 into the info header) is the bit count: 0x7530 = 30000.
  QTest::newRow("bit count 30000") << patched(good, 28, QByteArray::fromHex("3075"))
                                   << "The bitmap cannot be read: bit count 30000 is not a bitmap depth";
  // Byte 18 is the width, set to 0x00010000 = 65536.
  QTest::newRow("width 65536") << patched(good, 18, QByteArray::fromHex("00000100"))
                               << "The bitmap cannot be read: a width of 65536 pixels is not possible";
  // 20000 = 0x4E20: a size the format holds but the editor does not open.
  QTest::newRow("20000 x 20000") << patched(patched(good, 18, QByteArray::fromHex("204E0000")), 22,
                                            QByteArray::fromHex("204E0000"))
                                 << "The picture is too large: 20000 x 20000 pixels; Quillet opens pictures up to "
                                    "16384 x 16384.";
  // The last 3 of the 8 pixel bytes are missing.
  QTest::newRow("cut off") << good.left(good.size() - 3) << "The bitmap cannot be read: the pixel data is cut off";
  QTest::newRow("RLE8 cut in a code")
      << bitmap(40, 2, 1, 8, 1, QByteArray::fromHex("281EDC00"), QByteArray::fromHex("0003"))
      << "The bitmap cannot be read: the pixel data is cut off";
}

void PictureLoaderTest::refusesBitmapsSayingWhy() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, error);
  // loadBytes only, since the messages do not depend on a path.
  const LoadedPicture picture = QtPictureLoader().loadBytes(bytes);
  QVERIFY(!picture.ok());
  QCOMPARE(picture.error, error);
  QVERIFY(picture.image.isNull());
}

// Builds main to run every private slot. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(PictureLoaderTest)
#include "picture_loader_test.moc"
