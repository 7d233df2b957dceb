#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace quillet::platform {

// Why a file was not written: the system's error number and its words, as
// "Error # n - description" shows them.
struct WriteFailure {
  int code = 0;
  QString description;
};

// The one way the editor writes a file. The bytes go to a temporary file
// beside the target, which replaces the target only once every write, the
// sync to disk and the close have succeeded; on any failure the temporary
// file is removed and the target stays as it was, byte for byte.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // nullopt when the whole file is in place.
  virtual std::optional<WriteFailure> write(const QString& path, const QByteArray& bytes) = 0;
};

}  // namespace quillet::platform
