// libFuzzer target for the program icon reader: any bytes must give an icon
// file that opens or a reason, never a crash, and the icon file must be the
// one-image shape the reader promises.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "core/io/pe_icons.h"

using namespace quillet;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::string error;
  const auto icon = iconFileFromProgram(bytes, &error);
  if (icon) {
    require(looksLikeProgram(bytes));
    // One image right after the header, taken whole from the program.
    require(icon->size() > 22 && icon->size() - 22 <= size);
    require((*icon)[0] == 0 && (*icon)[1] == 0 && (*icon)[2] == 1 && (*icon)[3] == 0);
    require((*icon)[4] == 1 && (*icon)[5] == 0);
    require(u32At(*icon, 14) == icon->size() - 22 && u32At(*icon, 18) == 22);
    require(decodeIcon(*icon).icon.has_value());
  } else {
    require(!error.empty());
  }
  // Without a place for the reason the answer is the same.
  require(iconFileFromProgram(bytes, nullptr).has_value() == icon.has_value());

  // The whole group: a complete icon file that opens, holding the image the
  // one-image file holds among its own.
  std::string groupError;
  const auto group = iconGroupFileFromProgram(bytes, &groupError);
  if (group) {
    const IconImageList list = listIconImages(*group);
    require(list.complete() && list.type == IconFileType::Icon && !list.images.empty());
    require(decodeIcon(*group).icon.has_value());
    if (icon) {
      const std::span<const std::uint8_t> chosen(icon->data() + 22, icon->size() - 22);
      bool found = false;
      for (const IconImageInfo& image : list.images)
        found = found || std::equal(chosen.begin(), chosen.end(), group->begin() + static_cast<std::ptrdiff_t>(image.offset),
                                    group->begin() + static_cast<std::ptrdiff_t>(image.offset + image.size));
      require(found);
    }
  } else {
    require(!groupError.empty());
  }
  return 0;
}
