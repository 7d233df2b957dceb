#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace quillet::platform {

// What a path names, found without opening it: opening a FIFO waits for a
// writer that may never come, and a device or a socket may never end.
enum class FileKind { Missing, Regular, Folder, Other };
FileKind fileKind(const QString& path);

// What the user reads when a path is not a regular file.
QString notARegularFile();

// The bytes of a regular file, read once, at most `maxBytes` + 1 of them (so
// a caller can tell a file over its limit); nullopt with `error` set when it
// is not a regular file or cannot be read. Devices, FIFOs and sockets are
// refused before anything opens them.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error);

}  // namespace quillet::platform
