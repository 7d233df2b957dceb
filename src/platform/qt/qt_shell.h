#pragma once
#include "platform/shell.h"

namespace quillet::platform {

class QtShellIcons final : public ShellIcons {
 public:
  QImage iconFor(const QString& path, int size) const override;
};

class QtFileAssociation final : public FileAssociation {
 public:
  QString associate(const QString& programPath) override;
};

class QtHelpViewer final : public HelpViewer {
 public:
  bool open(const QUrl& page) override;
};

}  // namespace quillet::platform
