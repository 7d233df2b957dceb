/*
 * Decodes any PNG into 8-bit RGBA through libspng and turns its error codes into short phrases.
 * The context is freed on every return by its unique_ptr. The limits are set before the buffer is
 * given, so the header is checked against them as it is read; its size then sets the output
 * buffer.
 */
#include "core/io/png_reader.h"

#include <spng.h>

#include <memory>
#include <string>

namespace quillet {

namespace {

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// Related codes share one phrase; any other code falls back to libspng's own message in
// parentheses.
std::string reason(int code) {
  switch (code) {
    case SPNG_EIHDR_SIZE:
    case SPNG_EWIDTH:
    case SPNG_EHEIGHT:
    case SPNG_EUSER_WIDTH:
    case SPNG_EUSER_HEIGHT:
      return "the PNG's size is out of range";
    case SPNG_IO_EOF:
    case SPNG_EIDAT_TOO_SHORT:
    case SPNG_EOF:
      return "the PNG data is cut off";
    case SPNG_ESIGNATURE:
      return "the data is not a PNG";
    case SPNG_ECHUNK_CRC:
      return "the PNG data is damaged (checksum)";
    case SPNG_EIDAT_STREAM:
    case SPNG_EZLIB:
      return "the PNG's image data is damaged";
    default:
      return std::string("the PNG cannot be read (") + spng_strerror(code) + ")";
  }
}

}  // namespace

PngDecodeResult decodePngRgba(std::span<const std::uint8_t> png, int maxSide) {
  const auto fail = [](std::string why) { return PngDecodeResult{std::nullopt, std::move(why)}; };
  if (png.empty()) return fail("the PNG data is empty");
  std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(0));
  if (!ctx) return fail("out of memory");
  // A maxSide of 0 or below becomes 1 rather than wrapping to a huge unsigned limit.
  const auto side = static_cast<std::uint32_t>(maxSide < 1 ? 1 : maxSide);
  // Chunks beyond the picture's own are skipped, and none may ask for much
  // memory: an icon's PNG has no business holding megabytes of text.
  spng_set_image_limits(ctx.get(), side, side);
  // Each chunk may be at most 1 MiB, and those kept take at most 4 MiB in all.
  spng_set_chunk_limits(ctx.get(), 1u << 20, 4u << 20);
  if (int rc = spng_set_png_buffer(ctx.get(), png.data(), png.size()); rc != 0) return fail(reason(rc));
  spng_ihdr ihdr{};
  if (int rc = spng_get_ihdr(ctx.get(), &ihdr); rc != 0) return fail(reason(rc));
  std::size_t size = 0;
  // Four bytes a pixel: a 32 x 32 image needs 4096 bytes.
  if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size); rc != 0) return fail(reason(rc));
  RgbaImage image;
  image.width = static_cast<int>(ihdr.width);
  image.height = static_cast<int>(ihdr.height);
  image.rgba.resize(size);
  if (int rc = spng_decode_image(ctx.get(), image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS); rc != 0)
    return fail(reason(rc));
  return {std::move(image), {}};
}

}  // namespace quillet
