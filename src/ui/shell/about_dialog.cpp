#include "ui/shell/about_dialog.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "ui/app/form_widgets.h"
#include "ui/app/twips.h"
#include "ui/shell/dialog_look.h"

#ifndef QUILLET_VERSION
#error "QUILLET_VERSION comes from the build (the project's version)"
#endif

namespace quillet::ui {

namespace {

// Where a language's version text wants the build's version.
constexpr const char* kVersionPlaceholder = "{version}";


}  // namespace

AboutDialog::AboutDialog(const Localization& texts, const Skin& skin, QWidget* owner)
    : QDialog(owner, kFixedDialogFlags), texts_(texts), skin_(skin) {
  setObjectName("frmAbout");
  setWindowTitle("About Quillet");
  setModal(true);
  setFixedSize(px(4680), px(3135));
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  QLabel* name = makeDialogLabel(this, "Label2", "Icon Editor", twipsRect(630, 75, 3465, 435), true);
  QFont large = small;
  large.setPixelSize(20);
  large.setBold(true);
  name->setFont(large);
  name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  version_ = makeDialogLabel(this, "Label1", "Version {version}", twipsRect(630, 555, 3465, 240), true);
  makeDialogLabel(this, "Label4", "Copyright (c) 2024 Vexa", twipsRect(630, 840, 3465, 285), true);
  makeDialogLabel(this, "Label3", "A Program For Create And Edit Icons And Cursors ", twipsRect(645, 1185, 3465, 585), true);
  contact_ = makeDialogLabel(this, "Label5", "", twipsRect(630, 1845, 3510, 705), true);
  // An address may be copied from it.
  contact_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("cmdOK");
  ok->setGeometry(twipsRect(1890, 2700, 930, 345));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::run() {
  prepareDialog(this, "frmAbout", texts_, skin_);
  version_->setText(version_->text().replace(kVersionPlaceholder, QUILLET_VERSION));
  // A language file's value is one line: what stands between its " - "
  // goes on a line of its own, so an address is never broken inside.
  contact_->setText(contact_->text().replace(" - ", "\n"));

  // Centred inside to inside: the frames are the desktop's and may not be
  // known yet.
  QRect place = geometry();
  if (const QWidget* owner = parentWidget())
    place.moveCenter(owner->geometry().center());
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    place.moveCenter(screen->availableGeometry().center());
  setGeometry(place);
  exec();
}

}  // namespace quillet::ui
