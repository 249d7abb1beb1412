/*
 * Turns what was typed in a whole paragraph into structure: a list, a table or a horizontal line.
 * Each rule reads the paragraph text, returns without a change when the pattern does not fit
 * exactly, and otherwise edits the document through the caret, which it sets first. The text ends
 * with the paragraph mark, so lengths and deletions leave out the last unit. The rules record what
 * they change and move the context's position to where it belongs afterwards. List templates come
 * from ParagraphRuleServices, which has to be filled before lists can be made.
 */
#include "proofing/autocorrect/ParagraphRules.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/formatting/ListOperations.h"
#include "engine/operations/tables/TableBuilding.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "platform/Fonts.h"
#include "proofing/autocorrect/AutocorrectText.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int32_t kLongestTypedLabel = 12;
// Width given to a column when the tab stops run out.
constexpr int32_t kFallbackColumnWidth = 180;
constexpr int32_t kHorizontalLinePasteCommand = 3360;

int32_t ParagraphListHandle(TDoc& doc, int32_t par) {
  const int32_t handle = GetParFormatField(doc.Paragraph(par).Format, TParProp::List);
  // An undefined list property counts as no list, so callers can simply test for a handle above 0.
  return handle == kUndefined32 ? 0 : handle;
}

// The paragraph holds several typed items (a break and the same two characters again).
bool HasRepeatedLabel(StringView text) {
  // With "* a", a break and "* b", the break is at 3 and the units at 4 and 5 repeat "* ". Such a
  // paragraph is left alone, because one list mark could not stand for its several items.
  for (std::size_t i = 3; i + 2 < text.size(); ++i) {
    const char16_t c = text[i];
    if ((c == 3 || c == 6 || c == 7 || c == 8) && text[i + 1] == text[0] && text[i + 2] == text[1]) return true;
  }
  return false;
}

// An equal list of the document that no style uses, else the new one added.
TObjHandle AddOrReuseList(TDoc& doc, std::unique_ptr<TAutoList> list) {
  // Handles begin at 1, and those without a list are skipped. When an equal list is found, the new
  // one is released on return.
  for (int32_t handle = 1; handle <= doc.ListHandleCount(); ++handle)
    if (const TAutoList* existing = doc.List(handle))
      if (existing->IsEqualTo(*list, 0) && !IsListUsedByStyle(doc, handle)) return handle;
  return doc.AddList(std::move(list));
}

// The list goes on the paragraph of the position and, as the user types, on the paragraph
// the break made, which then continues the list.
void ApplyListAfterBreak(TRuleContext& ctx, TObjHandle list) {
  const int32_t par = ctx.Pos.Par;
  const int32_t lengthBefore = ctx.Doc.Paragraph(par).Length;
  ctx.Doc.Caret = ctx.Pos;
  ApplyList(ctx.Doc, list);
  // The story test keeps the list from spreading into a different story when the paragraph is the
  // last of its own.
  if (ctx.Mode == TAcMode::AsYouType && par + 1 < ctx.Doc.ParagraphCount() &&
      ctx.Doc.GetStoryOfParagraph(par + 1) == ctx.Doc.GetStoryOfParagraph(par)) {
    ctx.Doc.Caret = TDocPos{par + 1, 0};
    ApplyList(ctx.Doc, list);
  }
  // The shortening of the paragraph shows how much of the typed label went. If 8 units become 5,
  // the position moves back by 3 to stay at the same text.
  const int32_t removed = lengthBefore - ctx.Doc.Paragraph(par).Length;
  ctx.Pos.Offset -= removed;
  NoteCorrectionBefore(ctx, par, 0, std::max(removed, 0));
  NoteCorrectionAfter(ctx, par, 0, 0);
}

bool IsSymbolFontHandle(int32_t font) {
  const TFontManager* fonts = GetFontManager();
  return fonts && font > 0 && font != kUndefined32 && fonts->CharSetOf(font) == platform::FontCharSet::Symbol;
}

bool TryTypedBullet(TRuleContext& ctx, StringView text) {
  const char16_t first = text[0];
  const TCharFormat format = GetCharFormatInParagraph(ctx.Doc, ctx.Pos.Par, 1);
  const bool symbol = IsSymbolFontHandle(format[TCharProp::Font]);
  const bool bulletChar = first == u'*' || first == u'>' || first == u'\u2022' || IsDashUnit(first);
  // The mark needs a tab or blank after it and then a unit above 0x20, so "* " followed by another
  // blank is refused. Reading text[2] relies on the caller's minimum length of 4.
  if (!(symbol || bulletChar) || (text[1] != 9 && text[1] != u' ') || text[2] <= 0x20 || HasRepeatedLabel(text))
    return false;
  std::unique_ptr<TAutoList> list = ParagraphRuleServices().GalleryList(0);
  if (!list) return false;
  TListLevel& level = list->Levels[0];
  // The symbol font is tested first, so a "*" typed in such a font keeps its own look. A plain "*"
  // or a round bullet matches no branch and takes the template's bullet unchanged.
  if (symbol) {
    // The typed character's formatting goes to the bullet so that it looks as typed. Undefined
    // properties keep the template's values.
    for (int k = 0; k < kCharPropCount; ++k)
      if (format[k] != kUndefined32 && k != static_cast<int>(TCharProp::Language)) level.NumberFormat[k] = format[k];
    level.LevelText = String(1, first);
    level.PictureBullet = 0;
  } else if (IsDashUnit(first)) {
    // The non-breaking hyphen has a special code in paragraph text, so the level gets the Unicode
    // character instead.
    level.LevelText = String(1, first == SpecialChar::NonBreakingHyphen ? u'\u2011' : first);
    level.NumberFormat[TCharProp::Font] = kUndefined32;
    level.PictureBullet = 0;
  } else if (first == u'>') {
    // Wingdings draws this character as an arrowhead, so the level text makes sense only together
    // with that font.
    level.LevelText = u"\u00D8";
    if (TFontManager* fonts = GetFontManager()) level.NumberFormat[TCharProp::Font] = fonts->FindOrAddFont(u"Wingdings", 2);
    level.PictureBullet = 0;
  }
  ApplyListAfterBreak(ctx, AddOrReuseList(ctx.Doc, std::move(list)));
  return true;
}

// The list of an earlier paragraph that the typed number continues, or 0.
TObjHandle ListTheNumberContinues(TRuleContext& ctx, const std::vector<TTypedLabelCandidate>& readings,
                                  const String& levelText) {
  const int32_t storyStart = ctx.Doc.GetStoryStart(ctx.Doc.GetStoryOfParagraph(ctx.Pos.Par));
  // Going upwards, a list is met first at its nearest paragraph. Remembering the handle avoids
  // testing it again at its earlier ones, where the count would be smaller.
  std::vector<TObjHandle> seen;
  for (int32_t p = ctx.Pos.Par - 1; p >= storyStart; --p) {
    const TObjHandle handle = ParagraphListHandle(ctx.Doc, p);
    if (handle <= 0 || std::find(seen.begin(), seen.end(), handle) != seen.end()) continue;
    seen.push_back(handle);
    const TAutoList* list = ctx.Doc.List(handle);
    if (!list || IsListUsedByStyle(ctx.Doc, handle) || !list->IsNumberedLevel(0)) continue;
    const TListLevel& level = list->Levels[0];
    if (level.LevelText != levelText) continue;
    int32_t count = 0;
    for (int32_t q = storyStart; q <= p; ++q)
      if (ParagraphListHandle(ctx.Doc, q) == handle) ++count;
    // A list that starts at 1 and has 3 paragraphs so far is continued by a typed 4, as 1 + 3 = 4;
    // a typed 5 does not fit. The style must match too, since one label can have several readings.
    for (const TTypedLabelCandidate& reading : readings)
      if (reading.Style == level.Style && level.Start + count == reading.Start) return handle;
  }
  return 0;
}

bool TryTypedNumber(TRuleContext& ctx, StringView text) {
  const std::size_t separator = text.find_first_of(u"\t ");
  // The separator may stand at index 12 at most, so a label has up to 12 units.
  if (separator == StringView::npos || separator > static_cast<std::size_t>(kLongestTypedLabel)) return false;
  const StringView label = text.substr(0, separator);
  std::vector<TTypedLabelCandidate> readings;
  String pattern;
  if (!ParseTypedListLabel(label, &pattern, readings)) return false;
  // The level text keeps what was typed around the number, the number itself standing as
  // the level's placeholder.
  String levelText(label);
  std::size_t numberStart = 0;
  while (numberStart < label.size() && label[numberStart] == u'(') ++numberStart;
  // The last unit of the label is kept as the closing sign. In "(12)" the number starts at 1 and 4
  // - 1 - 1 = 2 units are replaced, which leaves the brackets around the placeholder; in "1." one
  // unit is replaced.
  levelText.replace(numberStart, label.size() - 1 - numberStart, String(1, u'\0'));
  if (TObjHandle handle = ListTheNumberContinues(ctx, readings, levelText)) {
    ApplyListAfterBreak(ctx, handle);
    return true;
  }
  const TTypedLabelCandidate* chosen = nullptr;
  // A new list starts at 1 or, failing that, at 0. A label readable as both 9 and 1 is taken as 1,
  // and a 7 that continues no list stays plain text.
  for (int32_t wanted : {1, 0})
    for (const TTypedLabelCandidate& reading : readings)
      if (!chosen && reading.Start == wanted) chosen = &reading;
  if (!chosen) return false;
  std::unique_ptr<TAutoList> list = ParagraphRuleServices().GalleryList(1);
  if (!list) return false;
  TListLevel& level = list->Levels[0];
  level.Start = chosen->Start;
  level.Style = chosen->Style;
  level.LevelText = levelText;
  // Unlike a bullet list, a numbered one is added without looking for an equal list, so its
  // numbering does not join that of another.
  ApplyListAfterBreak(ctx, ctx.Doc.AddList(std::move(list)));
  return true;
}

struct TTypedRow {
  std::vector<int32_t> TabsPerColumn;
};

// "+" or "|", then groups of tabs each closed by "+" or "|": nothing else.
bool ParseTypedRow(StringView text, TTypedRow& row) {
  const auto n = static_cast<int32_t>(text.size());
  auto delimiter = [](char16_t c) { return c == u'+' || c == u'|'; };
  // The shortest row is a delimiter, a tab, a delimiter and the paragraph mark, which makes 4
  // units.
  if (n <= 3 || !delimiter(text[0])) return false;
  int32_t i = 1;
  while (i < n - 1 && static_cast<int32_t>(row.TabsPerColumn.size()) < kMaxRowCells) {
    int32_t tabs = 0;
    while (i < n - 1 && text[static_cast<std::size_t>(i)] == 9) ++tabs, ++i;
    if (tabs == 0 || i >= n - 1 || !delimiter(text[static_cast<std::size_t>(i)])) return false;
    // "+", two tabs, "+", one tab and "+" give the counts 2 and 1.
    row.TabsPerColumn.push_back(tabs);
    ++i;
  }
  // A row with more columns than a table row can hold leaves text unread and is refused, not cut
  // short.
  return i >= n - 1 && !row.TabsPerColumn.empty();
}

// The right edges of the columns: each column reaches the tab stop its tab count reaches.
std::vector<int32_t> ColumnEdges(TDoc& doc, int32_t par, const TTypedRow& row, int32_t leftEdge) {
  const TParFormat& format = doc.Paragraph(par).Format;
  TTabTable stops;
  if (TTabManager* tabs = GetTabManager()) {
    TTabContext context;
    context.TabIndex = GetParFormatField(format, TParProp::TabTable);
    context.RightIndent = GetParFormatField(format, TParProp::RightIndent);
    context.DefaultTabWidth = doc.DefaultTabInterval;
    tabs->PrepareTabStops(context);
    stops = tabs->WorkTable();
  }
  // A bar tab draws a vertical line and does not stop text, so it must not be counted.
  std::erase_if(stops, [](TTabStop s) { return TabStopKind(s) == static_cast<uint8_t>(TTabKind::Bar); });
  std::vector<int32_t> edges;
  int32_t edge = leftEdge;
  for (int32_t tabs : row.TabsPerColumn) {
    int32_t counted = 0, next = -1;
    // Counting starts anew from the last edge and needs the stops in rising order. With stops at
    // 100, 200 and 300, a left edge of 0 and the counts 2 and 1, the edges are 200 and 300.
    for (TTabStop stop : stops) {
      if (TabStopPosition(stop) <= edge) continue;
      if (++counted == tabs) {
        next = TabStopPosition(stop);
        break;
      }
    }
    // With too few stops left the column gets the fallback width, so the edges keep rising.
    edge = next > edge ? next : edge + kFallbackColumnWidth;
    edges.push_back(edge);
  }
  return edges;
}

// The line is a picture drawn from its properties: the options' look of horizontal lines,
// marked as a rule, pasted as RTF at the caret.
void InsertHorizontalLineAtCaret(TDoc& doc) {
  const std::string rtf =
      "{\\rtf1\\ansi{\\pict{\\*\\picprop" + GeneralOptions().HRProps + "{\\sp{\\sn fHorizRule}{\\sv 1}}}}}";
  TMemory buffer;
  buffer.Append(rtf.data(), rtf.size());
  TPasteData data;
  data.SourceKind = PasteSource::RtfBuffer;
  data.Command = kHorizontalLinePasteCommand;
  data.Flags = PasteFlag::AtCaret;
  // The paste data holds a pointer to the local buffer, which therefore has to outlive the call.
  data.Data = &buffer;
  PasteDocument(doc, data);
}

}  // namespace

TParagraphRuleServices& ParagraphRuleServices() {
  static TParagraphRuleServices services;
  return services;
}

void RuleAutomaticList(TRuleContext& ctx) {
  const String text = ParagraphText(ctx.Doc, ctx.Pos.Par);
  const auto n = static_cast<int32_t>(text.size());
  // The position must be at the end of the paragraph. Four units are the least that can hold a
  // mark, a separator, one character and the paragraph mark.
  if (ctx.Pos.Offset < n - 1 || n < 4 || ParagraphListHandle(ctx.Doc, ctx.Pos.Par) > 0) return;
  if (IsInFieldAt(ctx.Doc, ctx.Pos, kHyperlinkFieldClass) || !ParagraphRuleServices().GalleryList) return;
  if (text[0] == SpecialChar::InlineObject) return;  // picture bullets are made by the list dialog
  // A paragraph that fails as a bullet is still tried as a number; at most one of the two applies
  // a list.
  if (TryTypedBullet(ctx, text)) return;
  TryTypedNumber(ctx, text);
}

void RuleTableFromRow(TRuleContext& ctx) {
  const int32_t par = ctx.Pos.Par;
  const String text = ParagraphText(ctx.Doc, par);
  TTypedRow row;
  if (IsTableParagraph(ctx.Doc, par) || !ParseTypedRow(text, row)) return;
  const TParFormat& format = ctx.Doc.Paragraph(par).Format;
  const int32_t leftEdge =
      GetParFormatField(format, TParProp::FirstIndent) + GetParFormatField(format, TParProp::LeftIndent);
  const std::vector<int32_t> edges = ColumnEdges(ctx.Doc, par, row, leftEdge);
  const auto columns = static_cast<int32_t>(edges.size());
  TTableRowFormat rowFormat = TemplateRowFormat(columns);
  rowFormat.LeftEdge = leftEdge;
  // Cells store the position of their right edge and not a width, so the computed edges can be
  // used directly.
  for (int32_t c = 0; c < columns; ++c) rowFormat.Cell(c).Right = edges[static_cast<std::size_t>(c)];
  // The record is made while the typed row still exists; the deletion then leaves the paragraph
  // mark for the table to be built on.
  NoteCorrectionBefore(ctx, par, 0, static_cast<int32_t>(text.size()) - 1);
  DeleteParagraphText(ctx.Doc, par, 0, static_cast<int32_t>(text.size()) - 1);
  ctx.Doc.Caret = TDocPos{par, 0};
  const std::vector<TTableRowFormat> formats{rowFormat};
  InsertTable(ctx.Doc, 1, columns, true, &formats);
  // The cells start at the row's left edge, with no indents of their own.
  TParFormat request = UndefinedParRequest();
  SetParFormatField(request, TParProp::FirstIndent, 0);
  SetParFormatField(request, TParProp::LeftIndent, 0);
  SetParFormatField(request, TParProp::RightIndent, 0);
  // The new cells hold one paragraph each, so a table of 3 columns at paragraph 5 covers the
  // paragraphs 5 to 7.
  FormatParagraphs(ctx.Doc, TFormatTarget::OfRange(par, 0, par + columns - 1, 0), request);
  NoteCorrectionAfter(ctx, par, 0, 0);
  ctx.Pos = TDocPos{par, 0};
  LastCorrection().TableCreated = true;
}

void RuleHorizontalLine(TRuleContext& ctx) {
  const int32_t par = ctx.Pos.Par;
  const String text = ParagraphText(ctx.Doc, par);
  const auto n = static_cast<int32_t>(text.size());
  if (n < 3 || !IsDashUnit(text[0]) || !IsDashUnit(text[1])) return;
  // Only a paragraph of dashes alone becomes a line: typed text after them is never lost.
  const bool dashesOnly = std::all_of(text.begin(), text.end() - 1, IsDashUnit);
  const bool three = IsDashUnit(text[2]);
  // Two dashes suffice when the first is not the plain hyphen: "--" stays as typed, while two em
  // dashes or "---" become a line.
  const bool twoLong = n == 3 && text[0] != u'-';
  if (!dashesOnly || (!three && !twoLong)) return;
  NoteCorrectionBefore(ctx, par, 0, n - 1);
  DeleteParagraphText(ctx.Doc, par, 0, n - 1);
  ctx.Doc.Caret = TDocPos{par, 0};
  InsertHorizontalLineAtCaret(ctx.Doc);
  NoteCorrectionAfter(ctx, par, 0, 0);
  // The position goes just before the paragraph mark, behind the inserted line.
  ctx.Pos = TDocPos{par, ctx.Doc.Paragraph(par).Length - 1};
}

}  // namespace qlx
