/*
 * Looks up entries in tables of shape properties, field types, format switches and built-in
 * styles, mostly from name to number and back again. Names that are not found give -1, and the two
 * id-to-name lookups give an empty text for an id without a name. Most lookups ignore case, but
 * the localized format switches do not. Sample rows pin single answers, while the loops and order
 * checks cover whole tables, so a new entry put in the wrong place shows up here.
 */
#include "foundation/text/NameTables.h"

#include "foundation/interface/UiTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qlx {
namespace {

TEST(NameTables, ShapeProperties) {
  struct Case {
    std::string_view Name;
    int32_t Id;
    int32_t Default;
  } cases[] = {
      {"alignHR", 916, 0},
      {"SHAPETYPE", 1, kNoShapeDefault},  // the lookup ignores case
      {"shapeType", 1, kNoShapeDefault},
      {"fillColor", 385, 0xFFFFFF},
      {"FILLCOLOR", 385, 0xFFFFFF},
      {"dxWrapDistLeft", 900, 114305},
      {"posrelv", 914, 2},
      {"fLayoutInCell", 944, 1},
      {"pWrapPolygonVertices", 899, kNoShapeDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name));
    EXPECT_EQ(ShapePropertyIdFromName(c.Name), c.Id);
    EXPECT_EQ(ShapePropertyDefault(c.Id), c.Default);
  }
  EXPECT_EQ(ShapePropertyIdFromName("fillColour"), -1);
  EXPECT_EQ(ShapePropertyIdFromName(""), -1);
  EXPECT_EQ(ShapePropertyNameFromId(1), "shapeType");
  // Id 7 has no entry. Its default equals that of shapeType, which does exist, so kNoShapeDefault
  // alone does not prove an id unknown.
  EXPECT_EQ(ShapePropertyNameFromId(7), "");
  EXPECT_EQ(ShapePropertyDefault(7), kNoShapeDefault);
  // Looking up each entry by its own name also fails when two entries share a name but differ in
  // id.
  for (const TShapePropertyName& entry : ShapePropertyNames) {
    SCOPED_TRACE(std::string(entry.Name));
    EXPECT_EQ(ShapePropertyIdFromName(entry.Name), entry.Id) << "the list must stay sorted without case";
  }
}

TEST(NameTables, FieldTypeNames) {
  // is_sorted fails when the comparison holds for (next, previous). With <= that includes equal
  // neighbours, so the names must rise strictly and duplicates fail too.
  EXPECT_TRUE(std::is_sorted(FieldTypeNames.begin(), FieldTypeNames.end(),
                             [](const TFieldTypeName& a, const TFieldTypeName& b) { return a.Name <= b.Name; }));
  struct Case {
    std::string_view Name;
    int32_t Code;
  } cases[] = {{"BOOKMARK", 2}, {"XE", 4},     {"E", 4},      {"EX", 4},        {"=", 34},
               {"date", 31},    {"PageRef", 37}, {"SHAPE", 95}, {"HYPERLINK", 88}, {"NOSUCH", -1},
               {"", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name));
    EXPECT_EQ(FieldTypeFromName(c.Name), c.Code);
  }
  // XE, E and EX all have code 4, so the way back has to settle on one of them.
  EXPECT_EQ(FieldTypeName(4), "XE");
  EXPECT_EQ(FieldTypeName(31), "DATE");
  EXPECT_EQ(FieldTypeName(95), "SHAPE");
  EXPECT_EQ(FieldTypeName(1), "");
  EXPECT_EQ(FieldTypeName(36), "");
}

TEST(NameTables, LocalizedFormatSwitches) {
  EXPECT_TRUE(std::is_sorted(
      LocalizedFormatSwitches.begin(), LocalizedFormatSwitches.end(),
      [](const TLocalizedFormatSwitch& a, const TLocalizedFormatSwitch& b) { return a.Word <= b.Word; }));
  // Case carries meaning here: "alphabetique" is kind 0 and "ALPHABETIQUE" kind 1, so this lookup
  // must not fold case.
  struct Case {
    StringView Word;
    int Kind;
  } cases[] = {
      {u"alphabetique", 0},       {u"ALPHABETIQUE", 1},      {u"alfab\u00E9tico", 0},
      {u"ALFAB\u00C9TICO", 1},    {u"Arabisch", 2},          {u"Ar\u00E1bigo", 2},
      {u"Initial", 3},            {u"May\u00FAsculas", 3},   {u"SatzanfangGross", 4},
      {u"PrimeraMay\u00FAs", 4},  {u"FORMATVERBINDEN", 5},   {u"COMFORMATO", 5},
      {u"arabe", -1},             {u"MERGEFORMAT", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Word.begin(), c.Word.end()));
    EXPECT_EQ(LocalizedFormatSwitchKind(c.Word), c.Kind);
  }
  // The kind is used as an index, so the enum and the array of English words must keep the same
  // order.
  EXPECT_EQ(FormatSwitchEnglishWords[static_cast<int>(TFormatSwitchKind::MergeFormat)], "MERGEFORMAT");
}

TEST(NameTables, BuiltInStyleNamesFindEveryIdWithoutCase) {
  // A style's id is its index in the table. An entry inserted in the middle would shift every
  // later id.
  EXPECT_EQ(StyleIdNames.size(), 92u);
  EXPECT_EQ(StyleIdNames[91], "TOC Title");
  for (size_t id = 0; id < StyleIdNames.size(); ++id) {
    SCOPED_TRACE(std::string(StyleIdNames[id]));
    const String name(StyleIdNames[id].begin(), StyleIdNames[id].end());
    EXPECT_EQ(BuiltInStyleIdFromName(name), int32_t(id));
    const String display(StyleIdDisplayNames[id].begin(), StyleIdDisplayNames[id].end());
    EXPECT_EQ(BuiltInStyleIdFromDisplayName(display), int32_t(id));
  }
  EXPECT_EQ(BuiltInStyleIdFromName(u"heading 3"), 3);
  EXPECT_EQ(BuiltInStyleIdFromDisplayName(u"BODY TEXT INDENT 2"), 82);
  // A known name followed by more text is no match: the lookup compares the whole name.
  EXPECT_EQ(BuiltInStyleIdFromName(u"Heading 10"), -1);
  EXPECT_EQ(BuiltInStyleIdFromName(u""), -1);
  EXPECT_EQ(BuiltInStyleIdFromName(u"Titre 1"), -1);
}

}  // namespace
}  // namespace qlx
