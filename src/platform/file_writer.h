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

// The one way the editor writes a file, as a service so tests can fill the
// disk. The steps are files::FileBatch's, shared with quillet-cli: a hidden
// file beside the target replaces it only once every write, the sync and the
// close have succeeded; on any failure it is removed and the target stays as
// it was, byte for byte, its mode and any link to it kept.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // nullopt when the whole file is in place.
  virtual std::optional<WriteFailure> write(const QString& path, const QByteArray& bytes) = 0;
};

}  // namespace quillet::platform
