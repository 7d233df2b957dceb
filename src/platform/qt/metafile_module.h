#pragma once
#include <QByteArray>

#include "platform/qt/metafile_renderer.h"

// What the metafile module (quillet-metafile.so, built from
// metafile_renderer.cpp and wmf_svg.cpp) hands the program that loads it. The
// module carries the metafile libraries and Qt Svg, so the program starts
// without them and loads them with the first metafile it opens.
namespace quillet::platform {

// Raised whenever this structure or the renderers' meaning changes, so a
// program never calls into a module built from other sources.
inline constexpr int kMetafileModuleVersion = 1;

struct MetafileModuleEntry {
  int version;
  MetafilePicture (*renderWindowsMetafile)(const QByteArray& bytes);
  MetafilePicture (*renderEnhancedMetafile)(const QByteArray& bytes);
};

// The one symbol the module exports: a function returning its entry.
inline constexpr char kMetafileModuleEntryName[] = "quillet_metafile_module";
using MetafileModuleEntryFunction = const MetafileModuleEntry* (*)();

}  // namespace quillet::platform
