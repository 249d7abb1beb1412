// The fields the Field dialog offers, in its list's order, with the options each kind takes,
// and the two directions between the dialog's choices and field codes: the arguments a code
// gets from the choices (always in one switch order) and the choices read back from the codes
// of fields being edited.
#pragma once

#include "engine/model/fields/FieldCodes.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qlx {

// What a catalogue row lets the user choose.
namespace FieldOption {
inline constexpr uint8_t NoCase = 1;
inline constexpr uint8_t Number = 2;
inline constexpr uint8_t Date = 4;
inline constexpr uint8_t Time = 8;
inline constexpr uint8_t Style = 16;
inline constexpr uint8_t SearchDirection = 32;
inline constexpr uint8_t Bookmark = 64;
}  // namespace FieldOption

struct TFieldCatalogueRow {
  uint8_t Type;                // a TFieldType code
  uint8_t Options;             // FieldOption bits
  std::u16string_view Leading;  // a switch every code of the row starts with, or nothing
  std::string_view ListName;   // empty: the type's display name
  std::string_view Description;
};

std::span<const TFieldCatalogueRow> FieldCatalogue();
// The list's text of a row.
std::string RowListName(const TFieldCatalogueRow& row);
// The row of a field type, picked by the first code where a type has two rows (FILENAME with
// "\p", FILESIZE with "\k", STYLEREF with "\n"); -1 when the catalogue has no row for it.
int FindFieldCatalogueRow(uint8_t type, StringView firstCode);

// The letter cases and the number formats, in the lists' order; index 0 of the cases and a
// number index of kDefaultNumbering add no switch.
std::span<const std::string_view> FieldCaseCaptions();
std::span<const std::string_view> FieldNumberCaptions();
inline constexpr int kDefaultNumbering = 5;  // "Use Default Numbering", offered for PAGE and PAGEREF
inline constexpr std::string_view kDefaultNumberingCaption = "Use Default Numbering";

// The choices of the options that only some fields have. An unset optional keeps what
// each edited code names (in a preset: the codes differ, or name nothing).
struct TFieldSwitchChoices {
  String DatePicture;  // expanded to plain letters; empty: none
  std::optional<String> Style;
  bool FromBottom = false;
  std::optional<String> Bookmark;
  bool PageRefHyperlink = false;
  bool PageRefRelative = false;
  std::optional<String> NoteBookmark;
  bool NoteFormatted = true;
  bool NoteHyperlink = false;
};

// What the dialog's controls say.
struct TFieldChoices : TFieldSwitchChoices {
  int Row = 0;
  int Case = 0;
  int Number = 0;
};

// The arguments that follow the keyword for one field: leading switch, style, "\l", bookmark,
// "\h" and "\p" of PAGEREF, date picture, case, number format, note bookmark with "\f" and
// "\h", then "\* MERGEFORMAT". `existingCode` is the whole code of the field being edited
// (empty when inserting), read for what an unset choice keeps.
String BuildFieldArguments(const TFieldChoices& choices, StringView existingCode, const TStyleNameLookup& styles);

// The choices the codes of the edited fields (whole codes, all of one type) show; a date
// picture is the first code's last "\@" one.
struct TFieldPreset : TFieldSwitchChoices {
  int Row = -1;
  int Case = 0;
  std::optional<int> Number;  // none: the row's default item
};
TFieldPreset PresetFromFieldCodes(uint8_t type, const std::vector<String>& codes, const TStyleNameLookup& styles);

}  // namespace qlx
