/*
 * Compile-time names for what the editor remembers between runs: the application name, two section
 * names, and the keys read and written under them. Callers pass these strings to the settings
 * store, so renaming a value loses what earlier runs saved under the old name.
 */
#pragma once

// Where the editor keeps what it remembers between runs.
namespace quillet::settings {
inline constexpr const char* kApplication = "Quillet";
inline constexpr const char* kDialogSection = "ComDiaSettings";
inline constexpr const char* kRecentSection = "RecentFiles";

inline constexpr const char* kLang = "Lang";
inline constexpr const char* kOpenDir = "cdOpenDirSetting";
inline constexpr const char* kOpenIndex = "cdOpenIndexSetting";
inline constexpr const char* kExtractDir = "cdExtractDirSetting";
inline constexpr const char* kExtractIndex = "cdExtractIndexSetting";
inline constexpr const char* kSaveAsDir = "cdSaveAsDirSetting";
inline constexpr const char* kSaveAsIndex = "cdSaveAsIndexSetting";
inline constexpr const char* kAniDir = "cdAniDirSetting";
inline constexpr const char* kBuilderDir = "drDirSetting";
inline constexpr const char* kBuilderDrive = "drvDriveSetting";
inline constexpr const char* kViewAniDir = "cdViewAniDirSetting";
inline constexpr const char* kViewAniIndex = "cdViewAniIndexSetting";
// The recent-file keys are the decimal numbers below this count. A loop over 0 to kRecentCount - 1
// touches exactly six keys, "0" through "5".
inline constexpr int kRecentCount = 6;  // keys "0".."5", "0" the newest
}  // namespace quillet::settings
