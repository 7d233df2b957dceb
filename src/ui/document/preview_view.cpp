#include "ui/document/preview_view.h"

#include <QAccessibleWidget>
#include <QImage>
#include <QPainter>

#include "ui/document/picture_raster.h"

namespace quillet::ui {

namespace {
// Assistive technology sees the preview as a picture.
QAccessibleInterface* previewInterface(const QString&, QObject* object) {
  auto* preview = qobject_cast<PreviewView*>(object);
  return preview ? new QAccessibleWidget(preview, QAccessible::Graphic) : nullptr;
}
}  // namespace

PreviewView::PreviewView(const Document& document, QWidget* parent) : QWidget(parent), document_(document) {
  QAccessible::installFactory(previewInterface);  // before the name: naming builds the interface
  setObjectName("picReal");
  setAccessibleName("Preview");
  setAttribute(Qt::WA_OpaquePaintEvent);
  syncSize();
}

void PreviewView::syncSize() { setFixedSize(document_.width(), document_.height()); }

void PreviewView::paintEvent(QPaintEvent*) {
  QPainter(this).drawImage(0, 0, shownPicture(document_.raster(), document_.transparentColor()));
}

}  // namespace quillet::ui
