#pragma once
#include <QWidget>

#include "core/document/document.h"

namespace quillet::ui {

// The document at 1:1 (picReal).
class PreviewView : public QWidget {
  Q_OBJECT
 public:
  PreviewView(const Document& document, QWidget* parent = nullptr);
  // Follows the document's size.
  void syncSize();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const Document& document_;
};

}  // namespace quillet::ui
