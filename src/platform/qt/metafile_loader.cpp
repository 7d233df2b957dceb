#include "platform/qt/metafile_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <mutex>

#include "platform/qt/metafile_module.h"

#ifndef QUILLET_METAFILE_MODULE
#error "QUILLET_METAFILE_MODULE must give the module's path relative to the program's folder"
#endif

namespace quillet::platform {
namespace {

// Byte by byte from a span whose length the caller has checked.
std::uint32_t bytesLE(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kStandardHeaderWords = 9;
constexpr std::size_t kEmfSignatureOffset = 40;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF" read little-endian
constexpr std::uint32_t kEmrHeader = 1;

QString programFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // Without an application object (a benchmark, a tool) the kernel says where the program is.
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// Loaded modules by path. A module is never unloaded: pictures it drew may
// still be in use. A failure is not kept, so a module installed later is found.
const MetafileModuleEntry* moduleAt(const QString& path, QString* error) {
  static std::mutex mutex;
  static QHash<QString, const MetafileModuleEntry*> loaded;
  const std::lock_guard lock(mutex);
  if (const auto found = loaded.constFind(path); found != loaded.constEnd()) return *found;
  QLibrary library(path);
  if (!library.load()) {
    *error = QStringLiteral("Metafiles cannot be opened: the metafile reader could not be loaded (%1)").arg(library.errorString());
    return nullptr;
  }
  const auto entryOf = reinterpret_cast<MetafileModuleEntryFunction>(library.resolve(kMetafileModuleEntryName));
  const MetafileModuleEntry* entry = entryOf ? entryOf() : nullptr;
  if (!entry || entry->version != kMetafileModuleVersion || !entry->renderWindowsMetafile ||
      !entry->renderEnhancedMetafile) {
    library.unload();
    *error = QStringLiteral("The metafile reader %1 does not belong to this version of Quillet").arg(path);
    return nullptr;
  }
  loaded.insert(path, entry);
  return entry;
}

}  // namespace

bool looksLikeWindowsMetafile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) return false;
  if (bytesLE(bytes, 0, 4) == kPlaceableKey) return true;
  const std::uint32_t type = bytesLE(bytes, 0, 2);
  return (type == 1 || type == 2) && bytesLE(bytes, 2, 2) == kStandardHeaderWords;
}

bool looksLikeEnhancedMetafile(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kEmfSignatureOffset + 4 && bytesLE(bytes, 0, 4) == kEmrHeader &&
         bytesLE(bytes, kEmfSignatureOffset, 4) == kEmfSignature;
}

QString metafileModulePath() {
  return QDir::cleanPath(programFolder() + QLatin1Char('/') + QStringLiteral(QUILLET_METAFILE_MODULE));
}

MetafilePicture drawMetafile(MetafileKind kind, const QByteArray& bytes, const QString& modulePath) {
  QString error;
  const MetafileModuleEntry* module = moduleAt(modulePath, &error);
  if (!module) return {QImage(), error};
  return kind == MetafileKind::Windows ? module->renderWindowsMetafile(bytes) : module->renderEnhancedMetafile(bytes);
}

}  // namespace quillet::platform
