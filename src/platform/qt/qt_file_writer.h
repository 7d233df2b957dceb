#pragma once
#include "files/safe_write.h"
#include "platform/file_writer.h"

namespace quillet::platform {

// The editor's writes through the one file writer that quillet-cli shares.
class QtFileWriter final : public FileWriter {
 public:
  // Tests replace the system's calls to fail part-way, as a full disk does.
  using SystemCalls = files::SystemCalls;
  QtFileWriter() = default;
  explicit QtFileWriter(SystemCalls calls);
  std::optional<WriteFailure> write(const QString& path, const QByteArray& bytes) override;

 private:
  SystemCalls calls_;
};

}  // namespace quillet::platform
