#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>

namespace quillet::platform {

struct WmfSvg {
  QByteArray svg;
  QSize size;  // what the SVG declares, by the rule in metafile_renderer.h
  QString error;
};

// A Windows metafile as SVG, through libwmf's SVG device. `data` must already
// have passed the record check of metafile_renderer.cpp: it ends with its
// end-of-file record and no record runs past it.
WmfSvg windowsMetafileSvg(QByteArray data);

}  // namespace quillet::platform
