// The dialogs of saving and importing as assistive technology reads them:
// every element that takes the focus or can be pressed has a name and a
// role, in each shipped language.
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "dialog_driver.h"
#include "platform/testing/fakes.h"
#include "ui/cursor/hotspot_dialog.h"
#include "ui/document/icon_size_dialog.h"
#include "ui/import/import_window.h"
#include "ui/io/save_options_dialog.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;

namespace {

// "role name" of every element under `root` that is shown and takes the
// focus or a press, and the ones among them that lack a name or a role.
void walk(QAccessibleInterface* node, QStringList* seen, QStringList* faults) {
  if (!node) return;
  const QAccessible::State state = node->state();
  QAccessibleActionInterface* actions = node->actionInterface();
  const bool pressable = actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
  if (!state.invisible && (state.focusable || pressable)) {
    const QString name = node->text(QAccessible::Name);
    const QString what = QString("%1 \"%2\"").arg(int(node->role())).arg(name);
    *seen << what;
    if (name.trimmed().isEmpty() || node->role() == QAccessible::NoRole) {
      QObject* o = node->object();
      *faults << what + " (" + (o ? o->objectName() : QString("no object")) + ")";
    }
  }
  for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), seen, faults);
}

struct Walked {
  QStringList seen;
  QStringList faults;
};

Walked walkWindow(QWidget* window) {
  Walked w;
  walk(QAccessible::queryAccessibleInterface(window), &w.seen, &w.faults);
  return w;
}

}  // namespace

class DialogNamesTest : public QObject {
  Q_OBJECT
 private slots:
  void everyFocusableOrPressableElementIsNamed_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("language");
    for (const char* dialog : {"Form2", "frmSize", "Form3", "MDIForm1"})
      for (const char* language : {"English", "German"})
        QTest::newRow(qPrintable(QString("%1, %2").arg(dialog, language))) << QString(dialog) << QString(language);
  }
  void everyFocusableOrPressableElementIsNamed() {
    QFETCH(QString, dialog);
    QFETCH(QString, language);
    platform::testing::FakeServices fakes;
    ShippedLook look(language);
    Walked walked;
    whenShown<QDialog>(dialog, [&](QDialog* d) {
      walked = walkWindow(d);
      d->reject();
    });
    if (dialog == "Form2") {
      SaveOptions options(look.texts, look.skin);
      bool keep = true;  // the box for the other images shown too
      options.ask(nullptr, &keep);
    } else if (dialog == "frmSize") {
      IconSizeDialog(&fakes.messages, look.texts, look.skin).ask();
    } else if (dialog == "Form3") {
      QImage picture(32, 32, QImage::Format_ARGB32);
      picture.fill(Qt::white);
      HotspotDialog hotspot(&fakes.messages, look.texts, look.skin);
      hotspot.offerKeepImages(true);
      hotspot.run(picture, [](int, int) { return std::optional<QCursor>(); });
    } else {
      // Larger than the view: the scroll bars are shown too.
      QImage picture(640, 480, QImage::Format_RGB32);
      picture.fill(Qt::gray);
      ImportWindow(&fakes.messages, look.texts, look.skin, nullptr).choose(picture, {32, 32}, kStartTransparentColor);
    }
    QVERIFY2(walked.seen.size() >= 4, qPrintable(walked.seen.join("; ")));
    QVERIFY2(walked.faults.isEmpty(), qPrintable(walked.faults.join("; ")));
  }
};

QTEST_MAIN(DialogNamesTest)
#include "dialog_names_test.moc"
