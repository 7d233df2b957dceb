#pragma once
#include <QString>

namespace quillet::platform {

// Read-only program data (languages, skin, help): share/quillet beside the
// executable's bin/ folder, in the build tree and in an installed copy alike.
QString dataDir();

// Where the editor may write scratch files of its own (the user's cache).
QString scratchDir();

}  // namespace quillet::platform
