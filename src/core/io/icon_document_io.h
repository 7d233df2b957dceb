#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/document/color.h"
#include "core/document/icon_document.h"

namespace quillet {

// The one way between an icon or cursor file's bytes and its document.

struct IconDocumentRead {
  std::optional<IconDocument> document;
  // Why the bytes hold no icon or cursor: a short lower-case English phrase.
  std::string error;
};

// Every image of the file, in file order, each decoded to RGBA (a PNG entry
// too) with the depth it is stored at and a cursor's hot spot (moved into the
// image when the file puts it outside), and its stored bytes kept. An image
// that cannot be read stays in the document as unreadable, with its bytes.
// A file whose images are all unreadable still reads: the caller decides.
IconDocumentRead readIconDocument(std::span<const std::uint8_t> bytes);

struct IconDocumentWrite {
  std::vector<std::uint8_t> bytes;  // empty when nothing could be written
  std::string error;
  // Images that could not be kept (unreadable, their bytes not in the file
  // they came from), as "image 3 (32 x 32): why".
  std::vector<std::string> dropped;
};

// The file of `document`: each unchanged image byte for byte with its
// record, each changed one encoded at its own depth (a PNG as a PNG), in
// document order. An icon's image keeps its hot spot out; a cursor's record
// holds it.
IconDocumentWrite writeIconDocument(const IconDocument& document);

// An image's record and bytes as the writer lays it out: the stored ones
// while the image is unchanged, else encoded anew; nothing for an unreadable
// image without bytes.
std::optional<StoredImage> storedFormOf(const IconImage& image, IconFileType type, std::string* error = nullptr);

// A colour no visible pixel of `image` has, to stand for its clear pixels
// where a colour-keyed raster carries it (the bitmap encoder, scaling): an
// opaque pixel of any colour then stays opaque.
ColorRef freeKeyColor(const RgbaImage& image);

}  // namespace quillet
