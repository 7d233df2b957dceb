/*
 * Routes the twelve effect commands to the session, which receives the command itself and carries
 * out that effect.
 */
#include "ui/edit/effects_controller.h"

#include "core/session/editor_session.h"
#include "ui/app/command_router.h"

namespace quillet::ui {

EffectsController::EffectsController(UiContext& ui) : ui_(ui) {
  constexpr Command kEffects[] = {
      Command::FlipHorizontal, Command::FlipVertical, Command::RotateLeft, Command::RotateRight,
      Command::MoveUp,         Command::MoveDown,     Command::MoveLeft,   Command::MoveRight,
      Command::Gray,           Command::Inverse,      Command::Blur,       Command::Sharp,
  };
  // The command is captured by value, so each handler keeps its own after the loop ends.
  for (const Command effect : kEffects)
    ui.router.add(effect, this, [this, effect] { ui_.session.applyEffect(effect); });
}

}  // namespace quillet::ui
