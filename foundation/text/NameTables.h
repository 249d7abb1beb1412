// Name tables that the readers, writers and field code share: RTF shape property names with
// their ids and defaults, Word field type names, the number and case switches as French,
// German and Spanish documents write them, and the names of the built-in styles.
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qlx {

// The default of a shape property that has none.
inline constexpr int32_t kNoShapeDefault = INT32_MIN;  // 0x80000000

struct TShapePropertyName {
  std::string_view Name;
  int32_t Id;
  int32_t Default;
};

// The RTF shape properties the program reads and writes, sorted by name without regard to case.
extern const std::array<TShapePropertyName, 24> ShapePropertyNames;

// The property id of an RTF shape property name (case ignored), -1 when unknown.
int32_t ShapePropertyIdFromName(std::string_view name);
// The name of a property id, empty when unknown.
std::string_view ShapePropertyNameFromId(int32_t id);
// The default value of a property id, kNoShapeDefault when it has none.
int32_t ShapePropertyDefault(int32_t id);

struct TFieldTypeName {
  std::string_view Name;
  int32_t Code;
};

// Word field keywords with their field type codes, sorted by name; "E" and "EX" are further
// names of the index entry field ("XE", code 4).
extern const std::array<TFieldTypeName, 83> FieldTypeNames;

// The field type code of a keyword (case ignored), -1 when unknown.
int32_t FieldTypeFromName(std::string_view name);
// The keyword of a field type code, empty when the code has none.
std::string_view FieldTypeName(int32_t code);

// The number and case switches that have localized words: the English word of each kind.
enum class TFormatSwitchKind : uint8_t { LowerAlphabetic, UpperAlphabetic, Arabic, Caps, FirstCap, MergeFormat };
extern const std::array<std::string_view, 6> FormatSwitchEnglishWords;

struct TLocalizedFormatSwitch {
  StringView Word;
  TFormatSwitchKind Kind;
};

// The French, German and Spanish words of the switches, sorted by UTF-16 code units.
extern const std::array<TLocalizedFormatSwitch, 18> LocalizedFormatSwitches;

// The kind of a localized switch word (exact match: "alphabetique" and "ALPHABETIQUE" differ),
// or -1.
int LocalizedFormatSwitchKind(StringView word);

// The canonical English names of the 92 built-in styles by style id, as files store them.
extern const std::array<std::string_view, 92> StyleIdNames;

// The built-in style id of a name shown to the user, or of a name as files store it (both
// without regard to case); -1 when the name is not a built-in style's.
int32_t BuiltInStyleIdFromDisplayName(StringView name);
int32_t BuiltInStyleIdFromName(StringView name);

}  // namespace qlx
