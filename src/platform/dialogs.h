#pragma once
#include <QColor>
#include <QFont>
#include <optional>

class QWidget;

namespace quillet::platform {

// The desktop's colour chooser, opened with its custom-colour part showing.
// nullopt when the user cancels.
class ColorDialog {
 public:
  virtual ~ColorDialog() = default;
  virtual std::optional<QColor> chooseColor(QWidget* parent) = 0;
};

struct FontChoice {
  QFont font;  // family, size, bold, italic, underline, strike-out
  std::optional<QColor> color;  // only when the user chose one
};

// The desktop's font chooser with effects, opened on `current`.
class FontDialog {
 public:
  virtual ~FontDialog() = default;
  virtual std::optional<FontChoice> chooseFont(QWidget* parent, const QFont& current) = 0;
};

// The desktop's clipboard, as far as the editor asks it.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool hasImage() const = 0;
};

}  // namespace quillet::platform
