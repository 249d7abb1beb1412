// Interface tables with values besides texts (named colours, colour-scheme presets, paper
// sizes, field choices) and the name lists of colours, units, headers and footers, address
// books, undo steps, field types and built-in styles.
// Texts are UTF-8. "&" marks an access key ("&&" is a literal ampersand), "\r" breaks a line,
// "\x01".."\x16" are rich-label markup codes and "%s", "%d" are filled in by the reader.
// Each array is indexed by the small number its reader defines, so order and length are fixed.
#pragma once

#include <array>
#include "foundation/text/NameTables.h"

#include <cstdint>
#include <string_view>

namespace qlx {

// A named colour: its 0x00BBGGRR value and its display name.
struct TNamedColor {
  uint32_t Color;
  std::string_view Name;
};

// A built-in colour scheme: its name and its text form (8 hexadecimal digits per entry).
struct TColorSchemePreset {
  std::string_view Name;
  std::string_view Text;
};

// A paper or envelope size in portrait twips with its printer paper code (0 when the printer
// has none); "^" marks the two dimensions in the name so that landscape can swap them.
struct TPaperSize {
  int32_t Width;
  int32_t Height;
  int32_t PaperCode;
  std::string_view Name;
};

// One choice of the insert-field dialog: field code, an optional switch, an optional display
// name (empty: the field type's own name) and the description shown under the list.
struct TFieldChoice {
  int32_t FieldCode;
  std::string_view Switch;
  std::string_view Name;
  std::string_view Description;
};

// The named colours, sorted ascending by value so that a name is found by binary search.
extern const std::array<TNamedColor, 139> NamedColors;

// The built-in colour schemes; "Standard" (no colour set) comes first.
extern const std::array<TColorSchemePreset, 17> ColorSchemePresets;

// Colour-scheme entry names.
extern const std::array<std::string_view, 15> ColorSchemeEntryNames;

// Date-format source names.
extern const std::array<std::string_view, 2> DateFormatSourceNames;

// Clipboard-history content kinds.
extern const std::array<std::string_view, 6> ClipboardContentKinds;

// Measurement-unit names by option 0-4.
extern const std::array<std::string_view, 5> MeasurementUnitNames;

// Document-type descriptions.
extern const std::array<std::string_view, 3> DocumentTypeDescriptions;

// Header and footer kinds.
extern const std::array<std::string_view, 6> HeaderFooterKindNames;

// Paper and envelope sizes; the last row, "custom", has no dimensions (-1).
extern const std::array<TPaperSize, 36> PaperSizes;

// Envelope address-book prompts.
extern const std::array<std::string_view, 3> EnvelopeAddressPrompts;

// Address-book dialog titles.
extern const std::array<std::string_view, 3> AddressBookTitles;

// Address dialog titles.
extern const std::array<std::string_view, 2> AddressDialogTitles;

// Undo/redo menu prefixes.
extern const std::array<std::string_view, 2> UndoRedoPrefixes;

// Undo names by operation kind.
extern const std::array<std::string_view, 68> UndoNames;

// Display names of field types by field code; codes without a name hold an empty text.
extern const std::array<std::string_view, 96> FieldTypeDisplayNames;

// Field choices of the insert-field dialog, in the order the dialog lists them.
extern const std::array<TFieldChoice, 25> FieldChoices;

// Display names of the 92 built-in styles by style id. The program shows the built-in styles
// under the names files store them by, so the one table serves both.
inline const std::array<std::string_view, 92>& StyleIdDisplayNames = StyleIdNames;

}  // namespace qlx
