/*
 * Built into the metafile module: its one exported function hands a loading program the version
 * and both renderers.
 */
#include "platform/qt/metafile_module.h"

#include <QtGlobal>

namespace {

const quillet::platform::MetafileModuleEntry kEntry{
    quillet::platform::kMetafileModuleVersion,
    &quillet::platform::renderWindowsMetafile,
    &quillet::platform::renderEnhancedMetafile,
};

}  // namespace

extern "C" Q_DECL_EXPORT const quillet::platform::MetafileModuleEntry* quillet_metafile_module() { return &kEntry; }
