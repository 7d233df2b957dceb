#pragma once

class QWidget;

namespace quillet::ui {

// Screen readers see only the children of `container` that are shown and
// have a size: controls kept hidden to carry a caption or a place are no
// elements a user could reach.
void showOnlyShownChildrenToScreenReaders(QWidget* container);

}  // namespace quillet::ui
