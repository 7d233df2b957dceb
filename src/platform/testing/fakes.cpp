/*
 * Gives the behaviour of the test doubles. The message boxes answer from a queue. The settings
 * store keeps values in memory and counts the file writes a real store would make. The file writer
 * writes for real, but through injected write and fsync calls that can act like a full disk.
 */
#include "platform/testing/fakes.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace quillet::platform::testing {

Answer ScriptedMessageBoxes::show(QWidget*, const QString& text, const QString& title, Buttons buttons, Icon icon) {
  shown.append({text, title, buttons, icon});
  // Queued answers are used in order, one per box shown.
  if (!answers_.empty()) {
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  // Unscripted: the answer that changes nothing.
  return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

QString MemorySettingsStore::get(const QString& section, const QString& key, const QString& fallback) const {
  return values.value(section + "/" + key, fallback);
}

void MemorySettingsStore::save(const QString& section, const QString& key, const QString& value) {
  values.insert(section + "/" + key, value);
  unwritten_ = true;
  // Outside a batch each save counts as one write. Inside a batch, beginBatch, then two saves,
  // then endBatch counts once.
  if (batchDepth == 0) endBatch();
}

void MemorySettingsStore::endBatch() {
  // An unmatched endBatch never takes the depth below zero.
  if (batchDepth > 0) --batchDepth;
  // A batch with no saves in it counts no write.
  if (batchDepth == 0 && unwritten_) {
    unwritten_ = false;
    ++writes;
  }
}

FillingFileWriter::FillingFileWriter()
    : real_(QtFileWriter::SystemCalls{[this](int fd, const void* data, size_t size) -> ssize_t {
                                        // Without a limit, the write goes straight to the real
                                        // disk.
                                        if (!spaceLeft) return ::write(fd, data, size);
                                        if (*spaceLeft <= 0) {
                                          errno = ENOSPC;
                                          return -1;
                                        }
                                        // A write is cut to the space left. For example, 10 left
                                        // and 25 asked writes 10, and the next call fails with
                                        // ENOSPC.
                                        const auto taken = std::min<qint64>(*spaceLeft, qint64(size));
                                        const ssize_t n = ::write(fd, data, size_t(taken));
                                        if (n > 0) *spaceLeft -= n;
                                        return n;
                                      },
                                      [this](int fd) {
                                        // The fsync fails even though every byte was written.
                                        if (!syncFails) return ::fsync(fd);
                                        errno = ENOSPC;
                                        return -1;
                                      }}) {}

std::optional<WriteFailure> FillingFileWriter::write(const QString& path, const QByteArray& bytes) {
  paths.append(path);
  auto result = real_.write(path, bytes);
  // A returned WriteFailure means the write failed, so it is counted.
  if (result) ++failures;
  return result;
}

}  // namespace quillet::platform::testing
