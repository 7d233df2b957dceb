/*
 * Collects a theme name, a cursor name and a choice between installing and saving, and gives them
 * back only through OK. ask applies the texts, proposes the cursor name, refreshes OK and runs the
 * dialog. updateOk, tied to both fields and the install option, keeps OK and the theme field in
 * step, and ok records the choice before accepting. chosen_ is cleared before each run, so Cancel,
 * Esc or the close box return nothing.
 */
#include "ui/io/xcursor_export_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/shell/dialog_look.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

// "left_ptr" and "..x" pass; an empty name, ".", "..", "a/b" and a name holding a NUL fail.
bool validXCursorPathPart(const QString& name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains(QChar(0));
}

XCursorExportDialog::XCursorExportDialog(const Localization& texts, const Skin& skin, QWidget* owner)
    : QDialog(owner, kFixedDialogFlags), texts_(texts), skin_(skin) {
  setObjectName("frmXCursor");
  setWindowTitle("Export as X Cursor");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* names = new QFormLayout;
  auto* themeCaption = new QLabel("Theme:", this);
  themeCaption->setObjectName("lblTheme");
  themeEdit_ = new QLineEdit("Quillet", this);
  themeEdit_->setObjectName("txtTheme");
  auto* nameCaption = new QLabel("Cursor name:", this);
  nameCaption->setObjectName("lblCursorName");
  nameEdit_ = new QLineEdit(this);
  nameEdit_->setObjectName("txtCursorName");
  // Each field is named by its caption.
  themeCaption->setBuddy(themeEdit_);
  nameCaption->setBuddy(nameEdit_);
  names->addRow(themeCaption, themeEdit_);
  names->addRow(nameCaption, nameEdit_);
  layout->addLayout(names);

  installOption_ = new QRadioButton("Install into my cursor themes", this);
  installOption_->setObjectName("optInstall");
  saveOption_ = new QRadioButton("Save the file only", this);
  saveOption_->setObjectName("optSaveFile");
  installOption_->setChecked(true);
  layout->addWidget(installOption_);
  layout->addWidget(saveOption_);

  auto* buttons = new QHBoxLayout;
  okButton_ = new QPushButton("OK", this);
  okButton_->setObjectName("cmdOK");
  okButton_->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cmdCancel");
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // The dialog takes the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(themeEdit_, &QLineEdit::textChanged, this, &XCursorExportDialog::updateOk);
  connect(nameEdit_, &QLineEdit::textChanged, this, &XCursorExportDialog::updateOk);
  // One signal covers both options: they are exclusive, so choosing Save also toggles Install off.
  connect(installOption_, &QRadioButton::toggled, this, &XCursorExportDialog::updateOk);
  connect(okButton_, &QPushButton::clicked, this, &XCursorExportDialog::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<XCursorExportChoice> XCursorExportDialog::ask(const QString& cursorName) {
  prepareDialog(this, "frmXCursor", texts_, skin_);
  nameEdit_->setText(cursorName);
  updateOk();
  chosen_.reset();
  exec();
  return chosen_;
}

void XCursorExportDialog::updateOk() {
  const bool install = installOption_->isChecked();
  // Saving needs no theme, so its field is greyed and left out of the check.
  themeEdit_->setEnabled(install);
  okButton_->setEnabled(validXCursorPathPart(nameEdit_->text()) &&
                        (!install || validXCursorPathPart(themeEdit_->text())));
}

void XCursorExportDialog::ok() {
  // The choice is taken only while the names pass, whatever triggered the click.
  if (!okButton_->isEnabled()) return;
  chosen_ = XCursorExportChoice{themeEdit_->text(), nameEdit_->text(), installOption_->isChecked()};
  accept();
}

}  // namespace quillet::ui
