// Pictures far larger than the screen, opened from a file or pasted: they
// go through the import window up to the size limit, and beyond it they are
// refused with the limit named.
#include <QAction>
#include <QImageWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "editor_harness.h"
#include "file_bytes.h"
#include "ui/import/import_window.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;

namespace {

constexpr ColorRef kRed = rgb(255, 0, 0);
constexpr ColorRef kBlue = rgb(0, 0, 255);
constexpr int kSide = 8000;
// Where the picture's parts meet: multiples of 125 and 250, so the 64 and
// 32 pixel results split there exactly.
constexpr int kRedUntilX = 4000;
constexpr int kOpaqueUntilY = 6000;

// 8000 x 8000 and mostly uniform, so it compresses to little: red left of
// x = 4000, blue right of it, and below y = 6000 a band whose alpha is 100,
// under the half that counts as opaque.
QImage largePicture() {
  std::vector<QRgb> opaque(kSide), faint(kSide);
  for (int x = 0; x < kSide; ++x) {
    opaque[static_cast<std::size_t>(x)] = x < kRedUntilX ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
    faint[static_cast<std::size_t>(x)] = (opaque[static_cast<std::size_t>(x)] & 0x00FFFFFFu) | (100u << 24);
  }
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  for (int y = 0; y < kSide; ++y) {
    const std::vector<QRgb>& row = y < kOpaqueUntilY ? opaque : faint;
    std::copy(row.begin(), row.end(), reinterpret_cast<QRgb*>(image.scanLine(y)));
  }
  return image;
}

// CRC-32 of PNG chunks (ISO 3309), bit by bit.
std::uint32_t crc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= static_cast<std::uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void appendBigEndian(QByteArray& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
  QByteArray typed = QByteArray(type) + data;
  QByteArray chunk;
  appendBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
  chunk += typed;
  appendBigEndian(chunk, crc32(typed));
  return chunk;
}

// A PNG that is only its header (the size it claims, 8-bit RGBA) and an
// empty data chunk, which readers look for before they report a size.
QByteArray pngHeaderOnly(QSize size) {
  QByteArray header;
  appendBigEndian(header, static_cast<std::uint32_t>(size.width()));
  appendBigEndian(header, static_cast<std::uint32_t>(size.height()));
  header.append("\x08\x06\x00\x00\x00", 5);  // depth 8, RGBA, deflate, adaptive filter, not interlaced
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", {}) +
         pngChunk("IEND", {});
}

QString tooLargeText(QSize size) {
  return QString("The picture is too large: %1 x %2 pixels; Quillet opens pictures up to 16384 x 16384.")
      .arg(size.width())
      .arg(size.height());
}

// One screen pixel of a widget as it paints itself.
QRgb shownAt(QWidget* widget, QPoint at) { return widget->grab(QRect(at, QSize(1, 1))).toImage().pixel(0, 0); }

// While it lives, cancels any import window that shows and counts it; a
// check left pending cannot outlive the test that set it.
class ImportCanceller {
 public:
  ImportCanceller() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* import = qobject_cast<ImportWindow*>(w);
        if (!import || !import->isVisible()) continue;
        ++shown_;
        import->reject();
      }
    });
    poll_.start(10);
  }
  int shown() const { return shown_; }

 private:
  QTimer poll_;
  int shown_ = 0;
};

}  // namespace

class LargePictureTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }

  // The file is decoded, shown at 1:1 from its pixels (the faint band over
  // the transparent colour) and imported whole into a 64 x 64 icon, the
  // band keeping its alpha.
  void aVeryLargePictureOpensThroughTheImport() {
    const QString file = dir_->filePath("large.png");
    {
      QImageWriter writer(file, "png");
      QVERIFY2(writer.write(largePicture()), qPrintable(writer.errorString()));
    }
    Editor e;
    QVERIFY(e.ok);
    e.fakes.files.queue(file, 1);
    struct Sample {
      QPoint at;
      QRgb expected;
      QRgb shown = 0;
    };
    const auto faintShown = [](ColorRef c) {
      return toDisplayRgb(blendedOver(pixelWithAlpha(c, 100, kStartTransparentColor), kStartTransparentColor));
    };
    std::vector<Sample> samples = {
        {{10, 10}, qRgb(255, 0, 0)},     {{kRedUntilX - 1, 10}, qRgb(255, 0, 0)},
        {{kRedUntilX, 10}, qRgb(0, 0, 255)}, {{kSide - 1, kOpaqueUntilY - 1}, qRgb(0, 0, 255)},
        // The faint band keeps its alpha, shown over the transparent colour.
        {{10, kOpaqueUntilY}, faintShown(kRed)},     {{kSide - 1, kSide - 1}, faintShown(kBlue)},
    };
    QSize shownSize;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* w) {
      auto* picture = w->findChild<QWidget*>("picInner");
      shownSize = picture->size();
      for (Sample& s : samples) s.shown = shownAt(picture, s.at);
      QTest::mouseDClick(picture, Qt::LeftButton, {}, QPoint(10, 10));
      w->findChild<QRadioButton*>("OptFill")->click();
      w->findChild<QPushButton*>("Command1")->click();
    });
    e.find<QAction>("mnuOpen")->trigger();
    QVERIFY2(e.fakes.messages.shown.isEmpty(), qPrintable(e.fakes.messages.shown.value(0).text));
    QCOMPARE(shownSize, QSize(kSide, kSide));
    for (const Sample& s : samples) {
      QVERIFY2(s.shown == s.expected, qPrintable(QString("(%1, %2) shows %3, not %4")
                                                      .arg(s.at.x())
                                                      .arg(s.at.y())
                                                      .arg(s.shown, 8, 16)
                                                      .arg(s.expected, 8, 16)));
    }
    const Document& doc = e.window->session().document();
    QCOMPARE(doc.width(), 64);
    QCOMPARE(doc.height(), 64);
    // 125 picture pixels to one icon pixel: the parts meet at 32 and 48.
    const ColorRef transparent = doc.transparentColor();
    const std::array<std::pair<QPoint, ColorRef>, 6> expected = {{{{0, 0}, kRed},
                                                                  {{31, 47}, kRed},
                                                                  {{32, 0}, kBlue},
                                                                  {{63, 47}, kBlue},
                                                                  {{31, 48}, pixelWithAlpha(kRed, 100, transparent)},
                                                                  {{63, 63}, pixelWithAlpha(kBlue, 100, transparent)}}};
    for (const auto& [at, colour] : expected) QCOMPARE(e.px(at.x(), at.y()), std::int32_t(colour));
  }

  // The size comes from the header, so a file with no pixels is enough to be
  // refused: nothing is decoded. At the limit a picture opens.
  void picturesOverTheLimitAreRefusedNamingIt_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("refused");
    QTest::newRow("20000 x 20000") << QSize(20000, 20000) << true;
    QTest::newRow("one column too wide") << QSize(16385, 4) << true;
    QTest::newRow("one row too high") << QSize(4, 16385) << true;
    QTest::newRow("as wide as allowed") << QSize(16384, 4) << false;
    QTest::newRow("as high as allowed") << QSize(4, 16384) << false;
  }
  void picturesOverTheLimitAreRefusedNamingIt() {
    QFETCH(QSize, size);
    QFETCH(bool, refused);
    const QString file = dir_->filePath("picture.png");
    if (refused) {
      QVERIFY(writeAll(file, pngHeaderOnly(size)));
    } else {
      QImage picture(size, QImage::Format_RGB32);
      picture.fill(Qt::blue);
      QVERIFY(picture.save(file, "PNG"));
    }
    Editor e;
    QVERIFY(e.ok);
    e.click(2, 2);
    e.fakes.messages.queue(platform::Answer::No);  // the drawing is not saved
    e.fakes.files.queue(file, 1);
    const ImportCanceller imports;
    e.find<QAction>("mnuOpen")->trigger();
    QCOMPARE(imports.shown(), refused ? 0 : 1);
    if (refused) {
      QCOMPARE(e.fakes.messages.shown.size(), 2);
      QCOMPARE(e.fakes.messages.shown[1].text, "Error:" + tooLargeText(size));
    } else {
      QCOMPARE(e.fakes.messages.shown.size(), 1);
    }
    // Refused or cancelled, the drawing stays.
    QCOMPARE(e.px(2, 2), std::int32_t(kRed));
    QCOMPARE(e.window->session().document().width(), 32);
  }

  // A picture that large on the clipboard goes through the import too, and
  // what is pasted is the area's pixels scaled to the icon.
  void aVeryLargeClipboardPictureGoesThroughTheImport() {
    Editor e;
    QVERIFY(e.ok);
    e.fakes.clipboard.put(largePicture());
    QSize shownSize;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* w) {
      auto* picture = w->findChild<QWidget*>("picInner");
      shownSize = picture->size();
      QTest::mouseDClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
      w->findChild<QPushButton*>("Command1")->click();
    });
    QTest::keyClick(e.grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(shownSize, QSize(kSide, kSide));
    const auto* floating = e.window->session().floatingBlock();
    QVERIFY(floating);
    QCOMPARE(floating->block.width(), 32);
    QCOMPARE(floating->block.height(), 32);
    // 250 picture pixels to one icon pixel: the parts meet at 16 and 24; the
    // faint band keeps its alpha.
    const ColorRef transparent = e.window->session().document().transparentColor();
    const std::array<std::pair<QPoint, ColorRef>, 6> expected = {{{{0, 0}, kRed},
                                                                  {{15, 23}, kRed},
                                                                  {{16, 0}, kBlue},
                                                                  {{31, 23}, kBlue},
                                                                  {{15, 24}, pixelWithAlpha(kRed, 100, transparent)},
                                                                  {{31, 31}, pixelWithAlpha(kBlue, 100, transparent)}}};
    for (const auto& [at, colour] : expected) QCOMPARE(floating->block.point(at.x(), at.y()), std::int64_t(colour));
  }

  void clipboardPicturesOverTheLimitAreRefusedNamingIt_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("20000 x 20000") << QSize(20000, 20000);
    QTest::newRow("one column too wide") << QSize(16385, 4);
    QTest::newRow("one row too high") << QSize(4, 16385);
  }
  void clipboardPicturesOverTheLimitAreRefusedNamingIt() {
    QFETCH(QSize, size);
    Editor e;
    QVERIFY(e.ok);
    // One bit a pixel keeps even the largest of them at 50 MB.
    QImage picture(size, QImage::Format_Mono);
    QVERIFY(!picture.isNull());
    picture.fill(1);
    e.fakes.clipboard.put(picture);
    const ImportCanceller imports;
    QTest::keyClick(e.grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(imports.shown(), 0);
    QCOMPARE(e.fakes.messages.shown.size(), 1);
    QCOMPARE(e.fakes.messages.shown[0].text, tooLargeText(size));
    QVERIFY(!e.window->session().floatingBlock());
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(LargePictureTest)
#include "large_picture_test.moc"
