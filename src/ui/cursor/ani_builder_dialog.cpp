#include "ui/cursor/ani_builder_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <vector>

#include "core/cursor/ani_file.h"
#include "core/io/icon_file.h"
#include "core/shell/message_table.h"
#include "core/shell/settings_keys.h"
#include "ui/app/form_widgets.h"
#include "ui/app/twips.h"
#include "platform/file_reading.h"
#include "ui/cursor/pointer_frames.h"
#include "ui/io/file_names.h"
#include "ui/shell/dialog_look.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

// The folder tree of one place: the place itself is its only top item, so
// the user can always go back to it, and nothing outside it shows.
class FolderTreeFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void setPlace(const QString& place) {
    place_ = place;
    invalidateFilter();
  }

 protected:
  // Only the folders' names: the model's size, type and date columns would
  // be read out for every folder although the tree never shows them.
  bool filterAcceptsColumn(int column, const QModelIndex&) const override { return column == 0; }

  bool filterAcceptsRow(int row, const QModelIndex& sourceParent) const override {
    if (place_ == "/") return true;
    const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
    const QString path = model->filePath(model->index(row, 0, sourceParent));
    // The place's ancestors stay, or the place itself would have no row.
    const QString ancestor = path.endsWith('/') ? path : path + '/';
    return path == place_ || path.startsWith(place_ + '/') || place_.startsWith(ancestor);
  }

 private:
  QString place_ = "/";
};

// The clicked cursor at 1:1 on white, in a box the size of the document.
class FramePreview : public QWidget {
 public:
  explicit FramePreview(QWidget* parent) : QWidget(parent) { setObjectName("picPrev"); }

  void reset(QSize size) {
    picture_ = QImage();
    resize(size);
    update();
  }
  void setPicture(const QImage& picture) {
    picture_ = picture;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, picture_);
  }

 private:
  QImage picture_;
};

namespace {

constexpr int kPathRole = Qt::UserRole;
const QString kNoFileSelected = "You must select a file to add !";
// The interval's captions as laid out; a long translation grows from there.
const QRect kIntervalCaption = twipsRect(2400, 2550, 960, 195);
const QRect kUnitCaption = twipsRect(3960, 2550, 540, 195);
// Create and Exit as laid out; a long caption widens a button to the left.
const QRect kCreatePlace = twipsRect(4770, 2460, 1785, 345);
const QRect kExitPlace = twipsRect(6630, 2460, 750, 345);

// A frame drawn partly above the window (the layout hides a frame's caption
// that way) comes down to the window's top edge, shortened by as much so its
// bottom stays; `shift` moves its controls up by the same, so they keep
// their places on the window.
struct Frame {
  QGroupBox* box;
  int shift;
  QRect place(int left, int top, int width, int height) const {
    return twipsRect(left, top, width, height).translated(0, -shift);
  }
};

Frame makeFrame(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* box = new QGroupBox(parent);
  box->setObjectName(name);
  const QRect r = twipsRect(left, top, width, height);
  const int shift = std::max(0, -r.top());
  box->setGeometry(r.left(), r.top() + shift, r.width(), r.height() - shift);
  return {box, shift};
}

// Only Create is the default button: no other takes Enter on focus.
QPushButton* makeButton(QWidget* parent, const char* name, const char* text, const QRect& rect) {
  QPushButton* button = makeDialogButton(parent, name, text, rect);
  button->setAutoDefault(false);
  return button;
}


QListWidget* makeList(QWidget* parent, const char* name, const QRect& rect) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setGeometry(rect);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

// The width a label lays its text out in: the advance, rounded up as the
// label rounds it.
int inkWidth(const QFontMetrics& metrics, const QString& text) {
  return metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 10), Qt::AlignLeft | Qt::AlignTop, text).width();
}

// A caption longer than its place takes the free room on its open side (left
// for one aligned right, right for one aligned left), never past `farthest`;
// only when that is not enough does it take a smaller font (down to 8
// pixels), so no language's text is cut off. Starts from the dialog's font,
// as the last language may have shrunk it.
void fitCaption(QLabel* label, const QRect& place, int farthest) {
  label->setFont(QFont());
  const int wanted = inkWidth(label->fontMetrics(), label->text());
  QRect room = place;
  if (label->alignment() & Qt::AlignRight)
    room.setLeft(std::max(farthest, std::min(place.left(), place.right() + 1 - wanted)));
  else
    room.setRight(std::min(farthest, std::max(place.right(), place.left() + wanted - 1)));
  label->setGeometry(room);
  QFont font = label->font();
  while (font.pixelSize() > 8 && inkWidth(QFontMetrics(font), label->text()) > room.width())
    font.setPixelSize(font.pixelSize() - 1);
  label->setFont(font);
}

// A button at its drawn place, widened to the left (its right edge at
// `right`) when its caption needs more; returns its new left edge.
int placeLeftOf(QPushButton* button, const QRect& place, int right) {
  const int width = std::max(place.width(), buttonWidthFor(button));
  button->setGeometry(right - width + 1, place.top(), width, place.height());
  return button->x();
}

bool usableFolder(const QString& path) {
  const QFileInfo info(path);
  return info.isAbsolute() && info.isDir() && info.isReadable() && info.isExecutable();
}

// A frame file's bytes; nothing, and why in `*why`, when it cannot be used.
std::optional<std::vector<std::uint8_t>> readFrame(const QString& path, QString* why) {
  if (platform::fileKind(path) == platform::FileKind::Missing) {
    *why = QString("The frame file \"%1\" no longer exists.").arg(path);
    return std::nullopt;
  }
  // Read one byte past the limit: a file that grew since is told from one of
  // the largest size allowed. Devices, pipes and sockets are refused unopened.
  QString error;
  const std::optional<QByteArray> read = platform::readRegularFile(path, AniBuilderDialog::kMaxFrameFileBytes, &error);
  if (!read) {
    *why = QString("The frame file \"%1\" cannot be read (%2).").arg(path, error);
    return std::nullopt;
  }
  const QByteArray& data = *read;
  if (data.size() > AniBuilderDialog::kMaxFrameFileBytes) {
    *why = QString("The frame file \"%1\" is larger than %2 MB.")
               .arg(path)
               .arg(AniBuilderDialog::kMaxFrameFileBytes / (1024 * 1024));
    return std::nullopt;
  }
  if (data.isEmpty()) {
    *why = QString("The frame file \"%1\" is empty.").arg(path);
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

}  // namespace

AniBuilderDialog::AniBuilderDialog(const platform::Services& services, const Localization& texts, const Skin& skin,
                                   QWidget* owner)
    : QDialog(owner, kFixedDialogFlags), services_(services), texts_(texts), skin_(skin) {
  setObjectName("frmAni");
  setWindowTitle("Create Animated Cursor");
  setModal(true);
  setFixedSize(px(7500), px(2925));
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  const Frame places = makeFrame(this, "Frame4", 90, -240, 2205, 2985);
  placeChooser_ = new QComboBox(places.box);
  placeChooser_->setObjectName("drvDrive");
  placeChooser_->setGeometry(places.place(75, 390, 2055, 315));
  folderTree_ = new QTreeView(places.box);
  folderTree_->setObjectName("drDir");
  folderTree_->setGeometry(places.place(60, 780, 2055, 2115));
  folders_ = new QFileSystemModel(this);
  folders_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
  folders_->setReadOnly(true);
  treeFilter_ = new FolderTreeFilter(this);
  treeFilter_->setSourceModel(folders_);
  folderTree_->setModel(treeFilter_);
  folderTree_->setHeaderHidden(true);
  // Deep folders scroll sideways instead of losing their names.
  folderTree_->header()->setStretchLastSection(false);
  folderTree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  folderTree_->setSelectionMode(QAbstractItemView::SingleSelection);

  const Frame files = makeFrame(this, "Frame1", 2400, -210, 4995, 2535);
  fileList_ = makeList(files.box, "fleFile", files.place(60, 420, 1935, 2040));
  // Made before the buttons and the frame list: a large document's preview
  // reaches under them, and they must stay usable.
  preview_ = new FramePreview(files.box);
  preview_->move(files.place(2160, 630, 0, 0).topLeft());
  auto* add = makeButton(files.box, "cmdAdd", "->", files.place(2070, 1260, 735, 285));
  auto* addAll = makeButton(files.box, "cmdAddAll", "->>>", files.place(2070, 1560, 735, 285));
  auto* remove = makeButton(files.box, "cmdDelete", "<-", files.place(2070, 1860, 735, 285));
  auto* removeAll = makeButton(files.box, "cmdDeleteAll", "<<<-", files.place(2070, 2160, 735, 285));
  frameList_ = makeList(files.box, "lstFiles", files.place(2850, 420, 2055, 2010));
  // What a screen reader says for the controls without a caption of their
  // own: the frames' captions are empty, and the arrow buttons' captions are
  // arrows drawn in characters. The place chooser speaks the place it shows,
  // as combo boxes do on this desktop.
  folderTree_->setAccessibleName("Folders");
  fileList_->setAccessibleName("Cursor files");
  frameList_->setAccessibleName("Frames");
  add->setAccessibleName("Add");
  addAll->setAccessibleName("Add all");
  remove->setAccessibleName("Remove");
  removeAll->setAccessibleName("Remove all");

  intervalCaption_ = makeDialogLabel(this, "Label1", "Time Interval:", kIntervalCaption);
  intervalCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  intervalBox_ = new QLineEdit("10", this);
  intervalBox_->setObjectName("txtInterval");
  intervalBox_->setGeometry(twipsRect(3420, 2490, 495, 285));
  intervalCaption_->setBuddy(intervalBox_);
  unitCaption_ = makeDialogLabel(this, "Label2", "msecs.", kUnitCaption);
  unitCaption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  createButton_ = makeButton(this, "cmdCreate", "Create ANI && Test", kCreatePlace);
  createButton_->setDefault(true);  // Enter builds, wherever the focus is
  exitButton_ = makeButton(this, "cmdExit", "Exit", kExitPlace);

  connect(placeChooser_, &QComboBox::activated, this, &AniBuilderDialog::choosePlace);
  // The folders above the current one are read after it is shown: their rows
  // arrive and are sorted later, pushing it down, so it is brought back into
  // view once each batch has settled.
  connect(treeFilter_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
    for (QModelIndex up = folderTree_->currentIndex().parent(); up.isValid(); up = up.parent())
      if (up == parent) return keepCurrentFolderInView();
  });
  connect(treeFilter_, &QAbstractItemModel::layoutChanged, this, &AniBuilderDialog::keepCurrentFolderInView);
  // Once the user scrolls or opens folders, the tree stays where they put it.
  const auto userTookOver = [this] {
    if (!movingTree_) followingCurrent_ = false;
  };
  connect(folderTree_, &QTreeView::expanded, this, userTookOver);
  connect(folderTree_, &QTreeView::collapsed, this, userTookOver);
  connect(folderTree_->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, userTookOver);
  connect(folderTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { folderPicked(current); });
  connect(fileList_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { preview(item->data(kPathRole).toString()); });
  connect(fileList_, &QListWidget::itemDoubleClicked, this, &AniBuilderDialog::addFile);
  connect(frameList_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { preview(item->data(kPathRole).toString()); });
  // Arrow keys move through a list as clicks would.
  for (QListWidget* list : {fileList_, frameList_})
    connect(list, &QListWidget::currentItemChanged, this, [this, list](QListWidgetItem* item) {
      if (item && list->hasFocus()) preview(item->data(kPathRole).toString());
    });
  connect(add, &QPushButton::clicked, this, &AniBuilderDialog::addSelected);
  connect(addAll, &QPushButton::clicked, this, &AniBuilderDialog::addAll);
  connect(remove, &QPushButton::clicked, this, &AniBuilderDialog::deleteSelected);
  connect(removeAll, &QPushButton::clicked, this, &AniBuilderDialog::deleteAll);
  connect(createButton_, &QPushButton::clicked, this, &AniBuilderDialog::createAndTest);
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::close);
}

void AniBuilderDialog::run(QSize previewSize) {
  frameList_->clear();
  preview_->reset(previewSize);
  prepareDialog(this, "frmAni", texts_, skin_);
  // Exit keeps its right edge and Create its gap to Exit; a longer caption
  // takes room to their left, and the unit's caption ends short of Create.
  const int gap = kExitPlace.left() - kCreatePlace.right() - 1;
  const int exitLeft = placeLeftOf(exitButton_, kExitPlace, kExitPlace.right());
  const int createLeft = placeLeftOf(createButton_, kCreatePlace, std::min(kCreatePlace.right(), exitLeft - gap - 1));
  // Between the places frame and the interval box, and between that box and
  // the Create button.
  fitCaption(intervalCaption_, kIntervalCaption, px(90 + 2205));
  fitCaption(unitCaption_, kUnitCaption, createLeft - 4);

  places_ = folderPlaces();
  placeChooser_->clear();
  for (const FolderPlace& place : places_) placeChooser_->addItem(place.label, place.path);

  // Back where the user last was; whatever no longer exists is ignored.
  const QString savedPlace =
      QDir::cleanPath(services_.settings->get(settings::kDialogSection, settings::kBuilderDrive));
  const QString savedFolder = services_.settings->get(settings::kDialogSection, settings::kBuilderDir);
  int place = -1;
  for (int i = 0; i < places_.size(); ++i)
    if (places_[i].path == savedPlace && usableFolder(savedPlace)) place = i;
  QString folder = savedFolder.isEmpty() ? QString() : QDir::cleanPath(savedFolder);
  if (!usableFolder(folder)) folder.clear();
  if (!folder.isEmpty() && (place < 0 || placeHolding({places_[place]}, folder) < 0))
    place = placeHolding(places_, folder);
  if (place < 0) place = 0;
  if (folder.isEmpty()) folder = places_[place].path;
  moveTree(place, folder, false);

  const QScreen* screen =
      parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - rect().center());
  exec();
}

void AniBuilderDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only a tree on the screen knows where its rows lie, once it has laid
  // them out after the show.
  QTimer::singleShot(0, this, &AniBuilderDialog::showCurrentFolder);
}

void AniBuilderDialog::done(int result) {
  if (services_.pointer && services_.pointer->showing()) services_.pointer->end();
  QDialog::done(result);
}

// ---- places and folders ------------------------------------------------------------

void AniBuilderDialog::choosePlace(int index) {
  if (index < 0 || index >= places_.size()) return;
  if (usableFolder(places_[index].path))
    moveTree(index, places_[index].path, true);
  else
    moveTree(0, places_[0].path, true);  // gone or locked: back home
}

void AniBuilderDialog::moveTree(int place, const QString& folder, bool remember) {
  const QString& root = places_[place].path;
  movingTree_ = true;
  followingCurrent_ = true;
  placeChooser_->setCurrentIndex(place);
  folders_->setRootPath(root);
  treeFilter_->setPlace(root);
  folderTree_->setRootIndex(treeFilter_->mapFromSource(folders_->index(root).parent()));
  const QModelIndex at = treeFilter_->mapFromSource(folders_->index(folder));
  // The folder open where the user sees it: every folder above it expanded,
  // its own row current and selected.
  for (QModelIndex up = at.parent(); up.isValid(); up = up.parent()) folderTree_->expand(up);
  folderTree_->setCurrentIndex(at);
  if (at.isValid()) {
    folderTree_->expand(at);
    folderTree_->scrollTo(at);
  }
  movingTree_ = false;
  showFolder(folder, remember);
}

void AniBuilderDialog::keepCurrentFolderInView() {
  if (showPending_ || !followingCurrent_) return;
  showPending_ = true;
  QTimer::singleShot(0, this, [this] {
    showPending_ = false;
    if (followingCurrent_) showCurrentFolder();
  });
}

// The current folder's row in view, and its name rather than the room its
// depth indents: a deep folder scrolls the tree sideways.
void AniBuilderDialog::showCurrentFolder() {
  const QModelIndex at = folderTree_->currentIndex();
  if (!at.isValid()) return;
  folderTree_->scrollTo(at);
  const int left = folderTree_->visualRect(at).left();
  if (left > folderTree_->viewport()->width() / 2) {
    QScrollBar* sideways = folderTree_->horizontalScrollBar();
    sideways->setValue(sideways->value() + left - folderTree_->indentation());
  }
}

void AniBuilderDialog::folderPicked(const QModelIndex& current) {
  if (movingTree_ || !current.isValid()) return;
  showFolder(folders_->filePath(treeFilter_->mapToSource(current)), true);
}

void AniBuilderDialog::showFolder(const QString& folder, bool remember) {
  folder_ = folder;
  fileList_->clear();
  const QFileInfoList entries = QDir(folder).entryInfoList({"*.cur"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& entry : entries) {
    auto* item = new QListWidgetItem(entry.fileName(), fileList_);
    item->setData(kPathRole, entry.absoluteFilePath());
  }
  if (!remember) return;
  const platform::SettingsBatch batch(*services_.settings);
  services_.settings->save(settings::kDialogSection, settings::kBuilderDir, folder);
  const int place = placeChooser_->currentIndex();
  if (place >= 0 && place < places_.size())
    services_.settings->save(settings::kDialogSection, settings::kBuilderDrive, places_[place].path);
}

void AniBuilderDialog::preview(const QString& path) {
  const platform::LoadedPicture picture = services_.pictures->load(path);
  if (picture.ok()) preview_->setPicture(picture.image);
}

// ---- the frame list ----------------------------------------------------------------

void AniBuilderDialog::addFile(QListWidgetItem* file) {
  // The frame keeps where its file is: the folder shown may change before
  // the cursor is built.
  const QString path = file->data(kPathRole).toString();
  auto* frame = new QListWidgetItem(file->text(), frameList_);
  frame->setData(kPathRole, path);
  frame->setToolTip(path);
  frameList_->scrollToItem(frame);
}

void AniBuilderDialog::addSelected() {
  QListWidgetItem* file = fileList_->currentItem();
  if (!file || !file->isSelected()) {
    services_.messages->show(this, kNoFileSelected, messageTitle(), platform::Buttons::Ok, platform::Icon::Warning);
    return;
  }
  addFile(file);
}

void AniBuilderDialog::addAll() {
  for (int i = 0; i < fileList_->count(); ++i) addFile(fileList_->item(i));
}

void AniBuilderDialog::deleteSelected() {
  QListWidgetItem* frame = frameList_->currentItem();
  if (!frame || !frame->isSelected()) return;
  const int removed = frameList_->row(frame);
  delete frameList_->takeItem(removed);
  const int left = frameList_->count();
  if (left == 0) return;
  // The one before; after the first, the second of those left when there is one.
  frameList_->setCurrentRow(removed > 0 ? removed - 1 : (left >= 2 ? 1 : 0));
}

void AniBuilderDialog::deleteAll() { frameList_->clear(); }

// ---- building and testing ----------------------------------------------------------

void AniBuilderDialog::createAndTest() {
  const std::string interval = intervalBox_->text().toStdString();
  if (leadingNumber(interval) < 1) {
    services_.messages->show(this, texts_.message(msg::IntervalTooSmall), messageTitle(), platform::Buttons::Ok,
                             platform::Icon::Critical);
    return;
  }
  if (frameList_->count() == 0) {
    services_.messages->show(this, texts_.message(msg::NoFrames), messageTitle(), platform::Buttons::Ok,
                             platform::Icon::Warning);
    return;
  }

  platform::FileRequest request;
  request.caption = windowTitle();
  request.folder = services_.settings->get(settings::kDialogSection, settings::kAniDir);
  request.fileName = texts_.text("frmAni", "dlgFileName", "My Ani");
  request.filters = {{texts_.text("frmAni", "dlgFilter", "Animated Cursors (*.ani)"), "*.ani"}};
  const auto answer = services_.files->saveFile(this, request);
  if (!answer) return;
  const QString target = answer->path;
  services_.settings->save(settings::kDialogSection, settings::kAniDir, folderOf(target));

  // Every frame is read before anything is written: one that is gone leaves
  // the target as it was.
  // A frame whose hot spot lies outside its image goes in with the hot spot
  // moved inside, as it opens; the user is told which.
  std::vector<std::vector<std::uint8_t>> frames;
  QStringList moved;
  for (int i = 0; i < frameList_->count(); ++i) {
    QString why;
    auto bytes = readFrame(frameList_->item(i)->data(kPathRole).toString(), &why);
    if (!bytes) return reportError(why);
    std::string notice;
    if (auto inside = cursorWithHotSpotInside(*bytes, &notice)) {
      moved << QString("Frame %1 (%2): %3").arg(i + 1).arg(frameList_->item(i)->text(), QString::fromStdString(notice));
      *bytes = std::move(*inside);
    }
    frames.push_back(std::move(*bytes));
  }
  const std::vector<std::uint8_t> ani = encodeAni(frames, aniDisplayRate(interval));
  if (ani.empty()) return reportError("The animated cursor could not be made from these frames.");
  if (!writeAni(target, QByteArray(reinterpret_cast<const char*>(ani.data()), static_cast<qsizetype>(ani.size()))))
    return;
  if (!moved.isEmpty())
    services_.messages->show(this, moved.join('\n'), messageTitle(), platform::Buttons::Ok, platform::Icon::Information);

  // The test plays the file as written, read back by the same codec that
  // reads any animated cursor.
  QString reason;
  const QList<platform::PointerFrame> steps = animatedPointerFrames(ani, &reason);
  if (steps.isEmpty())
    return reportError(QString("\"%1\" was written, but it cannot be shown as a pointer (%2).").arg(target, reason));
  services_.pointer->show(this, steps);
}

bool AniBuilderDialog::writeAni(const QString& target, const QByteArray& bytes) {
  // All or nothing: a failed write leaves no partial file and an old target
  // whole (see FileWriter).
  if (const auto failed = services_.writer->write(target, bytes)) {
    reportError(QString("\"%1\" could not be written (Error # %2 - %3).").arg(target).arg(failed->code).arg(failed->description));
    return false;
  }
  return true;
}

void AniBuilderDialog::reportError(const QString& description) {
  services_.messages->show(this, "Error: " + description, messageTitle(), platform::Buttons::Ok,
                           platform::Icon::Critical);
}

QString AniBuilderDialog::messageTitle() const {
  return QString::fromLatin1(kAniArtistText.data(), static_cast<qsizetype>(kAniArtistText.size()));
}

}  // namespace quillet::ui
