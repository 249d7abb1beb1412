/*
 * Keeps one table of field kinds and translates between a row of it plus the user's choices and
 * the text of a field code. The table's order is the list's order, so a row index serves as list
 * position and as the Row of choices and presets. Reading starts with FindFieldCatalogueRow, and
 * the option bits of the row found then decide which parts are parsed. Writing goes through the
 * same bits and appends the parts one after another. A name left unset on reading is taken from
 * each existing code again on writing, so several fields can be edited together without losing
 * their own names.
 */
#include "ui/dialogs/insert/FieldCatalogue.h"

#include "engine/model/fields/FieldTypes.h"
#include "engine/model/document/ModelConstants.h"

#include <array>

namespace qlx {

namespace {

using namespace FieldOption;

// The dialog's source repeats several of these numbers under its own names, for example 33 for
// PAGE, 37 for PAGEREF and 72 for NOTEREF. Both sets have to agree, because rows are compared with
// them by plain value.
constexpr uint8_t kTitle = 15, kSubject = 16, kAuthor = 17, kKeywords = 18, kComments = 19, kLastSavedBy = 20,
                  kCreateDate = 21, kSaveDate = 22, kPrintDate = 23, kNumPages = 26, kNumWords = 27, kNumChars = 28,
                  kFileName = 29, kDate = 31, kTime = 32, kPage = 33, kPageRef = 37, kSection = 65,
                  kSectionPages = 66, kFileSize = 69, kNoteRef = 72, kStyleRef = 10;

// Where a type has two rows, the plain one stands first and the one with a leading switch follows,
// as FindFieldCatalogueRow falls back to the first row of the type. The array size must match the
// number of rows: with too few entries the rest would be zeroed rows of type 0 and show up in the
// list.
constexpr std::array<TFieldCatalogueRow, 25> kFieldRows = {{
    {kTitle, 0, u"", "", "The document title as found in the \"File | Properties...\" dialog"},
    {kSubject, 0, u"", "", "The document subject as found in the \"File | Properties...\" dialog"},
    {kComments, 0, u"", "", "The comments found in the \"File | Properties...\" dialog"},
    {kKeywords, 0, u"", "", "The keywords found in the \"File | Properties...\" dialog"},
    {kAuthor, 0, u"", "", "The author's name as found in the \"File | Properties...\" dialog"},
    {kLastSavedBy, 0, u"", "Last Saved By", "The name of the user who last saved the document"},
    {kFileName, 0, u"", "", "The document filename (not including path)"},
    {kFileName, 0, u"\\p", "Document Filename (including path)", "The document filename (including path)"},
    {kFileSize, Number, u"", "Document File Size (in bytes)", "The document size in bytes"},
    {kFileSize, Number, u"\\k", "Document File Size (in kilobytes)", "The document size in kilobytes"},
    {kCreateDate, Date, u"", "Creation Date",
     "The date and time when the document was first saved (\"Created\" item in the \"Tools | Word Count...\" dialog)"},
    {kSaveDate, Date, u"", "Last Save Date",
     "The date and time when the document was last saved (\"Modified\" item in the \"Tools | Word Count...\" dialog)"},
    {kPrintDate, Date, u"", "Print Date",
     "The date and time when the document was last printed (\"Last printed\" item in the \"Tools | Word Count...\" "
     "dialog)"},
    {kDate, Date, u"", "", "The system current date"},
    {kTime, Time, u"", "", "The system current time"},
    {kNumPages, Number, u"", "Page Count",
     "The document total number of pages (as found in the \"Tools | Word Count...\" dialog)"},
    {kNumWords, Number, u"", "Word Count",
     "The document total number of words (as found in the \"Tools | Word Count...\" dialog)"},
    {kNumChars, Number, u"", "Character Count",
     "The document total number of characters (as found in the \"Tools | Word Count...\" dialog)"},
    {kPage, Number, u"", "", "The number of the corresponding page"},
    {kSection, Number, u"", "Number of Current Section", "The number of the corresponding section"},
    {kSectionPages, Number, u"", "Section Page Count", "The total number of pages in the current section"},
    {kPageRef, NoCase | Number | FieldOption::Bookmark, u"", "",
     "Number of the page containing the bookmark specified below"},
    {kStyleRef, FieldOption::Style | SearchDirection, u"", "Style Reference (without numbering)",
     "Contents of the closest paragraph with style as specified below (without its automatic number, if any)"},
    {kStyleRef, FieldOption::Style | SearchDirection, u"\\n", "Style Reference (numbering only)",
     "Number of the closest paragraph with style as specified below (without its trailing periods, if any)"},
    {kNoteRef, NoCase, u"", "", "Number of a footnote or endnote"},
}};

// Captions and switches are matched by index, so an entry added or moved in one array needs the
// same change in the other. The same holds for the two number arrays below.
constexpr std::array<std::string_view, 5> kCaseCaptions = {"Original case", "Uppercase", "Lowercase",
                                                           "First capital", "Title case"};
// The empty word at index 0 stands for the original case. It is never written, and a search has to
// start after it.
constexpr std::array<std::u16string_view, 5> kCaseSwitches = {u"", u"Upper", u"Lower", u"FirstCap", u"Caps"};
constexpr std::array<std::string_view, 5> kNumberCaptions = {"1, 2, 3, 4, 5, ...", "a, b, c, d, e, ...",
                                                             "A, B, C, D, E, ...", "i, ii, iii, iv, v, ...",
                                                             "I, II, III, IV, V, ..."};
// The spelling carries meaning: "roman" gives i, ii, iii and "ROMAN" gives I, II, III, which is
// why the words are looked up with their case intact.
constexpr std::array<std::u16string_view, 5> kNumberSwitches = {u"Arabic", u"alphabetic", u"ALPHABETIC", u"roman",
                                                                u"ROMAN"};

// "append": a blank when there is text already, then the part.
void AppendFieldPart(String& code, StringView part) {
  if (!code.empty()) code += u' ';
  code.append(part);
}

// The quotes keep a name with blanks together as one argument, and the text is escaped before they
// are put around it.
String QuotedFieldText(StringView text) { return u"\"" + EscapeFieldCodeText(text) + u"\""; }

// Codes are whole (keyword first), as fields keep them and the parsers read them.
bool HasFieldSwitch(StringView code, StringView name) {
  // Comparing whole tokens means that "\p" does not match a longer token that merely begins with
  // it.
  for (const String& token : TokenizeFieldCode(code))
    if (token == name) return true;
  return false;
}

// The first of the words found anywhere in the code, a plain case-sensitive search as the
// numbering and case switches are read; -1 when none is.
template <size_t N>
int FirstWordInCode(StringView code, const std::array<std::u16string_view, N>& words, size_t from) {
  // The order of the words decides, not their place in the code: a code holding both "Lower" and
  // "Upper" gives 1, since "Upper" comes first in the case array.
  for (size_t i = from; i < N; ++i)
    if (code.find(words[i]) != StringView::npos) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::span<const TFieldCatalogueRow> FieldCatalogue() { return kFieldRows; }

std::string RowListName(const TFieldCatalogueRow& row) {
  return std::string(row.ListName.empty() ? FieldTypeDisplayName(row.Type) : row.ListName);
}

int FindFieldCatalogueRow(uint8_t type, StringView firstCode) {
  int found = -1;
  // The first row of the type is remembered while the search goes on for a row whose switch is
  // present. A FILENAME code with "\p" passes index 6, the plain row, and returns 7; without the
  // switch the loop ends and 6 is returned.
  for (size_t i = 0; i < kFieldRows.size(); ++i) {
    const TFieldCatalogueRow& row = kFieldRows[i];
    if (row.Type != type) continue;
    if (found < 0) found = static_cast<int>(i);
    if (!row.Leading.empty() && HasFieldSwitch(firstCode, row.Leading)) return static_cast<int>(i);
  }
  return found;
}

std::span<const std::string_view> FieldCaseCaptions() { return kCaseCaptions; }
std::span<const std::string_view> FieldNumberCaptions() { return kNumberCaptions; }

// The row index must be valid, since it is used unchecked. For the kilobyte row of FILESIZE with
// case 0 and number 0, the code starts as "\k", takes no case switch, gains "\* Arabic" and ends
// as "\k \* Arabic \* MERGEFORMAT".
String BuildFieldArguments(const TFieldChoices& choices, StringView existingCode, const TStyleNameLookup& styles) {
  const TFieldCatalogueRow& row = kFieldRows[static_cast<size_t>(choices.Row)];
  String code(row.Leading);
  if (row.Options & FieldOption::Style) {
    // With several fields edited at once the chosen style may be unset; each field then gets back
    // the style its own code names.
    const String style = choices.Style ? *choices.Style : ParseStyleRefFieldCode(styles, existingCode).Name;
    AppendFieldPart(code, QuotedFieldText(style));
  }
  if ((row.Options & SearchDirection) && choices.FromBottom) AppendFieldPart(code, u"\\l");
  if (row.Options & FieldOption::Bookmark) {
    const String bookmark = choices.Bookmark ? *choices.Bookmark : ParsePageRefFieldCode(existingCode).Bookmark;
    AppendFieldPart(code, QuotedFieldText(bookmark));
  }
  if (row.Type == kPageRef) {
    if (choices.PageRefHyperlink) AppendFieldPart(code, u"\\h");
    if (choices.PageRefRelative) AppendFieldPart(code, u"\\p");
  }
  if ((row.Options & (Date | Time)) && !choices.DatePicture.empty())
    AppendFieldPart(code, u"\\@ " + QuotedFieldText(choices.DatePicture));
  // Case 0 has to be left out here, because its empty word would leave a "\*" with nothing after
  // it.
  if (!(row.Options & NoCase) && choices.Case > 0 && choices.Case < static_cast<int>(kCaseSwitches.size()))
    AppendFieldPart(code, u"\\* " + String(kCaseSwitches[static_cast<size_t>(choices.Case)]));
  // The upper bound is also what makes the default numbering work: kDefaultNumbering is 5, the
  // array has 5 words, so the test fails and no switch is written.
  if ((row.Options & Number) && choices.Number >= 0 && choices.Number < static_cast<int>(kNumberSwitches.size()))
    AppendFieldPart(code, u"\\* " + String(kNumberSwitches[static_cast<size_t>(choices.Number)]));
  if (row.Type == kNoteRef) {
    const String bookmark = choices.NoteBookmark ? *choices.NoteBookmark : ParseNoteRefFieldCode(existingCode).Bookmark;
    AppendFieldPart(code, QuotedFieldText(bookmark));
    if (choices.NoteFormatted) AppendFieldPart(code, u"\\f");
    if (choices.NoteHyperlink) AppendFieldPart(code, u"\\h");
  }
  AppendFieldPart(code, u"\\* MERGEFORMAT");
  return code;
}

// Switches, date picture, number and case come from the first code alone; only the style and
// bookmark names are compared across all codes. With no codes, an empty text stands in for the
// first one.
TFieldPreset PresetFromFieldCodes(uint8_t type, const std::vector<String>& codes, const TStyleNameLookup& styles) {
  TFieldPreset preset;
  const String first = codes.empty() ? String() : codes.front();
  preset.Row = FindFieldCatalogueRow(type, first);
  if (preset.Row < 0) return preset;
  const TFieldCatalogueRow& row = kFieldRows[static_cast<size_t>(preset.Row)];
  // A choice is shown only when every code makes the same one.
  const auto common = [&codes](auto name) -> std::optional<String> {
    // Two codes naming "Intro" give "Intro"; "Intro" and "Summary" give nothing, and so does a
    // name that is empty in every code. The empty case is folded into the unset one so that
    // callers have a single state for "nothing to show".
    std::optional<String> shared;
    for (const String& code : codes) {
      const String value = name(code);
      if (shared && *shared != value) return std::nullopt;
      shared = value;
    }
    return shared && !shared->empty() ? shared : std::nullopt;
  };
  if (row.Options & FieldOption::Style) {
    preset.Style = common([&styles](const String& c) { return ParseStyleRefFieldCode(styles, c).Name; });
    preset.FromBottom = ParseStyleRefFieldCode(styles, first).FromBottom;
  }
  if (row.Type == kPageRef) {
    const TPageRef ref = ParsePageRefFieldCode(first);
    preset.PageRefHyperlink = ref.Hyperlink;
    preset.PageRefRelative = ref.Position;
    preset.Bookmark = common([](const String& c) { return ParsePageRefFieldCode(c).Bookmark; });
  }
  if (row.Type == kNoteRef) {
    const TNoteRef ref = ParseNoteRefFieldCode(first);
    preset.NoteFormatted = ref.MarkFormat;
    preset.NoteHyperlink = ref.Hyperlink;
    preset.NoteBookmark = common([](const String& c) { return ParseNoteRefFieldCode(c).Bookmark; });
  }
  if (row.Options & (Date | Time)) preset.DatePicture = GetDateFormatSwitch(first);
  if (row.Options & Number) {
    const int number = FirstWordInCode(first, kNumberSwitches, 0);
    // A missing number switch means default numbering for PAGE and PAGEREF; for other rows the
    // number stays unset and the caller picks the item.
    if (number >= 0) preset.Number = number;
    else if (row.Type == kPage || row.Type == kPageRef) preset.Number = kDefaultNumbering;
  }
  // The search starts at 1 because the empty word at 0 would be found in any code. No match gives
  // -1, which is raised to 0, the original case.
  if (!(row.Options & NoCase)) preset.Case = std::max(0, FirstWordInCode(first, kCaseSwitches, 1));
  return preset;
}

}  // namespace qlx
