#pragma once
// The commands of quillet-cli, a file each; main.cpp parses the command line
// into these options and runs the one asked for.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cursor/ani_file.h"
#include "core/io/icon_directory.h"

namespace quillet::cli {

struct InfoOptions {
  std::vector<std::string> files;
  bool json = false;
};

struct ConvertOptions {
  std::vector<std::string> inputs;
  std::string output;
  std::string to;
  int depth = 0;  // 0: the format's own
  std::string hotspot;
  std::string size;
  bool fill = false;
  bool aspect = false;
  std::string transparent;
};

struct SetOptions {
  std::string input;
  std::string output;
  std::string sizes;  // "16,24,32"
  int pngAbove = 0;
  bool pixelArt = false;
  std::string hotspot;
};

struct AniOptions {
  std::vector<std::string> frames;
  std::string output;
  std::uint32_t rate = kAniDefaultRate;
  std::vector<std::uint32_t> rates;
  std::vector<int> sequence;
};

struct ExtractOptions {
  std::vector<std::string> programs;
  std::string output;
  int group = 0;  // 0: not given, every group
  bool all = false;
};

struct XCursorOptions {
  std::string input;
  std::string output;
};

int runInfo(const InfoOptions& options);
int runConvert(const ConvertOptions& options);
int runSet(const SetOptions& options, IconFileType type);
int runAni(const AniOptions& options);
int runExtract(const ExtractOptions& options);
int runXCursor(const XCursorOptions& options);

}  // namespace quillet::cli
