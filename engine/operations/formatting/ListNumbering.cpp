#include "engine/operations/formatting/ListNumbering.h"
#include "platform/HookRegistry.h"

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fields/FieldResults.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/text/NumberWords.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace qlx {

namespace {

THook<IListLabelLayout*> gLabelLayout{"lists: label shifts and picture-bullet scales", THookFiller::Engine};

// Placeholders 0-8 in a level text stand for the numbers of levels 1-9.
bool IsPlaceholder(char16_t c) { return c < kListLevelCount; }

int64_t Magnitude(int32_t n) { return n < 0 ? -static_cast<int64_t>(n) : n; }

// One entry of a list's history during a pass: the level and number an item got.
struct THistoryEntry {
  int32_t Level = 0;
  int32_t Number = 0;
};
using THistory = std::vector<THistoryEntry>;

// The next number after an item's: saturates, so a start near the top of the 32-bit range
// keeps counting at the top instead of wrapping to negative numbers.
int32_t Next(int32_t n) { return n == std::numeric_limits<int32_t>::max() ? n : n + 1; }

// The number of the paragraph's own level: one after the last item of that level since an
// item of a higher level (which restarts the level unless it keeps counting).
int32_t OwnLevelNumber(const THistory& history, const TListLevel& level, int32_t own) {
  bool deeperPassed = false;
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    if (it->Level == own) return Next(it->Number);
    if (it->Level < own) {
      if (!level.NoRestart) break;
      continue;
    }
    deeperPassed = true;
  }
  // An item that follows deeper items only is the second of its level: the deeper items
  // hang below an implied first one.
  return deeperPassed ? Next(level.Start) : level.Start;
}

// The current number of another level n: its last item since an item of a higher level.
int32_t OtherLevelNumber(const THistory& history, const TListLevel& level, int32_t n) {
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    if (it->Level < n && !level.NoRestart) break;
    if (it->Level == n) return it->Number;
  }
  return level.Start;
}

// Legal numbering shows referenced levels in decimal, except the two-digit style.
int32_t OwnStyle(const TListLevel& level) {
  return level.Legal && level.Style != NumberStyle::DecimalLeadingZero ? NumberStyle::Decimal : level.Style;
}
int32_t ReferencedStyle(const TListLevel& own, const TListLevel& referenced) {
  const int32_t style = referenced.Style;
  if (own.Legal && IsNonBulletListStyle(style) && style != NumberStyle::DecimalLeadingZero) return NumberStyle::Decimal;
  return style;
}

uint16_t PrimaryLanguageOfParagraphEnd(const TPar& par) {
  const int32_t at = std::max(par.Length - 1, 0);
  return static_cast<uint16_t>(par.CharFormatAt(at)[TCharProp::Language] & 0x3FF);
}

// The paragraph mark's format with the label's own look: no underline, and for bullets none
// of the emphasis that would distort the symbol.
TCharFormat LabelBaseFormat(const TPar& owner, const TListLevel& level) {
  TCharFormat base = owner.CharFormatAt(std::max(owner.Length - 1, 0));
  base[TCharProp::Underline] = 0;
  if (IsBulletListStyle(level.Style))
    for (TCharProp p : {TCharProp::Bold, TCharProp::Italic, TCharProp::Strike, TCharProp::DoubleStrike,
                        TCharProp::SmallCaps, TCharProp::AllCaps, TCharProp::Script, TCharProp::Spacing,
                        TCharProp::Kerning})
      base[p] = 0;
  return base;
}

// A picture bullet is drawn at 85 % of the label's font height; 0 when the layout cannot
// tell the picture's height.
int32_t PictureScale(TDoc& doc, const TPar& owner, const TListLevel& level) {
  if (level.PictureBullet == 0 || !gLabelLayout) return 0;
  const int32_t own = level.NumberFormat[TCharProp::Size];
  const int32_t halfPoints = own != kUndefined32 ? own : LabelBaseFormat(owner, level)[TCharProp::Size];
  const int32_t height = gLabelLayout->PictureHeight(doc, level.PictureBullet);
  if (height <= 0 || halfPoints <= 0) return 0;
  const int64_t pixels = static_cast<int64_t>(halfPoints) * 96 / 144;  // half-points at 96 pixels per inch
  return static_cast<int32_t>(std::min<int64_t>(pixels * 85 / height, std::numeric_limits<int32_t>::max()));
}

TMemory BuildLabelText(const TPar& owner, const TListLevel& level, StringView text) {
  TMemory buffer;
  if (text.empty() && level.Follow == 2) return buffer;
  const bool picture = level.PictureBullet != 0;
  const TCharFormat base = LabelBaseFormat(owner, level);
  TCharFormat shown = base;
  ApplyDefinedCharProps(shown, level.NumberFormat);
  const bool written = !text.empty();
  if (written) {
    AppendCharFormatTags(buffer, shown, &DefaultCharFormat());
    if (picture)
      AppendFormatTag(buffer, TTagKind::InlineObject, level.PictureBullet);
    else
      AppendTextUnits(buffer, text);
  }
  if (level.Follow != 2) {
    // The separator carries the paragraph mark's look, the size apart (a tab must keep the
    // label's size so that the line height does not jump).
    const TCharFormat& from = written ? shown : DefaultCharFormat();
    for (int p = 0; p < kCharPropCount; ++p)
      if (p != static_cast<int>(TCharProp::Size) && base[p] != from[p] && base[p] != kUndefined32)
        AppendFormatTag(buffer, static_cast<uint8_t>(p), base[p]);
    if (level.Follow == 1)
      AppendTextUnits(buffer, u" ");
    else
      AppendFormatTag(buffer, TTagKind::Special, SpecialChar::Tab);
  }
  return buffer;
}

bool SameBytes(const TMemory& a, const TMemory& b) {
  return a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), a.Size()) == 0);
}

// The owner's lines hold its label's layout: a new label needs them built again, not only
// placed again, or the old number stays on the screen.
void RequestRelayout(TDoc& doc, TPar& owner) {
  owner.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
  const int32_t index = owner.GetIndex();
  if (index >= 0) MarkRelayoutFrom(doc, index);
}

void EmptyLabel(TDoc& doc, TPar& par) {
  TPar* label = par.Label();
  if (!label || label->Length == 0) return;
  label->Text = TMemory();
  label->TextChanged();
  label->Length = 0;
  label->LabelShift = 0;
  RequestRelayout(doc, par);
}

void StoreLabel(TDoc& doc, TPar& par, const TListLevel& level, TMemory text, bool tabSeparator, int32_t pictureScale) {
  if (!par.Label()) {
    auto label = doc.CreatePar();
    label->Format = par.Format;
    SetParFormatField(label->Format, TParProp::Alignment, 0);
    par.SetLabel(std::move(label));
  }
  TPar& label = *par.Label();
  const int32_t length = CountTextPositions(text.Data(), text.Size());
  const auto sameProp = [&](TParProp p) { return GetParFormatField(label.Format, p) == GetParFormatField(par.Format, p); };
  if (SameBytes(label.Text, text) && label.Length == length && sameProp(TParProp::FirstIndent) &&
      sameProp(TParProp::LeftIndent) && sameProp(TParProp::TabTable) &&
      GetParFormatField(label.Format, TParProp::Alignment) == level.Alignment && label.LabelPictureScale == pictureScale)
    return;
  // The picture's scale first: an aligned label is measured with it below.
  label.LabelPictureScale = pictureScale;
  label.Text = std::move(text);
  label.TextChanged();
  label.Length = length;
  SetParFormatField(label.Format, TParProp::Alignment, level.Alignment);
  label.NormalizeTags();
  label.LabelShift = 0;
  if (length > 0) {
    for (TParProp p : {TParProp::FirstIndent, TParProp::LeftIndent, TParProp::TabTable})
      CopyParFormatField(label.Format, static_cast<int>(p), par.Format);
    const bool aligned = level.Alignment == 1 || level.Alignment == 2;
    if (aligned && gLabelLayout) label.LabelShift = gLabelLayout->LabelShift(label, level.Alignment, tabSeparator);
  }
  RequestRelayout(doc, par);
}

// The label text of one paragraph: each placeholder replaced by the number of its level.
String LabelTextOf(const TAutoList& list, const THistory& history, int32_t own, uint16_t language,
                   int32_t& ownNumber) {
  const TListLevel& level = list.Levels[static_cast<std::size_t>(own)];
  String text;
  ownNumber = level.Start;
  for (const char16_t c : level.LevelText) {
    if (text.size() >= kMaxListLabelTextLength) break;
    if (!IsPlaceholder(c)) {
      text += c;
      continue;
    }
    const int n = c;
    if (n == own) {
      ownNumber = OwnLevelNumber(history, level, own);
      text += FormatListNumber(ownNumber, OwnStyle(level), language);
    } else {
      const TListLevel& other = list.Levels[static_cast<std::size_t>(n)];
      text += FormatListNumber(OtherLevelNumber(history, other, n), ReferencedStyle(level, other), language);
    }
  }
  if (text.size() > kMaxListLabelTextLength) text.resize(kMaxListLabelTextLength);
  // A cut never leaves half a surrogate pair behind.
  if (text.size() == kMaxListLabelTextLength && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
  return text;
}

int32_t EffectiveLevel(const TAutoList& list, const TPar& par) {
  if (list.IsSingleLevel()) return 0;
  const int32_t level = GetParFormatField(par.Format, TParProp::ListLevel);
  // A level outside 0-8 (a damaged file) is read as the top level.
  return level >= 0 && level < kListLevelCount ? level : 0;
}

}  // namespace

String FormatListNumber(int32_t number, int32_t style, uint16_t primaryLanguage) {
  switch (style) {
    case NumberStyle::Decimal: return FormatNumber(number, FieldNumberStyle::Arabic);
    case NumberStyle::UpperRoman: return FormatNumber(number, FieldNumberStyle::UpperRoman);
    case NumberStyle::LowerRoman: return FormatNumber(number, FieldNumberStyle::LowerRoman);
    case NumberStyle::UpperLetter: return FormatNumber(number, FieldNumberStyle::UpperLetters);
    case NumberStyle::LowerLetter: return FormatNumber(number, FieldNumberStyle::LowerLetters);
    case NumberStyle::Ordinal: {
      const int64_t magnitude = Magnitude(number);
      // OrdinalNumberText takes 32 bits; the magnitude of the lowest number does not fit.
      const auto clamped = static_cast<int32_t>(std::min<int64_t>(magnitude, std::numeric_limits<int32_t>::max()));
      return platform::Utf8ToUtf16(OrdinalNumberText(clamped, primaryLanguage));
    }
    case NumberStyle::CardinalText: return NumberToWords(Magnitude(number), primaryLanguage);
    case NumberStyle::OrdinalText: return OrdinalToWords(Magnitude(number), primaryLanguage);
    case NumberStyle::DecimalLeadingZero: {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%.2d", number);
      return platform::Widen(digits);
    }
    default: return {};
  }
}

void SetListLabelLayout(IListLabelLayout* layout) { gLabelLayout = layout; }
IListLabelLayout* ListLabelLayout() { return gLabelLayout; }

void RenumberLists(TDoc& doc) {
  // Every story shares the counters, in flat paragraph order.
  std::unordered_map<TObjHandle, THistory> histories;
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    TPar& par = doc.Paragraph(i);
    const TObjHandle handle = GetParFormatField(par.Format, TParProp::List);
    const TAutoList* list = handle > 0 ? doc.List(handle) : nullptr;
    const bool continuation = gLabelLayout && gLabelLayout->IsContinuationCell(par);
    if (!list || par.Length == 0 || continuation) {
      EmptyLabel(doc, par);
      continue;
    }
    const int32_t own = EffectiveLevel(*list, par);
    const TListLevel& level = list->Levels[static_cast<std::size_t>(own)];
    // A list that counts with another shares its counters, whatever its own level formats.
    const TObjHandle counter = list->CountsWith > 0 && doc.List(list->CountsWith) ? list->CountsWith : handle;
    THistory& history = histories[counter];
    int32_t number = level.Start;
    String text = LabelTextOf(*list, history, own, PrimaryLanguageOfParagraphEnd(par), number);
    if (level.PictureBullet != 0) text = String(1, SpecialChar::InlineObject);
    par.ListNumber = number;
    par.ListLevel = static_cast<uint8_t>(own);
    StoreLabel(doc, par, level, BuildLabelText(par, level, text), level.Follow == 0, PictureScale(doc, par, level));
    history.push_back({own, number});
  }
  doc.SetModeFlag(ListMode::RenumberingNeeded, false);
}

void InstallListRenumberer() { SetListRenumberer(&RenumberLists); }

String GetLevelPreviewLabel(const TAutoList& list, int level, uint16_t primaryLanguage,
                            std::vector<std::pair<String, int>>* pieces) {
  const bool single = list.IsSingleLevel();
  const int own = single ? 0 : std::clamp(level, 0, kListLevelCount - 1);
  const TListLevel& l = list.Levels[static_cast<std::size_t>(own)];
  String text;
  for (const char16_t c : l.LevelText) {
    if (!IsPlaceholder(c)) {
      text += c;
      continue;
    }
    const int n = c;
    String piece;
    if (single) {
      // A single-level list shows the number the given item of it would get.
      const int64_t value = static_cast<int64_t>(l.Start) + std::max(level, 0);
      piece = FormatListNumber(static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max())),
                               l.Style, primaryLanguage);
    } else {
      const TListLevel& other = list.Levels[static_cast<std::size_t>(n)];
      const bool decimal = (l.Legal && other.Style != NumberStyle::DecimalLeadingZero) || IsBulletListStyle(other.Style);
      piece = FormatListNumber(other.Start, decimal ? NumberStyle::Decimal : other.Style, primaryLanguage);
    }
    if (pieces) pieces->emplace_back(piece, n);
    text += piece;
  }
  return text;
}

std::vector<std::unique_ptr<TAutoList>> CopyAutoLists(const TDoc& doc) {
  std::vector<std::unique_ptr<TAutoList>> copies;
  // Handles, not live lists: a deleted list leaves its slot empty and the later lists keep theirs.
  for (TObjHandle h = 1; h <= doc.ListHandleCount(); ++h)
    copies.push_back(doc.List(h) ? CloneAutoList(*doc.List(h)) : nullptr);
  return copies;
}

void RestoreAutoLists(TDoc& doc, std::vector<std::unique_ptr<TAutoList>> copies) {
  for (std::size_t i = 0; i < copies.size(); ++i) {
    TAutoList* list = doc.List(static_cast<TObjHandle>(i + 1));
    if (list && copies[i]) list->Assign(*copies[i]);
  }
}

}  // namespace qlx
