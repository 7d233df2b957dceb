#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/io/icon_directory.h"

namespace quillet {

// Choosing one image of an icon or cursor file that holds several, and
// writing the edited one back among the others.

// Whether the caller's own decoder reads the image at `index` whole: a PNG
// whose header reads can still be damaged further on.
using ImageDecodes = std::function<bool(std::size_t index)>;

// The image offered first, opened when Enter is pressed and converted by
// quillet-cli: the first one whose size and depth could be read and that
// `decodes`, when given, accepts (asked in file order, no further than the
// first it accepts). Nothing when none can be read.
std::optional<std::size_t> firstReadableImage(const IconImageList& list, const ImageDecodes& decodes = {});

// How many images there are to choose from: those whose size and depth
// could be read. A choice is offered only between two or more.
std::size_t readableImageCount(const IconImageList& list);

// The image at `index` as a file of its own (its record, hot spot included,
// and its data unchanged), so the reader opens it as it opens any file.
// Empty when `index` is not an image whose data lies in `file`.
std::vector<std::uint8_t> singleImageFileOf(std::span<const std::uint8_t> file, const IconImageList& list,
                                            std::size_t index);

// Whether the image holds more than on and off transparency: a 32-bit bitmap
// or a PNG. Saving it at a lower depth would cut its soft edges.
bool imageHasAlpha(const IconImageInfo& image);

// The depth the image is saved at unless the user chooses another: its own,
// or the nearest above that the writer has (2 bits at 4, 16 at 24); 32 for
// an image with alpha. Nothing when its depth could not be read.
std::optional<int> saveDepthOf(const IconImageInfo& image);

// `file` with the image at `index` replaced by the only image of
// `singleImageFile` (as encodeIcon or cursorFromIcon write it), record and
// data; every other image kept byte for byte. Nothing, with a reason in
// `*error`, when either file is not shaped that way or their types differ.
std::optional<std::vector<std::uint8_t>> withImageReplaced(std::span<const std::uint8_t> file, std::size_t index,
                                                           std::span<const std::uint8_t> singleImageFile,
                                                           std::string* error);

}  // namespace quillet
