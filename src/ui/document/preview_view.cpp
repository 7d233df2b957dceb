/*
 * Draws the document's raster at 1:1, rebuilt from the document on each paint; the widget's fixed
 * size follows the document only when syncSize() runs.
 */
#include "ui/document/preview_view.h"

#include <QImage>
#include <QPainter>

#include "ui/document/picture_raster.h"
#include "ui/shell/accessible_role.h"

namespace quillet::ui {

PreviewView::PreviewView(const Document& document, QWidget* parent) : QWidget(parent), document_(document) {
  setAccessibleRole(this, QAccessible::Graphic);  // a picture to assistive technology
  setObjectName("picReal");
  setAccessibleName("Preview");
  // The opaque picture covers the whole widget, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  syncSize();
}

void PreviewView::syncSize() { setFixedSize(document_.width(), document_.height()); }

void PreviewView::paintEvent(QPaintEvent*) {
  QPainter(this).drawImage(0, 0, shownPicture(document_.raster(), document_.transparentColor()));
}

}  // namespace quillet::ui
