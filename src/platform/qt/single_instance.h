#pragma once
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;

namespace quillet::platform {

// One running copy per user: a lock file in the user's runtime folder, and a
// local socket beside it on which later copies hand over their arguments.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `folder` defaults to the user's runtime folder.
  explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this is the first copy (it then listens for later ones).
  bool tryBecomePrimary();
  // Sends arguments to the first copy; false if it could not be reached.
  bool sendToPrimary(const QStringList& args, int timeoutMs = 1000) const;

  QString socketPath() const;

 signals:
  void argumentsReceived(const QStringList& args);

 private:
  QString folder_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace quillet::platform
