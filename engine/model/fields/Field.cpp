/*
 * Works out what range objects show and what they point to. Number and date results take their
 * style from switches in Code and then pass through the case switch, while a note mark gets its
 * text from its number and its container's note kind. Containers and marks hold non-owning links
 * to each other, which linking and destruction keep mutual.
 */
#include "engine/model/fields/Field.h"

#include "engine/model/fields/FieldTypes.h"
#include "foundation/text/DateTimeFormatting.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

namespace qlx {

namespace {

bool SameBookmarkName(StringView a, StringView b) {
  // Bookmark names are matched without regard to case everywhere in the program.
  return a.size() == b.size() && platform::ToLower(a) == platform::ToLower(b);
}

// The start counts as covered and the end does not, but an empty range still covers its own
// position.
bool CoversPos(const TField& field, const TDocPos& pos) {
  const int fromStart = ComparePos(field.Range.Start, pos);
  return fromStart == 0 || (fromStart < 0 && ComparePos(pos, field.Range.End) < 0);
}

}  // namespace

TField::~TField() {
  if (Linked_ && Linked_->Linked_ == this) Linked_->Linked_ = nullptr;
}

void LinkNoteObjects(TField& container, TField& mark) {
  // Earlier partners let go first, so no object is left pointing at one that moved on.
  for (TField* object : {&container, &mark})
    if (TField* old = object->Linked_; old && old->Linked_ == object) old->Linked_ = nullptr;
  // Linking an existing pair again is harmless: the loop clears one side, and both are set here.
  container.Linked_ = &mark;
  mark.Linked_ = &container;
}

TCaseSwitch TField::CaseSwitch() const {
  // The order must follow TCaseSwitch, because index i returns the value i + 1: "FirstCap" at
  // index 2 gives 3. Matching is case-sensitive, and the earlier name wins when the code holds
  // two.
  static constexpr StringView kNames[] = {u"Upper", u"Lower", u"FirstCap", u"Caps"};
  for (int i = 0; i < 4; ++i)
    if (Code.find(kNames[i]) != String::npos) return static_cast<TCaseSwitch>(i + 1);
  return TCaseSwitch::None;
}

String TField::ApplyFormatSwitch(StringView text) const { return ApplyCaseSwitch(text, CaseSwitch()); }

String TField::FormatNumberResult(int32_t n, int defaultStyle) const {
  return ApplyFormatSwitch(FormatNumber(n, GetNumberStyleSwitch(Code, defaultStyle)));
}

String TField::FormatDateResult(uint16_t language, double dateTime) const {
  if (dateTime == 0) return {};
  const std::optional<TLocalDateTime> when = DateTimeFromSerial(dateTime);
  if (!when) return {};
  String picture = GetDateFormatSwitch(Code);
  if (picture.empty())
    picture = FieldType() == TFieldType::Time ? FieldDateFormats().FirstTimeFormat(language)
                                              : FieldDateFormats().FirstDateFormat(language);
  return ApplyFormatSwitch(FormatDateTimeForLanguage(picture, language, *when));
}

String TField::GetDisplayName() const {
  if (Kind == TRangeKind::Field) {
    if (const std::string_view name = FieldTypeDisplayName(Type); !name.empty()) return platform::Widen(name);
  }
  // Without a blank, find returns npos and substr takes the whole code.
  return Code.substr(0, Code.find(u' '));
}

bool TField::IsHyperlinkedReference() const {
  if (Kind != TRangeKind::Field) return false;
  if (FieldType() == TFieldType::PageRef) return ParsePageRefFieldCode(Code).Hyperlink;
  if (FieldType() == TFieldType::NoteRef) return ParseNoteRefFieldCode(Code).Hyperlink;
  return false;
}

TField* TField::FindTargetField(std::span<const std::unique_ptr<TField>> rangeObjects) const {
  if (Kind != TRangeKind::Field || FieldType() != TFieldType::NoteRef) return nullptr;
  const String name = ParseNoteRefFieldCode(Code).Bookmark;
  // When several bookmarks share the name, the first in rangeObjects is used.
  const TField* bookmark = nullptr;
  for (const auto& object : rangeObjects)
    if (object && object->Kind == TRangeKind::Bookmark && SameBookmarkName(object->Code, name)) {
      bookmark = object.get();
      break;
    }
  if (!bookmark) return nullptr;
  // A bookmark set around a reference mark ends just after it; an empty one stands at its start.
  TDocPos at = bookmark->Range.Start;
  // A bookmark over offsets 5 to 6 looks for the mark at 5. An end at offset 0 has no character
  // before it in its paragraph, so the start is used instead of offset -1.
  if (!IsRangeEmpty(bookmark->Range) && bookmark->Range.End.Offset > 0) {
    at = bookmark->Range.End;
    --at.Offset;
  }
  for (const auto& object : rangeObjects)
    if (object && object->Kind == TRangeKind::NoteReference && CoversPos(*object, at)) return object.get();
  return nullptr;
}

bool TField::UpdateNoteMark(const TNoteNumberingFormats& formats, int32_t number) {
  Number = number;
  // A mark with no linked container is formatted as a footnote.
  const bool endnote = Linked_ && Linked_->NoteKind == kEndnote;
  String text = FormatNumberByNumbering(number, endnote ? formats.Endnote : formats.Footnote);
  // Number is already stored here, so false means only that the shown text stayed the same.
  if (text == MarkText) return false;
  MarkText = std::move(text);
  return true;
}

std::unique_ptr<TField> NewField(TRangeKind kind) {
  auto field = std::make_unique<TField>();
  field->Kind = kind;
  return field;
}

std::unique_ptr<TField> NewFieldOfType(uint8_t type) {
  auto field = NewField(TRangeKind::Field);
  field->Type = type;
  return field;
}

// The name is copied exactly as given; SanitizeBookmarkName is not applied here.
std::unique_ptr<TField> NewBookmark(StringView name) {
  auto field = NewField(TRangeKind::Bookmark);
  field->Code = String(name);
  return field;
}

}  // namespace qlx
