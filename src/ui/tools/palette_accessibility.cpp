/*
 * Gives the colour palette and the controls around it accessible interfaces through one factory,
 * which picks a class by object name and returns null for anything else. The palette grid becomes
 * a list whose children are its swatch widgets, found by name and index. Each swatch is a list
 * item whose selected and focused states follow the palette's SwatchFocusMark. The paint and
 * transparent colour boxes become pictures described by their colour's numbers, and the More
 * Colors button gains a right-colour action. Actions do not call handlers directly; they post
 * mouse presses, so the widgets' own event handling does the work later.
 */
#include "ui/tools/palette_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "ui/app/form_widgets.h"
#include "ui/tools/swatch_focus_mark.h"

namespace quillet::ui {

namespace {

// The factory and the lookups match widgets by these object names; a widget with any other name
// gets no interface from here.
const QString kPaletteName = QStringLiteral("pic16Color");
const QString kSwatchPrefix = QStringLiteral("picColor_");
const QString kMoreColorsName = QStringLiteral("cmdMore");

// An action does what a click with that mouse button does. The click is
// queued: a colour chooser it opens must not run inside the caller's request.
void clickLater(QWidget* w, Qt::MouseButton button) {
  // Presses the widget's centre in local coordinates, with the same point mapped for the global
  // position: a 16 by 16 swatch is pressed at (8, 8). The chosen button is both the event's button
  // and its held buttons.
  const QPointF at = QRectF(w->rect()).center();
  // Only a press is posted, and the event loop delivers it after the caller returns; postEvent
  // takes ownership of the event.
  QCoreApplication::postEvent(
      w, new QMouseEvent(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier));
}

QString rightActionText(const QWidget* holder) {
  // A null holder, or one without the property, gets the built-in English words.
  const QString text = holder ? holder->property(kRightColorActionText).toString() : QString();
  return text.isEmpty() ? QStringLiteral("Set right paint color") : text;
}

QWidget* swatchOf(const QWidget* palette, int i) {
  // Direct children only; index 3 looks up the child named picColor_3.
  return palette->findChild<QWidget*>(kSwatchPrefix + QString::number(i), Qt::FindDirectChildrenOnly);
}

int swatchIndex(const QObject* swatch) {
  bool ok = false;
  // The text after the prefix: picColor_3 gives 3, picColor_x fails toInt, and an index outside 0
  // to kCount - 1 also gives -1.
  const int i = swatch->objectName().mid(kSwatchPrefix.size()).toInt(&ok);
  return ok && i >= 0 && i < SwatchFocusMark::kCount ? i : -1;
}

// A box of one colour: its numbers are its description, read from the colour
// when asked, so nothing is built for it until a reader asks.
class ColorBoxAccessible : public QAccessibleWidget {
 public:
  ColorBoxAccessible(QWidget* box, QAccessible::Role role) : QAccessibleWidget(box, role) {}

  QString text(QAccessible::Text t) const override {
    // Texts other than the description, such as the name, come from the base class.
    if (t != QAccessible::Description) return QAccessibleWidget::text(t);
    const ColorRef c = boxColor(widget());
    // The colour is read again on every query, so the description never goes stale after
    // setBoxColor.
    return QString("RGB %1, %2, %3").arg(redOf(c)).arg(greenOf(c)).arg(blueOf(c));
  }
};

class PaletteAccessible : public QAccessibleWidget {
 public:
  explicit PaletteAccessible(QWidget* palette) : QAccessibleWidget(palette, QAccessible::List) {}

  // Children are the swatches by index rather than Qt's child widgets, so the count stays fixed; a
  // missing swatch gives null.
  int childCount() const override { return SwatchFocusMark::kCount; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= SwatchFocusMark::kCount) return nullptr;
    QWidget* swatch = swatchOf(widget(), index);
    return swatch ? QAccessible::queryAccessibleInterface(swatch) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Accepts only interfaces of this palette's direct children and takes the index from the
    // object name, the reverse of child().
    if (!child || !child->object() || child->object()->parent() != widget()) return -1;
    return swatchIndex(child->object());
  }
  // The swatch the arrow keys have reached is the focused element.
  QAccessibleInterface* focusChild() const override {
    const SwatchFocusMark* mark = swatchFocusMarkOf(widget());
    // No focus child while the focus is elsewhere or no mark is attached to the palette.
    if (!widget()->hasFocus() || !mark) return nullptr;
    return child(mark->current());
  }
};

class SwatchAccessible : public ColorBoxAccessible {
 public:
  explicit SwatchAccessible(QWidget* swatch) : ColorBoxAccessible(swatch, QAccessible::ListItem) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const SwatchFocusMark* mark = swatchFocusMarkOf(widget()->parentWidget());
    const bool current = mark && mark->current() == swatchIndex(widget());
    s.selectable = true;
    s.focusable = true;
    // Selected follows the mark even without focus; focused also needs the palette's keyboard
    // focus, since the palette is one Tab stop.
    s.selected = current;
    s.focused = current && widget()->parentWidget()->hasFocus();
    return s;
  }
  // Press gives the left colour, the custom action the right one, and set focus moves the mark
  // here.
  QStringList actionNames() const override { return {pressAction(), kRightColorAction, setFocusAction()}; }
  QString localizedActionName(const QString& action) const override {
    return action == kRightColorAction ? rightActionText(widget()->parentWidget())
                                       : QAccessibleWidget::localizedActionName(action);
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    // These are the palette's own keys, which act on this swatch while the mark is on it.
    if (action == pressAction()) return {QStringLiteral("Space")};
    if (action == kRightColorAction) return {QStringLiteral("Shift+Space")};
    return {};
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) return clickLater(widget(), Qt::LeftButton);
    if (action == kRightColorAction) return clickLater(widget(), Qt::RightButton);
    // Both colour actions replay a mouse press; anything that is not set focus is ignored.
    if (action != setFocusAction()) return;
    QWidget* palette = widget()->parentWidget();
    // The mark moves before focus is taken, so focus lands on this swatch rather than on the
    // previous one.
    if (SwatchFocusMark* mark = swatchFocusMarkOf(palette)) mark->setCurrent(swatchIndex(widget()));
    palette->setFocus(Qt::OtherFocusReason);
  }
};

// "More Colors": a push button whose press sets the left paint colour, with
// a second action for the right one.
class MoreColorsAccessible : public QAccessibleWidget {
 public:
  explicit MoreColorsAccessible(QPushButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    QString s = QAccessibleWidget::text(t);
    // With no accessible name set, the caption is read without mnemonic ampersands, and a doubled
    // one stays as one literal sign: "More &Colors" reads "More Colors", and "A && B" becomes "A
    // \x01 B" and then "A & B".
    if (t == QAccessible::Name && s.isEmpty()) {
      s = button()->text();
      s.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove('&').replace('\x01', '&');
    }
    return s;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Pressed follows the button's down state while a mouse or key holds it.
    s.pressed = button()->isDown();
    return s;
  }
  QStringList actionNames() const override {
    QStringList names{pressAction(), kRightColorAction};
    names << QAccessibleWidget::actionNames();  // set focus
    return names;
  }
  QString localizedActionName(const QString& action) const override {
    return action == kRightColorAction ? rightActionText(widget()) : QAccessibleWidget::localizedActionName(action);
  }
  // Swapped compared with the swatches: plain Space gives the right colour here and Shift+Space
  // the left.
  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == pressAction()) return {QStringLiteral("Shift+Space")};
    if (action == kRightColorAction) return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(action);
  }
  void doAction(const QString& action) override {
    // A disabled button ignores every action, set focus included.
    if (!widget()->isEnabled()) return;
    if (action == pressAction()) return clickLater(widget(), Qt::LeftButton);
    if (action == kRightColorAction) return clickLater(widget(), Qt::RightButton);
    QAccessibleWidget::doAction(action);
  }

 private:
  // The cast holds because the constructor only accepts a QPushButton.
  QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
};

QAccessibleInterface* paletteInterface(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  const QString name = w->objectName();
  if (name == kPaletteName) return new PaletteAccessible(w);
  // A swatch needs the prefix, the palette as parent and a valid index; otherwise it gets no
  // interface from here.
  if (name.startsWith(kSwatchPrefix) && w->parentWidget() && w->parentWidget()->objectName() == kPaletteName &&
      swatchIndex(w) >= 0)
    return new SwatchAccessible(w);
  // The swatches that show the paint colours and the transparent colour are
  // pictures of one colour, whose numbers are their description.
  if (name == QLatin1String("PicMseColor") || name == QLatin1String("PicMseColorR") ||
      name == QLatin1String("picTransparent"))
    return new ColorBoxAccessible(w, QAccessible::Graphic);
  // The type is checked too, so a widget named cmdMore that is not a push button gets nothing
  // here.
  if (name == kMoreColorsName)
    if (auto* button = qobject_cast<QPushButton*>(w)) return new MoreColorsAccessible(button);
  return nullptr;
}

}  // namespace

void installPaletteAccessibility() { QAccessible::installFactory(paletteInterface); }

}  // namespace quillet::ui
