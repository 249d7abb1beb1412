/*
 * Checks how numbers, text and dates become the text of a field result. The first tests call the
 * number and case functions directly. Later ones put switches into a field's Code and let the
 * field choose style, case and date picture itself. Most results are compared as UTF-8. The date
 * tests also touch state that outlives a single test, namely the installed date formats and the
 * language list in the options, so each change has to be undone before the next test runs.
 */
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldResults.h"
#include "foundation/text/DateTimeFormatting.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qlx {
namespace {

std::string ResultUtf8(StringView text) { return platform::Utf16ToUtf8(text); }
String ResultUtf16(std::string_view text) { return platform::Utf8ToUtf16(text); }

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Styles 1 and 2 repeat one letter instead of counting in base 26: for 53, (53 - 1) % 26 = 0 picks
// A and (53 - 1) / 26 + 1 = 3 repeats it, giving AAA. Letters and Roman numerals have no form for
// zero or negative numbers, so those give empty text, while decimal handles the whole int32 range.
// Unknown styles such as 9 and 255 fall back to decimal.
TEST(FieldNumbers, FormatByStyle) {
  struct Case {
    int32_t n;
    int style;
    const char* text;
  } cases[] = {
      {1, 0, "1"},          {-5, 0, "-5"},       {kMin, 0, "-2147483648"}, {28, 1, "bb"},
      {26, 2, "Z"},         {27, 2, "AA"},       {53, 2, "AAA"},           {1994, 3, "mcmxciv"},
      {1994, 4, "MCMXCIV"}, {4, 3, "iv"},        {0, 4, ""},               {-3, 3, ""},
      {0, 2, ""},           {kMin, 1, ""},       {7, 9, "7"},              {7, 255, "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " style " << c.style);
    EXPECT_EQ(ResultUtf8(FormatNumber(c.n, c.style)), c.text);
  }
}

// These styles grow with the number itself, so a large value from a document could ask for a
// gigantic string. The result stops at kMaxNumberTextLength characters and is still a correct
// beginning of the full text.
TEST(FieldNumbers, HugeNumbersAreCutNotBuiltInFull) {
  const String letters = FormatNumber(kMax, 2);
  ASSERT_EQ(letters.size(), kMaxNumberTextLength);
  // Here (kMax - 1) % 26 is 22, so the text is a run of W. Uncut it would have 82595525 letters.
  EXPECT_EQ(letters, String(kMaxNumberTextLength, static_cast<char16_t>(u'A' + (kMax - 1) % 26)));
  // The full numeral would open with 2147483 thousands, so the part that is kept holds nothing but
  // M.
  EXPECT_EQ(FormatNumber(kMax, 4), String(kMaxNumberTextLength, u'M'));
  EXPECT_EQ(FormatNumber(kMax, 3), String(kMaxNumberTextLength, u'm'));
  // Just below the cut the numeral is whole.
  EXPECT_EQ(ResultUtf8(FormatNumber(3999, 4)), "MMMCMXCIX");
  // Note symbols repeat as well, one more for every four numbers, so they need the same cut.
  EXPECT_EQ(FormatNumberByNumbering(kMax, 7).size(), kMaxNumberTextLength);
}

// Numbering formats use other codes than the styles of FormatNumber: 1 is upper Roman here but
// lower-case letters there. Formats 7, 9 and 255 all give note symbols, which cycle through four
// signs and then repeat them. For 6, (6 - 1) % 4 = 1 picks the dagger and (6 - 1) / 4 + 1 = 2
// doubles it.
TEST(FieldNumbers, NoteNumberingFormats) {
  struct Case {
    int32_t n, format;
    const char* text;
  } cases[] = {
      {12, 0, "12"},
      {1, 1, "I"},
      {4, 2, "iv"},
      {27, 3, "AA"},
      {2, 4, "b"},
      {1, 9, "*"},
      {2, 9, "\xE2\x80\xA0"},                // dagger
      {3, 7, "\xE2\x80\xA1"},                // double dagger
      {4, 9, "\xC2\xA7"},                    // section sign
      {5, 9, "**"},
      {6, 9, "\xE2\x80\xA0\xE2\x80\xA0"},    // two daggers
      {9, 255, "***"},
      {0, 9, ""},
      {-3, 9, ""},
      {kMin, 9, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " format " << c.format);
    EXPECT_EQ(ResultUtf8(FormatNumberByNumbering(c.n, c.format)), c.text);
  }
}

// Caps raises a letter that follows a blank, tab, hyphen or apostrophe and lowers the rest of the
// word. A digit counts as part of the word, so 2nd and A1b2 keep their inner letters small. A kind
// outside the enum leaves the text as it is.
TEST(FieldCase, SwitchesOnTrickyText) {
  // The emoji literal is split before abc because a hex escape takes every hex digit that follows,
  // and a, b and c are hex digits.
  struct Case {
    const char* text;
    TCaseSwitch kind;
    const char* result;
  } cases[] = {
      {"hello-world 2nd", TCaseSwitch::Caps, "Hello-World 2nd"},
      {"o'NEIL mcdonald", TCaseSwitch::Caps, "O'Neil Mcdonald"},
      {"a1b2 c\td", TCaseSwitch::Caps, "A1b2 C\tD"},
      {"  two  blanks ", TCaseSwitch::Caps, "  Two  Blanks "},
      {"\xF0\x9F\x98\x80" "abc", TCaseSwitch::Caps, "\xF0\x9F\x98\x80" "Abc"},  // a surrogate pair is no letter
      {"HELLO wORLD", TCaseSwitch::FirstCap, "Hello world"},
      {" leading", TCaseSwitch::FirstCap, " leading"},  // only the very first character
      {"1st PLACE", TCaseSwitch::FirstCap, "1st place"},
      {"MiXeD 9", TCaseSwitch::Upper, "MIXED 9"},
      {"MiXeD 9", TCaseSwitch::Lower, "mixed 9"},
      {"MiXeD", TCaseSwitch::None, "MiXeD"},
      {"MiXeD", static_cast<TCaseSwitch>(7), "MiXeD"},
      {"", TCaseSwitch::Caps, ""},
      {"", TCaseSwitch::FirstCap, ""},
      {"x", TCaseSwitch::FirstCap, "X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ResultUtf8(ApplyCaseSwitch(ResultUtf16(c.text), c.kind)), c.result);
  }
}

// The field finds the case switch in its own Code. MERGEFORMAT names no case, so it changes the
// text no more than a code without switches does.
TEST(FieldCase, FieldCodeChoosesTheSwitch) {
  struct Case {
    const char *code, *text, *result;
  } cases[] = {
      {R"(TITLE \* Upper)", "my Title", "MY TITLE"},
      {R"(TITLE \* Lower)", "my Title", "my title"},
      {R"(TITLE \* FirstCap)", "my Title", "My title"},
      {R"(TITLE \* Caps)", "my title", "My Title"},
      {R"(TITLE \* Caps \* Upper)", "my title", "MY TITLE"},  // the list order decides
      {R"(TITLE \* MERGEFORMAT)", "my Title", "my Title"},
      {"TITLE", "my Title", "my Title"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto field = NewFieldOfType(TFieldType::Title);
    field->Code = ResultUtf16(c.code);
    EXPECT_EQ(ResultUtf8(field->ApplyFormatSwitch(ResultUtf16(c.text))), c.result);
  }
}

// A number style in the code beats the default passed in, as Arabic does over 4, and the default
// counts only when the code names none. The case switch runs last, on the finished text: 7 becomes
// vii, then VII.
TEST(FieldResults, NumberResultTakesStyleThenCase) {
  struct Case {
    const char* code;
    int32_t n;
    int defaultStyle;
    const char* result;
  } cases[] = {
      {R"(PAGE \* roman)", 7, 0, "vii"},
      {R"(PAGE \* roman \* Upper)", 7, 0, "VII"},
      {R"(PAGE \* ALPHABETIC \* Lower)", 28, 0, "bb"},
      {"PAGE", 7, 4, "VII"},  // the section's page-number format
      {"PAGE", 7, 255, "7"},
      {R"(PAGE \* Arabic)", 7, 4, "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto field = NewFieldOfType(TFieldType::Page);
    field->Code = ResultUtf16(c.code);
    EXPECT_EQ(ResultUtf8(field->FormatNumberResult(c.n, c.defaultStyle)), c.result);
  }
}

class FieldDates : public testing::Test {
 protected:
  // An installed format object would otherwise stay in force for whatever test runs next.
  void TearDown() override { SetFieldDateFormats(nullptr); }
  static String Result(TFieldType type, std::string_view code, uint16_t language, double when) {
    auto field = NewFieldOfType(type);
    field->Code = ResultUtf16(code);
    return field->FormatDateResult(language, when);
  }
  // Day 5 and month 2 differ, so swapped parts show up, and an hour past noon tells 14:07 from
  // 2:07 pm.
  const double Afternoon = SerialFromDateTime({2008, 2, 5, 14, 7, 9, 0});
};

TEST_F(FieldDates, PictureOrTheLanguagesFirstFormat) {
  const uint16_t user = platform::UserDefaultLanguageId();
  // The first format of another language's list depends on its format group.
  const uint16_t british = user == 0x0809 ? 0x0C09 : 0x0809;
  // A picture after \@ wins over the language's list, but month and day names still follow the
  // language. Quoted parts such as 'le' are copied literally. The case switch is applied to the
  // formatted date, which is why the month comes out as FEBRUARY.
  struct Case {
    TFieldType type;
    const char* code;
    uint16_t language;
    const char* result;
  } cases[] = {
      {TFieldType::Date, R"(DATE \@ "dd MMMM yyyy" \* Upper)", british, "05 FEBRUARY 2008"},
      {TFieldType::Date, R"(DATE \@ "dddd, 'le' d MMMM")", 0x040C, "mardi, le 5 f\u00e9vrier"},
      {TFieldType::CreateDate, R"(CREATEDATE \@ "h:mm am/pm")", british, "2:07 pm"},
      {TFieldType::Date, "DATE", british, "05 February 2008"},
      {TFieldType::Date, "DATE \\* Caps", 0x040C, "05/02/08"},
      {TFieldType::Time, "TIME", british, "14:07"},
      {TFieldType::Time, "TIME", 0x040C, "14:07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ResultUtf8(Result(c.type, c.code, c.language, Afternoon)), c.result);
  }
  // On a machine set to US English the first format is the short date, so the long form can't be
  // expected there.
  if (user != 0x0409) {
    EXPECT_EQ(ResultUtf8(Result(TFieldType::Date, "DATE", 0x0409, Afternoon)), "February 05, 2008");
  }
  // The user's short date depends on the machine, so the expected text is computed with the ddddd
  // picture instead of being written out.
  EXPECT_EQ(Result(TFieldType::Date, "DATE", user, Afternoon),
            FormatDateTimeForLanguage(u"ddddd", user, {2008, 2, 5, 14, 7, 9, 0}));
}

TEST_F(FieldDates, NoDateGivesNoText) {
  // Serial 0.0 stands for no date at all, and the others are not a number or lie far outside the
  // calendar. The picture is present in each case, so the empty text comes from the value alone.
  for (double when : {0.0, std::nan(""), 1e300, -1e9}) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Result(TFieldType::Date, R"(DATE \@ "yyyy")", 0x0409, when), u"");
  }
}

TEST_F(FieldDates, InstalledFormatsReplaceTheBuiltInLists) {
  // Both overrides ignore the language, so the results show that the built-in list for 0x0407 was
  // not used. SAVEDATE asks for the date format and TIME for the time format.
  class TCustomFormats : public TFieldDateFormats {
   public:
    String FirstDateFormat(uint16_t) const override { return u"yyyy-MM-dd"; }
    String FirstTimeFormat(uint16_t) const override { return u"HH 'h' mm"; }
  };
  SetFieldDateFormats(std::make_unique<TCustomFormats>());
  EXPECT_EQ(ResultUtf8(Result(TFieldType::SaveDate, "SAVEDATE", 0x0407, Afternoon)), "2008-02-05");
  EXPECT_EQ(ResultUtf8(Result(TFieldType::Time, "TIME", 0x0407, Afternoon)), "14 h 07");
}

// The lists the user changed in the options are the ones fields take their first format from,
// read at each evaluation.
TEST_F(FieldDates, TheFirstFormatIsTheOptionsOwn) {
  const uint16_t user = platform::UserDefaultLanguageId();
  const uint16_t british = user == 0x0809 ? 0x0C09 : 0x0809;
  std::vector<TDateTimeLanguage>& languages = GetOptionsHolder().DateTime.Languages;
  // This has to be a copy, because the loop overwrites the live list that the reference above
  // names.
  const std::vector<TDateTimeLanguage> kept = languages;
  struct Case {
    TFieldType type;
    uint16_t language;
    int32_t overridden;  // index in the language's list
    const char16_t* text;
    const char* result;
  } cases[] = {
      // Another language's list opens with format 2; the user's own with its short date.
      {TFieldType::Date, british, 2, u"yyyy.MM.dd", "2008.02.05"},
      {TFieldType::CreateDate, user, 0, u"d-M-yyyy", "5-2-2008"},
      {TFieldType::Time, british, 18, u"HH 'h' mm", "14 h 07"},
      {TFieldType::Time, 0x040C, 28, u"HH'.'mm", "14.07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    TDateTimeLanguage entry;
    entry.Lang = c.language;
    // The position in Overrides is the format's index, so index 18 needs 19 entries, with the text
    // in the last and the earlier ones empty. Dates and times share the one list: for the British
    // language 2 is the first date format and 18 the first time format.
    entry.Overrides.resize(static_cast<std::size_t>(c.overridden) + 1);
    entry.Overrides.back() = c.text;
    // Replacing the whole list keeps an override of one case from reaching the next.
    languages = {entry};
    // The code is empty, so the field type alone decides between the date and the time format.
    EXPECT_EQ(ResultUtf8(Result(c.type, "", c.language, Afternoon)), c.result);
  }
  // The checks in the loop are EXPECTs, which let the test go on after a failure, so this line is
  // still reached.
  languages = kept;
}

}  // namespace
}  // namespace qlx
