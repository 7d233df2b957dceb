#include "platform/qt/qt_services.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <optional>
#include <string>

#include "core/shell/ini_document.h"
#include "core/shell/settings_keys.h"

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

namespace {

// The settings file's bytes; empty when there is no file yet, nothing when
// one exists but cannot be read (a folder in its place, no permission).
std::optional<QByteArray> readSettingsFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return QByteArray();
  if (info.isDir()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

IniDocument parseSettings(const QByteArray& bytes) {
  return IniDocument::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

QtSettingsStore::QtSettingsStore(FileWriter* writer)
    : QtSettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
                          settings::kApplication + "/" + settings::kApplication + ".ini",
                      writer) {}

QtSettingsStore::QtSettingsStore(const QString& iniFile, FileWriter* writer)
    : file_(iniFile),
      ownWriter_(writer ? nullptr : std::make_unique<QtFileWriter>()),
      writer_(writer ? writer : ownWriter_.get()) {}

QtSettingsStore::~QtSettingsStore() {
  // A batch still open at the end is not lost.
  if (unwritten_) writeOut();
}

IniDocument* QtSettingsStore::document() const {
  if (!loaded_) {
    loaded_ = true;
    if (const auto bytes = readSettingsFile(file_)) document_ = parseSettings(*bytes);
  }
  return document_ ? &*document_ : nullptr;
}

QString QtSettingsStore::get(const QString& section, const QString& key, const QString& fallback) const {
  const IniDocument* doc = document();
  if (!doc) return fallback;
  const auto value = doc->get(section.toStdString(), key.toStdString());
  return value ? QString::fromStdString(*value) : fallback;
}

void QtSettingsStore::save(const QString& section, const QString& key, const QString& value) {
  IniDocument* doc = document();
  if (!doc) {
    qWarning("Settings not saved: %s cannot be read", qPrintable(file_));
    return;
  }
  const std::string sectionName = section.toStdString();
  const std::string keyName = key.toStdString();
  const std::string text = value.toStdString();
  if (doc->get(sectionName, keyName) == text) return;  // the file says so already
  if (!doc->set(sectionName, keyName, text)) {
    qWarning("Settings not saved: %s/%s is not a name an INI file can hold", qPrintable(section), qPrintable(key));
    return;
  }
  unwritten_ = true;
  // Written at once, not at shutdown: a crash keeps every finished command.
  if (batchDepth_ == 0) writeOut();
}

void QtSettingsStore::beginBatch() { ++batchDepth_; }

void QtSettingsStore::endBatch() {
  if (batchDepth_ > 0 && --batchDepth_ == 0 && unwritten_) writeOut();
}

void QtSettingsStore::writeOut() {
  unwritten_ = false;
  const std::string text = document_->serialize();
  QDir().mkpath(QFileInfo(file_).absolutePath());
  if (const auto failed = writer_->write(file_, QByteArray(text.data(), static_cast<qsizetype>(text.size()))))
    qWarning("Settings not saved: %s: %s", qPrintable(file_), qPrintable(failed->description));
}

namespace {

QString qtFilter(const FileFilter& f) {
  // The description is shown as it is (the dialog hides the pattern part).
  return f.description + " (" + f.patterns + ")";
}

// The 1-based index of the filter the dialog reports as chosen, 0 if none.
// Qt 6.4 reports it as its box shows it, without the hidden pattern part,
// and later versions as it was given: either form is recognised.
int filterIndexOf(const QList<FileFilter>& filters, const QString& chosen) {
  for (qsizetype i = 0; i < filters.size(); ++i)
    if (chosen == qtFilter(filters[i]) || chosen == filters[i].description) return static_cast<int>(i) + 1;
  return 0;
}

// The first pattern's extension, added to a name typed without one.
QString suffixOf(const FileFilter& f) {
  const QString first = f.patterns.section(' ', 0, 0);
  return first.startsWith("*.") ? first.mid(2) : QString();
}

// The file list's columns in the detailed view: name, size, type, date.
constexpr int kTypeColumn = 2;

std::optional<FileAnswer> runFileDialog(QWidget* parent, const FileRequest& request, bool saving) {
  QFileDialog dialog(parent, request.caption);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList names;
  for (const FileFilter& f : request.filters) names << qtFilter(f);
  dialog.setNameFilters(names);
  const int index = request.filterIndex >= 1 && request.filterIndex <= names.size() ? request.filterIndex : 1;
  if (!names.isEmpty()) {
    dialog.selectNameFilter(names[index - 1]);
    dialog.setDefaultSuffix(suffixOf(request.filters[index - 1]));
  }
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
    const int i = filterIndexOf(request.filters, chosen);
    if (i > 0) dialog.setDefaultSuffix(suffixOf(request.filters[i - 1]));
  });
  // The Type column fits its longest entry: a fixed width cuts longer type
  // names (and every German one) short.
  if (auto* details = dialog.findChild<QTreeView*>("treeView"))
    details->header()->setSectionResizeMode(kTypeColumn, QHeaderView::ResizeToContents);
  if (!request.folder.isEmpty() && QFileInfo(request.folder).isDir()) dialog.setDirectory(request.folder);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const int chosen = filterIndexOf(request.filters, dialog.selectedNameFilter());
  return FileAnswer{QFileInfo(dialog.selectedFiles().front()).absoluteFilePath(), chosen > 0 ? chosen : index};
}

}  // namespace

std::optional<FileAnswer> QtFileDialog::openFile(QWidget* parent, const FileRequest& request) {
  return runFileDialog(parent, request, false);
}

std::optional<FileAnswer> QtFileDialog::saveFile(QWidget* parent, const FileRequest& request) {
  return runFileDialog(parent, request, true);
}

namespace {
// Other programs' pictures with alpha arrive as PNG; read it ourselves so
// the alpha is kept whichever image type the toolkit would pick first.
constexpr const char* kPngType = "image/png";
}  // namespace

bool QtClipboard::hasImage() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && (data->hasImage() || data->hasFormat(kPngType));
}

QImage QtClipboard::image() const {
  if (!hasImage()) return QImage();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data && data->hasFormat(kPngType)) {
    const QImage png = QImage::fromData(data->data(kPngType), "PNG");
    if (!png.isNull()) return png;
  }
  return QGuiApplication::clipboard()->image();
}

void QtClipboard::setImage(const QImage& picture) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  // The picture itself, which the toolkit offers in every image type it
  // writes, and a PNG with its alpha named outright for programs that ask
  // for that first.
  auto* data = new QMimeData;
  data->setImageData(picture);
  QByteArray png;
  QBuffer buffer(&png);
  if (buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG")) data->setData(kPngType, png);
  clipboard->setMimeData(data);
}

void QtClipboard::clear() { QGuiApplication::clipboard()->clear(); }

void QtClipboard::watch(QObject* context, std::function<void()> changed) {
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, context, std::move(changed));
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

namespace {

// Qt's font dialog captions its lists, but a list speaks only a name of its
// own, and the field above each list hands its focus to it: both take the
// caption's words, so a screen reader has a name for them.
void nameByCaptions(QWidget* dialog) {
  for (QLabel* caption : dialog->findChildren<QLabel*>()) {
    auto* list = qobject_cast<QAbstractItemView*>(caption->buddy());
    if (list && list->accessibleName().isEmpty()) list->setAccessibleName(QString(caption->text()).remove('&'));
  }
  for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
    if (field->accessibleName().isEmpty() && field->focusProxy())
      field->setAccessibleName(field->focusProxy()->accessibleName());
}

}  // namespace

std::optional<FontChoice> QtFontDialog::chooseFont(QWidget* parent, const QFont& current) {
  // Qt's font dialog has underline and strike-out but no colour: a colour
  // button sits below it.
  QFontDialog dialog(parent);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  nameByCaptions(&dialog);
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
