#pragma once

namespace quillet::ui {

// The title of message boxes that have none of their own.
inline constexpr const char* kProgramTitle = "Quillet";

}  // namespace quillet::ui
