// The places a folder tree starts from on Linux: home, the root, and the
// mounted volumes that hold the user's files.
#include "ui/cursor/folder_places.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet::ui;

class FolderPlacesTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row is one mount entry and whether it counts as a user volume. Kernel and in-memory
  // filesystems, anything under /proc, /sys, /dev or /snap, overlay and fuse layers, a device of
  // "none" and a relative mount point are all expected to be refused.
  void userVolumes_data() {
    QTest::addColumn<QString>("mountPoint");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<bool>("user");
    QTest::newRow("usb stick") << "/media/ann/STICK" << QByteArray("vfat") << QByteArray("/dev/sdb1") << true;
    // /run/media is accepted even though other paths under /run are refused, as the /run/lock row
    // shows.
    QTest::newRow("run/media stick") << "/run/media/ann/DISK" << QByteArray("exfat") << QByteArray("/dev/sdc1") << true;
    QTest::newRow("data disk") << "/mnt/data" << QByteArray("ext4") << QByteArray("/dev/nvme0n1p3") << true;
    QTest::newRow("separate home") << "/home" << QByteArray("btrfs") << QByteArray("/dev/sda2") << true;
    QTest::newRow("network share") << "/srv/share" << QByteArray("nfs4") << QByteArray("nas:/export") << true;
    QTest::newRow("proc") << "/proc" << QByteArray("proc") << QByteArray("proc") << false;
    QTest::newRow("sysfs") << "/sys" << QByteArray("sysfs") << QByteArray("sysfs") << false;
    QTest::newRow("under /sys") << "/sys/fs/cgroup" << QByteArray("cgroup2") << QByteArray("cgroup2") << false;
    QTest::newRow("dev") << "/dev" << QByteArray("devtmpfs") << QByteArray("udev") << false;
    QTest::newRow("shared memory") << "/dev/shm" << QByteArray("tmpfs") << QByteArray("tmpfs") << false;
    QTest::newRow("tmp in memory") << "/tmp" << QByteArray("tmpfs") << QByteArray("tmpfs") << false;
    QTest::newRow("run") << "/run/user/1000" << QByteArray("tmpfs") << QByteArray("tmpfs") << false;
    // Refused although its type and device look like a real disk, so for /run the path alone
    // decides.
    QTest::newRow("run with a disk type") << "/run/lock" << QByteArray("ext4") << QByteArray("/dev/sda1") << false;
    QTest::newRow("snap package") << "/snap/core/1" << QByteArray("squashfs") << QByteArray("/dev/loop0") << false;
    QTest::newRow("container layer") << "/var/lib/x" << QByteArray("overlay") << QByteArray("overlay") << false;
    QTest::newRow("desktop fuse") << "/run/user/1000/gvfs" << QByteArray("fuse.gvfsd-fuse") << QByteArray("gvfsd-fuse")
                                  << false;
    // Expected to be refused like "tmpfs", so the type must be matched without regard to case.
    QTest::newRow("type in capitals") << "/mnt/x" << QByteArray("TMPFS") << QByteArray("tmpfs") << false;
    QTest::newRow("no device") << "/mnt/y" << QByteArray("ext4") << QByteArray("none") << false;
    QTest::newRow("relative mount point") << "mnt/z" << QByteArray("ext4") << QByteArray("/dev/sda1") << false;
  }
  void userVolumes() {
    QFETCH(QString, mountPoint);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, device);
    QFETCH(bool, user);
    QCOMPARE(isUserVolume(mountPoint, type, device), user);
  }

  // Points HOME at an empty temporary folder so the home place can be predicted, whatever the
  // machine's own home holds.
  void homeFirstThenRootThenVolumesOnce() {
    const QByteArray oldHome = qgetenv("HOME");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    const QList<FolderPlace> places = folderPlaces();
    // HOME is put back before any check, because a failing QVERIFY returns at once and would
    // otherwise leave it changed for later tests.
    qputenv("HOME", oldHome);

    QVERIFY(places.size() >= 2);
    // The home place is expected in cleaned form, so it is compared with QDir::cleanPath of the
    // temporary path.
    QCOMPARE(places[0].path, QDir::cleanPath(home.path()));
    QVERIFY(places[0].label.contains(places[0].path));
    QCOMPARE(places[1].path, QString("/"));
    QStringList paths;
    for (const FolderPlace& place : places) {
      QVERIFY2(!paths.contains(place.path), qPrintable(place.path));
      paths << place.path;
      QVERIFY2(!place.label.isEmpty(), qPrintable(place.path));
      QVERIFY2(QFileInfo(place.path).isDir(), qPrintable(place.path));
      QVERIFY2(!place.path.startsWith("/proc") && !place.path.startsWith("/sys"), qPrintable(place.path));
    }
  }

  // Each row gives the index of the place expected to hold the folder, or -1 when none does.
  void theClosestPlaceHoldsAFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("place");
    QTest::newRow("the home itself") << "/home/ann" << 0;
    QTest::newRow("inside home") << "/home/ann/cursors/set" << 0;
    // "/home/annex" starts with the text "/home/ann" but falls to the root, so a place must match
    // whole path parts.
    QTest::newRow("a neighbour of home") << "/home/annex" << 1;
    QTest::newRow("system folder") << "/usr/share" << 1;
    QTest::newRow("the root") << "/" << 1;
    // Both the root and the stick hold this folder, and the deeper stick at index 2 is expected to
    // win.
    QTest::newRow("on the stick") << "/media/ann/STICK/ani" << 2;
    QTest::newRow("not absolute") << "cursors" << -1;
  }
  void theClosestPlaceHoldsAFolder() {
    QFETCH(QString, folder);
    QFETCH(int, place);
    // A fixed list keeps the expected indexes the same whatever is mounted on the machine.
    const QList<FolderPlace> places = {{"Home", "/home/ann"}, {"Root", "/"}, {"STICK", "/media/ann/STICK"}};
    QCOMPARE(placeHolding(places, folder), place);
  }
};

QTEST_MAIN(FolderPlacesTest)
#include "folder_places_test.moc"
