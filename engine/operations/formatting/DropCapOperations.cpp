/*
 * Enlarges the first letters of a paragraph to span several text lines and lays a drop-cap field
 * over them. FormatDropCaps chooses the paragraphs; for each one, any old drop cap is removed, the
 * text beside the letters is measured, the largest fitting font size is searched for, and a new
 * field and letter format are recorded. Fields are looked up only after UpdateRangeObjects has
 * run. Heights are compared in pixels at the measuring size, 16 times the real one, and the
 * results are scaled back before they are stored.
 */
#include "engine/operations/formatting/DropCapOperations.h"

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/fonts/SharedFont.h"
#include "engine/operations/formatting/CharFormatRuns.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/units/IntMath.h"
#include "platform/Fonts.h"
#include "platform/GlyphExtents.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int32_t kSmallestCapSize = 2;    // half-points
constexpr int32_t kLargestCapSize = 2000;  // half-points

// The vertical metrics of the text the letters drop beside, at the measuring size.
struct TTextLineMetrics {
  int32_t LineHeight = 0;  // the tallest ascent + descent of the paragraph's formats
  int32_t InternalLeading = 0;
  int32_t Descent = 0;     // of the last format met
};

TSharedFont& MeasuringFontOf(TFontManager& fonts, const TCharFormat& format) {
  return fonts.SelectSharedFont(format, LayoutFontHeight(format[TCharProp::Size]), false, nullptr);
}

TTextLineMetrics TextAfterLetters(TFontManager& fonts, const TPar& par, int32_t letters) {
  TTextLineMetrics m;
  auto take = [&](const TCharFormat& format) {
    const platform::TTextMetric& tm = MeasuringFontOf(fonts, format).TextMetric();
    m.LineHeight = std::max(m.LineHeight, tm.Ascent + tm.Descent);
    m.InternalLeading = tm.InternalLeading;
    m.Descent = tm.Descent;
  };
  // Taken first so that the metrics are filled even when no text follows the letters, in which
  // case the run walk below reports nothing. The index is held to the last character.
  take(par.CharFormatAt(std::min(letters, std::max(par.Length - 1, 0))));
  ForEachFormatRun(par, letters, par.Length, [&](int32_t, int32_t, const TCharFormat& f) { take(f); });
  return m;
}

// The height the letters may reach: `lines` lines of the paragraph's pitch, less what the
// last line keeps below its baseline and above its letters.
int32_t TargetHeight(const TDoc& doc, const TPar& par, const TTextLineMetrics& m, int32_t lines) {
  // Spacing values are twips; the metrics are pixels at 16 times the size.
  auto measured = [&](int32_t twips) { return doc.TwipsToPixelsY(twips) * 16; };
  // The value has three readings: with the multiple flag it is in 240ths of the text height, a
  // negative value is an exact height, and any other is a minimum.
  const int32_t spacing = GetParFormatField(par.Format, TParProp::LineSpacing);
  const bool multiple = GetParFormatField(par.Format, TParProp::LineSpacingMultiple) != 0;
  int32_t pitch = m.LineHeight;
  int32_t last = m.LineHeight;
  if (multiple) {
    if (spacing > 0) pitch = std::max(1, MulDiv(m.LineHeight, spacing, 240));
  } else if (spacing < 0) {
    pitch = last = measured(-spacing);
  } else {
    pitch = last = std::max(m.LineHeight, measured(spacing));
  }
  // The last line is not stretched by a multiple. With a text height of 320, a multiple of 360 and
  // 3 lines, the pitch is 480 and the sum is 480 * 2 + 320 = 1280, before leading and descent are
  // taken off.
  return pitch * (lines - 1) + last - m.InternalLeading - m.Descent;
}

struct TCapFit {
  int32_t Size = 0;  // 0: no size fits
  int32_t CharOffset = 0;
  int32_t LineSpacing = 0;
};

// Grows the letters one half-point at a time while their outlines stay below the target;
// the offsets are those of the last size kept.
TCapFit FitLetters(TDoc& doc, TFontManager& fonts, TCharFormat measure, const String& letters,
                   const TTextLineMetrics& m, int32_t target) {
  TCapFit fit;
  for (int32_t s = kSmallestCapSize; s <= kLargestCapSize; ++s) {
    measure[TCharProp::Size] = s;
    TSharedFont& font = MeasuringFontOf(fonts, measure);
    const platform::TSystemFont* system = font.SystemFont();
    // Without a system font nothing can be measured, so the search ends with the last size kept,
    // if there is one.
    if (!system) break;
    int32_t above = 0, below = 0;
    for (char16_t c : letters)
      if (const auto e = platform::GlyphExtent(*system, c)) {
        above = std::max(above, e->Ascent);
        below = std::max(below, e->Depth);
      }
    // The first size that reaches the target ends the search. If that is already the smallest,
    // Size stays 0 and the caller sets no new size.
    if (above + below >= target) break;
    const int32_t h = m.InternalLeading + above + below + m.Descent / 2;
    fit.Size = s;
    // Dividing by 320 takes out the measuring scale of 16 and the 20 twips of a point, giving
    // whole points. If a pixel is 15 twips, below 40, descent 60 and h 1000 give 70 - 200 = -130
    // pixels, or -1950 twips, and so -6.
    fit.CharOffset = doc.PixelsToTwips(below + m.Descent / 2 - h / 5) / 320;
    // Negative, the sign that TargetHeight reads as an exact height. With the same numbers, 1000
    // pixels become 15000 twips and are stored as -937.
    fit.LineSpacing = -doc.PixelsToTwips(h) / 16;
  }
  return fit;
}

String LettersOf(const TPar& par, int32_t n) {
  String text = par.PlainText();
  text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(n)));
  return text;
}

// The start is checked as well, so a field that only reaches into this paragraph from an earlier
// one does not count.
TField* DropCapOfParagraph(TDoc& doc, int32_t par) {
  TField* f = FindFieldOfClassAt(doc, TDocPos{par, 0}, static_cast<uint8_t>(TRangeKind::DropCap));
  return f && f->Range.Start.Par == par && f->Range.Start.Offset == 0 ? f : nullptr;
}

void ApplyToParagraph(TDoc& doc, int32_t p, const TDropCapSettings& settings, const std::optional<String>& fontName) {
  TFontManager* fonts = GetFontManager();
  if (!fonts || p < 0 || p >= doc.ParagraphCount()) return;
  UpdateRangeObjects(doc);
  const TPar& par = doc.Paragraph(p);
  // Read while an old drop cap is still in place: removing it gives the letters the format of the
  // text after them, and this copy is what restores their own.
  TCharFormat measure = par.CharFormatAt(0);
  if (fontName && !fontName->empty()) measure[TCharProp::Font] = fonts->FindOrAddFont(*fontName, 1);
  TField* existing = DropCapOfParagraph(doc, p);
  // Only main text outside tables, starting with a visible character or already dropped.
  if (doc.GetStoryOfParagraph(p) != TStory::Main || IsTableParagraph(doc, p)) return;
  // A length below 2 leaves no letter besides the paragraph mark.
  if (!existing && (par.Length < 2 || par.GetChar(0) <= 32)) return;

  TCharFormat request = UndefinedCharRequest();
  TDropCap record;
  int32_t letters = 1;
  if (existing) {
    letters = std::max(1, existing->Range.End.Offset);
    // Copied before the removal below, after which `existing` must not be used.
    record = *existing->DropCap;
    request = measure;
    RemoveDropCap(doc, doc.HandleOf(existing));
    if (settings.Position != kUndefinedDropCapByte) record.Position = settings.Position;
    if (settings.Lines != kUndefinedDropCapByte) record.Lines = settings.Lines;
    if (settings.Distance != INT16_MIN) record.Distance = settings.Distance;
  } else {
    // For a new drop cap only font, size and offset are requested; the letters' other properties
    // are left undefined in the request.
    request[TCharProp::Font] = measure[TCharProp::Font];
    record.Position = settings.Position == kUndefinedDropCapByte ? 1 : settings.Position;
    record.Lines = settings.Lines == kUndefinedDropCapByte ? 3 : settings.Lines;
    record.Distance = settings.Distance == INT16_MIN ? 0 : settings.Distance;
  }
  record.Lines = std::clamp<uint8_t>(record.Lines, 1, 10);

  const TTextLineMetrics m = TextAfterLetters(*fonts, doc.Paragraph(p), letters);
  const int32_t target = TargetHeight(doc, doc.Paragraph(p), m, record.Lines);
  const TCapFit fit = FitLetters(doc, *fonts, measure, LettersOf(doc.Paragraph(p), letters), m, target);
  // When no size fits, the field is still added, and the record keeps the line spacing it had.
  if (fit.Size > 0) {
    request[TCharProp::Size] = fit.Size;
    request[TCharProp::Offset] = fit.CharOffset;
    record.LineSpacing = fit.LineSpacing;
  }
  auto field = NewField(TRangeKind::DropCap);
  field->DropCap = std::make_unique<TDropCap>(record);
  // The field needs its handle before the marks for its two ends, at offset 0 and at `letters`,
  // can refer to it.
  const TObjHandle handle = doc.AddRangeObject(std::move(field));
  RecordFieldMarkChange(doc, handle, p, kMarkAfterAll, true, false, 0);
  RecordFieldMarkChange(doc, handle, p, kMarkAfterAll, true, true, letters);
  FormatFontInRanges(doc, {TDocRange{TDocPos{p, 0}, TDocPos{p, letters}}}, request, 0);
}

// The selected ranges that hold text, or the caret when none does (a cleared selection
// keeps one empty range, which is no place of its own).
std::vector<TDocRange> RangesOrCaret(TDoc& doc) {
  std::vector<TDocRange> out;
  for (const TDocRange& r : SelectedRangesOrCaret(doc))
    if (!IsRangeEmpty(r)) out.push_back(r);
  if (out.empty()) out.push_back(TDocRange{doc.Caret, doc.Caret});
  return out;
}

}  // namespace

// Caps inside the ranges come first, then those of the paragraphs where the ranges start, unless
// already found. Handles are returned because the caller removes the caps one after another and
// looks each one up afresh.
std::vector<TObjHandle> SelectedDropCaps(TDoc& doc) {
  UpdateRangeObjects(doc);
  const std::vector<TDocRange> ranges = RangesOrCaret(doc);
  std::vector<TField*> found;
  for (const TDocRange& r : ranges)
    CollectFieldsInRange(doc, nullptr, r, found, kAnyFieldType, static_cast<int>(TRangeKind::DropCap));
  // A place anywhere in a paragraph meets its drop cap.
  for (const TDocRange& r : ranges)
    if (TField* cap = DropCapOfParagraph(doc, r.Start.Par); cap && std::find(found.begin(), found.end(), cap) == found.end())
      found.push_back(cap);
  std::vector<TObjHandle> out;
  for (TField* f : found) out.push_back(doc.HandleOf(f));
  return out;
}

void RemoveDropCap(TDoc& doc, TObjHandle dropCap) {
  const TField* f = doc.RangeObjectOf(dropCap);
  if (!f || f->Kind != TRangeKind::DropCap) return;
  const TDocRange r = FieldRange(doc, dropCap);
  const TPar& par = doc.Paragraph(r.End.Par);
  // The range and this format are read before the field goes. If the cap reaches the end of the
  // paragraph, the last character supplies the format.
  const TCharFormat after = par.CharFormatAt(std::min(r.End.Offset, std::max(par.Length - 1, 0)));
  RemoveField(doc, dropCap);
  if (ComparePos(r.Start, r.End) < 0) FormatFontInRanges(doc, {r}, after, 0);
  CurrentPostActions(doc).Selection->Clear();
}

void FormatDropCaps(TDoc& doc, const TFormatDropCapsArgs& args) {
  if (!args.Settings) {
    const std::vector<TObjHandle> caps = SelectedDropCaps(doc);
    for (auto it = caps.rbegin(); it != caps.rend(); ++it) RemoveDropCap(doc, *it);
    KeepCaretAfterStep(doc, true);
    return;
  }
  std::vector<int32_t> paragraphs;
  UpdateRangeObjects(doc);
  for (TObjHandle h : args.Objects)
    if (const TField* f = doc.RangeObjectOf(h); f && f->Kind == TRangeKind::DropCap)
      paragraphs.push_back(FieldRange(doc, h).Start.Par);
  // Handles that no longer lead to a drop cap were skipped above, so a list with none left falls
  // back to the selection or caret.
  if (paragraphs.empty())
    for (const TDocRange& r : RangesOrCaret(doc)) paragraphs.push_back(r.Start.Par);
  std::sort(paragraphs.begin(), paragraphs.end());
  // Two ranges can start in one paragraph, and a second pass would tear down and rebuild the cap
  // just made: 4, 2, 4 becomes 2, 4.
  paragraphs.erase(std::unique(paragraphs.begin(), paragraphs.end()), paragraphs.end());
  for (int32_t p : paragraphs) ApplyToParagraph(doc, p, *args.Settings, args.FontName);
  KeepCaretAfterStep(doc, true);
}

void RegisterDropCapOperations() { RegisterOperation<TFormatDropCapsArgs>(OpCode::FormatDropCaps, FormatDropCaps); }

}  // namespace qlx
