#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>

#include "platform/qt/metafile_renderer.h"

// The program's side of metafiles: telling them by their first bytes, and
// drawing them through the metafile module (see metafile_module.h), which is
// loaded with the first metafile opened and kept.
namespace quillet::platform {

// Placeable key D7 CD C6 9A, or a standard header: type 1 or 2, 9 words long.
bool looksLikeWindowsMetafile(std::span<const std::uint8_t> bytes);
// Record type 1 at offset 0 and the signature " EMF" at offset 40.
bool looksLikeEnhancedMetafile(std::span<const std::uint8_t> bytes);

// The module beside the program: at the same place relative to the program's
// folder in the build tree as in an installed copy.
QString metafileModulePath();

enum class MetafileKind { Windows, Enhanced };

// The picture from the module at `modulePath`; when that cannot be loaded,
// or is not a metafile module of this program, the error says so.
MetafilePicture drawMetafile(MetafileKind kind, const QByteArray& bytes, const QString& modulePath);

}  // namespace quillet::platform
