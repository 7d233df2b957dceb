/*
 * Hands the editor's writes to files::writeFile with the stored system calls, converting the path
 * to the file system's encoding and any failure into a WriteFailure.
 */
#include "platform/qt/qt_file_writer.h"

#include <QFile>

namespace quillet::platform {

QtFileWriter::QtFileWriter(SystemCalls calls) : calls_(std::move(calls)) {}

std::optional<WriteFailure> QtFileWriter::write(const QString& path, const QByteArray& bytes) {
  const QByteArray name = QFile::encodeName(path);
  const auto failed = files::writeFile(
      std::string(name.constData(), static_cast<std::size_t>(name.size())),
      {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())}, calls_);
  // No failure from writeFile means the write succeeded.
  if (!failed) return std::nullopt;
  return WriteFailure{failed->code, QString::fromLocal8Bit(failed->description)};
}

}  // namespace quillet::platform
