#pragma once
#include "platform/services.h"

namespace quillet {
class EditorSession;
struct Skin;
}  // namespace quillet

namespace quillet::ui {

class CommandRouter;
class Localization;
class SessionSignals;
struct MainForm;

// What every feature's controller works with. Controllers reach each other
// only through these shared objects, never directly.
struct UiContext {
  EditorSession& session;
  SessionSignals& events;
  MainForm& form;
  CommandRouter& router;
  Localization& texts;
  const Skin& skin;
  platform::Services services;
};

}  // namespace quillet::ui
