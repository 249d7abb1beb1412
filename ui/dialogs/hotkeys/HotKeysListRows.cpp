/*
 * Draws the rows of both lists in the "Hot Keys" dialog and answers their measuring questions: how
 * tall a row is and whether a command name is cut off. Each kind of row fills its own background
 * first and then places its pictures and texts from shared offsets, so names line up down the
 * list. The painter keeps one text object for the list font and a cache of sample fonts by face
 * name.
 */
#include "ui/dialogs/hotkeys/HotKeysListRows.h"

#include "foundation/controls/RichTextFonts.h"
#include "foundation/units/Scaling.h"
#include "ui/shell/bars/IconStrip.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr TColor kHotKeysRowText = 0x000000;
constexpr TColor kHotKeysSeparatorLine = 0x808080;

// The margin between a row's edge, its pictures and its texts.
int32_t HotKeysRowGap() { return ScaleDesignPixels(3); }

// The top at which a text of this height stands centred in the row.
int32_t HotKeysRowTextTop(const TRect& row, int32_t textHeight) {
  // A text of 14 in a row of 32 starts 9 below the row's top.
  return row.Top + (row.Height() - textHeight) / 2;
}

}  // namespace

// Multiplying before dividing keeps the fraction until the end: a scaled font height of 14 gives
// 32, and 13 gives 29.
int32_t HotKeysItemRowHeight() { return 16 * ScaleDesignPixels(kDesignFontHeight) / 7; }

int32_t HotKeysColorNameLeft() { return ScaleDesignPixels(38); }

// A square as wide as the row is high. CommandNameCutOff counts on this width when it adds up the
// row.
TRect HotKeysCommandIconBox(const TRect& row) {
  return {row.Left, row.Top, row.Left + row.Height(), row.Bottom};
}

int32_t THotKeysRowPainter::CategoryRowHeight(bool separated) {
  const int32_t line = std::max(ScaleDesignPixels(kDesignFontHeight), ListText.Height());
  return separated ? 2 * line : line;
}

void THotKeysRowPainter::FillRow(platform::TCanvas& canvas, const TRect& row, bool selected) {
  canvas.FillRect(row, selected ? kHotKeysSelectedRow : kHotKeysPlainRow);
}

void THotKeysRowPainter::DrawCategory(platform::TCanvas& canvas, const TRect& row, StringView name, bool selected,
                                      bool separated) {
  TRect text = row;
  if (separated) {
    // The line stands on the plain background, so the selection marks only the name's half.
    const TRect upper{row.Left, row.Top, row.Right, row.Top + row.Height() / 2};
    FillRow(canvas, upper, false);
    const int32_t y = upper.Top + upper.Height() / 2;
    canvas.DrawLine({row.Left + HotKeysRowGap(), y}, {row.Right - HotKeysRowGap(), y}, kHotKeysSeparatorLine);
    text.Top = upper.Bottom;
  }
  DrawName(canvas, text, name, selected);
}

void THotKeysRowPainter::DrawName(platform::TCanvas& canvas, const TRect& row, StringView name, bool selected) {
  FillRow(canvas, row, selected);
  const int32_t left = row.Left + HotKeysRowGap();
  ListText.Draw(canvas, left, HotKeysRowTextTop(row, ListText.Height()), name, kHotKeysRowText, row.Right - left);
}

void THotKeysRowPainter::DrawCommand(platform::TCanvas& canvas, const TRect& row, int32_t command, StringView name,
                                     bool selected) {
  FillRow(canvas, row, selected);
  const TRect box = HotKeysCommandIconBox(row);
  const int32_t image = GetCommandImageIndex(command);
  // Without a picture no box is drawn, but the name still starts to the right of its place.
  if (image > 0) {
    // The icons are drawn on white, as the buttons show them: the box is white on any row.
    const TRect inner{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
    canvas.FillRect(inner, kHotKeysPlainRow);
    canvas.FrameRect(inner, kHotKeysSwatchFrame);
    DrawCommandImage(canvas, inner, image);
  }
  const int32_t left = box.Right + HotKeysRowGap();
  ListText.Draw(canvas, left, HotKeysRowTextTop(row, ListText.Height()), name, kHotKeysRowText);
}

bool THotKeysRowPainter::CommandNameCutOff(StringView name, int32_t rowWidth) {
  // The same sum by which DrawCommand places the name. With a row height of 32 and a gap of 3, a
  // name 165 wide just fits a row of 200; at 166 it is cut off.
  return HotKeysItemRowHeight() + HotKeysRowGap() + ListText.Width(name) > rowWidth;
}

TControlText& THotKeysRowPainter::FontSample(StringView name) {
  // The first request for a name inserts an empty entry, which is filled below, so each font is
  // created once and not at every repaint. The unique_ptr keeps the sample's address fixed as the
  // cache grows.
  std::unique_ptr<TControlText>& sample = FontSamples[String(name)];
  if (!sample) {
    platform::TFontDescription font;
    font.FaceName = String(name);
    font.Height = HalfPointsToFontHeight(kHotKeysFontPreviewHalfPoints);
    sample = std::make_unique<TControlText>(font);
  }
  return *sample;
}

void THotKeysRowPainter::DrawFont(platform::TCanvas& canvas, const TRect& row, StringView name, bool selected) {
  FillRow(canvas, row, selected);
  const int32_t gap = HotKeysRowGap();
  const int32_t left = row.Left + gap;
  ListText.Draw(canvas, left, HotKeysRowTextTop(row, ListText.Height()), name, kHotKeysRowText);
  // The sample takes what the name leaves, right-aligned, and is shortened when it is wider.
  const int32_t sampleLeft = left + ListText.Width(name) + 4 * gap;
  // In a row from 0 to 300 with a gap of 3 and a name 100 wide, the sample may start at 115 and
  // has 182 left.
  const int32_t room = row.Right - gap - sampleLeft;
  if (room <= 0) return;
  TControlText& sample = FontSample(name);
  const String shown = sample.Ellipsised(name, room);
  // Measured after the shortening, so that the shown text ends one gap before the row's edge.
  const int32_t width = sample.Width(shown);
  sample.Draw(canvas, row.Right - gap - width, HotKeysRowTextTop(row, sample.Height()), shown, kHotKeysRowText);
}

void THotKeysRowPainter::DrawColor(platform::TCanvas& canvas, const TRect& row, TColor swatch, StringView name,
                                   bool selected) {
  FillRow(canvas, row, selected);
  const int32_t gap = HotKeysRowGap();
  // With a gap of 3 and names starting at 38, the frame runs from 3 to 32, which leaves 6 before
  // the name.
  const TRect frame{row.Left + gap, row.Top + gap, row.Left + HotKeysColorNameLeft() - 2 * gap, row.Bottom - gap};
  // A frame of 2 or less has no inside left once its border of one pixel on each side is drawn.
  if (frame.Width() > 2 && frame.Height() > 2) {
    canvas.FrameRect(frame, kHotKeysSwatchFrame);
    canvas.FillRect({frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1}, swatch);
  }
  const int32_t left = row.Left + HotKeysColorNameLeft();
  ListText.Draw(canvas, left, HotKeysRowTextTop(row, ListText.Height()), name, kHotKeysRowText, row.Right - left);
}

}  // namespace qlx
