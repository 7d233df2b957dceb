#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>

class QSocketNotifier;

namespace quillet::platform {

// One running copy per user: a lock on a file in the user's runtime folder
// (the system drops it when its holder ends, however it ends), and a local
// socket beside it on which later copies hand over their arguments.
// Plain POSIX sockets watched by the event loop: nothing beyond Qt's core
// is loaded for it at start-up.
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
  void acceptPeer();
  void readPeer(int fd);
  void dropPeer(int fd);

  struct Peer {
    QSocketNotifier* notifier = nullptr;
    QByteArray data;
  };
  QString folder_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  QSocketNotifier* listener_ = nullptr;
  std::map<int, Peer> peers_;
};

}  // namespace quillet::platform
