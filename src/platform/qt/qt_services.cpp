#include "platform/qt/qt_services.h"

#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>

#include "shell/settings_keys.h"

namespace quillet::platform {

Answer QtMessageBoxes::show(QWidget* parent, const QString& text, const QString& title, Buttons buttons, Icon icon) {
  QMessageBox box(parent);
  box.setText(text);
  box.setWindowTitle(title);
  switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
  }
  switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return buttons == Buttons::YesNoCancel ? Answer::Cancel : buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
  }
}

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, settings::kApplication,
                                            settings::kApplication)) {}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QString QtSettingsStore::get(const QString& section, const QString& key, const QString& fallback) const {
  const QVariant v = settings_->value(section + "/" + key);
  if (!v.isValid()) return fallback;
  // A hand-edited value with a comma comes back as a list; keep it as text.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(", ");
  return v.toString();
}

void QtSettingsStore::save(const QString& section, const QString& key, const QString& value) {
  settings_->setValue(section + "/" + key, value);
  settings_->sync();  // written at once: nothing is saved at shutdown
}

bool QtClipboard::hasImage() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasImage();
}

DisplayInfo QtDisplay::primary() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return {screen->size().width(), screen->size().height(), screen->depth()};
}

std::optional<QColor> QtColorDialog::chooseColor(QWidget* parent) {
  QColorDialog dialog(parent);
  dialog.setOptions(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedColor();
}

std::optional<FontChoice> QtFontDialog::chooseFont(QWidget* parent, const QFont& current) {
  // Qt's font dialog has underline and strike-out but no colour: a colour
  // button sits below it.
  QFontDialog dialog(parent);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  dialog.setCurrentFont(current);
  std::optional<QColor> color;
  auto* colorButton = new QPushButton(QObject::tr("Color..."), &dialog);
  colorButton->setObjectName("fontColor");
  QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
    const QColor c = QColorDialog::getColor(color.value_or(Qt::black), &dialog, {}, QColorDialog::DontUseNativeDialog);
    if (c.isValid()) color = c;
  });
  if (auto* layout = dialog.layout()) layout->addWidget(colorButton);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return FontChoice{dialog.selectedFont(), color};
}

}  // namespace quillet::platform
