#include "ui/edit/effects_controller.h"

#include <QGroupBox>

#include "core/session/editor_session.h"
#include "ui/app/command_router.h"
#include "ui/app/main_form.h"

namespace quillet::ui {

EffectsController::EffectsController(UiContext& ui) : ui_(ui) {
  // Which effects put the brush-width box away, as choosing a tool does.
  constexpr struct {
    Command command;
    bool hidesBrushWidth;
  } kEffects[] = {
      {Command::FlipHorizontal, false}, {Command::FlipVertical, false}, {Command::RotateLeft, false},
      {Command::RotateRight, false},    {Command::MoveUp, true},        {Command::MoveDown, true},
      {Command::MoveLeft, true},        {Command::MoveRight, true},     {Command::Gray, true},
      {Command::Inverse, true},         {Command::Blur, true},          {Command::Sharp, false},
  };
  for (const auto& effect : kEffects)
    ui.router.add(effect.command, this, [this, effect] {
      if (effect.hidesBrushWidth) ui_.form.frameBW->hide();
      ui_.session.applyEffect(effect.command);
    });
}

}  // namespace quillet::ui
