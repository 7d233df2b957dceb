/*
 * Declares the Qt side of the shell services: a themed picture of a file at a given pixel size,
 * associating files with a program, and opening a help page in the desktop's viewer.
 */
#pragma once
#include <memory>
#include "platform/file_writer.h"
#include "platform/shell.h"

namespace quillet::platform {

class QtShellIcons final : public ShellIcons {
 public:
  QImage iconFor(const QString& path, int size) const override;
};

class QtFileAssociation final : public FileAssociation {
 public:
  // Writes through `writer`, else through a writer of its own.
  explicit QtFileAssociation(FileWriter* writer = nullptr);
  ~QtFileAssociation() override;
  QString associate(const QString& programPath) override;

 private:
  std::unique_ptr<FileWriter> ownWriter_;
  FileWriter* writer_;
};

class QtHelpViewer final : public HelpViewer {
 public:
  bool open(const QUrl& page) override;
};

}  // namespace quillet::platform
