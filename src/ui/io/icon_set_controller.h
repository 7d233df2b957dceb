#pragma once
#include <QObject>
#include <QPointer>

#include "ui/app/ui_context.h"
#include "ui/io/icon_set_dialog.h"

class QWidget;

namespace quillet::ui {

// "Save Icon Set..." and "Save Cursor Set...": the set dialog, then where to
// save, then one file holding every chosen size, made from the best source
// the session has for each (an image kept from the opened file, the
// imported picture or drawing, or the document), written all or nothing.
class IconSetController : public QObject {
  Q_OBJECT
 public:
  IconSetController(UiContext& ui, QWidget* dialogOwner);
  ~IconSetController() override;

  IconSetDialog* dialog() const { return dialog_; }

 private:
  void saveSet(IconFileType type);

  UiContext& ui_;
  QWidget* owner_;
  QPointer<IconSetDialog> dialog_;
  int lastHotX_ = 0;
  int lastHotY_ = 0;
};

}  // namespace quillet::ui
