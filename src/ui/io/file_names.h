#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>

namespace quillet::ui {

// The folder part of a path, ending in "/", as the dialog settings keep it.
inline QString folderOf(const QString& path) { return path.left(path.lastIndexOf('/') + 1); }

// A file's bytes as the core's readers take them.
inline std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

}  // namespace quillet::ui
