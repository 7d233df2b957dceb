/*
 * Reads input files whole, turns their bytes into tightly packed RGBA pictures, and writes output
 * files through hidden temporaries. decodePicture tests the bytes in a fixed order: icon file,
 * animated cursor, program, bitmap, metafile, SVG, and last any Qt image reader. Every branch ends
 * in the same RgbaImage layout, most of them through fromQImage. FileBatch writes each file to a
 * hidden temporary in its target's folder, flushes each folder's file system once, then renames
 * every file into place. Its destructor removes temporaries that were staged but never committed.
 */
#include "cli/picture_input.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/cursor/ani_file.h"
#include "core/io/dib_decoder.h"
#include "core/io/icon_file.h"
#include "core/io/pe_icons.h"
#include "platform/qt/metafile_loader.h"

namespace quillet::cli {

namespace {

// An SVG whose longer side is shorter than this is scaled up until that side is this long.
constexpr int kLeastSvgSide = 256;
// Largest width or height allowed for a decoded raster picture or an SVG render.
constexpr int kMaxPictureSide = 16384;

// Deleter that lets unique_ptr close the file on every return path of readWholeFile.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The conversion puts each pixel's R, G, B and A bytes in that order. Copying one scan line at a
// time yields rows of exactly width*4 bytes, whatever the QImage's own row stride is.
RgbaImage fromQImage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
  RgbaImage out;
  out.width = image.width();
  out.height = image.height();
  const std::size_t rowBytes = static_cast<std::size_t>(out.width) * 4;
  out.rgba.resize(rowBytes * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    std::memcpy(out.rgba.data() + rowBytes * static_cast<std::size_t>(y), image.constScanLine(y), rowBytes);
  }
  return out;
}

PictureResult fail(std::string why) { return {std::nullopt, std::move(why)}; }

// A PNG entry is decoded by Qt. Otherwise each ColorRef pixel is unpacked, and its alpha comes
// from the alpha plane when there is one, else 0 for pixels flagged transparent and 255 for the
// rest. The hot spot is always copied but is marked present only for cursors.
PictureResult fromDecodedIcon(const DecodedIcon& icon) {
  InputPicture picture;
  if (!icon.png.empty()) {
    const QImage image = QImage::fromData(icon.png.data(), static_cast<int>(icon.png.size()), "PNG");
    if (image.isNull()) return fail("its PNG image cannot be read");
    picture.image = fromQImage(image);
  } else {
    picture.image.width = icon.width;
    picture.image.height = icon.height;
    // Four bytes out for each entry of icon.pixels, in the same order.
    picture.image.rgba.resize(icon.pixels.size() * 4);
    for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
      const ColorRef c = icon.pixels[i];
      std::uint8_t alpha = 255;
      if (!icon.alpha.empty()) {
        alpha = icon.alpha[i];
      } else if (icon.transparent[i] != 0) {
        alpha = 0;
      }
      picture.image.rgba[i * 4] = static_cast<std::uint8_t>(redOf(c));
      picture.image.rgba[i * 4 + 1] = static_cast<std::uint8_t>(greenOf(c));
      picture.image.rgba[i * 4 + 2] = static_cast<std::uint8_t>(blueOf(c));
      picture.image.rgba[i * 4 + 3] = alpha;
    }
  }
  picture.hasHotSpot = icon.isCursor;
  picture.hotX = icon.hotX;
  picture.hotY = icon.hotY;
  return {std::move(picture), {}};
}

// A PNG entry is readable only when Qt decodes it whole (a good header can
// front damaged data): the first image that reads is converted, as the
// editor offers it first.
PictureResult fromIconFile(std::span<const std::uint8_t> bytes) {
  std::optional<PictureResult> decodedPng;  // kept, not decoded twice
  const IconDecodeResult decoded =
      decodeIcon(bytes, [&decodedPng](const DecodedIcon& icon) -> std::optional<std::string> {
        if (icon.png.empty()) return std::nullopt;
        PictureResult png = fromDecodedIcon(icon);
        if (!png.picture) return png.error;
        decodedPng = std::move(png);
        return std::nullopt;
      });
  if (!decoded.icon) return fail(decoded.error);
  // The stored PNG result when there is one, otherwise the chosen entry converted from its pixels.
  return decodedPng ? std::move(*decodedPng) : fromDecodedIcon(*decoded.icon);
}

// True for gzip data. Otherwise, after an optional three-byte marker and any whitespace, the first
// 4096 bytes must start with '<' and contain "<svg" from there on. For example "<?xml ...?><svg
// ..." passes, since only the first character has to be '<'.
bool looksLikeSvgBytes(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b) return true;  // gzip: .svgz
  const std::size_t end = std::min<std::size_t>(bytes.size(), 4096);
  std::size_t at = 0;
  if (end >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) at = 3;
  while (at < end && std::isspace(bytes[at])) ++at;
  if (at >= end || bytes[at] != '<') return false;
  // Only the first 4096 bytes are searched, so a "<svg" further in is not found.
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()), end);
  return head.find("<svg", at) != std::string_view::npos;
}

// A RIFF form whose type at bytes 8 to 11 is ACON; the size field in bytes 4 to 7 is not checked.
bool isAni(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "ACON", 4) == 0;
}

}  // namespace

// Folders and files over kMaxInputBytes are turned down before the file is opened, and then
// exactly the size from file_size is read. A file that shrinks in between gives a short read and
// the generic error.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path, std::string& error) {
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    error = "it is a folder";
    return std::nullopt;
  }
  // A missing file fails here with the system's message, since is_directory just answers false for
  // it.
  const std::uintmax_t size = std::filesystem::file_size(path, code);
  if (code) {
    error = code.message();
    return std::nullopt;
  }
  if (size > kMaxInputBytes) {
    error = "the file is too large";
    return std::nullopt;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // A zero-byte file reads zero bytes, which matches, so it comes back as an empty vector.
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    error = "the file cannot be read";
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::vector<std::uint8_t>> readInput(const std::string& path, Failures& failures) {
  std::string why;
  auto bytes = readWholeFile(path, why);
  if (!bytes) failures.report(path, why);
  return bytes;
}

// Removes the temporaries still listed. After commit there are none, because commit clears the
// list.
FileBatch::~FileBatch() {
  for (const Staged& file : staged_) ::unlink(file.temporary.c_str());
}

// The temporary sits in the target's own folder so the rename later stays on one file system. For
// "out/a.ico" the pattern is "out/.a.ico.XXXXXX", and mkstemp fills in the six Xs.
bool FileBatch::stage(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string tag,
                      std::string& error) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string hiddenName = ".";
  hiddenName += path.filename().string();
  hiddenName += ".XXXXXX";
  std::string temporary = (folder / hiddenName).string();
  const auto fail = [&](int code) {
    error = "cannot write " + path.string() + ": " + std::strerror(code);
    return false;
  };
  // mkstemp rewrites the Xs inside the string's buffer, so afterwards temporary holds the real
  // name.
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) return fail(errno);
  // mkstemp makes the file readable by its owner only; a written picture
  // gets the usual rights.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(descriptor, 0666 & ~mask);
  // write may take fewer bytes than asked, so it loops. EINTR is retried, and a zero-byte write
  // counts as EIO so the loop cannot spin.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      const int code = wrote < 0 ? errno : EIO;
      ::close(descriptor);
      ::unlink(temporary.c_str());
      return fail(code);
    }
    done += static_cast<std::size_t>(wrote);
  }
  // A write error can first show up at close, so a failing close also removes the temporary.
  if (::close(descriptor) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return fail(code);
  }
  // The folder is kept so commit can flush each folder once.
  staged_.push_back({path, std::move(temporary), std::move(tag), folder});
  return true;
}

// Returns a (tag, message) pair for each file not put in place; an empty result means every rename
// happened. The temporary of each failed file is removed.
std::vector<std::pair<std::string, std::string>> FileBatch::commit() {
  std::vector<std::pair<std::string, std::string>> failed;
  // One flush per folder's file system instead of one per file: a batch of
  // hundreds of small icons would otherwise spend its time waiting on the
  // disk. Nothing replaces an old file before its new bytes are there.
  std::vector<std::filesystem::path> flushed;
  bool flushFailed = false;
  for (const Staged& file : staged_) {
    // Each distinct folder is flushed once, and syncfs flushes the whole file system that holds
    // it.
    if (std::find(flushed.begin(), flushed.end(), file.folder) != flushed.end()) continue;
    flushed.push_back(file.folder);
    const int descriptor = ::open(file.folder.c_str(), O_RDONLY | O_DIRECTORY);
    // If any folder fails to open or flush, no file is renamed, because none of the new files is
    // known to be on disk.
    if (descriptor < 0 || ::syncfs(descriptor) != 0) flushFailed = true;
    if (descriptor >= 0) ::close(descriptor);
  }
  for (const Staged& file : staged_) {
    if (flushFailed) {
      failed.emplace_back(file.tag, "cannot write " + file.path.string() + ": the disk did not take it");
      ::unlink(file.temporary.c_str());
    } else if (std::rename(file.temporary.c_str(), file.path.c_str()) != 0) {
      // A failed rename leaves the old file untouched while the other files still go ahead.
      failed.emplace_back(file.tag, "cannot write " + file.path.string() + ": " + std::strerror(errno));
      ::unlink(file.temporary.c_str());
    }
  }
  // Cleared so the destructor has nothing left to remove.
  staged_.clear();
  return failed;
}

// A batch of one with an empty tag; only the message of the first failure reaches `error`.
bool writeWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  FileBatch batch;
  if (!batch.stage(path, bytes, {}, error)) return false;
  const auto failed = batch.commit();
  if (failed.empty()) return true;
  error = failed.front().second;
  return false;
}

// Qt's SVG reader renders at the size asked for. A failed read, or an image of any other size,
// gives nothing. The bytes are copied because QBuffer needs a non-const array.
std::optional<RgbaImage> renderSvg(const QByteArray& svg, int width, int height) {
  if (width < 1 || height < 1) return std::nullopt;
  QByteArray copy = svg;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "svg");
  reader.setScaledSize(QSize(width, height));
  QImage image;
  if (!reader.read(&image) || image.width() != width || image.height() != height) return std::nullopt;
  return fromQImage(image);
}

PictureResult decodePicture(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return fail("the file is empty");
  if (looksLikeIconFile(bytes)) return fromIconFile(bytes);
  if (isAni(bytes)) {
    const AniDecodeResult ani = decodeAni(bytes);
    if (!ani.cursor) return fail(ani.error);
    // decodeAni fails when there are no frames, so front() always has one.
    return fromDecodedIcon(ani.cursor->frames.front());
  }
  if (looksLikeProgram(bytes)) {
    std::string why;
    // The program's icon group, rebuilt as an icon file and decoded like one.
    const auto icon = iconGroupFileFromProgram(bytes, &why);
    if (!icon) return fail(why);
    return fromIconFile(*icon);
  }
  if (looksLikeBitmap(bytes)) {
    const DibDecodeResult dib = decodeDib(bytes);
    if (!dib.picture) return fail(dib.error);
    InputPicture picture;
    picture.image.width = dib.picture->width;
    picture.image.height = dib.picture->height;
    picture.image.rgba.resize(dib.picture->argb.size() * 4);
    for (std::size_t i = 0; i < dib.picture->argb.size(); ++i) {
      // Alpha is in the top byte, then red, green and blue. For example 0x80FF0000 gives R 255, G
      // 0, B 0, A 128.
      const std::uint32_t p = dib.picture->argb[i];
      picture.image.rgba[i * 4] = static_cast<std::uint8_t>(p >> 16);
      picture.image.rgba[i * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
      picture.image.rgba[i * 4 + 2] = static_cast<std::uint8_t>(p);
      picture.image.rgba[i * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
    }
    return {std::move(picture), {}};
  }
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  // Metafiles are drawn by the editor's metafile module, loaded only now.
  const bool windowsMetafile = platform::looksLikeWindowsMetafile(bytes);
  if (windowsMetafile || platform::looksLikeEnhancedMetafile(bytes)) {
    const platform::MetafilePicture drawn =
        platform::drawMetafile(windowsMetafile ? platform::MetafileKind::Windows : platform::MetafileKind::Enhanced,
                               data, platform::metafileModulePath());
    // An empty message from the loader is replaced with a generic one.
    if (drawn.image.isNull()) return fail(drawn.error.isEmpty() ? "the metafile cannot be read" : drawn.error.toStdString());
    InputPicture picture;
    picture.image = fromQImage(drawn.image);
    return {std::move(picture), {}};
  }
  if (looksLikeSvgBytes(bytes)) {
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    // The drawing's own size, as the SVG states it.
    const QSize own = reader.size();
    if (own.width() < 1 || own.height() < 1) return fail("the drawing cannot be read");
    const int longer = std::max(own.width(), own.height());
    // A 32x16 drawing has a longer side of 32, under 256, so it is scaled by 8 to 256x128. A
    // 20000x100 drawing is scaled to 16384 on its longer side, which gives 16384x82.
    double scale = longer < kLeastSvgSide ? static_cast<double>(kLeastSvgSide) / longer : 1.0;
    if (longer * scale > kMaxPictureSide) scale = static_cast<double>(kMaxPictureSide) / longer;
    // The clamp keeps a very thin drawing at least one pixel wide: 40000x1 would otherwise round
    // to 0.
    const int w = std::clamp(static_cast<int>(std::lround(own.width() * scale)), 1, kMaxPictureSide);
    const int h = std::clamp(static_cast<int>(std::lround(own.height() * scale)), 1, kMaxPictureSide);
    auto image = renderSvg(data, w, h);
    if (!image) return fail("the drawing cannot be read");
    InputPicture picture;
    picture.image = std::move(*image);
    // The drawing's bytes are kept so that other sizes can be rendered from it later.
    picture.svg = data;
    return {std::move(picture), {}};
  }
  QByteArray copy = data;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  // The size is checked from the file's header before decoding. When the reader cannot tell the
  // size, decoding goes ahead without the check.
  if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)) {
    return fail("the picture is too large");
  }
  QImage image;
  // Only one image is read, so an animated file gives its first frame.
  if (!reader.read(&image)) return fail("not a picture Quillet reads");
  InputPicture picture;
  picture.image = fromQImage(image);
  return {std::move(picture), {}};
}

}  // namespace quillet::cli
