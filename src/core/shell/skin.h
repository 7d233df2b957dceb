#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/color.h"

namespace quillet {

// A button picture: rows of colours, nullopt where the face shows through.
struct SkinPicture {
  int width = 0;
  int height = 0;
  std::vector<std::optional<ColorRef>> pixels;
};

struct SkinButton {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  SkinPicture picture;
};

struct SkinElement {
  std::string name;
  std::vector<SkinButton> buttons;
};

// The look of the tool bar and tool box, read from the skin file (format in
// the file's own header). Reading is lenient: a line it cannot use is
// skipped, so any bytes give a skin, possibly an empty one.
struct Skin {
  std::map<std::string, ColorRef> colors;
  std::vector<SkinElement> elements;

  const SkinElement* element(std::string_view name) const;
  ColorRef color(const std::string& name, ColorRef fallback) const;

  static Skin parse(std::string_view text);
  static Skin load(const std::filesystem::path& path);

  static constexpr int kMaxPictureSide = 32;
  static constexpr std::size_t kMaxButtons = 256;
};

}  // namespace quillet
