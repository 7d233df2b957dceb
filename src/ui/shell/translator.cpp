#include "ui/shell/translator.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

namespace quillet::ui {

namespace {

constexpr const char* kBuiltinProperty = "quilletBuiltinText";
constexpr const char* kBuiltinNameProperty = "quilletBuiltinName";

// Reads or writes the text a language file addresses; false for objects of a
// kind that is not translated (pictures, lists, combo boxes, ...).
bool textOf(QObject* o, QString* out) {
  if (auto* m = qobject_cast<QMenu*>(o)) return *out = m->title(), true;
  if (auto* a = qobject_cast<QAction*>(o)) {
    if (a->isSeparator()) return false;  // a separator shows no caption; a text would be drawn on it
    return *out = a->text(), true;
  }
  if (auto* l = qobject_cast<QLabel*>(o)) return *out = l->text(), true;
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return *out = b->text(), true;
  if (auto* g = qobject_cast<QGroupBox*>(o)) return *out = g->title(), true;
  if (auto* e = qobject_cast<QLineEdit*>(o)) return *out = e->text(), true;
  if (auto* p = qobject_cast<QPlainTextEdit*>(o)) return *out = p->toPlainText(), true;
  return false;
}

void setTextOf(QObject* o, const QString& text) {
  if (auto* m = qobject_cast<QMenu*>(o)) return m->setTitle(text);
  if (auto* a = qobject_cast<QAction*>(o)) return a->setText(text);
  if (auto* l = qobject_cast<QLabel*>(o)) return l->setText(text);
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->setText(text), b->update();
  if (auto* g = qobject_cast<QGroupBox*>(o)) return g->setTitle(text);
  if (auto* e = qobject_cast<QLineEdit*>(o)) return e->setText(text);
  if (auto* p = qobject_cast<QPlainTextEdit*>(o)) return p->setPlainText(text);
}

QString builtinOf(QObject* o, const QString& current, const char* property = kBuiltinProperty) {
  const QVariant stored = o->property(property);
  if (stored.isValid()) return stored.toString();
  o->setProperty(property, current);
  return current;
}

// A control given a spoken name of its own (one its caption or its label
// does not give) is read out in the file's language too, from the key
// "<name>.Name". A name is never emptied (an empty value keeps the built-in
// one), so a control without one was never given one and costs no lookup.
void translateSpokenName(QWidget* w, const ProfileFile& file, const std::string& section, bool present) {
  if (w->accessibleName().isEmpty()) return;
  const QString builtin = builtinOf(w, w->accessibleName(), kBuiltinNameProperty);
  const std::string spoken = present ? file.getString(section, w->objectName().toStdString() + ".Name", "") : "";
  w->setAccessibleName(spoken.empty() ? builtin : QString::fromStdString(spoken));
}

// True when `o` lies in `window` itself, not inside one of the windows it
// owns (dialogs are translated with their own section when shown). Menus are
// pop-up windows but belong to the window whose menu bar holds them.
bool belongsTo(QObject* o, QWidget* window) {
  for (QObject* p = o; p && p != window; p = p->parent()) {
    auto* w = qobject_cast<QWidget*>(p);
    if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) return false;
  }
  return true;
}

}  // namespace

void translateWindow(QWidget* window, const ProfileFile& file, const QString& section) {
  const std::string sec = section.toStdString();
  const bool present = file.hasSection(sec);

  const QString builtinTitle = builtinOf(window, window->windowTitle());
  window->setWindowTitle(present ? QString::fromStdString(file.getString(sec, sec, sec)) : builtinTitle);

  // Setting a text may replace a control's inner objects, so the list is
  // held through guarded pointers.
  QList<QPointer<QObject>> objects;
  for (QObject* o : window->findChildren<QObject*>())
    if (!o->objectName().isEmpty() && belongsTo(o, window)) objects.append(o);
  for (const QPointer<QObject>& o : objects) {
    if (!o) continue;
    const QString name = o->objectName();
    if (name.isEmpty() || name.startsWith("qt_")) continue;
    if (auto* w = qobject_cast<QWidget*>(o.data())) translateSpokenName(w, file, sec, present);
    QString current;
    if (!textOf(o, &current)) continue;
    const QString builtin = builtinOf(o, current);
    // A key the file lacks keeps the built-in caption; an empty value empties it.
    setTextOf(o, present ? QString::fromStdString(file.getString(sec, name.toStdString(), builtin.toStdString()))
                         : builtin);
  }
}

}  // namespace quillet::ui
