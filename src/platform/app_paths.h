#pragma once
#include <QString>

namespace quillet::platform {

// Read-only program data (languages, skin, help): share/quillet beside the
// executable's bin/ folder, in the build tree and in an installed copy alike.
QString dataDir();

// A folder only this user can enter, for the editor's scratch files (in the
// user's cache); empty when it cannot be made safely.
QString scratchDir();

}  // namespace quillet::platform
