#pragma once
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/qt/qt_file_writer.h"
#include "platform/qt/qt_picture_loader.h"
#include "platform/services.h"

namespace quillet::platform::testing {

// Answers message boxes from a script and remembers what was shown.
class ScriptedMessageBoxes final : public MessageBoxes {
 public:
  struct Shown {
    QString text;
    QString title;
    Buttons buttons;
    Icon icon;
  };
  void queue(Answer answer) { answers_.push_back(answer); }
  Answer show(QWidget* parent, const QString& text, const QString& title, Buttons buttons, Icon icon) override;
  QList<Shown> shown;

 private:
  std::deque<Answer> answers_;
};

class MemorySettingsStore final : public SettingsStore {
 public:
  QString get(const QString& section, const QString& key, const QString& fallback = {}) const override;
  void save(const QString& section, const QString& key, const QString& value) override;
  void beginBatch() override { ++batchDepth; }
  void endBatch() override;
  QMap<QString, QString> values;  // "section/key" -> value
  int writes = 0;                 // what a file would have been written: one per save or batch
  int batchDepth = 0;

 private:
  bool unwritten_ = false;
};

class FixedDisplay final : public Display {
 public:
  DisplayInfo info{1024, 768, 32};
  DisplayInfo primary() const override { return info; }
};

// Answers taken one by one from a script; an empty script cancels.
template <class T>
struct Script {
  std::optional<T> next() {
    ++opened;
    std::optional<T> a;
    if (answers.empty()) return a;
    a.swap(answers.front());
    answers.pop_front();
    return a;
  }
  std::deque<std::optional<T>> answers;
  int opened = 0;
};

class ScriptedColorDialog final : public ColorDialog, public Script<QColor> {
 public:
  std::optional<QColor> chooseColor(QWidget*) override { return next(); }
};

class ScriptedFontDialog final : public FontDialog, public Script<FontChoice> {
 public:
  std::optional<FontChoice> chooseFont(QWidget*, const QFont& current) override {
    openedWith = current;
    return next();
  }
  QFont openedWith;
};

// Answers file dialogs from a script and keeps what each was asked.
class ScriptedFileDialog final : public FileDialog {
 public:
  std::optional<FileAnswer> openFile(QWidget*, const FileRequest& request) override {
    requests.append(request);
    return answers.next();
  }
  std::optional<FileAnswer> saveFile(QWidget*, const FileRequest& request) override {
    requests.append(request);
    return answers.next();
  }
  void queue(const QString& path, int filterIndex = 1) { answers.answers.push_back(FileAnswer{path, filterIndex}); }
  void queueCancel() { answers.answers.push_back(std::nullopt); }
  Script<FileAnswer> answers;
  QList<FileRequest> requests;
};

// A clipboard of this process alone; `put` stands for another program
// copying a picture.
class FakeClipboard final : public Clipboard {
 public:
  bool hasImage() const override { return !picture.isNull() || undecodable; }
  // A picture the toolkit refuses to decode reads as none.
  QImage image() const override { return undecodable ? QImage() : picture; }
  void setImage(const QImage& p) override { put(p); }
  void clear() override { put(QImage()); }
  void watch(QObject* context, std::function<void()> changed) override {
    watchers.push_back({context, std::move(changed)});
  }
  void put(const QImage& p) {
    picture = p;
    for (const auto& [context, changed] : watchers)
      if (context) changed();
  }
  QImage picture;
  // Another program offers a picture that cannot be decoded (over the
  // toolkit's size limit, or damaged).
  bool undecodable = false;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> watchers;
};

// Remembers which locale the toolkit's texts were asked to use.
class RecordingToolkitTexts final : public ToolkitTexts {
 public:
  bool useLocale(const QString& locale) override {
    locales.append(locale);
    return true;
  }
  QStringList locales;
};

// Remembers the pointers shown; a test ends them as a click would.
class FakeLivePointer final : public LivePointer {
 public:
  void show(QWidget*, const QList<PointerFrame>& frames) override {
    shown.append(frames);
    active = true;
  }
  bool showing() const override { return active; }
  void end() override { active = false; }
  QList<QList<PointerFrame>> shown;
  bool active = false;
};

// Every file's icon is `picture`; the paths asked for are kept.
class FakeShellIcons final : public ShellIcons {
 public:
  QImage iconFor(const QString& path, int) const override {
    asked.append(path);
    return picture;
  }
  QImage picture;
  mutable QStringList asked;
};

class FakeFileAssociation final : public FileAssociation {
 public:
  QString associate(const QString& programPath) override {
    programs.append(programPath);
    return failure;
  }
  QString failure;  // what associate answers
  QStringList programs;
};

class FakeHelpViewer final : public HelpViewer {
 public:
  bool open(const QUrl& page) override {
    pages.append(page);
    return opens;
  }
  bool opens = true;
  QList<QUrl> pages;
};

// Writes for real, through the program's own steps, but like a disk that
// fills up: once `spaceLeft` bytes are taken, a write takes nothing more
// and reports that no space is left. Every path asked for is kept, in order.
class FillingFileWriter final : public FileWriter {
 public:
  FillingFileWriter();
  FillingFileWriter(const FillingFileWriter&) = delete;
  FillingFileWriter& operator=(const FillingFileWriter&) = delete;
  std::optional<WriteFailure> write(const QString& path, const QByteArray& bytes) override;
  std::optional<qint64> spaceLeft;  // none: as much as the real disk has
  bool syncFails = false;           // every byte taken, but the sync reports the disk full
  QStringList paths;
  int failures = 0;

 private:
  QtFileWriter real_;
};

// Answers the choice of image from a script; with none left it takes the
// image offered first, as Enter does. Remembers what was offered.
class ScriptedImageChooser final : public ImageChooser {
 public:
  struct Offer {
    QList<ChoosableImage> images;
    int preselected = 0;
  };
  // nullopt cancels.
  void queue(std::optional<int> answer) { answers_.push_back(answer); }
  std::optional<int> choose(QWidget*, const QList<ChoosableImage>& images, int preselected) override {
    offers.append({images, preselected});
    if (answers_.empty()) return preselected;
    const std::optional<int> answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  QList<Offer> offers;

 private:
  std::deque<std::optional<int>> answers_;
};

struct FakeServices {
  ScriptedMessageBoxes messages;
  MemorySettingsStore settings;
  FixedDisplay display;
  ScriptedColorDialog colors;
  ScriptedFontDialog fonts;
  FakeClipboard clipboard;
  RecordingToolkitTexts toolkitTexts;
  ScriptedFileDialog files;
  // Reading pictures needs no double: it is the same offscreen.
  QtPictureLoader pictures;
  FakeLivePointer pointer;
  FakeShellIcons shellIcons;
  FakeFileAssociation association;
  FakeHelpViewer help;
  FillingFileWriter writer;
  ScriptedImageChooser imageChooser;
  Services services() {
    return {&messages, &settings, &display,    &colors,      &fonts, &clipboard, &toolkitTexts,
            &files,    &pictures, &pointer, &shellIcons, &association, &help,  &writer, &imageChooser};
  }
};

}  // namespace quillet::platform::testing
