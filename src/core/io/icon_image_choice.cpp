/*
 * Picks one image out of an IconImageList and writes an edited one back among the others.
 * firstReadableImage and readableImageCount filter the list by a readable size and depth and data
 * inside the file; singleImageFileOf joins one such image into a file of its own for the reader;
 * withImageReplaced takes an edited one-image file of the same type and hands its record and data
 * to replaceIconImage.
 */
#include "core/io/icon_image_choice.h"

#include "core/document/icon_document.h"

namespace quillet {

std::optional<std::size_t> firstReadableImage(const IconImageList& list, const ImageDecodes& decodes) {
  for (const IconImageInfo& image : list.images)
    if (image.readable() && image.dataInFile && (!decodes || decodes(image.index))) return image.index;
  return std::nullopt;
}

std::size_t readableImageCount(const IconImageList& list) {
  std::size_t count = 0;
  for (const IconImageInfo& image : list.images)
    if (image.readable() && image.dataInFile) ++count;
  return count;
}

std::vector<std::uint8_t> singleImageFileOf(std::span<const std::uint8_t> file, const IconImageList& list,
                                            std::size_t index) {
  if (index >= list.images.size()) return {};
  const IconImageInfo& image = list.images[index];
  if (!image.dataInFile || image.size == 0) return {};
  // `dataInFile` means the offset and size lie within `file`.
  const auto data = file.subspan(image.offset, image.size);
  const IconImageEntry entry{image.fields, std::vector<std::uint8_t>(data.begin(), data.end())};
  // The list's type and the entry's record are kept, so a cursor's hot spot stays in its record.
  return joinIconImages(list.type, std::span<const IconImageEntry>(&entry, 1));
}

bool imageHasAlpha(const IconImageInfo& image) { return image.png || image.bitCount == 32; }

std::optional<int> saveDepthOf(const IconImageInfo& image) {
  if (!image.readable()) return std::nullopt;
  // An image with alpha saves at 32 whatever its header's depth; a PNG counts as one.
  if (imageHasAlpha(image)) return 32;
  // Depths 1 to 24 map to the writer's nearest, e.g. 2 to 4 and 16 to 24; 0 (unread) and others
  // give nothing.
  if (image.bitCount < 1 || image.bitCount > 24) return std::nullopt;
  return writableBitCountFor(image.bitCount);
}

std::optional<std::vector<std::uint8_t>> withImageReplaced(std::span<const std::uint8_t> file, std::size_t index,
                                                           std::span<const std::uint8_t> singleImageFile,
                                                           std::string* error) {
  const auto fail = [error](const char* why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = why;
    return std::nullopt;
  };
  const std::optional<IconImageEntry> edited = entryDataOf(singleImageFile);
  if (!edited) return fail("the edited image could not be written as an image of the file");
  const IconImageList into = listIconImages(file);
  const IconImageList from = listIconImages(singleImageFile);
  // An icon's records hold planes and depth where a cursor's hold its hot
  // spot: an image of one kind cannot stand among the other's.
  if (into.type != from.type) return fail("the file holds another kind of image");
  // Whether `index` is one of the images and the directory is complete is left to
  // replaceIconImage.
  return replaceIconImage(file, index, edited->data, edited->fields, error);
}

}  // namespace quillet
