/*
 * Maps names to numeric codes and back for shape properties, fields, format switches and built-in
 * styles. Looking up a name is a binary search, so a sorted table must keep the order its lookup
 * compares by: ASCII case folded for properties and fields, plain UTF-16 units for the localized
 * switches. Looking up a number scans the table from the start. The style tables are ordered by id
 * instead, so their lookups search a sorted list that is built on first use and then kept.
 */
#include "foundation/text/NameTables.h"

#include "foundation/interface/UiTables.h"

#include <algorithm>
#include <vector>

namespace qlx {

// A new entry goes where the folded order puts it: fillColor stands between fHorizRule and
// fLayoutInCell, though by bytes its small i would follow the capitals. A misplaced entry can make
// the binary search miss names that are in the table.
const std::array<TShapePropertyName, 24> ShapePropertyNames = {{
    {"alignHR", 916, 0},
    {"dxHeightHR", 917, kNoShapeDefault},
    {"dxWidthHR", 918, kNoShapeDefault},
    {"dxWrapDistLeft", 900, 114305},
    {"dxWrapDistRight", 902, 114305},
    {"dyWrapDistBottom", 903, 0},
    {"dyWrapDistTop", 901, 0},
    {"fBehindDocument", 954, 0},
    {"fFilled", 443, kNoShapeDefault},
    {"fHorizRule", 948, kNoShapeDefault},
    {"fillColor", 385, 0xFFFFFF},
    {"fLayoutInCell", 944, 1},
    {"fLine", 508, kNoShapeDefault},
    {"fLockAspectRatio", 120, 0},
    {"fNoshadeHR", 947, kNoShapeDefault},
    {"fStandardHR", 946, kNoShapeDefault},
    {"pctHR", 915, kNoShapeDefault},
    {"pib", 260, kNoShapeDefault},
    {"posh", 911, 0},
    {"posrelh", 912, 2},
    {"posrelv", 914, 2},
    {"posv", 913, 0},
    {"pWrapPolygonVertices", 899, kNoShapeDefault},
    {"shapeType", 1, kNoShapeDefault},
}};

// Three names share code 4; the other codes occur once each. The equals sign comes first because
// its byte, 0x3D, is below the letters.
const std::array<TFieldTypeName, 83> FieldTypeNames = {{
    {"=", 34}, {"ADDIN", 81}, {"ADVANCE", 84}, {"ASK", 38}, {"AUTHOR", 17}, {"AUTONUM", 54},
    {"AUTONUMLGL", 53}, {"AUTONUMOUT", 52}, {"AUTOTEXT", 79}, {"AUTOTEXTLIST", 89}, {"BARCODE", 63},
    {"BOOKMARK", 2}, {"COMMENTS", 19}, {"COMPARE", 80}, {"CREATEDATE", 21}, {"DATABASE", 78},
    {"DATE", 31}, {"DDE", 45}, {"DDEAUTO", 46}, {"DOCPROPERTY", 85}, {"DOCVARIABLE", 64}, {"E", 4},
    {"EDITTIME", 25}, {"EMBED", 58}, {"EQ", 49}, {"EX", 4}, {"FILENAME", 29}, {"FILESIZE", 69},
    {"FILLIN", 39}, {"FORMCHECKBOX", 71}, {"FORMDROPDOWN", 83}, {"FORMTEXT", 70}, {"FTNREF", 5},
    {"HYPERLINK", 88}, {"IF", 7}, {"INCLUDEPICTURE", 67}, {"INCLUDETEXT", 68}, {"INDEX", 8},
    {"INFO", 14}, {"KEYWORDS", 18}, {"LASTSAVEDBY", 20}, {"LINK", 56}, {"LISTNUM", 90},
    {"MACROBUTTON", 51}, {"MERGEFIELD", 59}, {"MERGEREC", 44}, {"MERGESEQ", 75}, {"NEXT", 41},
    {"NEXTIF", 42}, {"NOTEREF", 72}, {"NUMCHARS", 28}, {"NUMPAGES", 26}, {"NUMWORDS", 27},
    {"PAGE", 33}, {"PAGEREF", 37}, {"PRINT", 48}, {"PRINTDATE", 23}, {"PRIVATE", 77}, {"QUOTE", 35},
    {"RD", 11}, {"REF", 3}, {"REVNUM", 24}, {"SAVEDATE", 22}, {"SECTION", 65}, {"SECTIONPAGES", 66},
    {"SEQ", 12}, {"SET", 6}, {"SHAPE", 95}, {"SKIPIF", 43}, {"STYLEREF", 10}, {"SUBJECT", 16},
    {"SYMBOL", 57}, {"TA", 74}, {"TC", 9}, {"TEMPLATE", 30}, {"TIME", 32}, {"TITLE", 15},
    {"TOA", 73}, {"TOC", 13}, {"USERADDRESS", 62}, {"USERINITIALS", 61}, {"USERNAME", 60},
    {"XE", 4},
}};

// The position of a word is the value of its TFormatSwitchKind, so a result of
// LocalizedFormatSwitchKind other than -1 can index this array: 2 is Arabic.
const std::array<std::string_view, 6> FormatSwitchEnglishWords = {
    "alphabetic", "ALPHABETIC", "Arabic", "Caps", "FirstCap", "MERGEFORMAT",
};

// Plain code units put capitals ahead of small letters and accented letters after both: Arabisch
// precedes Arábigo because a is 0x61 and á is 0xE1. Capital and small spellings of the alphabetic
// words must stay separate entries, as they select different kinds.
const std::array<TLocalizedFormatSwitch, 18> LocalizedFormatSwitches = {{
    {u"ALFAB\u00C9TICO", TFormatSwitchKind::UpperAlphabetic},
    {u"ALPHABETIQUE", TFormatSwitchKind::UpperAlphabetic},
    {u"ALPHABETISCH", TFormatSwitchKind::UpperAlphabetic},
    {u"Arabe", TFormatSwitchKind::Arabic},
    {u"Arabisch", TFormatSwitchKind::Arabic},
    {u"Ar\u00E1bigo", TFormatSwitchKind::Arabic},
    {u"COMFORMATO", TFormatSwitchKind::MergeFormat},
    {u"FORMATVERBINDEN", TFormatSwitchKind::MergeFormat},
    {u"FUSIONFORMAT", TFormatSwitchKind::MergeFormat},
    {u"Initial", TFormatSwitchKind::Caps},
    {u"Initialesmaj", TFormatSwitchKind::Caps},
    {u"May\u00FAsculas", TFormatSwitchKind::Caps},
    {u"PremiereMaj", TFormatSwitchKind::FirstCap},
    {u"PrimeraMay\u00FAs", TFormatSwitchKind::FirstCap},
    {u"SatzanfangGross", TFormatSwitchKind::FirstCap},
    {u"alfab\u00E9tico", TFormatSwitchKind::LowerAlphabetic},
    {u"alphabetique", TFormatSwitchKind::LowerAlphabetic},
    {u"alphabetisch", TFormatSwitchKind::LowerAlphabetic},
}};

// The index is the style id, so inserting or moving a name changes the ids of others. Title, two
// places after the mark for 60, is 62. Too few names would still compile and leave empty ones at
// the end.
const std::array<std::string_view, 92> StyleIdNames = {
    "Normal",  // 0
    "Heading 1",
    "Heading 2",
    "Heading 3",
    "Heading 4",
    "Heading 5",
    "Heading 6",
    "Heading 7",
    "Heading 8",
    "Heading 9",
    "Index 1",  // 10
    "Index 2",
    "Index 3",
    "Index 4",
    "Index 5",
    "Index 6",
    "Index 7",
    "Index 8",
    "Index 9",
    "TOC 1",
    "TOC 2",  // 20
    "TOC 3",
    "TOC 4",
    "TOC 5",
    "TOC 6",
    "TOC 7",
    "TOC 8",
    "TOC 9",
    "Normal Indent",
    "Footnote Text",
    "Annotation Text",  // 30
    "Header",
    "Footer",
    "Index Heading",
    "Caption",
    "Table of Figures",
    "Envelope Address",
    "Envelope Return",
    "Footnote Reference",
    "Annotation Reference",
    "Line Number",  // 40
    "Page Number",
    "Endnote Reference",
    "Endnote Text",
    "Table of Authorities",
    "Macro Text",
    "TOA Heading",
    "List",
    "List 2",
    "List 3",
    "List 4",  // 50
    "List 5",
    "List Bullet",
    "List Bullet 2",
    "List Bullet 3",
    "List Bullet 4",
    "List Bullet 5",
    "List Number",
    "List Number 2",
    "List Number 3",
    "List Number 4",  // 60
    "List Number 5",
    "Title",
    "Closing",
    "Signature",
    "Default Paragraph Font",
    "Body Text",
    "Body Text Indent",
    "List Continue",
    "List Continue 2",
    "List Continue 3",  // 70
    "List Continue 4",
    "List Continue 5",
    "Message Header",
    "Subtitle",
    "Salutation",
    "Date",
    "Body Text First Indent",
    "Body Text First Indent 2",
    "Note Heading",
    "Body Text 2",  // 80
    "Body Text 3",
    "Body Text Indent 2",
    "Body Text Indent 3",
    "Block Text",
    "Hyperlink",
    "Followed Hyperlink",
    "Strong",
    "Emphasis",
    "Document Map",
    "Plain Text",  // 90
    "TOC Title",
};

namespace {

// A code unit with ASCII letters folded to upper case, widened without sign extension.
uint32_t FoldedUnit(char c) {
  const auto u = static_cast<uint8_t>(c);
  return u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u;
}
// Letters outside ASCII pass unchanged, so É and é count as different.
uint32_t FoldedUnit(char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; }

// Code-unit comparison with ASCII letters folded: the order of the sorted name lists.
template <typename A, typename B>
int CompareIgnoringAsciiCase(A a, B b) {
  // The two texts may differ in unit type, as when an 8-bit table name meets a UTF-16 search word.
  // Units are compared by number with no decoding, which is exact for ASCII names.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const uint32_t ca = FoldedUnit(a[i]);
    const uint32_t cb = FoldedUnit(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // A name that begins another sorts first: List comes before List 2.
  return a.size() < b.size() ? -1 : 1;
}

// A name list sorted without regard to case, each name carrying its style id.
struct TStyleNameEntry {
  std::string_view Name;
  int32_t Id;
};

std::vector<TStyleNameEntry> SortedStyleNames(const std::array<std::string_view, 92>& names) {
  std::vector<TStyleNameEntry> list;
  // The id is taken from the position now, because sorting destroys that position.
  for (size_t id = 0; id < names.size(); ++id) list.push_back({names[id], static_cast<int32_t>(id)});
  std::sort(list.begin(), list.end(), [](const TStyleNameEntry& a, const TStyleNameEntry& b) {
    return CompareIgnoringAsciiCase(a.Name, b.Name) < 0;
  });
  return list;
}

int32_t FindStyleName(const std::vector<TStyleNameEntry>& list, StringView name) {
  auto it = std::lower_bound(list.begin(), list.end(), name, [](const TStyleNameEntry& entry, StringView wanted) {
    return CompareIgnoringAsciiCase(entry.Name, wanted) < 0;
  });
  // The search gives the first entry not below the name, which may be a different name or the end,
  // so both are ruled out before the id is used.
  return it != list.end() && CompareIgnoringAsciiCase(it->Name, name) == 0 ? it->Id : -1;
}

}  // namespace

int32_t ShapePropertyIdFromName(std::string_view name) {
  auto it = std::lower_bound(ShapePropertyNames.begin(), ShapePropertyNames.end(), name,
                             [](const TShapePropertyName& entry, std::string_view wanted) {
                               return CompareIgnoringAsciiCase(entry.Name, wanted) < 0;
                             });
  return it != ShapePropertyNames.end() && CompareIgnoringAsciiCase(it->Name, name) == 0 ? it->Id : -1;
}

std::string_view ShapePropertyNameFromId(int32_t id) {
  // The table is in name order, not id order, so a binary search by id is not possible.
  for (const TShapePropertyName& entry : ShapePropertyNames) {
    if (entry.Id == id) return entry.Name;
  }
  return {};
}

int32_t ShapePropertyDefault(int32_t id) {
  for (const TShapePropertyName& entry : ShapePropertyNames) {
    if (entry.Id == id) return entry.Default;
  }
  // An unknown id and a known one without a default give the same result. A default of 0 is a real
  // value, as for id 954.
  return kNoShapeDefault;
}

int32_t FieldTypeFromName(std::string_view name) {
  // The keywords are upper case, so byte order and case-folded order agree.
  auto it = std::lower_bound(FieldTypeNames.begin(), FieldTypeNames.end(), name,
                             [](const TFieldTypeName& entry, std::string_view wanted) {
                               return CompareIgnoringAsciiCase(entry.Name, wanted) < 0;
                             });
  // The whole text has to be the keyword: date gives 31, while DATE with a trailing blank gives
  // -1.
  return it != FieldTypeNames.end() && CompareIgnoringAsciiCase(it->Name, name) == 0 ? it->Code : -1;
}

std::string_view FieldTypeName(int32_t code) {
  // "E" and "EX" are only read; the index entry field is written as "XE".
  if (code == 4) return "XE";
  // E is the first name with code 4 in the table, so without the test above the scan would return
  // it.
  for (const TFieldTypeName& entry : FieldTypeNames) {
    if (entry.Code == code) return entry.Name;
  }
  return {};
}

int LocalizedFormatSwitchKind(StringView word) {
  auto it = std::lower_bound(
      LocalizedFormatSwitches.begin(), LocalizedFormatSwitches.end(), word,
      [](const TLocalizedFormatSwitch& entry, StringView wanted) { return entry.Word < wanted; });
  // No case folding here: Arabe gives 2, arabe gives -1.
  return it != LocalizedFormatSwitches.end() && it->Word == word ? static_cast<int>(it->Kind) : -1;
}

int32_t BuiltInStyleIdFromDisplayName(StringView name) {
  // Sorted once, on the first call; the language guarantees that concurrent first calls still
  // build a single list.
  static const std::vector<TStyleNameEntry> list = SortedStyleNames(StyleIdDisplayNames);
  return FindStyleName(list, name);
}

int32_t BuiltInStyleIdFromName(StringView name) {
  static const std::vector<TStyleNameEntry> list = SortedStyleNames(StyleIdNames);
  return FindStyleName(list, name);
}

}  // namespace qlx
