// Field codes as text: the tokenizer that splits a code into its arguments and switches, the
// parsers and builders of the codes the program understands (hyperlinks, tables of contents,
// index entries and indexes, symbols, style, page and note references) and the lookup of the
// numbering and date switches.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qlx {

// The arguments and switches of a code, the leading keyword removed. Quoted parts ('"', U+201C,
// U+201D) keep their blanks and lose their quotes; "\\" stands for a backslash and a backslash
// before a quote for the quote. A quote after an odd number of backslashes is text, not a
// delimiter.
std::vector<String> TokenizeFieldCode(StringView code);

// The text with a backslash before every quote ('"', U+201C, U+201D) and '\', ready to be
// quoted inside a code.
String EscapeFieldCodeText(StringView text);

// HYPERLINK: "\l" bookmark, "\o" tooltip, the first other token is the target. A target
// "#name" without "\l" becomes the bookmark "name". The builder quotes and escapes every part
// and puts "mailto:" before a target that looks like an e-mail address.
struct THyperlink {
  String Target;
  String Bookmark;
  String Tooltip;
};
THyperlink ParseHyperlinkFieldCode(StringView code);
String BuildHyperlinkFieldCode(StringView target, StringView bookmark, StringView tooltip);

struct TTOC_Options {
  String StyleList;             // "\t": style names with levels; empty = outline levels
  uint8_t Levels = 3;           // "\o \"1-N\""
  uint8_t UseOutlineLevels = 1; // "\u"
  uint8_t PageNumbers = 1;      // cleared by "\n"
  uint8_t RightAligned = 0;     // "\rN"
  uint8_t Leader = 0;           // N - 1 of "\rN", 0-3
  uint8_t HasSeparator = 0;     // "\e" present
  String Bookmark;              // "\b"
  String Separator;             // "\e" argument
  String FormatsTemplate;       // filled by the dialog, not part of the code
};
TTOC_Options ParseTOCFieldCode(StringView code);
String BuildTOCFieldCode(const TTOC_Options& options);

struct TXEOptions {
  String Entry;         // levels separated by ':'
  String CrossReference;  // "\t"
  String Bookmark;      // "\r"
  uint8_t Bold = 0;     // "\b"
  uint8_t Italic = 0;   // "\i"
  String EntryType;     // "\f"
};
TXEOptions ParseXEFieldCode(StringView code);

struct TIndexOptions {
  int32_t Columns = 0;        // "\c", 0-4
  uint8_t RunIn = 0;          // "\r"
  uint8_t TabSeparator = 0;   // "\e" with a tab or empty argument
  uint8_t Leader = 1;         // "\yD" gives D - 1
  uint8_t Headings = 0;       // "\h"
  int32_t Language = 0;       // "\z"; the engine's default language when absent or 0
  String EntryType;           // "\f"
  String Bookmark;            // "\b"
};
TIndexOptions ParseIndexFieldCode(StringView code);

// MACROBUTTON MacroName Display Text: the text the field shows, everything after the macro's
// name (a field that holds no result shows it); empty when there is none.
String MacroButtonDisplayText(StringView code);

// SYMBOL: the character code after the first blank (63 when the code has no blank) and the
// font after "\f". Codes above 0xEFFF in a symbol-charset font are the private-use form of a
// symbol and lose 0xF000. fontName keeps its value when the code names no font.
using TSymbolFontTest = std::function<bool(StringView fontName)>;
int32_t ParseSymbolFieldCode(StringView code, String& fontName, const TSymbolFontTest& isSymbolFont);
String BuildSymbolFieldCode(int32_t charCode, StringView fontName);

// What STYLEREF needs of the document's style list.
class TStyleNameLookup {
 public:
  virtual ~TStyleNameLookup() = default;
  virtual int32_t FindStyle(StringView name) const = 0;             // -1 when none
  virtual int32_t FindStyleByBuiltinName(StringView name) const = 0;  // the name translated to its built-in name
  virtual String StyleName(int32_t index) const = 0;
};
struct TStyleRef {
  int32_t StyleIndex = -1;  // -1 when no style has the name
  String Name;              // the style's own name when found, else the name in the code
  bool NoNumber = false;    // "\n"
  bool FromBottom = false;  // "\l"
};
TStyleRef ParseStyleRefFieldCode(const TStyleNameLookup& styles, StringView code);

struct TPageRef {
  String Bookmark;
  bool Hyperlink = false;  // "\h"
  bool Position = false;   // "\p": "above" or "below" on the same page
};
TPageRef ParsePageRefFieldCode(StringView code);

struct TNoteRef {
  String Bookmark;
  bool Hyperlink = false;   // "\h"
  bool MarkFormat = false;  // "\f": the result takes the reference mark's format
};
TNoteRef ParseNoteRefFieldCode(StringView code);

// Number styles of FormatNumber.
namespace FieldNumberStyle {
inline constexpr int Arabic = 0, LowerLetters = 1, UpperLetters = 2, LowerRoman = 3, UpperRoman = 4;
inline constexpr int Default = 255;  // "none given": counts as Arabic
}  // namespace FieldNumberStyle

// 0-4 for the first of "Arabic", "alphabetic", "ALPHABETIC", "roman", "ROMAN" found anywhere
// in the code (case-sensitive), else defaultStyle (255 gives 0).
int GetNumberStyleSwitch(StringView code, int defaultStyle);

// The argument of the last "\@" that has one, else empty.
String GetDateFormatSwitch(StringView code);

}  // namespace qlx
