#pragma once
#include <QString>

class QWidget;

namespace quillet::platform {

enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Critical, Question };
enum class Answer { Ok, Yes, No, Cancel };

// Every message box the editor shows goes through here, so tests can answer
// them.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual Answer show(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                      Icon icon) = 0;
};

}  // namespace quillet::platform
