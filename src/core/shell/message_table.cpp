/*
 * Keeps message texts numbered from 0. The default constructor fills in the built-in English
 * texts, and load() replaces them with the "MSGX" section's keys "0", "1" and so on up to its
 * Count. text() falls back to builtinText() for numbers beyond the loaded entries, and
 * builtinText() falls back to kMissingText beyond the built-in list.
 */
#include "core/shell/message_table.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/document/geometry.h"

namespace quillet {

namespace {
// Used when the language file is missing or gives fewer messages than the
// editor needs.
constexpr std::array<const char*, 48> kBuiltin = {
    "Transparent Color",  // 0
    "Quillet",  // 1
    "Width",  // 2
    "Height",  // 3
    "The image has been changed. Do you want to save the changes before closing?",  // 4
    "Save Changes",  // 5
    "Do you want Quillet to open icon (.ico) files? Icon files will then open in Quillet when you double-click them.",  // 6
    "Associate Icon Files",  // 7
    "The file could not be opened.",  // 8
    "The file could not be saved.",  // 9
    "Untitled",  // 10
    "The image could not be copied for saving the icon. Nothing was saved.",  // 11
    "The cursor has been saved.",  // 12
    "is the image size, but the saved picture is larger. Show it scaled to this size?",  // 13
    "Image Size",  // 14
    "The saved icon could not be drawn.",  // 15
    "The mask of the saved icon could not be drawn.",  // 16
    "The colors of the saved icon could not be drawn.",  // 17
    "Save the cursor in true color (24 bit)? Choose No to save it in black and white (1 bit).",  // 18
    "Cursor Colors",  // 19
    "The true-color icon could not be written.",  // 20
    "The true-color icon could not be written. Last true-color icon written: ",  // 21
    "Please select an area first.",  // 22
    "The selected area is too small. Drag over the grid to select an area.",  // 23
    "The image has been changed. Do you want to save the changes first?",  // 24
    "Save Changes",  // 25
    "Right-click the selected area for Cut, Copy, Paste and Delete.",  // 26
    "The image could not be copied for saving the cursor. Nothing was saved.",  // 27
    "Pixel",  // 28
    "Click on the image to set the hot spot before you press OK.",  // 29
    "The time interval must be a number of at least 1.",  // 30
    "The frame list is empty. Add at least one cursor file.",  // 31
    "The chosen area will be scaled to",  // 32
    "pixels.",  // 33
    "pixels",  // 34
    "The width and the height must be at least 4 pixels.",  // 35
    "The width and the height must not be more than 64 pixels.",  // 36
    "The width must be a multiple of 4.",  // 37
    "Color = ",  // 38
    "Done",  // 39
    "Error",  // 40
    "Warning",  // 41
    "Information",  // 42
    "Please wait...",  // 43
    "Please select an area first: drag over the picture, or double-click it to select the whole picture.",  // 44
    "The file has been changed by another program since it was opened or saved. Replace it with this image? "
    "Choose No to save the image under another name.",  // 45
    "File Changed",  // 46
    "Save does not replace an image of the file with one of another size. Choose where to save this image.",  // 47
};
}  // namespace

MessageTable::MessageTable() {
  entries_.reserve(kBuiltin.size());
  for (const char* t : kBuiltin) entries_.emplace_back(t);
}

MessageTable MessageTable::load(const ProfileFile& file) {
  constexpr const char* kSection = "MSGX";
  // A file without that section keeps the built-in table, with fromFile() false.
  if (!file.hasSection(kSection)) return MessageTable();
  MessageTable out;
  out.fromFile_ = true;
  // Count goes through leadingNumber() and roundHalfEven(). A negative result loads nothing, so
  // every text comes from the built-ins; a larger one stops at kMaxCount.
  const double count = roundHalfEven(leadingNumber(file.getString(kSection, "Count", "0")));
  const int c = count < 0 ? -1 : static_cast<int>(std::min<double>(count, kMaxCount));
  // The default constructor already filled in the built-ins; clearing them lets the file's entries
  // take those numbers.
  out.entries_.clear();
  // Keys run from 0 to Count inclusive, so a Count of 47 gives 48 entries. A key missing inside
  // that range gets kMissingText, not the built-in text, because the entry exists and text()
  // returns it.
  for (int i = 0; i <= c; ++i) out.entries_.push_back(file.getString(kSection, std::to_string(i), kMissingText));
  return out;
}

std::string MessageTable::text(int n) const {
  // A negative n falls through to builtinText(), which gives kMissingText for it.
  if (n >= 0 && static_cast<std::size_t>(n) < entries_.size()) return entries_[static_cast<std::size_t>(n)];
  return builtinText(n);
}

std::string MessageTable::builtinText(int n) {
  if (n >= 0 && static_cast<std::size_t>(n) < kBuiltin.size()) return kBuiltin[static_cast<std::size_t>(n)];
  return kMissingText;
}

}  // namespace quillet
