/*
 * Manages named formats held as styles, draws their samples, and applies them to text or loads
 * them into the Format Brush. Loading replaces the palette document, so item pointers taken before
 * it are no longer valid. Adding, deleting and moving set Modified_, and only a modified palette
 * is put into the settings when it is freed. Samples live in a second document that each layout
 * replaces, so a sample must be used before the next one is requested. Applying and loading an
 * item both fill the shared format clipboards first and take the formats from there.
 */
#include "ui/dialogs/format/FormatPalette.h"

#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/controls/HotKeyEdit.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/interface/Resources.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/Memory.h"
#include "platform/Canvas.h"
#include "platform/Unicode.h"
#include "ui/dialogs/format/FontFormatDialog.h"
#include "ui/dialogs/format/FormatPreview.h"
#include "ui/dialogs/format/ParFormatDialog.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/mouse/MouseBrowseCommands.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace qlx {

namespace {

constexpr int32_t kPaletteSampleSize = 22;  // half-points
// Also in half-points, so samples stay between 4 and 14 points and fit the low rows of a list.
constexpr int32_t kPaletteSmallestSize = 8, kPaletteLargestSize = 28;
constexpr int32_t kPaletteTextInset = 10;
constexpr int32_t kPaletteClipInset = 3;
// At 1440 twips to the inch, this equals 96 pixels to the inch.
constexpr int32_t kPaletteSampleTwipsPerPixel = 15;
constexpr int32_t kPaletteMaxNameLength = 255;
// Red sits in the low byte of a colour and blue in the high one.
constexpr TColor kPaletteRed = 0x0000FF, kPaletteBlue = 0xFF0000;
constexpr int32_t kFormatBrushCommand = 702;

// The one place that holds the palette. It is empty until FormatPalette() fills it and again after
// FreeFormatPalette().
std::unique_ptr<TFormatPalette>& PaletteStore() {
  static std::unique_ptr<TFormatPalette> palette;
  return palette;
}

// The character format a sample is drawn in: the defaults at 11 points, the item's own
// properties over them, a symbol font replaced by the default one, the size kept readable.
TCharFormat PaletteSampleCharFormat(const TDoc& doc, const TStyle& item) {
  // The order matters: the item's own size may replace the 11 points, so the clamp comes after it.
  // An item of 36 points (72) is drawn at 14 (28), and one without a size stays at 11 (22).
  TCharFormat format = DefaultCharFormat();
  format[TCharProp::Size] = kPaletteSampleSize;
  ApplyDefinedCharProps(format, item.CharFormat);
  if (doc.IsSymbolFont(format[TCharProp::Font])) format[TCharProp::Font] = DefaultCharFormat()[TCharProp::Font];
  format[TCharProp::Size] = std::clamp(format[TCharProp::Size], kPaletteSmallestSize, kPaletteLargestSize);
  format[TCharProp::Language] = kUndefined32;
  return format;
}

// Of the paragraph format the sample shows only the borders and the shading.
TParFormat PaletteSampleParFormat(const TStyle& item) {
  TParFormat format = UndefinedParRequest();
  const int32_t borders = GetParFormatField(item.ParFormat, TParProp::Borders);
  // Border set 0 counts as no borders and is left out, while shading 0 is a value that is passed
  // on.
  if (borders != kUndefined32 && borders > 0) SetParFormatField(format, TParProp::Borders, borders);
  const int32_t shading = GetParFormatField(item.ParFormat, TParProp::Shading);
  if (shading != kUndefined32 && shading >= 0) SetParFormatField(format, TParProp::Shading, shading);
  return format;
}

// The document's window takes the focus after a palette item was used on it.
void FocusPaletteTargetDocument(TDoc& doc) {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) form->SetFocus();
}

void FramePaletteRect(platform::TCanvas& canvas, const TRect& rect, int32_t inset, TColor color) {
  canvas.FrameRect(TRect{rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset}, color);
}

}  // namespace

TFormatPalette::TFormatPalette() {
  // A stored palette that loads but holds no items is treated like one that fails, and the
  // built-in one takes its place. One that is accepted counts as modified, so it is written to the
  // settings again on exit.
  const Bytes stored = OptionsHolderCreated() ? GetOptionsHolder().Components.FormatPalette : Bytes();
  if (stored.empty() || !LoadFromRtf(std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size())) ||
      Count() == 0)
    LoadDefault();
  else
    Modified_ = true;
}

TFormatPalette::~TFormatPalette() = default;

// Style 0 is not counted: 6 styles make 5 items. A list without styles gives 0 rather than -1.
int32_t TFormatPalette::Count() const { return Doc ? std::max(0, Doc->Styles.Count() - 1) : 0; }

TStyle* TFormatPalette::Item(int32_t k) const {
  // The test on k also protects the hidden style, because k = -1 would otherwise reach style 0.
  return Doc && k >= 0 && k < Count() ? Doc->Styles.At(k + 1) : nullptr;
}

bool TFormatPalette::LoadFromRtf(std::string_view text) {
  // The old document goes before the new text is read, so a failed load does not bring the former
  // palette back.
  Doc = NewDoc();
  TDocOpeningOptions opening;
  InitMemoryOpeningOptions(opening, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  opening.Format = kFormatRtf;
  if (!text.empty() && Doc->LoadDocument(opening)) return true;
  // A failed load may have filled part of the document, so a fresh one is started instead of
  // keeping the remains.
  Doc = NewDoc();
  Doc->InitAsNewDocument();
  return false;
}

void TFormatPalette::LoadDefault() {
  const std::optional<std::string_view> builtIn = FindResource("FMTPALETTE", "FMTPALETTE");
  // If the resource is not found, the empty text gives an empty palette.
  LoadFromRtf(builtIn ? *builtIn : std::string_view());
  // Cleared after loading, so that StoreInSettings leaves the settings alone until something is
  // edited.
  Modified_ = false;
}

std::string TFormatPalette::SaveToRtf() {
  TMemory out;
  TDocSavingOptions saving;
  saving.ToMemory = true;
  saving.Target = &out;
  saving.Format = kFormatRtf;
  saving.Flags = SaveFlag::SaveCopy;
  // The range runs from the start of the first paragraph to the end of the last one. With no
  // paragraphs, last is -1 and the length is taken as 0 instead of reading a paragraph.
  const int32_t last = Doc->MainParagraphCount() - 1;
  MakeRange(0, 0, last, last >= 0 ? Doc->Paragraph(last).Length : 0, saving.Range);
  if (WriteDocument(*Doc, saving) != 0) return {};
  return std::string(reinterpret_cast<const char*>(out.Data()), out.Size());
}

void TFormatPalette::StoreInSettings() {
  if (!Modified_ || !OptionsHolderCreated()) return;
  const std::string rtf = SaveToRtf();
  // An empty result means that writing failed; the palette stored earlier is then kept rather than
  // overwritten with nothing.
  if (!rtf.empty()) GetOptionsHolder().Components.FormatPalette.assign(rtf.begin(), rtf.end());
}

int32_t TFormatPalette::AddFormat(const TCharFormat* format) {
  TStyleList& styles = Doc->Styles;
  // The first style is never shown as an item, so an empty list gets a Normal style first. Without
  // it, the new format would land in place 0 and stay hidden.
  if (styles.Count() == 0) {
    auto normal = std::make_unique<TStyle>(&styles);
    normal->Name = normal->DisplayName = u"Normal";
    styles.AddStyle(std::move(normal));
  }
  auto style = std::make_unique<TStyle>(&styles);
  // Counts up from 1 until a name is free, so gaps are reused: with Format 1 and Format 3 present,
  // the new item becomes Format 2.
  for (int32_t number = 1;; ++number) {
    const String name = platform::Utf8ToUtf16("Format " + std::to_string(number));
    if (styles.IndexOfName(name) < 0) {
      style->Name = style->DisplayName = name;
      break;
    }
  }
  if (format) style->CharFormat = *format;
  const int32_t index = styles.AddStyle(std::move(style));
  // The style names itself as the one that follows it. This can only be set once the list has
  // given it a place.
  styles[index].Next = index;
  Modified_ = true;
  // Turns the style's place into an item number: style 5 is item 4.
  return index - 1;
}

bool TFormatPalette::DeleteFormat(int32_t k) {
  if (!Item(k)) return false;
  Doc->Styles.DeleteStyle(k + 1);
  Modified_ = true;
  return true;
}

bool TFormatPalette::MoveFormat(int32_t k, int32_t step) {
  TStyle* item = Item(k);
  // At either end the neighbour does not exist, so Item returns null and the move is refused.
  // Moving item 0 up would otherwise trade places with the hidden style.
  TStyle* other = Item(k + step);
  if (!item || !other || (step != 1 && step != -1)) return false;
  // The two styles trade contents; each keeps its own place in the list.
  TStyleList& styles = Doc->Styles;
  // The first pass overwrites the item with its neighbour, so the item's old contents must be
  // copied before that for the second pass to use.
  const std::unique_ptr<TStyle> kept = TStyle::CreateCopy(&styles, *item);
  for (auto [to, from] : {std::pair{item, other}, std::pair{other, kept.get()}}) {
    // With k = 2 and step = 1 the styles are 3 and 4. The first pass puts the contents of 4 into
    // 3, the second puts the kept contents of 3 into 4.
    const int32_t place = to == item ? k + 1 : k + 1 + step;
    const int32_t fromPlace = from == other ? k + 1 + step : k + 1;
    to->Assign(*from);
    SetParFormatField(to->ParFormat, TParProp::Style, place);
    // A style that named itself as the next one must do so in its new place too: contents from
    // style 4 with Next 4 get Next 3. A link to any other style is left as it is.
    if (to->Next == fromPlace) to->Next = place;
  }
  Modified_ = true;
  return true;
}

int32_t TFormatPalette::IndexOfHotKey(uint32_t key) const {
  // Key 0 means that no key is assigned, so it must not match the items without one.
  if (key == 0 || !Doc) return -1;
  const int32_t index = Doc->Styles.IndexOfHotKey(key);
  // A key found on the hidden style 0 counts as not found.
  return index >= 1 ? index - 1 : -1;
}

bool TFormatPalette::MatchesFormatClipboards(int32_t k) const {
  const TStyle* item = Item(k);
  if (!item || !FontFormatClipboard().Filled) return false;
  const TCharFormat chars = PaletteItemCharFormat(*item);
  const TParFormat pars = PaletteItemParFormat(*item);
  // The character formats are compared byte by byte, so every property must agree, including which
  // ones are undefined. Both sides have passed through the same PaletteItem functions when the
  // clipboards were filled from the palette.
  return std::memcmp(&FontFormatClipboard().Format, &chars, sizeof chars) == 0 &&
         ParFormatsEqual(ParFormatClipboard().Format, pars);
}

String TFormatPalette::ItemLabel(int32_t k, bool showHotKey) const {
  const TStyle* item = Item(k);
  if (!item) return {};
  String label = item->DisplayName.empty() ? item->Name : item->DisplayName;
  if (showHotKey && item->HotKey != 0) label += u" (" + platform::Utf8ToUtf16(HotKeyToText(item->HotKey)) + u")";
  return label;
}

void TFormatPalette::LayOutSampleText(const TStyle& item, const String& text, int32_t textWidthPixels,
                                      const TParFormat& pars, int32_t marginTwips) {
  // The width given is that of the text column; the margins are added outside it. A column of 180
  // pixels with margins of 75 twips makes a page of 180 * 15 + 150 = 2850 twips.
  Sample = NewPreviewDocument(textWidthPixels * kPaletteSampleTwipsPerPixel + 2 * marginTwips, 4 * 1440, marginTwips);
  TTypeTextArgs typed;
  typed.Text = text;
  PerformOperation(*Sample, OpCode::TypeText, typed);
  const int32_t length = static_cast<int32_t>(text.size());
  TFormatParagraphsArgs paragraph;
  // The text is typed first because both formatting steps address it by range, from 0 to its
  // length in paragraph 0.
  paragraph.Target = TFormatTarget::OfRange(0, 0, 0, length);
  paragraph.Format = pars;
  if (!IsParFormatUndefined(paragraph.Format)) PerformOperation(*Sample, OpCode::FormatParagraphs, paragraph);
  TFormatFontArgs font;
  font.Target = TFormatTarget::OfRange(0, 0, 0, length);
  font.Format = PaletteSampleCharFormat(*Doc, item);
  PerformOperation(*Sample, OpCode::FormatFont, font);
  // Callers read line places and paint pages right afterwards, so the layout is finished here.
  PaginateToEnd(*Sample);
}

TDoc& TFormatPalette::LayOutSample(int32_t k, bool showHotKey, TSize itemPixels) {
  const TStyle* item = Item(k);
  // A page wide enough that the sample never wraps; the drawing clips it.
  constexpr int32_t kUnwrappedPixels = 2000;
  // An unknown item still gets a blank document, so callers always receive something they can lay
  // out and draw.
  if (!item) {
    Sample = NewPreviewDocument(kUnwrappedPixels * kPaletteSampleTwipsPerPixel, 4 * 1440, 0);
    return *Sample;
  }
  const String text = ItemLabel(k, showHotKey);
  TParFormat pars = PaletteSampleParFormat(*item);
  const int32_t borders = GetParFormatField(pars, TParProp::Borders);
  const bool boxed = borders != kUndefined32 && borders > 0;
  // Fitting a box needs both borders and a known item size. MeasureItem passes no size and so
  // takes this path even for items with borders.
  if (!boxed || itemPixels.Width <= 0 || itemPixels.Height <= 0) {
    LayOutSampleText(*item, text, std::max(itemPixels.Width, kUnwrappedPixels), pars);
    return *Sample;
  }
  // The text alone first, to learn how tall and wide it is.
  TParFormat unboxed = pars;
  SetParFormatFieldUndefined(unboxed, static_cast<int>(TParProp::Borders));
  // This layout serves only for measuring and is replaced at the end. If a position cannot be
  // found below, it is returned as it stands, without the box.
  LayOutSampleText(*item, text, kUnwrappedPixels, unboxed);
  TDocView view(*Sample);
  view.Rearrange();
  const std::vector<TLinePlace> lines = PageLines(view, 0);
  TDocPos first{0, 0}, last{0, static_cast<int32_t>(text.size())};
  TCaretPoint start, end;
  if (lines.empty() || !PosToPoint(view, first, start) || !PosToPoint(view, last, end)) return *Sample;
  // The box fits the item: its top and bottom borders come closer to the text where the
  // item is too low for their spaces, and its right border stands as far from the item's
  // right edge as the text starts from the left one, unless the text needs the room.
  TBorderSet set = GetBorderSet(borders);
  // For an item 28 pixels high and a line of 16, (28 - 6 - 16) / 2 leaves 3 pixels, or 45 twips,
  // above and below. A border 15 twips wide may then keep up to 30 of space, and one that asks for
  // 20 keeps 20. A line too tall for the item gives 0.
  const int32_t roomPixels = (itemPixels.Height - 2 * kPaletteClipInset - lines.front().Rect.Height()) / 2;
  for (TBorderSide side : {TBorderSide::Top, TBorderSide::Bottom}) {
    TBorder& border = set[side];
    border.Space = std::clamp(roomPixels * kPaletteSampleTwipsPerPixel - border.Width, 0, border.Space);
  }
  const int32_t fitted = InternBorderSet(set);
  SetParFormatField(pars, TParProp::Borders, fitted);
  // The page's side margins hold the side borders, which the page painter draws only on
  // the page.
  int32_t margin = 0;
  for (TBorderSide side : {TBorderSide::Left, TBorderSide::Right}) {
    const TBorder& border = GetBorderSet(fitted)[side];
    // Both sides get the larger need, since the page takes a single margin: 75 twips on the left
    // and 35 on the right make 75.
    if (border.Style != kBorderStyleNone && border.Style != kUndefined32) margin = std::max(margin, border.Width + border.Space);
  }
  const int32_t textPixels = end.X - start.X + 1;
  // In an item 200 pixels wide the column is 200 - 20 = 180, which puts the right border 10 pixels
  // from the edge. A text 250 pixels long gets 250 instead, and the drawing cuts off the excess.
  LayOutSampleText(*item, text, std::max(itemPixels.Width - 2 * kPaletteTextInset, textPixels), pars, margin);
  return *Sample;
}

int32_t TFormatPalette::MeasureItem(int32_t k, bool showHotKey) {
  TDoc& sample = LayOutSample(k, showHotKey);
  // The width is the distance between the caret before the first character and the one after the
  // last. If either cannot be placed, only the inset is returned.
  TDocView view(sample);
  view.Rearrange();
  TDocPos first{0, 0};
  TDocPos last{0, static_cast<int32_t>(ItemLabel(k, showHotKey).size())};
  TCaretPoint start, end;
  if (!PosToPoint(view, first, start) || !PosToPoint(view, last, end)) return kPaletteTextInset;
  return end.X - start.X + kPaletteTextInset;
}

void TFormatPalette::DrawItem(platform::TSurface& bitmap, int32_t k, const TPaletteItemLook& look) {
  if (!bitmap.IsAllocated()) return;
  platform::TCanvas& canvas = bitmap.Canvas();
  const TRect rect = bitmap.Bounds();
  const TColor page = DialogSchemeColor(TPaletteEntry::PageBackground);
  canvas.FillRect(rect, page);
  TDoc& sample = LayOutSample(k, look.ShowHotKey, {rect.Width(), rect.Height()});
  TDocView view(sample);
  view.Rearrange();
  const std::vector<TLinePlace> lines = PageLines(view, 0);
  const TRect pageRect = view.PageRect(0);
  if (!lines.empty() && !pageRect.IsEmpty()) {
    const TLinePlace& line = lines.front();
    // The line starts 10 pixels in, whatever its own offset, and is centred vertically; a
    // sample longer than the item is cut 3 pixels inside its edges.
    platform::TSurface clipped;
    const TRect inner{kPaletteClipInset, kPaletteClipInset, rect.Right - kPaletteClipInset, rect.Bottom - kPaletteClipInset};
    // When the inner surface is empty or cannot be allocated, the sample is left out but the
    // background and frames are still drawn.
    if (!inner.IsEmpty() && clipped.Allocate(inner.Width(), inner.Height())) {
      clipped.Canvas().FillRect(clipped.Bounds(), page);
      // The surface is copied 3 pixels into the item, so that offset is taken off here. A line at
      // the page's left edge is painted at 7 and ends up at 10; with a margin of 5 pixels the page
      // starts at 2, leaving room for the side border.
      const int32_t x = kPaletteTextInset - (line.Rect.Left - pageRect.Left) - inner.Left;
      const int32_t y = (rect.Height() - line.Rect.Height()) / 2 - (line.Rect.Top - pageRect.Top) - inner.Top;
      PaintPreviewPage(sample, clipped, x, y);
      canvas.CopyFrom(inner, clipped, {0, 0});
    }
  }
  // Drawn first, so that the coloured frames below can cover it: the red ones do, and so does the
  // blue one at its default inset of 1.
  FramePaletteRect(canvas, rect, 1, DialogSchemeColor(TPaletteEntry::RulerBackground));
  if (look.RedFrames) {
    // Three nested frames make a red edge 3 pixels thick. Red wins when both looks are set, so an
    // item the brush carries shows red even while selected.
    for (int32_t inset : {2, 1, 0}) FramePaletteRect(canvas, rect, inset, kPaletteRed);
  } else if (look.BlueFrame) {
    FramePaletteRect(canvas, rect, look.Inset, kPaletteBlue);
  } else {
    FramePaletteRect(canvas, rect, 0, page);
  }
  bitmap.Flush();
}

TFormatPalette& FormatPalette() {
  // After the palette has been freed, another call makes a new one from the settings, so shutdown
  // code should ask FormatPaletteMade() first.
  if (!PaletteStore()) PaletteStore() = std::make_unique<TFormatPalette>();
  return *PaletteStore();
}

bool FormatPaletteMade() { return PaletteStore() != nullptr; }

void FreeFormatPalette() {
  // What changed is kept for the settings the exit writes.
  if (PaletteStore()) PaletteStore()->StoreInSettings();
  PaletteStore().reset();
}

TCharFormat PaletteItemCharFormat(const TStyle& item) {
  TCharFormat format = item.CharFormat;
  // The item's character style is left undefined so that applying the item sets only its direct
  // properties.
  format[TCharProp::CharStyle] = kUndefined32;
  return format;
}

TParFormat PaletteItemParFormat(const TStyle& item) {
  TParFormat format = item.ParFormat;
  // The style field is a place in the palette's own list and would name an unrelated style in
  // another document.
  for (const TParProp p : {TParProp::Style, TParProp::List, TParProp::ListLevel})
    SetParFormatFieldUndefined(format, static_cast<int>(p));
  return format;
}

std::string FormatNameProblem(const TFormatPalette& palette, int32_t k, StringView name) {
  if (name.empty()) return "This value cannot be blank.";
  // A name of 255 characters passes and one of 256 is refused.
  if (name.size() > std::size_t(kPaletteMaxNameLength))
    return "Format name cannot be longer than " + std::to_string(kPaletteMaxNameLength) + " characters.";
  for (int32_t other = 0; other < palette.Count(); ++other)
    if (other != k && palette.Item(other)->Name == name)
      return "The Format Palette already includes a format with the \"" + platform::Utf16ToUtf8(name) +
             "\" name.\rPlease choose another name.";
  return {};
}

void ApplyPaletteFormat(TDoc& doc, int32_t k) {
  const TStyle* item = FormatPalette().Item(k);
  if (!item) return;
  // These clipboards are the ones the copy commands fill, so using an item replaces what was
  // copied, and a later paste gives the item's formats.
  FontFormatClipboard().Format = PaletteItemCharFormat(*item);
  FontFormatClipboard().Filled = true;
  CopyToParFormatClipboard(PaletteItemParFormat(*item), {});
  TFormatBrushArgs args;
  args.Brush.Chars = FontFormatClipboard().Format;
  args.Brush.Pars = ParFormatClipboard().Format;
  PerformOperation(doc, OpCode::ApplyFormatBrush, args);
  RefreshFormAfterCommand(doc);
  FocusPaletteTargetDocument(doc);
}

void LoadPaletteFormatIntoBrush(int32_t k) {
  const TStyle* item = FormatPalette().Item(k);
  if (!item) return;
  TMouseToolState& tool = MouseToolState();
  // SetMouseMode is called only when the brush is off. Since tool refers to the shared state, the
  // test on the next line sees whether the switch worked, and if not, the clipboards stay
  // untouched.
  if (tool.Tool != TMouseTool::FormatBrush) SetMouseMode(kFormatBrushCommand);
  if (tool.Tool != TMouseTool::FormatBrush) return;
  FontFormatClipboard().Format = PaletteItemCharFormat(*item);
  FontFormatClipboard().Filled = true;
  CopyToParFormatClipboard(PaletteItemParFormat(*item), {});
  // Only the character format is copied into the brush; the paragraph format stays in its
  // clipboard.
  tool.Brush = FontFormatClipboard().Format;
  tool.BrushRows = {};  // a palette item carries no table rows
  RequestUIUpdate();
  if (TDoc* doc = GetActiveDoc()) FocusPaletteTargetDocument(*doc);
}

void UsePaletteItem(TDoc* doc, int32_t k) {
  // With the brush already on, an item reloads it even if text is selected. Without a document or
  // a selection, the brush is the only use left.
  if (doc && HasSelection(*doc) && MouseToolState().Tool != TMouseTool::FormatBrush) ApplyPaletteFormat(*doc, k);
  else LoadPaletteFormatIntoBrush(k);
}

bool RunPaletteHotKey(TDoc* doc, uint32_t key) {
  const int32_t k = FormatPalette().IndexOfHotKey(key);
  // Nothing has been changed at this point, so the caller can go on to treat the key in another
  // way.
  if (k < 0) return false;
  UsePaletteItem(doc, k);
  return true;
}

}  // namespace qlx
