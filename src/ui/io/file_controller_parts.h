#pragma once
#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "ui/shell/localization.h"

// What the parts of FileController share: the hourglass, the file dialogs'
// texts and the bytes handed to Qt.
namespace quillet::ui {

// The hourglass for as long as a command works.
struct BusyPointer {
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// The file dialogs' texts: the language file's, English by default.
inline constexpr const char* kFileDialogSection = "FileDialogs";

inline QString dialogText(const Localization& texts, const char* key, const char* english) {
  return QString::fromStdString(texts.profile().getString(kFileDialogSection, key, english));
}

inline QByteArray asBytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace quillet::ui
