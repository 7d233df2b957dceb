#include "platform/qt/wmf_svg.h"

#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>

#include <QRegularExpression>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/qt/metafile_renderer.h"

namespace quillet::platform {
namespace {

constexpr double kScreenDpi = 96.0;
constexpr double kPointsPerInch = 72.0;
constexpr U16 kOpaqueBackground = 2;  // OPAQUE in libwmf/defs.h, whose other macros we keep out

QString colourText(const wmfRGB& c) {
  return QStringLiteral("#%1").arg(int(c.r) << 16 | int(c.g) << 8 | int(c.b), 6, 16, QChar('0'));
}

// libwmf's SVG device has two habits that spoil icons: it writes every colour
// as the nearest of the 147 SVG colour names, and it halves the fill opacity
// whenever the background mode is transparent (which in GDI only concerns
// hatch gaps and text boxes, neither of which it draws). Each drawing call is
// therefore sent to a scratch stream with the background mode set opaque, and
// its colour names are replaced by the exact colours before the text joins
// the document.
struct ExactColours {
  wmfFunctionReference svg{};  // libwmf's own SVG functions, which do the drawing
  // A placeable file's bounds in its logical units, still to be placed in
  // libwmf's device space (see placeBounds).
  std::optional<QRectF> bounds;
};

ExactColours& hooksOf(wmfAPI* api) { return *static_cast<ExactColours*>(api->user_data); }

// The SVG device maps its bounding box onto the picture. For a placeable file
// that box must be the header's bounds, not the extent scanned (which is the
// drawing's, plus half a unit of margin): the bounds are turned into device
// units the way libwmf turns every logical point, which the device context of
// the first drawing call shows. Corners are sorted, so the picture keeps the
// orientation libwmf draws in.
void placeBounds(wmfAPI* api, const wmfDC* dc) {
  ExactColours& hooks = hooksOf(api);
  if (!hooks.bounds || !dc) return;
  const QRectF logical = *hooks.bounds;
  hooks.bounds.reset();
  const auto x = [dc](double v) { return (v - dc->Window.Ox) * dc->pixel_width; };
  const auto y = [dc](double v) { return (v - dc->Window.Oy) * dc->pixel_height; };
  const double x1 = x(logical.left()), x2 = x(logical.right());
  const double y1 = y(logical.top()), y2 = y(logical.bottom());
  if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) || !std::isfinite(y2) || x1 == x2 || y1 == y2)
    return;  // the scanned extent stays
  wmf_svg_t* device = WMF_SVG_GetData(api);
  device->bbox.TL = {float(std::min(x1, x2)), float(std::min(y1, y2))};
  device->bbox.BR = {float(std::max(x1, x2)), float(std::max(y1, y2))};
}

// Only inside style attributes: the text of a <text> element stays as it is.
QByteArray withColours(const QByteArray& element, const QString& fill, const QString& stroke) {
  static const QRegularExpression style(QStringLiteral("style=\"[^\"]*\""));
  static const QRegularExpression named(QStringLiteral("\\b(fill|stroke):([a-z]+)"));
  const QString text = QString::fromLatin1(element);
  QString result;
  qsizetype done = 0;
  for (auto styles = style.globalMatch(text); styles.hasNext();) {
    const auto attribute = styles.next();
    for (auto it = named.globalMatch(text, attribute.capturedStart()); it.hasNext();) {
      const auto match = it.next();
      if (match.capturedEnd() > attribute.capturedEnd()) break;
      if (match.captured(2) == QLatin1String("none")) continue;
      result += QStringView(text).mid(done, match.capturedStart(2) - done);
      result += match.captured(1) == QLatin1String("fill") ? fill : stroke;
      done = match.capturedEnd(2);
    }
  }
  result += QStringView(text).mid(done);
  return result.toLatin1();
}

template <class Info>
void drawExactly(wmfAPI* api, Info* info, void (*draw)(wmfAPI*, Info*), const wmfRGB& fill) {
  placeBounds(api, info->dc);
  wmf_svg_t* device = WMF_SVG_GetData(api);
  wmfStream* document = device->out;
  if (!draw) return;
  wmfStream* scratch = document ? wmf_stream_create(api, nullptr) : nullptr;
  if (!scratch) {
    draw(api, info);
    return;
  }
  const U16 mode = info->dc->bgmode;
  info->dc->bgmode = kOpaqueBackground;
  device->out = scratch;
  draw(api, info);
  device->out = document;
  info->dc->bgmode = mode;
  char* text = nullptr;
  unsigned long length = 0;
  wmf_stream_destroy(api, scratch, &text, &length);
  if (!text) return;
  QByteArray exact = withColours(QByteArray(text, static_cast<qsizetype>(length)), colourText(fill),
                                 colourText(info->dc->pen->lopnColor));
  wmf_free(api, text);
  document->sputs(exact.data(), document->context);
}

// One hook per drawing function of the device table; the fill is the brush's
// except for text and single pixels.
template <class Info, void (*wmfFunctionReference::*Slot)(wmfAPI*, Info*)>
void brushHook(wmfAPI* api, Info* info) {
  drawExactly(api, info, hooksOf(api).svg.*Slot, info->dc->brush->lbColor);
}

// The SVG device copies a string's bytes into the document as they are: a
// "<" or "&", or a byte above 127 (the string is in the font's 8-bit code
// page, not UTF-8), would make the whole document unreadable. Markup
// characters become entities and the rest of the string is read as Latin-1.
QByteArray escapedText(const char* text) {
  QByteArray escaped;
  for (const char* c = text; c && *c; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte == '<')
      escaped += "&lt;";
    else if (byte == '>')
      escaped += "&gt;";
    else if (byte == '&')
      escaped += "&amp;";
    else if (byte == '"')
      escaped += "&quot;";
    else if (byte < 0x20)
      escaped += ' ';
    else if (byte >= 0x80)
      escaped += "&#" + QByteArray::number(byte) + ';';
    else
      escaped += char(byte);
  }
  return escaped;
}

void textHook(wmfAPI* api, wmfDrawText_t* info) {
  char* original = info->str;
  QByteArray escaped = escapedText(original);
  info->str = escaped.data();
  drawExactly(api, info, hooksOf(api).svg.draw_text, info->dc->textcolor);
  info->str = original;
}

void pixelHook(wmfAPI* api, wmfDrawPixel_t* info) { drawExactly(api, info, hooksOf(api).svg.draw_pixel, info->color); }

// Bitmaps and fills keep their own colours; they only need the bounds placed
// before they draw.
template <class Info, void (*wmfFunctionReference::*Slot)(wmfAPI*, Info*)>
void placingHook(wmfAPI* api, Info* info) {
  placeBounds(api, info->dc);
  if (const auto draw = hooksOf(api).svg.*Slot) draw(api, info);
}

void installHooks(wmfAPI* api, ExactColours& hooks) {
  auto* table = static_cast<wmfFunctionReference*>(api->function_reference);
  hooks.svg = *table;
  api->user_data = &hooks;
  using F = wmfFunctionReference;
  table->draw_pie = brushHook<wmfDrawArc_t, &F::draw_pie>;
  table->draw_chord = brushHook<wmfDrawArc_t, &F::draw_chord>;
  table->draw_arc = brushHook<wmfDrawArc_t, &F::draw_arc>;
  table->draw_ellipse = brushHook<wmfDrawArc_t, &F::draw_ellipse>;
  table->draw_line = brushHook<wmfDrawLine_t, &F::draw_line>;
  table->poly_line = brushHook<wmfPolyLine_t, &F::poly_line>;
  table->draw_polygon = brushHook<wmfPolyLine_t, &F::draw_polygon>;
  table->draw_polypolygon = brushHook<wmfPolyPoly_t, &F::draw_polypolygon>;
  table->draw_rectangle = brushHook<wmfDrawRectangle_t, &F::draw_rectangle>;
  table->region_frame = brushHook<wmfPolyRectangle_t, &F::region_frame>;
  table->region_paint = brushHook<wmfPolyRectangle_t, &F::region_paint>;
  table->draw_text = textHook;
  table->draw_pixel = pixelHook;
  table->bmp_draw = placingHook<wmfBMP_Draw_t, &F::bmp_draw>;
  table->rop_draw = placingHook<wmfROP_Draw_t, &F::rop_draw>;
  table->flood_interior = placingHook<wmfFlood_t, &F::flood_interior>;
  table->flood_exterior = placingHook<wmfFlood_t, &F::flood_exterior>;
}

// libwmf's handle; destroying it frees everything the library allocated,
// including the SVG text, so that is copied out first.
class WmfHandle {
 public:
  WmfHandle() {
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    // Errors come back as return codes; the library's own reports would only
    // fill stderr with lines about a user's damaged file.
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api_, flags, &options) != wmf_E_None) api_ = nullptr;
  }
  ~WmfHandle() {
    if (!api_) return;
    if (memoryOpen_) wmf_mem_close(api_);
    wmf_api_destroy(api_);
  }
  WmfHandle(const WmfHandle&) = delete;
  WmfHandle& operator=(const WmfHandle&) = delete;

  wmfAPI* api() const { return api_; }
  // `data` must outlive the handle; libwmf only reads it.
  bool open(QByteArray& data) {
    memoryOpen_ = wmf_mem_open(api_, reinterpret_cast<unsigned char*>(data.data()), data.size()) == wmf_E_None;
    return memoryOpen_;
  }

 private:
  wmfAPI* api_ = nullptr;
  bool memoryOpen_ = false;
};

WmfSvg failure(const QString& error) { return {{}, {}, error}; }

}  // namespace

WmfSvg windowsMetafileSvg(QByteArray data) {
  ExactColours hooks;  // outlives the handle, whose player calls into it
  WmfHandle wmf;
  if (!wmf.api())
    return failure(
        QStringLiteral("The Windows metafile reader could not start (are the URW base 35 fonts installed?)"));
  if (!wmf.open(data)) return failure(QStringLiteral("The metafile could not be opened"));

  wmfD_Rect box{};
  if (wmf_scan(wmf.api(), 0, &box) != wmf_E_None) return failure(QStringLiteral("The metafile is damaged"));
  // A placeable header's bounds and units per inch give the picture exactly.
  // Without them the picture is the drawing's extent, in libwmf's device
  // units (points), the way libwmf's own converters frame it.
  const wmfFile file = wmf.api()->File;
  const wmfPlaceableMetaHeader* header = file && file->placeable ? file->pmh : nullptr;
  const QRectF bounds = header ? QRectF(QPointF(header->Left, header->Top), QPointF(header->Right, header->Bottom))
                               : QRectF();
  const bool placeable = header && header->Inch != 0 && bounds.width() != 0 && bounds.height() != 0;
  if (placeable) hooks.bounds = bounds;
  const QSize size =
      placeable ? metafilePixelSize(std::abs(bounds.width()) * kScreenDpi / header->Inch,
                                    std::abs(bounds.height()) * kScreenDpi / header->Inch)
                : metafilePixelSize(double(box.BR.x - box.TL.x) * kScreenDpi / kPointsPerInch,
                                    double(box.BR.y - box.TL.y) * kScreenDpi / kPointsPerInch);
  if (size.isEmpty()) return failure(QStringLiteral("The metafile has no picture area"));

  wmf_svg_t* device = WMF_SVG_GetData(wmf.api());
  device->out = wmf_stream_create(wmf.api(), nullptr);
  if (!device->out) return failure(QStringLiteral("Not enough memory for the picture"));
  device->bbox = box;
  device->width = static_cast<unsigned int>(size.width());
  device->height = static_cast<unsigned int>(size.height());
  device->flags |= WMF_SVG_INLINE_IMAGES;  // bitmaps as data URLs rather than files beside a document
  installHooks(wmf.api(), hooks);
  if (wmf_play(wmf.api(), 0, &box) != wmf_E_None) return failure(QStringLiteral("The metafile is damaged"));

  char* text = nullptr;
  unsigned long length = 0;
  wmf_stream_destroy(wmf.api(), device->out, &text, &length);
  device->out = nullptr;
  if (!text || length == 0) return failure(QStringLiteral("The metafile drew nothing"));
  return {QByteArray(text, static_cast<qsizetype>(length)), size, {}};
}

}  // namespace quillet::platform
