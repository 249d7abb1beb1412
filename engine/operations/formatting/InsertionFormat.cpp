/*
 * Works out which formats a selection has in common and which format typed text takes at the
 * caret. A common format starts as the first run or paragraph met and loses the properties in
 * which later ones differ. The caret takes the format of the character before it, corrected by
 * edge rules beside drop caps, fields and note marks unless the NoEdgeRules mode flag is set.
 * UpdateInsertionFormat builds the document's insertion state from these look-ups and lets the
 * active mouse tool override the result last.
 */
#include "engine/operations/formatting/InsertionFormat.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/formatting/CharFormatRuns.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"

#include <algorithm>
#include <functional>

namespace qlx {

TMouseToolState& MouseToolState() {
  static TMouseToolState state;
  return state;
}

namespace {

bool ValidPar(TDoc& doc, int32_t par) { return par >= 0 && par < doc.ParagraphCount(); }

// Calls fn for each range (the fragment's, or the single one).
void ForEachRange(const TCompoundFragment* fragment, const TDocRange* range, const std::function<void(const TDocRange&)>& fn) {
  // The fragment wins when both are given. With neither, fn is not called, and the common-format
  // functions fall back to the defaults.
  if (fragment) {
    for (int32_t i = 0; i < fragment->GetCount(); ++i) fn(fragment->GetRange(i));
  } else if (range) {
    fn(*range);
  }
}

// The format of character n (tags before it applied), n clamped into the paragraph.
TCharFormat FormatOfChar(const TPar& par, int32_t n) { return par.CharFormatAt(std::clamp(n, 0, std::max(par.Length - 1, 0))); }

// Pushes mode flag 88 for the life of one look-up, so formats come without edge rules.
class TNoEdgeRules {
 public:
  explicit TNoEdgeRules(TDoc& doc) : Doc(doc) { Doc.PushModeFlagOn(SelectionMode::NoEdgeRules); }
  ~TNoEdgeRules() { Doc.PopModeFlag(); }
  // A copy would pop the flag a second time for a single push.
  TNoEdgeRules(const TNoEdgeRules&) = delete;
  TNoEdgeRules& operator=(const TNoEdgeRules&) = delete;

 private:
  TDoc& Doc;
};

// The look-up reads the character before the offset, so a caller that wants character n passes n +
// 1. The guard holds the flag until the result is made.
TCharFormat PlainFormatAt(TDoc& doc, int32_t par, int32_t offset) {
  TNoEdgeRules plain(doc);
  return GetCharFormatInParagraph(doc, par, offset);
}

TField* ObjectAt(TDoc& doc, int32_t par, int32_t offset, TDocRange& range) {
  TDocPos pos{};
  MakePos(par, offset, pos);
  return FindInnermostField(doc, pos, &range, nullptr, kAnyFieldType, kAnyKind);
}

// The format just outside a field or note mark that ends (or starts) at the caret: before
// the object and any objects it directly follows, else after it.
bool FindOutsideFormat(TDoc& doc, int32_t par, int32_t a, const TDocRange& object, TCharFormat& out) {
  const TPar& p = doc.Paragraph(par);
  TDocRange found{};
  // Steps backwards over objects that touch each other. With objects at 3 to 5 and 5 to 8 and the
  // caret at 8, c goes from 5 to 3 and character 2 supplies the format. If the chain reaches the
  // paragraph start, the search turns to the text after the object.
  if (a > 0 && object.Start.Par == par) {
    int32_t c = object.Start.Offset;
    while (c > 0) {
      if (!ObjectAt(doc, par, c - 1, found)) {
        out = FormatOfChar(p, c - 1);
        return true;
      }
      // An object from an earlier paragraph leaves no outside character here, and one that does
      // not start before c would keep the loop from advancing.
      if (found.Start.Par < par || found.Start.Offset >= c) break;
      c = found.Start.Offset;
    }
  }
  if (object.End.Par != par) return false;
  int32_t c = object.End.Offset;
  while (c < p.Length) {
    if (!ObjectAt(doc, par, c, found)) {
      out = FormatOfChar(p, c);
      return true;
    }
    if (found.End.Par > par || found.End.Offset <= c) break;
    c = found.End.Offset;
  }
  return false;
}

// The tags that stand between character a − 1 and character a.
void ForEachTagBefore(const TPar& par, int32_t a, const std::function<void(const TTag&)>& fn) {
  // A tag is reported with the position of the character after it: for a = 5, the tags at 5 stand
  // between characters 4 and 5. Positions past a end the walk.
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [&](std::size_t, std::size_t, int32_t pos) { return pos <= a; },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        if (pos == a && !IsObjectTag(tag.Kind)) fn(tag);
        return pos <= a;
      });
}

bool IsFieldOrNoteMark(const TField* f) {
  return f && (f->Kind == TRangeKind::Field || f->Kind == TRangeKind::NoteReference || f->Kind == TRangeKind::NoteOwnMark);
}

bool IsSetColor(int32_t v) {
  return v != kUndefined32 && static_cast<uint32_t>(v) != kColorAuto;
}

}  // namespace

TParFormat GetCommonParagraphFormat(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range) {
  // If three paragraphs are aligned 0, 0 and 2, the alignment comes out undefined while the
  // properties they share keep their values. Row-end paragraphs do not take part.
  TParFormat common{};
  bool any = false;
  ForEachRange(fragment, range, [&](const TDocRange& r) {
    const int32_t last = std::min(r.End.Par, doc.ParagraphCount() - 1);
    for (int32_t p = std::max(r.Start.Par, 0); p <= last; ++p) {
      if (IsRowEndParagraph(doc, p)) continue;
      const TParFormat& f = doc.Paragraph(p).Format;
      if (!any) common = f;
      else UndefineDifferingParProps(common, f);
      any = true;
    }
  });
  return any ? common : DefaultParFormat();
}

TCharFormat GetCommonCharFormat(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range) {
  TCharFormat common{};
  bool any = false;
  auto merge = [&](const TCharFormat& f) {
    if (!any) common = f;
    else UndefineDifferingCharProps(common, f);
    any = true;
  };
  ForEachRange(fragment, range, [&](const TDocRange& r) {
    const int32_t last = std::min(r.End.Par, doc.ParagraphCount() - 1);
    for (int32_t p = std::max(r.Start.Par, 0); p <= last; ++p) {
      TPar& par = doc.Paragraph(p);
      if (par.Length == 0 || IsRowEndParagraph(doc, p)) continue;
      par.NormalizeTags();
      const int32_t from = p == r.Start.Par ? std::clamp(r.Start.Offset, 0, par.Length) : 0;
      const int32_t to = p == r.End.Par ? std::clamp(r.End.Offset, 0, par.Length) : par.Length;
      // A range that ends at offset 0 of a later paragraph has from and to both 0 there, so that
      // paragraph adds nothing to the result although the loop visits it.
      if (from < to) {
        ForEachFormatRun(par, from, to, [&](int32_t, int32_t, const TCharFormat& f) { merge(f); });
      } else if (p == r.Start.Par) {
        // An empty range reads the format in force where it stands.
        merge(FormatOfChar(par, from));
      }
    }
  });
  return any ? common : DefaultCharFormat();
}

namespace {
bool SelectionHoldsText(TDoc& doc) {
  const TCompoundFragment& selection = doc.Selection();
  for (int32_t i = 0; i < selection.GetCount(); ++i)
    if (!IsRangeEmpty(selection.GetRange(i))) return true;
  return false;
}
}  // namespace

TCharFormat SelectionCharFormat(TDoc& doc) {
  if (SelectionHoldsText(doc)) return GetCommonCharFormat(doc, &doc.Selection(), nullptr);
  // A format chosen for the next typed text (Ctrl+B at the caret) is what the caret has now.
  return doc.TypingFormatChanged ? doc.TypingFormat : GetCharFormatAtPos(doc, doc.Caret);
}

TParFormat SelectionParFormat(TDoc& doc) {
  if (SelectionHoldsText(doc)) return GetCommonParagraphFormat(doc, &doc.Selection(), nullptr);
  // An empty range still covers one paragraph, because the loop over paragraphs includes both
  // ends.
  const TDocRange caret{doc.Caret, doc.Caret};
  return GetCommonParagraphFormat(doc, nullptr, &caret);
}

TCharFormat GetCharFormatInParagraph(TDoc& doc, int32_t par, int32_t a) {
  if (!ValidPar(doc, par)) return DefaultCharFormat();
  const TPar& p = doc.Paragraph(par);
  a = std::clamp(a, 0, p.Length);
  // Offset 5 reads character 4. Offset 0 has no character before it and is clamped to character 0.
  TCharFormat f = FormatOfChar(p, a - 1);
  if (doc.ModeFlag(SelectionMode::NoEdgeRules)) return f;

  // Right after a drop cap the caret takes the text's format, not the big letter's.
  if (p.Flags & ParFlag::StartsWithDropCap) {
    TDocRange cap{};
    TDocPos start{};
    MakeParStartPos(par, start);
    if (FindInnermostField(doc, start, &cap, nullptr, kAnyFieldType, static_cast<uint8_t>(TRangeKind::DropCap)) &&
        cap.End.Par == par && cap.End.Offset == a && a < p.Length) {
      // For a cap over 0 to 1 and the caret at 1, this moves to 2 and reads character 1, the first
      // of the normal text. A paragraph that holds nothing after the cap keeps the cap's format.
      ++a;
      f = FormatOfChar(p, a - 1);
    }
  }

  TDocRange object{};
  const TField* field = ObjectAt(doc, par, std::max(0, a - 1), object);
  if (!field) return f;
  // Inside an object its own format stands. The start rule is needed at offset 0 alone, since
  // further on the character before the caret is already outside the object.
  const bool endsHere = a > 0 && object.End.Par == par && object.End.Offset == a;
  const bool startsHere = a == 0 && object.Start.Par == par && object.Start.Offset == 0 && object.End.Par == par;
  if (!endsHere && !startsHere) return f;
  TCharFormat outside{};
  if (!FindOutsideFormat(doc, par, a, object, outside)) return f;
  // Only the properties special to the kind of object come from outside: after a bold, raised note
  // mark, typed text stays bold but takes the script of the surrounding text.
  if (field->Kind == TRangeKind::NoteReference || field->Kind == TRangeKind::NoteOwnMark) {
    f[TCharProp::Script] = outside[TCharProp::Script];
  } else if (field->Kind == TRangeKind::Field && field->FieldType() == TFieldType::Symbol) {
    f[TCharProp::Font] = outside[TCharProp::Font];
  } else if (field->Kind == TRangeKind::Field && field->FieldType() == TFieldType::Hyperlink) {
    f[TCharProp::Underline] = outside[TCharProp::Underline];
    f[TCharProp::Color] = outside[TCharProp::Color];
  }
  return f;
}

// Of the edge rules only the drop cap's moves to another character; the others take script,
// font or colour from outside an object and leave the language alone, so they need no
// look-up of the objects around (spelling asks this for every word).
int32_t GetLanguageAt(TDoc& doc, int32_t par, int32_t offset) {
  if (!ValidPar(doc, par) || (doc.Paragraph(par).Flags & ParFlag::StartsWithDropCap))
    return GetCharFormatInParagraph(doc, par, offset)[TCharProp::Language];
  const TPar& p = doc.Paragraph(par);
  return FormatOfChar(p, std::clamp(offset, 0, p.Length) - 1)[TCharProp::Language];
}

// The added 1 makes the look-up read the character at each edge: 3 to 7 gives the formats of
// characters 3 and 7. At a paragraph's end the clamp yields its last character.
std::pair<TCharFormat, TCharFormat> GetRangeEdgeFormats(TDoc& doc, const TDocRange& range) {
  return {PlainFormatAt(doc, range.Start.Par, range.Start.Offset + 1), PlainFormatAt(doc, range.End.Par, range.End.Offset + 1)};
}

// There are three cases: an unforced call with a selection describes the edges of its first range,
// a forced call or a new position reads the formats afresh, and an unchanged caret starts from the
// cached caret format and the tags around it.
void UpdateInsertionFormat(TDoc& doc, const TDocPos& given, bool force) {
  TSelectionState& st = SelectionStateOf(doc);
  TInsertionState& ins = st.Insertion;
  const TCompoundFragment& sel = doc.Selection();
  const bool selected = !IsEmpty(&sel);
  const bool atParEnd = doc.ModeFlag(SelectionMode::InsertAtParagraphEnd) != 0;
  TDocPos p = given;
  const int32_t lastPar = doc.ParagraphCount() - 1;
  if (p.Par > lastPar) MakePos(lastPar, doc.Paragraph(lastPar).Length, p);
  p.Par = std::max(p.Par, 0);

  if (!force && selected) {
    const TDocRange& first = sel.GetRange(0);
    const TDocPos at = atParEnd ? TDocPos{first.End.Par, doc.Paragraph(first.End.Par).Length} : first.Start;
    ins.Format = GetCharFormatAtPos(doc, at);
    ins.Before = first.Start.Offset > 0 ? ins.Format : DefaultCharFormat();
    TDocPos after = first.End;
    const int32_t mainLast = doc.GetStoryEnd(TStory::Main);
    // After describes the first character behind the selection. If the range ends at offset 7 of a
    // paragraph of length 7, the position moves to the next paragraph's start and then to offset
    // 1, which reads character 0 there.
    if (after.Offset >= doc.Paragraph(after.Par).Length && after.Par < mainLast) MakeParStartPos(after.Par + 1, after);
    if (after.Offset < doc.Paragraph(after.Par).Length) ++after.Offset;
    ins.After = GetCharFormatAtPos(doc, after);
    const int32_t highlight = st.CaretCharFormat[TCharProp::Highlight];
    ins.TypingHighlight = highlight == kUndefined32 ? kColorAuto : static_cast<uint32_t>(highlight);
  } else if (force || !SamePos(p, doc.Caret)) {
    if (doc.ModeFlag(SelectionMode::NoEdgeRules)) ins.Before = ins.After = GetCharFormatAtPos(doc, p);
    ins.Format = GetCharFormatAtPos(doc, p);
    // At the paragraph's end no character follows, so the typing highlight keeps its former value.
    if (p.Offset < doc.Paragraph(p.Par).Length) {
      ins.After = GetCharFormatInParagraph(doc, p.Par, p.Offset + 1);
      ins.TypingHighlight = static_cast<uint32_t>(ins.After[TCharProp::Highlight]);
    }
  } else {
    const TPar& par = doc.Paragraph(p.Par);
    const int32_t a = p.Offset;
    ins.Format = atParEnd ? GetCharFormatInParagraph(doc, p.Par, par.Length) : st.CaretCharFormat;
    bool afterFieldEnd = false, atFieldBegin = false;
    ForEachTagBefore(par, a, [&](const TTag& tag) {
      if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd)) afterFieldEnd |= IsFieldOrNoteMark(doc.RangeObjectOf(tag.Value));
      if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin)) {
        const TField* f = doc.RangeObjectOf(tag.Value);
        atFieldBegin |= f && f->Kind == TRangeKind::Field;
      }
    });
    // With a field over 2 to 5 and the caret at 5, Before is the bare format of character 4 and
    // After that of character 5. A field end takes precedence over a field that begins at the same
    // place.
    if (a > 0 && afterFieldEnd) {
      ins.Before = PlainFormatAt(doc, p.Par, a);
      ins.After = PlainFormatAt(doc, p.Par, a + 1);
    } else if (atFieldBegin) {
      ins.After = PlainFormatAt(doc, p.Par, a + 1);
      ins.Before = a > 0 ? GetCharFormatInParagraph(doc, p.Par, a - 1) : ins.After;
    } else if (doc.ModeFlag(SelectionMode::CaretFormatStale)) {
      ins.Before = ins.After = GetCharFormatAtPos(doc, p);
    } else {
      ins.Before = st.CaretCharFormat;
      ins.After = GetCharFormatAtPos(doc, p);
    }
    // A highlight is renewed from the character after the caret only if one was set. In a
    // paragraph of length 6, offset 4 reads character 4, while offset 5, before the last
    // character, gives the automatic colour.
    if (IsSetColor(static_cast<int32_t>(ins.TypingHighlight))) {
      ins.TypingHighlight = a < par.Length - 1 ? static_cast<uint32_t>(FormatOfChar(par, a)[TCharProp::Highlight]) : kColorAuto;
    }
  }

  // Applied last, so the tool's choice beats the formats found above; the format brush changes
  // just the properties it defines.
  const TMouseToolState& tool = MouseToolState();
  if (tool.Tool == TMouseTool::FormatBrush) ApplyDefinedCharProps(ins.Format, tool.Brush);
  else if (tool.Tool == TMouseTool::Highlighter) ins.TypingHighlight = tool.HighlightColor;
  else if (tool.Tool == TMouseTool::FontColorBrush) ins.TypingFontColor = tool.FontColor;
}

}  // namespace qlx
