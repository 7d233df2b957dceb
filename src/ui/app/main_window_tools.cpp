// The main window's drawing side: tools, the grid's mouse handlers, the
// palette, the history commands, hot keys and the skinned buttons.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/form_widgets.h"
#include "app/keys.h"
#include "app/main_window.h"
#include "app/twips.h"
#include "document/grid_view.h"
#include "document/preview_view.h"
#include "shell/language.h"
#include "shell/skin_panel.h"
#include "shell/translator.h"
#include "tools/pixel_tools.h"
#include "tools/pointers.h"
#include "tools/text_dialog.h"
#include "tools/text_stamp.h"
#include "tools/tool_selection.h"

namespace quillet::ui {

// No field holds the left button's paint colour; it is read back from the background of the left
// swatch box, so setPaintColor only has to recolour the swatch.
ColorRef MainWindow::leftColor() const { return boxColor(picMseColor_); }
ColorRef MainWindow::rightColor() const { return boxColor(picMseColorR_); }

// ---- skin, tool bar and tool box -------------------------------------------

void MainWindow::loadSkin() {
  // The skin file is read from the data folder on every call, then each panel takes its own
  // element and the boxes take colours, each with a fallback. A skin without a "marker" entry
  // leaves both markers at 0x2020D0.
  skin_ = Skin::load((dataDir_ + "/qlet.skn").toStdString());
  toolBar_->applySkin(skin_, skin_.element("ToolBar"));
  toolBox_->applySkin(skin_, skin_.element("ToolBox"));
  // Without auto-fill the surface would not paint the background colour that setBoxColor gives it.
  surface_->setAutoFillBackground(true);
  setBoxColor(surface_, skin_.color("window", 0xE4E4E4));
  setBoxColor(shSelx1_, skin_.color("marker", 0x2020D0));
  setBoxColor(shSelx2_, skin_.color("marker", 0x2020D0));
  QPalette titlePal = txtTitle_->palette();
  titlePal.setColor(QPalette::WindowText, toQColor(skin_.color("title-text", 0x402020)));
  txtTitle_->setPalette(titlePal);
}

// Only the tool bar panel is touched; a button of the same name in the tool box keeps its state.
void MainWindow::EnableSkinButt(const QString& buttonName, bool enabledState) {
  toolBar_->setButtonDisabled(buttonName, !enabledState);
}

void MainWindow::routeSkinClick(const QString& name) {
  // The emitting panel's own disabled flag is checked first. A direct call has no sender, so the
  // check is skipped.
  auto* panel = qobject_cast<SkinPanel*>(sender());
  if (panel && panel->isButtonDisabled(name)) return;
  const Command command = skinButtonCommand(name.toStdString());
  // Tool-bar commands run their menu item only while an item says it may:
  // "Save" asks the Save As item.
  static constexpr struct { Command command; const char* guard; const char* item; } kMenuRoutes[] = {
      {Command::New, "mnuNew", "mnuNew"},           {Command::Open, "mnuOpen", "mnuOpen"},
      {Command::Save, "mnuSave", "mnuNormalSave"},  {Command::Cut, "MnuEditOpts_3", "MnuEditOpts_3"},
      {Command::Copy, "MnuEditOpts_4", "MnuEditOpts_4"}, {Command::Paste, "MnuEditOpts_5", "MnuEditOpts_5"},
      {Command::Delete, "MnuEditOpts_7", "MnuEditOpts_7"},
  };
  // The loop returns on the first matching route whether or not the item fired, so a disabled
  // guard swallows the click and runCommand is never reached. For example, Save triggers
  // mnuNormalSave only while mnuSave is enabled.
  for (const auto& route : kMenuRoutes) {
    if (route.command != command) continue;
    const auto* guard = findChild<QAction*>(route.guard);
    if (guard && guard->isEnabled()) findChild<QAction*>(route.item)->trigger();
    return;
  }
  runCommand(command);
}

// Replaces the skin's tooltip with the language profile's text for the same button name.
void MainWindow::skinToolTip(SkinPanel* panel, const QString& name) {
  // "Help" and any unknown name keep the skin's own tooltip.
  if (name == "Help" || skinButtonCommand(name.toStdString()) == Command::None) return;
  panel->setButtonToolTip(name, QString::fromStdString(tooltipFor(languageProfile_, name.toStdString())));
}

// Translates the dialog from the given section of the language profile, then paints its background
// in the skin's window colour, using the same fallback as the main surface.
void MainWindow::prepareDialog(QWidget* dialog, const char* section) {
  translateWindow(dialog, languageProfile_, section);
  dialog->setAutoFillBackground(true);
  setBoxColor(dialog, skin_.color("window", 0xE4E4E4));
}

// ---- commands and hot keys -------------------------------------------------

void MainWindow::runCommand(Command command) {
  // Tool commands bypass the switch entirely and go to selectTool.
  if (isToolCommand(command)) return selectTool(command);
  switch (command) {
    // Undo and Redo run only while their buttons on the window are shown. syncHistoryButtons ties
    // that visibility to the history, so a hot key with nothing to undo does nothing.
    case Command::Undo:
      if (!cmdUndo_->isHidden()) UndoStep();
      break;
    case Command::Redo:
      if (!cmdRedo_->isHidden()) RedoStep();
      break;
    default:
      // Effects, shifts, the selection and the file commands arrive with their
      // own work; until then their buttons and keys do nothing.
      break;
  }
}

// Key code and shift state become a command that follows the same path as a skin click, except for
// the menu routes.
void MainWindow::HotKeys(int keyCode, int shift) { runCommand(hotKeyCommand(keyCode, shift)); }

bool MainWindow::menuClaims(int qtKey, Qt::KeyboardModifiers modifiers) const {
  // The keypad modifier is dropped, so a keypad key matches the shortcut of the same key on the
  // main keyboard.
  const QKeySequence pressed(QKeyCombination(modifiers & ~Qt::KeypadModifier, Qt::Key(qtKey)));
  // Any action in the window with an equal, non-empty shortcut claims the key.
  for (const QAction* a : findChildren<QAction*>())
    if (!a->shortcut().isEmpty() && a->shortcut() == pressed) return true;
  return false;
}

// ---- tools -----------------------------------------------------------------

void MainWindow::ShowCur(QPushButton* button) {
  // Without a button the markers stay where they were.
  if (!button) return;
  const QPoint at = button->pos();
  // The offsets are in twips: the first marker goes 1 pixel left of and 3 pixels above the
  // button's corner; the second goes 32 pixels right of and 64 pixels above the first.
  shSelx1_->move(at.x() - px(15), at.y() - px(45));
  shSelx2_->move(shSelx1_->x() + px(480), shSelx1_->y() - px(960));
}

void MainWindow::selectTool(Command tool) {
  const ToolTraits traits = toolTraits(tool);
  // Unchanged leaves the brush-width frame as it is; otherwise it is shown or hidden as the tool
  // asks.
  if (traits.brushBox != BrushBox::Unchanged) frameBW_->setVisible(traits.brushBox == BrushBox::Shown);
  selectToolSwitches(state_, tool);
  band_.visible = false;  // a held shape drag ends with its tool
  gridView_->update();
  ShowCur(findChild<QPushButton*>(traits.buttonName));
  // The shape tools set the band's kind and fill for their next drag. The line tool's kind is set
  // later, during the drag in gridMove.
  switch (tool) {
    case Command::Ellipse:
    case Command::FilledEllipse:
      band_.kind = RubberBand::Kind::Oval;
      band_.filled = traits.solidFill;
      break;
    case Command::Rect:
    case Command::FilledRect:
      band_.kind = RubberBand::Kind::Rect;
      band_.filled = traits.solidFill;
      break;
    case Command::Region:
      for (const char* name : {"Cut", "Copy", "Delete"}) EnableSkinButt(name, false);
      break;
    default: break;
  }
  // The grid takes the pointer shape of the new tool in every case, even when it does not take
  // focus.
  if (traits.gridTakesFocus) gridView_->setFocus();
  gridView_->setCursor(gridPointer(traits.pointer));
}

// ---- the grid's mouse handlers ----------------------------------------------

void MainWindow::paintStrokeCells(const std::vector<PixelPos>& pixels, ColorRef c) {
  // Each pixel's cell interior is filled in the grid view at once and both views repaint, so the
  // stroke shows before MyPaint runs.
  for (const PixelPos& p : pixels) grid_.fillCellInterior(p.x, p.y, doc_.cellWidth, doc_.cellHeight, c);
  gridView_->update();
  preview_->update();
}

void MainWindow::gridDown(double x, double y, int button) {
  // A brush of radius r covers 2r+1 pixels, each cellWidth device units wide. For example, r = 1
  // with cellWidth = 8 gives a line width of 24.
  band_.lineWidthDevice = (2 * doc_.brushRadius + 1) * doc_.cellWidth;
  const PixelPos at = gridToPixel(x, y, doc_.cellWidth, doc_.cellHeight);
  const ColorRef c = pressColor(button, leftColor(), rightColor());
  // The first four modes own the click and return. After them, text and flood may both run before
  // the shape or pixel branch.
  if (state_.okToMove) return;  // a floating block arrives with paste
  // Every pixel of the clicked colour takes the pressed colour. History and the repaint follow on
  // release, in gridUp.
  if (state_.ChangeColor) {
    doc_.documentModified = true;
    replaceColor(doc_.raster, grid_.colorAt(x, y), c);
    return;
  }
  if (state_.selRegion) return;  // selections arrive with their own work
  if (state_.pickColor) {
    setPaintColor(button, pickColorAt(grid_, x, y));
    return;
  }
  if (state_.textDraw) textClick(x, y, button);
  if (state_.floodDraw) {
    doc_.documentModified = true;
    floodFillAt(doc_.raster, at, c);
    RecordState();
    MyPaint();
  }
  // A shape press only arms its OK flag and remembers the start; nothing is drawn until release.
  if (state_.lineDraw || state_.rectDraw || state_.fillBoxDraw || state_.circleDraw || state_.fillCircleDraw) {
    if (state_.lineDraw) state_.lineOKDraw = true;
    else if (state_.rectDraw || state_.fillBoxDraw) state_.rectOKDraw = true;
    else state_.circleOKDraw = true;
    dragStartX_ = x;
    dragStartY_ = y;
  } else if (state_.pixelDraw) {
    state_.canDraw = true;
    doc_.documentModified = true;
    // The eraser paints the document's transparent colour.
    drawColor_ = state_.eraseIt ? doc_.transparentColor : c;
    paintStrokeCells(paintBrush(doc_.raster, at, doc_.brushRadius, drawColor_), drawColor_);
    // The next move draws a segment from this pixel, so a fast drag leaves a connected line
    // instead of scattered dots.
    lastStrokePixel_ = at;
  }
}

void MainWindow::gridMove(double x, double y, int buttons) {
  // The readouts follow the pointer in every mode, including those that return next.
  updateReadouts(x, y);
  if (state_.selRegion || state_.pickColor || state_.floodDraw) return;
  const ColorRef c = moveColor(buttons, leftColor(), rightColor());
  // The line tool's band kind is set on each move, because selectTool leaves it unset for that
  // tool.
  if (state_.lineOKDraw) {
    band_.kind = RubberBand::Kind::Line;
    placeLineBand(band_, dragStartX_, dragStartY_, x, y);
  } else if ((state_.rectDraw || state_.fillBoxDraw) && state_.rectOKDraw) {
    placeRectBand(band_, dragStartX_, dragStartY_, x, y);
  } else if ((state_.circleDraw || state_.fillCircleDraw) && state_.circleOKDraw) {
    placeOvalBand(band_, dragStartX_, dragStartY_, x, y);
  } else {
    // The stroke continues only while canDraw holds; gridDown sets it and the end of the stroke in
    // gridUp clears it.
    if (state_.pixelDraw && state_.canDraw) {
      doc_.documentModified = true;
      drawColor_ = state_.eraseIt ? doc_.transparentColor : c;
      const PixelPos at = gridToPixel(x, y, doc_.cellWidth, doc_.cellHeight);
      paintStrokeCells(paintBrushLine(doc_.raster, lastStrokePixel_, at, doc_.brushRadius, drawColor_), drawColor_);
      lastStrokePixel_ = at;
    }
    return;
  }
  // The band takes the colour of the held button on every move.
  band_.color = c;
  gridView_->update();
}

void MainWindow::gridUp(double x, double y, int button) {
  // The picker and flood fill finish on the press, so release has nothing to do for them.
  if (state_.pickColor || state_.floodDraw) return;
  if (state_.selRegion) return;
  if (state_.lineDraw) {
    commitLineShape(x, y, button);
    return;
  }
  if (state_.ChangeColor) {
    RecordState();
    // Pending events, paints included, run before MyPaint redraws from the document.
    QApplication::processEvents();
    MyPaint();
  }
  if (state_.rectDraw || state_.fillBoxDraw) {
    commitRectShape(x, y, button);
  } else if (!state_.circleDraw && !state_.fillCircleDraw) {
    if (state_.pixelDraw) {
      state_.canDraw = false;
      MyPaint();
      RecordState();
    }
    return;
  } else {
    commitEllipseShape(button);
  }
  update();
}

void MainWindow::commitLineShape(double x, double y, int button) {
  doc_.documentModified = true;
  const ColorRef c = pressColor(button, leftColor(), rightColor());
  if (state_.lineOKDraw) {
    commitLine(doc_.raster, gridToPixel(dragStartX_, dragStartY_, doc_.cellWidth, doc_.cellHeight),
               gridToPixel(x, y, doc_.cellWidth, doc_.cellHeight), doc_.brushRadius, c);
    RecordState();
  }
  QApplication::processEvents();
  MyPaint();
  state_.lineOKDraw = false;
  band_.visible = false;
  gridView_->update();
}

void MainWindow::commitRectShape(double x, double y, int button) {
  doc_.documentModified = true;
  const ColorRef c = pressColor(button, leftColor(), rightColor());
  const PixelPos s = gridToPixel(dragStartX_, dragStartY_, doc_.cellWidth, doc_.cellHeight);
  const PixelPos e = gridToPixel(x, y, doc_.cellWidth, doc_.cellHeight);
  if (state_.fillBoxDraw)
    commitFilledRect(doc_.raster, s, e, c);
  else
    commitRect(doc_.raster, s, e, doc_.brushRadius, c);
  band_.visible = false;
  state_.rectOKDraw = false;
  RecordState();
  QApplication::processEvents();
  MyPaint();
}

void MainWindow::commitEllipseShape(int button) {
  doc_.documentModified = true;
  const ColorRef c = pressColor(button, leftColor(), rightColor());
  // The rubber band's size in pixels, whatever drag last gave it that size.
  const int w = static_cast<int>(roundHalfEven(band_.width)) / doc_.cellWidth;
  const int h = static_cast<int>(roundHalfEven(band_.height)) / doc_.cellHeight;
  // The drag start is passed as the ellipse's centre.
  const PixelPos centre = gridToPixel(dragStartX_, dragStartY_, doc_.cellWidth, doc_.cellHeight);
  const bool drawn = commitEllipse(doc_.raster, centre, w, h, doc_.brushRadius, c, state_.fillCircleDraw);
  band_.visible = false;
  state_.circleOKDraw = false;
  gridView_->update();
  if (!drawn) return;  // nothing drawn, nothing recorded
  RecordState();
  QApplication::processEvents();
  MyPaint();
}

// ---- text --------------------------------------------------------------------

void MainWindow::textClick(double x, double y, int button) {
  doc_.documentModified = true;
  // The dialog is made on first use, parented to the window.
  if (!textDialog_) textDialog_ = new TextDialog(services_.fonts, this);
  textDialog_->setTextColor(toQColor(pressColor(button, leftColor(), rightColor())));
  const PixelPos at = gridToPixel(x, y, doc_.cellWidth, doc_.cellHeight);
  textX_ = at.x;
  textY_ = at.y;
  QApplication::processEvents();
  // The "Form4" section gives the dialog its texts each time before it opens modally.
  prepareDialog(textDialog_, "Form4");
  textDialog_->prepare();
  textDialog_->exec();
  // Text is stamped only when the dialog was accepted.
  if (textDialog_ && textDialog_->accepted()) drawText();
  // The close box ends the dialog's life: the next click starts it afresh.
  if (textDialog_ && textDialog_->closedByUser()) delete textDialog_;
  // History is recorded and the grid repainted whatever the dialog's outcome.
  RecordState();
  MyPaint();
}

void MainWindow::drawText() {
  const QString text = textDialog_->textBox()->text();
  // Empty text stamps nothing.
  if (text.isEmpty()) return;
  QFont font = textDialog_->textBox()->font();
  // With antialiasing off, each glyph pixel is fully on or off, which the threshold below relies
  // on.
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font);
  // The width is the text's advance plus the widest glyph, leaving room for overhang; at least 1
  // keeps the image valid.
  const int w = std::max(1, metrics.horizontalAdvance(text) + metrics.maxWidth());
  const int h = std::max(1, metrics.height());
  // The glyphs in white on black, without smoothing: white pixels are the text.
  QImage mask(w, h, QImage::Format_RGB32);
  mask.fill(Qt::black);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font);
    p.setPen(Qt::white);
    // Drawing on the ascent puts the tallest glyph's top on row 0.
    p.drawText(0, metrics.ascent(), text);
  }
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bits[static_cast<std::size_t>(y) * w + x] = qRed(mask.pixel(x, y)) > 127;
  // The mask is stamped one pixel left of and two pixels above the clicked pixel, in the dialog's
  // text colour.
  stampMask(doc_.raster, bits, w, h, textX_ - 1, textY_ - 2, fromQColor(textDialog_->textColor()));
}

// ---- history -----------------------------------------------------------------

void MainWindow::RecordState() {
  // Snapshots the document, then brings the undo and redo buttons into line with the history.
  history_.RecordState(doc_);
  syncHistoryButtons();
}

void MainWindow::syncHistoryButtons() {
  // Each button's visibility on the window and its tool-bar state always change together.
  cmdUndo_->setVisible(history_.undoAvailable());
  EnableSkinButt("Undo", history_.undoAvailable());
  cmdRedo_->setVisible(history_.redoAvailable());
  EnableSkinButt("Redo", history_.redoAvailable());
}

void MainWindow::UndoStep() {
  // False means there was no step to take; nothing is repainted then.
  if (!history_.UndoStep(doc_, state_)) return;
  syncHistoryButtons();
  MyPaint();
  update();
}

void MainWindow::RedoStep() {
  if (!history_.RedoStep(doc_, state_)) return;
  syncHistoryButtons();
  MyPaint();
  update();
}

void MainWindow::editMenuOpened() {
  // The undo and redo items follow the history; then six menu items' states are copied onto the
  // tool-bar buttons of the same meaning.
  undoItem_->setEnabled(history_.undoAvailable());
  redoItem_->setEnabled(history_.redoAvailable());
  const struct { const char* button; const char* item; } mirrored[] = {
      {"Undo", "MnuEditOpts_0"}, {"Redo", "MnuEditOpts_1"},   {"Cut", "MnuEditOpts_3"},
      {"Copy", "MnuEditOpts_4"}, {"Paste", "MnuEditOpts_5"}, {"Delete", "MnuEditOpts_7"},
  };
  for (const auto& m : mirrored) EnableSkinButt(m.button, findChild<QAction*>(m.item)->isEnabled());
}

// ---- palette -----------------------------------------------------------------

void MainWindow::setPaintColor(int button, ColorRef c) {
  // Any button other than the left one sets the right swatch.
  setBoxColor(button == kLeftButton ? picMseColor_ : picMseColorR_, c);
}

void MainWindow::showColorReadout(ColorRef c) {
  // The readout text comes with CRLF line breaks, which become single newlines for the plain-text
  // box.
  lblRGB_->setPlainText(QString::fromStdString(colorReadoutText(static_cast<std::int32_t>(c),
                                                                messageTable_.text(msg::ColorNumberWords)))
                            .replace("\r\n", "\n"));
}

void MainWindow::paletteMouse(QWidget* swatch, QMouseEvent* event) {
  // Every swatch shows one colour: its background.
  const ColorRef c = swatch == picTransparent_ ? doc_.transparentColor : boxColor(swatch);
  if (event->type() == QEvent::MouseMove) {
    showColorReadout(c);
    return;
  }
  // A press on either paint-colour swatch changes nothing, though moving over it still shows its
  // readout.
  if (swatch == picMseColor_ || swatch == picMseColorR_) return;
  setPaintColor(mouseButtonNumber(event->button()), c);
}

void MainWindow::moreColors(int button) {
  // Cancelling the chooser leaves both paint colours as they were.
  const auto chosen = services_.colors->chooseColor(this);
  if (!chosen) return;
  ColorRef c = fromQColor(*chosen);
  // A colour chosen here never paints transparent pixels.
  if (c == doc_.transparentColor) c = rgb(196, 196, 196);
  setPaintColor(button, c);
  // The eraser is switched off, so the next stroke paints the chosen colour.
  state_.eraseIt = false;
}

void MainWindow::changeTransparentColor() {
  const auto chosen = services_.colors->chooseColor(this);
  if (!chosen) return;
  // Only the document's transparent colour changes; pixels already in the old colour are not
  // recoloured here.
  doc_.transparentColor = fromQColor(*chosen);
  setBoxColor(picTransparent_, doc_.transparentColor);
  transparentColorChanged_ = true;
  showTransparentText();
}

void MainWindow::showTransparentText() {
  // For a transparent colour with red 255, green 0 and blue 255, the label reads the localized
  // word followed by " - RGB (255, 0, 255)".
  label5_->setText(message(msg::TransparentWords) + QString(" - RGB (%1, %2, %3)")
                                                        .arg(redOf(doc_.transparentColor))
                                                        .arg(greenOf(doc_.transparentColor))
                                                        .arg(blueOf(doc_.transparentColor)));
}

}  // namespace quillet::ui

namespace quillet::ui {
// Returns the pointer held by textDialog_, which is null until the first text click creates the
// dialog.
TextDialog* MainWindow::textDialog() const { return textDialog_.data(); }
}  // namespace quillet::ui
