#pragma once
#include <QString>

namespace quillet::platform {

// The toolkit's own texts (standard buttons and dialogs) in the program's
// language. An empty locale means the toolkit's built-in English.
class ToolkitTexts {
 public:
  virtual ~ToolkitTexts() = default;
  virtual bool useLocale(const QString& locale) = 0;
};

}  // namespace quillet::platform
