/*
 * Shows a chosen animated cursor file as the live pointer. openFile asks for a file, reads it
 * under a size cap, turns it into pointer frames and hands them to the pointer service.
 * pointerShown_ records that a pointer this dialog started is still live. endPointer checks it, so
 * openFile, done and the destructor can each end that pointer without ending it twice. run sizes
 * the buttons and centres the dialog before exec.
 */
#include "ui/cursor/ani_viewer_dialog.h"

#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <span>
#include <variant>

#include "core/cursor/ani_file.h"
#include "core/shell/settings_keys.h"
#include "ui/app/form_widgets.h"
#include "ui/app/program_title.h"
#include "ui/app/twips.h"
#include "platform/file_reading.h"
#include "ui/cursor/pointer_frames.h"
#include "ui/io/dialog_place.h"
#include "ui/io/file_names.h"
#include "ui/shell/dialog_look.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

namespace {

// The buttons where the layout draws them; a longer caption widens them.
const QRect kOpenPlace = twipsRect(630, 330, 1380, 435);
const QRect kExitPlace = twipsRect(630, 1380, 1380, 435);
// Pixels kept clear on each side when a wide caption stretches a button.
constexpr int kMargin = 6;

// The file's steps as pointer frames, or what keeps it from being shown.
std::variant<QList<platform::PointerFrame>, QString> readAnimatedPointer(const QString& path) {
  // Devices, pipes and sockets are refused before anything opens them.
  QString error;
  // A failed read returns the reason through `error`, which is passed on unchanged.
  const std::optional<QByteArray> read = platform::readRegularFile(path, AniViewerDialog::kMaxFileBytes, &error);
  if (!read) return error;
  const QByteArray& bytes = *read;
  const QString tooLarge =
      QStringLiteral("The file is larger than %1 MB").arg(AniViewerDialog::kMaxFileBytes / (1024 * 1024));
  if (bytes.size() > AniViewerDialog::kMaxFileBytes) return tooLarge;
  QString why;
  QList<platform::PointerFrame> frames = animatedPointerFrames(bytesOf(bytes), &why);
  // An empty frame list means the data could not be decoded, and `why` says where it failed.
  if (frames.isEmpty()) return QStringLiteral("The file is not an animated cursor Quillet can read: %1").arg(why);
  return frames;
}


}  // namespace

AniViewerDialog::AniViewerDialog(const platform::Services& services, const Localization& texts, const Skin& skin,
                                 QWidget* owner)
    : QDialog(owner, kFixedDialogFlags), services_(services), texts_(texts), skin_(skin) {
  setObjectName("ViewAni");
  setWindowTitle("View Animated Cursor");
  setModal(true);
  setFixedSize(px(2730), px(2055));
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  openButton_ = makeDialogButton(this, "cmdOpen", "Open .ani file", kOpenPlace);
  exitButton_ = makeDialogButton(this, "cmdExit", "Exit", kExitPlace);
  connect(openButton_, &QPushButton::clicked, this, &AniViewerDialog::openFile);
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
}

// This covers a dialog destroyed without passing through done.
AniViewerDialog::~AniViewerDialog() { endPointer(); }

void AniViewerDialog::run() {
  prepareDialog(this, "ViewAni", texts_, skin_);
  // A longer caption widens its button about the drawn centre, up to the
  // window's margins.
  const std::pair<QPushButton*, QRect> buttons[] = {{openButton_, kOpenPlace}, {exitButton_, kExitPlace}};
  for (const auto& [button, place] : buttons) {
    // The drawn width is the floor and the window width less 2 × 6 is the ceiling. A caption
    // wanting 200 px in a 182 px window gets 170.
    const int width = std::clamp(buttonWidthFor(button), place.width(), this->width() - 2 * kMargin);
    // The `- 1` keeps the button on its centre: width 101 around x 100 starts at 50.
    button->setGeometry(place.center().x() - (width - 1) / 2, place.top(), width, place.height());
  }
  const QScreen* screen =
      parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  // With no screen found, the dialog stays where Qt puts it.
  if (screen) move(screen->availableGeometry().center() - rect().center());
  exec();
}

// Exit (via reject), Esc and the close box all end here, so none leaves a pointer running.
void AniViewerDialog::done(int result) {
  endPointer();
  QDialog::done(result);
}

void AniViewerDialog::endPointer() {
  if (!pointerShown_) return;
  pointerShown_ = false;
  services_.pointer->end();
}

void AniViewerDialog::openFile() {
  // Open can be pressed from the keyboard while a pointer shows: that one
  // ends first, or it would hold the mouse over the file dialog.
  endPointer();
  platform::FileRequest request;
  request.caption = texts_.text("ViewAni", "dlgOpen", "Open");
  request.filters = {{texts_.text("ViewAni", "dlgFilter", "Animated Cursors (*.ani)"), "*.ani"}};
  const DialogPlace place{settings::kViewAniDir, settings::kViewAniIndex};
  // The dialog opens in the last remembered folder, which is updated only after a file is chosen.
  place.startFrom(request, *services_.settings);
  const auto answer = services_.files->openFile(this, request);
  // A cancelled dialog leaves the settings and the pointer untouched.
  if (!answer) return;
  place.remember(*answer, *services_.settings);

  const auto read = readAnimatedPointer(answer->path);
  if (const QString* error = std::get_if<QString>(&read)) {
    services_.messages->show(this, "Error:" + *error, QString(kProgramTitle), platform::Buttons::Ok,
                             platform::Icon::Critical);
    return;
  }
  services_.pointer->show(this, std::get<QList<platform::PointerFrame>>(read));
  pointerShown_ = true;
}

}  // namespace quillet::ui

