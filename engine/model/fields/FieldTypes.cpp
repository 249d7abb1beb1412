/*
 * Translates between field type codes, keywords and display names, all from two constant tables.
 * The keyword table is indexed by the code itself, so code to keyword is one array access, while
 * keyword to code scans the table in code order. Display names carry their code and are searched
 * for it. Nothing here changes at run time, and the returned views point at string literals, so
 * they stay valid for the whole run.
 */
#include "engine/model/fields/FieldTypes.h"

#include <array>

namespace qlx {

namespace {

// The position is the type code: with five entries to a row, PAGE is the fourth entry of the
// seventh row, 6 * 5 + 3 = 33. Adding or removing an entry in the middle would shift the codes
// after it, so an unused code keeps its "?". Keywords must be in upper case here, because
// KeywordEquals folds only the text it is given.
constexpr std::array<std::string_view, kFieldTypeCount> kKeywords = {
    "?",           "?",            "BOOKMARK",     "REF",          "XE",
    "FTNREF",      "SET",          "IF",           "INDEX",        "TC",
    "STYLEREF",    "RD",           "SEQ",          "TOC",          "INFO",
    "TITLE",       "SUBJECT",      "AUTHOR",       "KEYWORDS",     "COMMENTS",
    "LASTSAVEDBY", "CREATEDATE",   "SAVEDATE",     "PRINTDATE",    "REVNUM",
    "EDITTIME",    "NUMPAGES",     "NUMWORDS",     "NUMCHARS",     "FILENAME",
    "TEMPLATE",    "DATE",         "TIME",         "PAGE",         "=",
    "QUOTE",       "?",            "PAGEREF",      "ASK",          "FILLIN",
    "?",           "NEXT",         "NEXTIF",       "SKIPIF",       "MERGEREC",
    "DDE",         "DDEAUTO",      "?",            "PRINT",        "EQ",
    "?",           "MACROBUTTON",  "AUTONUMOUT",   "AUTONUMLGL",   "AUTONUM",
    "?",           "LINK",         "SYMBOL",       "EMBED",        "MERGEFIELD",
    "USERNAME",    "USERINITIALS", "USERADDRESS",  "BARCODE",      "DOCVARIABLE",
    "SECTION",     "SECTIONPAGES", "INCLUDEPICTURE", "INCLUDETEXT", "FILESIZE",
    "FORMTEXT",    "FORMCHECKBOX", "NOTEREF",      "TOA",          "TA",
    "MERGESEQ",    "?",            "PRIVATE",      "DATABASE",     "AUTOTEXT",
    "COMPARE",     "ADDIN",        "?",            "FORMDROPDOWN", "ADVANCE",
    "DOCPROPERTY", "?",            "?",            "HYPERLINK",    "AUTOTEXTLIST",
    "LISTNUM",     "?",            "?",            "?",            "?",
    "SHAPE",
};

// Pairs a code with its name, so the list can leave out codes and its order carries no meaning.
struct TDisplayName {
  uint8_t Type;
  std::string_view Name;
};

constexpr TDisplayName kDisplayNames[] = {
    {10, "Style Reference"},   {13, "TOC"},
    {15, "Document Title"},    {16, "Document Subject"},
    {17, "Document Author"},   {18, "Document Keywords"},
    {19, "Document Comments"}, {20, "Last Saved By"},
    {21, "Creation Date"},     {22, "Last Save Date"},
    {23, "Print Date"},        {26, "Page Count"},
    {27, "Word Count"},        {28, "Character Count"},
    {29, "Document Filename"}, {31, "Current Date"},
    {32, "Current Time"},      {33, "Current Page Number"},
    {37, "Page Reference"},    {57, "Symbol"},
    {65, "Number of Current Section"}, {66, "Section Page Count"},
    {69, "Document File Size"}, {72, "Note Reference"},
    {88, "Hyperlink"},         {90, "List Element"},
};

// Folds only a-z, whatever the locale; other units pass through unchanged.
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool KeywordEquals(StringView text, std::string_view keyword) {
  if (text.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (AsciiUpper(text[i]) != static_cast<char16_t>(keyword[i])) return false;
  return true;
}

}  // namespace

std::string_view FieldTypeKeyword(uint8_t type) { return type < kFieldTypeCount ? kKeywords[type] : "?"; }

int FieldTypeFromKeyword(StringView keyword) {
  // "?" marks unused codes in the table; it is never a keyword.
  if (keyword.empty() || keyword == u"?") return -1;
  // The lowest matching code wins; since "?" fills slot 0, it would come back as type 0 without
  // the test above.
  for (int type = 0; type < kFieldTypeCount; ++type)
    if (KeywordEquals(keyword, kKeywords[static_cast<std::size_t>(type)])) return type;
  if (KeywordEquals(keyword, "E") || KeywordEquals(keyword, "EX")) return static_cast<int>(TFieldType::IndexEntry);
  return -1;
}

std::string_view FieldTypeDisplayName(uint8_t type) {
  for (const auto& entry : kDisplayNames)
    if (entry.Type == type) return entry.Name;
  return {};
}

}  // namespace qlx
