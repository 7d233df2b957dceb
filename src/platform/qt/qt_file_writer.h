#pragma once
#include <sys/types.h>

#include <functional>

#include "platform/file_writer.h"

namespace quillet::platform {

// Writes with the system's own calls, each one checked: a full disk often
// shows only at the flush or the sync, after every write() succeeded.
class QtFileWriter final : public FileWriter {
 public:
  // The calls that can fail once the temporary file exists; tests replace
  // them to fail part-way, as a disk that fills up does.
  struct SystemCalls {
    std::function<ssize_t(int, const void*, size_t)> write;
    std::function<int(int)> sync;
  };
  QtFileWriter();
  explicit QtFileWriter(SystemCalls calls);
  std::optional<WriteFailure> write(const QString& path, const QByteArray& bytes) override;

 private:
  SystemCalls calls_;
};

}  // namespace quillet::platform
