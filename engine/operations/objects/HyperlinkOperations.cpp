/*
 * Inserts, removes and rewrites hyperlinks, which are fields of type 88 laid over ordinary text.
 * Inserting, deactivating the selection's links and showing addresses start from
 * SelectedHyperlinks, which turns the selection or the caret into a list of object handles. The
 * text changes, field marks and formatting then go through the shared editing functions, so the
 * field and the look of its text are handled as separate things. The registration at the end ties
 * these functions to their operation codes.
 */
#include "engine/operations/objects/HyperlinkOperations.h"
#include "engine/operations/selection/SelectionQueries.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "foundation/forms/MessageDialogs.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr uint8_t kHyperlinkFieldType = 88;
constexpr int32_t kBlue = 0xFF0000;  // colours are stored blue, green, red from the high byte down

// Starting from a wholly undefined format leaves underline and colour as the two properties a new
// link imposes, so bold or a font size already in the text survives.
THyperlinkSettings MakeDefaultHyperlinkSettings() {
  THyperlinkSettings s;
  MakeCharFormatUndefined(s.Format);
  s.Format[TCharProp::Underline] = 1;
  s.Format[TCharProp::Color] = kBlue;
  return s;
}

// The hyperlinks that meet the selection (or the caret), in the order of their marks.
std::vector<TObjHandle> SelectedHyperlinks(TDoc& doc) {
  UpdateRangeObjects(doc);
  std::vector<TField*> fields;
  TCompoundFragment selection;
  // The count goes to zero first so that the fragment holds nothing but the ranges appended next.
  selection.SetCount(0);
  for (const TDocRange& r : SelectedRangesOrCaret(doc)) selection.AppendRange(r);
  CollectFieldsInRange(doc, &selection, selection.GetRange(0), fields, kHyperlinkFieldType, 0);
  // Handles are returned rather than pointers, so that a caller can look each object up again
  // after an edit and notice when it has gone.
  std::vector<TObjHandle> out;
  for (TField* f : fields) out.push_back(doc.HandleOf(f));
  return out;
}

// The format beside a former link that its text goes back to.
TCharFormat NeighbourFormat(TDoc& doc, const TDocRange& r) {
  // The character before the link is asked first, then the one after it, then the paragraph style.
  // Length counts the paragraph mark, so in a paragraph of length 6 a link over 0 to 5 has no
  // neighbour on either side and takes the style's characters.
  const TPar& first = doc.Paragraph(r.Start.Par);
  if (r.Start.Offset > 0) return first.CharFormatAt(r.Start.Offset - 1);
  const TPar& last = doc.Paragraph(r.End.Par);
  if (r.End.Offset < last.Length - 1) return last.CharFormatAt(r.End.Offset);
  TCharFormat styleChars = DefaultCharFormat();
  if (const TStyle* style = doc.Styles.At(GetParFormatField(first.Format, TParProp::Style)))
    ResolveStyleFormats(*style, &styleChars, nullptr, 0);
  return styleChars;
}

}  // namespace

THyperlinkSettings& HyperlinkSettings() {
  // Built on the first call and shared from then on: a change made through the returned reference
  // applies to links inserted later, not to those already in the text.
  static THyperlinkSettings settings = MakeDefaultHyperlinkSettings();
  return settings;
}

void InsertHyperlink(TDoc& doc, StringView code, const String* display) {
  // A link replaces the links of the selection.
  for (TObjHandle old : SelectedHyperlinks(doc)) RemoveField(doc, old);
  const std::vector<TDocRange> ranges = SelectedRangesOrCaret(doc);
  // Working from the last range to the first keeps the positions of the ranges still to come
  // valid, because replacing text shifts what stands after it.
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
    TDocRange extent = *it;
    // New text is needed when there is nothing to cover or when the caller gave a display text.
    // Without a display text an empty range shows the target parsed from the code.
    if (IsRangeEmpty(extent) || display) {
      doc.PushModeFlagOn(RangeMode::KeepExactCover);
      const String text = display ? *display : ParseHyperlinkFieldCode(code).Target;
      ReplaceTextRange(doc, extent.Start, extent.End, text, 0);
      doc.PopModeFlag();
      // The new end is taken from the caret, so this relies on the replacement leaving the caret
      // behind the new text. The old end would be wrong whenever the lengths differ.
      extent.End = doc.Caret;
    }
    // An empty display text or target leaves nothing to carry a link, so no field is made for this
    // range.
    if (ComparePos(extent.Start, extent.End) >= 0) continue;
    auto field = NewFieldOfType(kHyperlinkFieldType);
    field->Code = String(code);
    const TObjHandle handle = doc.AddRangeObject(std::move(field));
    // Both marks after marks already at their places.
    RecordFieldMarkChange(doc, handle, extent.Start.Par, kMarkAfterAll, true, false, extent.Start.Offset);
    RecordFieldMarkChange(doc, handle, extent.End.Par, kMarkAfterAll, true, true, extent.End.Offset);
    FormatFontInRanges(doc, {extent}, HyperlinkSettings().Format, 0);
    doc.Caret = extent.End;
  }
  // The selection is emptied in the document and in the step's post actions alike, so that neither
  // keeps the ranges the links were made from.
  doc.Selection().Clear();
  CurrentPostActions(doc).Selection->Clear();
}

void DeactivateHyperlink(TDoc& doc, TObjHandle field) {
  const TField* f = doc.RangeObjectOf(field);
  // A handle whose object has gone, or that names another kind of object, makes the call do
  // nothing.
  if (!f || f->Kind != TRangeKind::Field || f->Type != kHyperlinkFieldType) return;
  // The extent has to be read while the field still exists; the formatting below needs it after
  // the removal.
  const TDocRange r = FieldRange(doc, field);
  RemoveField(doc, field);
  TCharFormat format = NeighbourFormat(doc, r);
  // Two properties are filled in and the rest stay undefined, so bold or italic given to the
  // link's text is kept.
  TCharFormat request = UndefinedCharRequest();
  request[TCharProp::Underline] = format[TCharProp::Underline];
  request[TCharProp::Color] = format[TCharProp::Color];
  if (ComparePos(r.Start, r.End) < 0) FormatFontInRanges(doc, {r}, request, 0);
  CurrentPostActions(doc).Selection->Clear();
}

void DeactivateSelectedHyperlinks(TDoc& doc) {
  const std::vector<TObjHandle> links = SelectedHyperlinks(doc);
  for (auto it = links.rbegin(); it != links.rend(); ++it) DeactivateHyperlink(doc, *it);
  KeepCaretAfterStep(doc, true);
}

void ShowHyperlinkAddresses(TDoc& doc) {
  const std::vector<TObjHandle> links = SelectedHyperlinks(doc);
  for (auto it = links.rbegin(); it != links.rend(); ++it) {
    const TField* f = doc.RangeObjectOf(*it);
    if (!f) continue;
    const THyperlink link = ParseHyperlinkFieldCode(f->Code);
    String text = link.Target;
    // A target "file" with the bookmark "top" is shown as "file#top".
    if (!link.Bookmark.empty()) text += u"#" + link.Bookmark;
    const TDocRange r = FieldRange(doc, *it);
    // An end offset equal to the paragraph's length takes in the paragraph mark. In a note such a
    // link is reported and passed over, while the remaining links are still handled.
    if (doc.IsInNoteStory(r.End.Par) && r.End.Offset >= doc.Paragraph(r.End.Par).Length) {
      ShowInformation(
          "This operation is not possible when the selection includes the last paragraph mark of a footnote/endnote.");
      continue;
    }
    String shown;
    // Collects the text the link now shows: from the start offset in the first paragraph, up to
    // the end offset in the last, and whole paragraphs between. The lower bound of 0 keeps a
    // negative length from turning into a huge unsigned count.
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p) {
      const String plain = doc.Paragraph(p).PlainText();
      const int32_t from = p == r.Start.Par ? r.Start.Offset : 0;
      const int32_t to = p == r.End.Par ? r.End.Offset : static_cast<int32_t>(plain.size());
      shown.append(plain, static_cast<std::size_t>(from), static_cast<std::size_t>(std::max(0, to - from)));
    }
    // A link that already shows its address is left untouched.
    if (shown == text) continue;
    doc.PushModeFlagOn(TypingMode::KeepTypingLanguage);
    doc.PushModeFlagOn(EditMode::KeepReplacedHyperlink);
    doc.PushModeFlagOn(RangeMode::KeepExactCover);
    ReplaceTextRange(doc, r.Start, r.End, text, 0);
    // The count must match the three flags pushed above.
    doc.PopModeFlags(3);
  }
}

void RegisterHyperlinkOperations() {
  RegisterOperation<TNoArgs>(OpCode::DeactivateHyperlink, [](TDoc& doc, const TNoArgs&) {
    UpdateRangeObjects(doc);
    // With no hyperlink at the caret the operation changes nothing.
    if (TField* f = FindFieldOfTypeAt(doc, doc.Caret, kHyperlinkFieldType)) DeactivateHyperlink(doc, doc.HandleOf(f));
  });
  RegisterOperation<TNoArgs>(OpCode::DeactivateSelectedHyperlinks,
                             [](TDoc& doc, const TNoArgs&) { DeactivateSelectedHyperlinks(doc); });
  RegisterOperation<TInsertHyperlinkArgs>(OpCode::InsertHyperlink, [](TDoc& doc, const TInsertHyperlinkArgs& a) {
    // A null pointer means the selection is the link's text; a display text that is present but
    // empty is still passed on as text.
    InsertHyperlink(doc, a.Code, a.Display ? &*a.Display : nullptr);
  });
  RegisterOperation<TNoArgs>(OpCode::ShowHyperlinkAddresses, [](TDoc& doc, const TNoArgs&) { ShowHyperlinkAddresses(doc); });
}

}  // namespace qlx
