/*
 * Checks the two directions between the choices made for a field and its code text.
 * BuildFieldArguments turns a TFieldChoices, plus the codes of the field being edited, into the
 * argument text, and PresetFromFieldCodes reads one or more codes back into a preset. Both resolve
 * style names through a TStyleNameLookup, so TTwoStyles stands in for a document's styles.
 * Catalogue rows are found by their list name, which keeps the cases independent of row order.
 */
#include "ui/dialogs/insert/FieldCatalogue.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace qlx {
namespace {

// Two styles, found by name without regard to case.
class TTwoStyles final : public TStyleNameLookup {
 public:
  int32_t FindStyle(StringView name) const override {
    const auto lower = [](std::string text) {
      // The cast matters where char is signed: UTF-8 bytes above 127 would reach std::tolower as
      // negative values, which is undefined behaviour.
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return text;
    };
    for (int32_t i = 0; i < 2; ++i)
      if (lower(platform::Utf16ToUtf8(name)) == lower(Names[i])) return i;
    // The index is a position in Names, with -1 for no match: "title" gives 1, and StyleName(1)
    // gives back "Title" in its stored spelling.
    return -1;
  }
  int32_t FindStyleByBuiltinName(StringView) const override { return -1; }
  // There is no range check, so a -1 from FindStyle must not be passed on to here.
  String StyleName(int32_t index) const override { return platform::Utf8ToUtf16(Names[index]); }
  const char* Names[2] = {"Heading 1", "Title"};
};

int RowOf(const char* listName) {
  for (size_t i = 0; i < FieldCatalogue().size(); ++i)
    if (RowListName(FieldCatalogue()[i]) == listName) return static_cast<int>(i);
  // A misspelt row name is recorded as a failure without stopping the test; row 0 is returned only
  // so that the caller can go on.
  ADD_FAILURE() << listName;
  return 0;
}

String U(const char* text) { return platform::Utf8ToUtf16(text); }

struct TBuildCase {
  const char* Name;
  TFieldChoices Choices;
  const char* Existing;
  // Holds the arguments alone, without the field's keyword: a plain title expects just the
  // MERGEFORMAT switch.
  const char* Expected;
};

// The parts always come in one order, whatever the user chose first.
TEST(FieldCatalogue, CodesHoldTheirPartsInOneOrder) {
  const auto choices = [](const char* row, auto&& setup) {
    TFieldChoices c;
    c.Row = RowOf(row);
    // Runs after Row is set, so a case states only what differs from the defaults of
    // TFieldChoices.
    setup(c);
    return c;
  };
  const TBuildCase cases[] = {
      {"title alone", choices("Document Title", [](TFieldChoices&) {}), "", "\\* MERGEFORMAT"},
      {"page default numbering", choices("Current Page Number", [](TFieldChoices& c) { c.Number = kDefaultNumbering; }),
       "", "\\* MERGEFORMAT"},
      {"page lower roman", choices("Current Page Number", [](TFieldChoices& c) { c.Number = 3; }), "",
       "\\* roman \\* MERGEFORMAT"},
      {"case before number", choices("Page Count", [](TFieldChoices& c) { c.Case = 1; c.Number = 4; }), "",
       "\\* Upper \\* ROMAN \\* MERGEFORMAT"},
      {"file name with path", choices("Document Filename (including path)", [](TFieldChoices& c) { c.Case = 2; }), "",
       "\\p \\* Lower \\* MERGEFORMAT"},
      {"date picture then case",
       choices("Current Date", [](TFieldChoices& c) { c.DatePicture = U("dd \"MMM\" yyyy"); c.Case = 4; }), "",
       "\\@ \"dd \\\"MMM\\\" yyyy\" \\* Caps \\* MERGEFORMAT"},
      {"page reference",
       choices("Page Reference", [](TFieldChoices& c) {
         c.Bookmark = U("Intro");
         c.PageRefHyperlink = c.PageRefRelative = true;
         c.Number = 1;
         c.Case = 1;  // page references take no case
       }),
       "", "\"Intro\" \\h \\p \\* alphabetic \\* MERGEFORMAT"},
      {"style reference from the bottom",
       choices("Style Reference (numbering only)", [](TFieldChoices& c) { c.Style = U("Title"); c.FromBottom = true; }),
       "", "\\n \"Title\" \\l \\* MERGEFORMAT"},
      // Nothing chosen in the list: each edited field keeps the style or note it names.
      {"style kept", choices("Style Reference (without numbering)", [](TFieldChoices&) {}), "STYLEREF \"title\" \\l",
       "\"Title\" \\* MERGEFORMAT"},
      {"note kept", choices("Note Reference", [](TFieldChoices& c) { c.NoteFormatted = true; c.NoteHyperlink = true; }),
       "NOTEREF _Ref7 \\h", "\"_Ref7\" \\f \\h \\* MERGEFORMAT"},
      {"note chosen", choices("Note Reference", [](TFieldChoices& c) { c.NoteBookmark = U("_Ref2"); c.NoteFormatted = false; }),
       "NOTEREF _Ref7", "\"_Ref2\" \\* MERGEFORMAT"},
  };
  const TTwoStyles styles;
  for (const TBuildCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // In "style kept", the existing "title" is looked up and written as "Title", while its \l is
    // dropped because FromBottom was not chosen.
    EXPECT_EQ(platform::Utf16ToUtf8(BuildFieldArguments(c.Choices, U(c.Existing), styles)), c.Expected);
  }
}

// Editing reads the choices back from the codes; what the codes do not share stays unchosen.
TEST(FieldCatalogue, PresetsFollowTheEditedCodes) {
  const TTwoStyles styles;
  {
    const TFieldPreset p = PresetFromFieldCodes(29, {U("FILENAME \\p \\* FirstCap")}, styles);
    EXPECT_EQ(p.Row, RowOf("Document Filename (including path)"));
    EXPECT_EQ(p.Case, 3);
  }
  {
    const TFieldPreset p = PresetFromFieldCodes(33, {U("PAGE \\* MERGEFORMAT")}, styles);
    // MERGEFORMAT is a format switch too but names no numbering, so the default is reported.
    EXPECT_EQ(p.Number, kDefaultNumbering);
    // A plain substring search: "Lower" inside "roman"-less text, and "ROMAN" before "Upper".
    const TFieldPreset q = PresetFromFieldCodes(26, {U("NUMPAGES \\* ROMAN \\* Upper")}, styles);
    // Letter case separates the numberings: "ROMAN" reads as 4, while 3 is the choice that writes
    // "roman".
    EXPECT_EQ(q.Number, 4);
    EXPECT_EQ(q.Case, 1);
  }
  {
    const TFieldPreset p =
        PresetFromFieldCodes(10, {U("STYLEREF \"Heading 1\" \\l"), U("STYLEREF Title")}, styles);
    EXPECT_EQ(p.Row, RowOf("Style Reference (without numbering)"));
    // The two codes name different styles, so none is preset, yet FromBottom is set although only
    // the first code has \l.
    EXPECT_FALSE(p.Style.has_value());
    EXPECT_TRUE(p.FromBottom);
    const TFieldPreset same = PresetFromFieldCodes(10, {U("STYLEREF \\n title"), U("STYLEREF \"Title\"")}, styles);
    EXPECT_EQ(same.Row, RowOf("Style Reference (numbering only)"));
    // "title" and "Title" find the same style, so it counts as shared.
    EXPECT_EQ(same.Style, U("Title"));
  }
  {
    const TFieldPreset p = PresetFromFieldCodes(72, {U("NOTEREF _Ref1 \\f"), U("NOTEREF _Ref2"), U("NOTEREF _Ref3")}, styles);
    EXPECT_FALSE(p.NoteBookmark.has_value());
    EXPECT_TRUE(p.NoteFormatted);
    const TFieldPreset d = PresetFromFieldCodes(31, {U("DATE \\@ \"d.M.yy\" \\@ \"yyyy-MM-dd\"")}, styles);
    // With two date pictures in one code, the last one wins.
    EXPECT_EQ(d.DatePicture, U("yyyy-MM-dd"));
  }
}

}  // namespace
}  // namespace qlx
