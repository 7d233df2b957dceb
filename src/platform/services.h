#pragma once
#include "platform/dialogs.h"
#include "platform/display.h"
#include "platform/file_writer.h"
#include "platform/image_chooser.h"
#include "platform/message_boxes.h"
#include "platform/picture_loader.h"
#include "platform/pointer.h"
#include "platform/shell.h"
#include "platform/settings_store.h"
#include "platform/toolkit_texts.h"

namespace quillet::platform {

// What the windows get from the desktop; the program passes the Qt versions,
// tests pass doubles.
struct Services {
  MessageBoxes* messages = nullptr;
  SettingsStore* settings = nullptr;
  Display* display = nullptr;
  ColorDialog* colors = nullptr;
  FontDialog* fonts = nullptr;
  Clipboard* clipboard = nullptr;
  ToolkitTexts* toolkitTexts = nullptr;
  FileDialog* files = nullptr;
  PictureLoader* pictures = nullptr;
  LivePointer* pointer = nullptr;
  ShellIcons* shellIcons = nullptr;
  FileAssociation* association = nullptr;
  HelpViewer* help = nullptr;
  FileWriter* writer = nullptr;
  // Which image of a file with several to open; nullptr: the editor's own
  // dialog, in the current language.
  ImageChooser* imageChooser = nullptr;
};

}  // namespace quillet::platform
