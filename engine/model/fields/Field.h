// Range objects: everything that covers a span of document text (fields with a code and a
// computed result, bookmarks, notes and their marks, header/footer containers, locked ranges,
// floating-shape anchors, drop caps) is a TField, marked in paragraph text by a begin and an
// end tag. This unit holds the object, its factories and the field-level result formatting.
#pragma once

#include "engine/model/document/DocPos.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fields/FieldResults.h"
#include "engine/model/document/ModelConstants.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <span>

namespace qlx {

// Floating shapes are referenced by a stable handle into the document's object table, never
// by pointer, so the value keeps its meaning when it is stored in 32 bits; 0 is none.
using TShapeHandle = int32_t;
inline constexpr TShapeHandle kNoShape = 0;

// The drop-cap record of a kind-8 object, 8 bytes as documents and undo records keep it.
struct TDropCap {
  uint8_t Position = 1;     // 1 dropped into the text, 2 in the margin
  uint8_t Lines = 3;        // number of lines the letters drop
  int16_t Distance = 0;     // from the text, twips
  int32_t LineSpacing = 0;  // exact line spacing taken over from the paragraph (negative twips), 0 none
};
static_assert(sizeof(TDropCap) == 8, "the drop-cap record is 8 bytes");

// Bits of TField::Flags.
namespace FieldFlag {
inline constexpr uint8_t AutoNumbered = 0x01;      // kind 3: numbered automatically, not a custom mark
inline constexpr uint8_t InternalBookmark = 0x02;  // kind 1: not listed by name
inline constexpr uint8_t TypingMark = 0x04;        // marks a place of multiple-selection typing
inline constexpr uint8_t NavigationMark = 0x08;    // marks a place of fast navigation
}  // namespace FieldFlag

// Note kinds of a kind-2 container.
inline constexpr uint8_t kFootnote = 0;
inline constexpr uint8_t kEndnote = 1;

// The numbering formats a note mark is written in: those of the section that holds it.
struct TNoteNumberingFormats {
  int32_t Footnote = 0;
  int32_t Endnote = 0;
};

class TField {
 public:
  TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;
  // Clears the partner's link, so a note container or mark freed alone leaves no dangling link.
  ~TField();

  TRangeKind Kind = TRangeKind::Field;
  uint8_t Type = 0;      // kind 0: a TFieldType code
  uint8_t NoteKind = 0;  // kind 2: kFootnote or kEndnote
  uint8_t Flags = 0;     // FieldFlag bits
  TDocRange Range{};     // kept up to date from the tags by the document
  TField* Parent = nullptr;  // innermost enclosing range object; not owned
  String Code;               // kind 0: keyword, arguments, switches (no braces); kind 1: the name
  String StoredResult;       // the result text to restore when an undo step restores stored results
  TShapeHandle Shape = kNoShape;      // kind 7
  std::unique_ptr<TDropCap> DropCap;  // kind 8
  int32_t Number = 0;  // kinds 3 and 4: the note's current number
  String MarkText;     // kinds 3 and 4: the mark as shown ("1", "iv", "*")

  TFieldType FieldType() const { return static_cast<TFieldType>(Type); }
  TField* Linked() const { return Linked_; }
  // Links a note container (kind 2) and its reference mark (kind 3) to each other; their
  // earlier partners are unlinked.
  friend void LinkNoteObjects(TField& container, TField& mark);

  // "\* Upper" (1), "Lower" (2), "FirstCap" (3), "Caps" (4): the first found in the code.
  TCaseSwitch CaseSwitch() const;
  String ApplyFormatSwitch(StringView text) const;
  // The number in the code's numbering style (defaultStyle when it names none), then its case.
  String FormatNumberResult(int32_t n, int defaultStyle) const;
  // A date-time serial value by the code's "\@" picture, else by the language's first date
  // format (time format for TIME); empty for the value 0 and for values that are no date.
  String FormatDateResult(uint16_t language, double dateTime) const;
  // The display name of the type, else the code's first word, else the whole code.
  String GetDisplayName() const;
  // PAGEREF and NOTEREF with "\h".
  bool IsHyperlinkedReference() const;
  // NOTEREF: the note reference mark at the named bookmark (at the character before the
  // bookmark's end when it is not empty); null when the bookmark or the mark is missing.
  TField* FindTargetField(std::span<const std::unique_ptr<TField>> rangeObjects) const;
  // Stores the number and the mark text in the numbering format of the linked container's
  // note kind; true when the mark text changed.
  bool UpdateNoteMark(const TNoteNumberingFormats& formats, int32_t number);

 private:
  TField* Linked_ = nullptr;  // kinds 2 and 3: the container and its reference mark
};

std::unique_ptr<TField> NewField(TRangeKind kind);
std::unique_ptr<TField> NewFieldOfType(uint8_t type);
inline std::unique_ptr<TField> NewFieldOfType(TFieldType type) { return NewFieldOfType(static_cast<uint8_t>(type)); }
std::unique_ptr<TField> NewBookmark(StringView name);

}  // namespace qlx
