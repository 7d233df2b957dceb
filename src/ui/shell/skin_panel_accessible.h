#pragma once

namespace quillet::ui {

class SkinPanel;

// What screen readers see of a skinned panel: the panel as a tool bar and
// each of its buttons as a pressable element with its spoken name, its
// disabled, checked and focused states.
void installSkinPanelAccessibility();

// Tell screen readers what changed, while one is listening.
void announceSkinButtonFocus(SkinPanel* panel, int index);
void announceSkinButtonChecked(SkinPanel* panel, int index);
void announceSkinButtonNames(SkinPanel* panel);

}  // namespace quillet::ui
