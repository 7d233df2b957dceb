#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/document/number_text.h"
#include "core/shell/profile_file.h"

namespace quillet {

// Numbers of the messages the editor shows.
namespace msg {
inline constexpr int TransparentWords = 0;
inline constexpr int WidthWord = 2;
inline constexpr int HeightWord = 3;
inline constexpr int SaveBeforeClose = 4;
inline constexpr int SaveBeforeCloseTitle = 5;
inline constexpr int AssociateQuestion = 6;
inline constexpr int AssociateTitle = 7;
inline constexpr int Untitled = 10;
inline constexpr int CursorColors = 18;
inline constexpr int CursorColorsTitle = 19;
inline constexpr int SelectionTooSmall = 23;
inline constexpr int SaveChanges = 24;
inline constexpr int SaveChangesTitle = 25;
inline constexpr int RightClickSelection = 26;
inline constexpr int PositionWords = 28;
inline constexpr int HotspotNotSet = 29;
inline constexpr int IntervalTooSmall = 30;
inline constexpr int NoFrames = 31;
inline constexpr int ImportScaledTo = 32;
inline constexpr int ImportPixels = 33;
inline constexpr int SizeTooSmall = 35;
inline constexpr int SizeTooLarge = 36;
inline constexpr int WidthNotMultipleOfFour = 37;
inline constexpr int ColorNumberWords = 38;
inline constexpr int ImportNoArea = 44;
inline constexpr int FileChangedOnDisk = 45;
inline constexpr int FileChangedTitle = 46;
inline constexpr int OtherImageSize = 47;
}  // namespace msg

// The current language's messages by number, from section "MSGX".
class MessageTable {
 public:
  static constexpr const char* kMissingText = "Defalut";
  // Counts beyond this are not a language file's doing; they are clamped.
  static constexpr int kMaxCount = 9999;

  MessageTable();  // the built-in English messages
  static MessageTable load(const ProfileFile& file);

  // Entry n. Numbers the file does not cover (or a file without messages at
  // all) fall back to the built-in English text, so no message is ever blank.
  std::string text(int n) const;
  std::size_t size() const { return entries_.size(); }
  bool fromFile() const { return fromFile_; }

  static std::string builtinText(int n);

 private:
  std::vector<std::string> entries_;
  bool fromFile_ = false;
};

}  // namespace quillet
