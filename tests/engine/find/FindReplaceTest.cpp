// Searching and replacing in documents built in code: the loose comparisons, where a match
// may not go, the search scope and its questions, and replacements that keep the formatting
// of the text they keep and undo in one step.
#include "engine/find/FindNext.h"
#include "engine/find/FindSession.h"
#include "engine/find/PanelResults.h"
#include "engine/find/ReplaceCommands.h"
#include "engine/find/Replacement.h"
#include "engine/find/SearchScope.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "platform/Unicode.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "tests/engine/operations/EditingEngineTest.h"
#include "tests/engine/operations/SelectionTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/support/ModelDump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace qlx {
namespace {

std::string ReplaceTestUtf8(const String& s) { return platform::Utf16ToUtf8(s); }

std::string ReplaceTestParText(TDoc& doc, int32_t par) {
  String text = doc.Paragraph(par).PlainText();
  if (!text.empty() && text.back() == SpecialChar::ParagraphMark) text.pop_back();
  return ReplaceTestUtf8(text);
}

// The document as RTF: what a save writes, and what Undo must give back byte for byte. The
// shared helper unregisters the RTF writer after it, but replacements copy formatted text
// through it, so the fixture's registration is put back.
std::string ReplaceTestRtf(TDoc& doc) {
  std::string rtf = test::SaveRtfToMemory(doc);
  RegisterRtfWriter();
  return rtf;
}

std::string ReplaceTestSelection(TDoc& doc) {
  if (!HasSelection(doc)) return "<none>";
  std::string out;
  for (int32_t i = 0; i < doc.Selection().GetCount(); ++i) {
    const TDocRange& r = doc.Selection().GetRange(i);
    if (!out.empty()) out += " ";
    out += std::to_string(r.Start.Par) + ":" + std::to_string(r.Start.Offset) + "-" + std::to_string(r.End.Par) + ":" +
           std::to_string(r.End.Offset);
  }
  return out;
}

class FindReplaceTest : public test::TEditingEngineTest {
 protected:
  void SetUp() override {
    TEditingEngineTest::SetUp();
    RegisterRtfWriter();
    Session.SetHost(&Host);
  }
  void TearDown() override {
    RegisterFormatWriter(TWriterKind::Rtf, {});
    TEditingEngineTest::TearDown();
  }
  void Use(const std::u16string& find, uint8_t options = 0, const std::u16string& replace = {}) {
    Session.FindText = find;
    Session.ReplaceText = replace;
    Session.Options = options;
  }
  std::string FindFrom(TDoc& doc, const TDocPos& caret) {
    ClearSelection(doc, 0);
    doc.Caret = caret;
    SearchStateOf(doc).Mode = SearchMode::WholeDocument;
    return FindNext(Session, doc) ? ReplaceTestSelection(doc) : "<not found>";
  }

  // Bold "John", italic "Smith" and a plain tail: the formats a replacement must keep.
  static std::unique_ptr<TDoc> ReplaceTestNamesDoc() {
    return LoadEditable(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain {\\b John} {\\i Smith} wrote Mr. Smith and Mr. "
        "Jones.\\par}");
  }

  // Two differently formatted pairs of names whose groups trade places.
  static std::unique_ptr<TDoc> TwoPairsOfNamesDoc() {
    return LoadEditable("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain John {\\b Smith} met John {\\i Smith}.\\par}");
  }

  THeadlessFindHost Host;
  TFindSession Session;
};

TEST_F(FindReplaceTest, LooseAndExactComparisons) {
  auto doc = test::MakeTextDoc({u"Café cafe CAFE", u"say \u201Chi\u201D now", u"1\u20132 and 3-4", u"a\u00A0b a b",
                                u"x\ty x y"});
  struct TCase {
    const char16_t* Find;
    uint8_t Options;
    int32_t Par, From;
    const char* Expected;
  } cases[] = {
      {u"cafe", 0, 0, 0, "0:0-0:4"},
      {u"cafe", FindOption::ExactMatch, 0, 0, "0:5-0:9"},
      {u"\"hi\"", 0, 1, 0, "1:4-1:8"},
      {u"1-2", 0, 2, 0, "2:0-2:3"},
      {u"1^x2013", 0, 2, 0, "2:0-2:2"},
      {u"3^x2013", 0, 2, 0, "<not found>"},
      {u"a b", 0, 3, 0, "3:0-3:3"},
      {u"a^sb", 0, 3, 0, "3:0-3:3"},
      {u"x^ty", 0, 4, 0, "4:0-4:3"},
      {u"x^u32y", 0, 4, 0, "4:4-4:7"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ReplaceTestUtf8(c.Find));
    Use(c.Find, c.Options);
    EXPECT_EQ(FindFrom(*doc, TDocPos{c.Par, c.From}), c.Expected);
  }
  // An optional hyphen inside the word is passed over, right after its first letter too.
  auto hyphens = LoadEditable("{\\rtf1\\ansi s\\-tory St\\-ory\\par}");
  Use(u"story");
  EXPECT_EQ(FindFrom(*hyphens, TDocPos{0, 0}), "0:0-0:6");
  Use(u"STORY");
  EXPECT_EQ(FindFrom(*hyphens, TDocPos{0, 1}), "0:7-0:13");
}

TEST_F(FindReplaceTest, WhereMatchesMayNotGo) {
  // A leading * takes one character at most; an empty found part is no match.
  auto doc = test::MakeTextDoc({u"xxsing", u"xy xay"});
  Use(u"*ing", FindOption::Wildcards);
  EXPECT_EQ(FindFrom(*doc, TDocPos{0, 0}), "0:2-0:6");
  Use(u"x|*|y", FindOption::Wildcards);
  EXPECT_EQ(FindFrom(*doc, TDocPos{1, 0}), "1:4-1:5");

  // Not from the text before a table into its first cell.
  auto table = test::MakeTableDoc({{0, {1000}, {"cell"}}});
  Use(u"before^pcell", 0);
  EXPECT_EQ(FindFrom(*table, TDocPos{0, 0}), "<not found>");
  Use(u"cell", 0);
  EXPECT_NE(FindFrom(*table, TDocPos{0, 0}), "<not found>");

  // Never from the main text into the footnotes.
  auto notes = test::MakeTextDoc({u"main end"});
  test::AppendStoryParagraphs(*notes, TStory::Footnotes, {u"note text"});
  Use(u"end^pnote", 0);
  EXPECT_EQ(FindFrom(*notes, TDocPos{0, 0}), "<not found>");
  Use(u"note", 0);
  EXPECT_EQ(FindFrom(*notes, TDocPos{0, 0}), "1:0-1:4");
}

TEST_F(FindReplaceTest, BackwardSearchStopsBeforeTheStart) {
  auto doc = test::MakeTextDoc({u"abcabc abcabc"});
  Use(u"abc", FindOption::Backward);
  EXPECT_EQ(FindFrom(*doc, TDocPos{0, 12}), "0:7-0:10");
  Use(u"a{1,}bc", FindOption::Backward | FindOption::Wildcards);
  EXPECT_EQ(FindFrom(*doc, TDocPos{0, 4}), "0:0-0:3");
}

TEST_F(FindReplaceTest, SelectionScopeAndTheQuestionsAtItsEnd) {
  auto doc = test::MakeTextDoc({u"one target here", u"two target there", u"three target"});
  // A selection over two paragraphs is the scope; a match beyond it is not found there.
  SetSelection(*doc, 0, 4, 0, 10, 1);
  Use(u"target there");
  Host.Answer = false;
  EXPECT_FALSE(FindNext(Session, *doc));
  ASSERT_FALSE(Host.Messages.empty());
  EXPECT_EQ(ReplaceTestUtf8(Host.Messages.front()).substr(0, 45), "Quillora has finished searching the selection");
  EXPECT_EQ(ReplaceTestSelection(*doc), "0:4-1:10");  // given back
  Use(u"target");

  // Yes: the rest of the document; a match that straddles the selection's end lies in
  // neither, and is found only when the whole document is searched after a second Yes.
  Host.Messages.clear();
  Host.Answer = true;
  SearchStateOf(*doc).Mode = SearchMode::WholeDocument;
  SetSelection(*doc, 0, 4, 0, 10, 1);
  Use(u"three");
  EXPECT_TRUE(FindNext(Session, *doc));
  EXPECT_EQ(ReplaceTestSelection(*doc), "2:0-2:5");
  EXPECT_EQ(SearchStateOf(*doc).Mode, SearchMode::Remainder);
  SearchStateOf(*doc).Mode = SearchMode::WholeDocument;
  SetSelection(*doc, 0, 4, 0, 10, 1);
  Use(u"target there");
  EXPECT_TRUE(FindNext(Session, *doc));
  EXPECT_EQ(ReplaceTestSelection(*doc), "1:4-1:16");
  EXPECT_EQ(SearchStateOf(*doc).Mode, SearchMode::WholeDocument);
  EXPECT_EQ(Host.Messages.size(), 3u);

  // A short selection of a few words is not the scope, nor the text searched for.
  SearchStateOf(*doc).Mode = SearchMode::WholeDocument;
  SetSelection(*doc, 0, 0, 0, 10, 0);
  EXPECT_EQ(GetSelectionScope(Session, *doc), SearchMode::WholeDocument);
  SetSelection(*doc, 0, 5, 0, 7, 0);
  EXPECT_FALSE(SelectionCanBeScope(*doc));  // inside one word
  SetSelection(*doc, 0, 4, 0, 10, 0);
  EXPECT_TRUE(SelectionCanBeScope(*doc));

  // From the very start nothing found ends without a question.
  Host.Messages.clear();
  Use(u"absent");
  EXPECT_EQ(FindFrom(*doc, TDocPos{0, 0}), "<not found>");
  ASSERT_EQ(Host.Messages.size(), 1u);
  EXPECT_EQ(ReplaceTestUtf8(Host.Messages[0]), "No (other) instance of the search item could be found.");
}

TEST_F(FindReplaceTest, ReplaceAllKeepsTheFormattingOfEachSegmentAndUndoesInOneStep) {
  auto doc = ReplaceTestNamesDoc();
  const std::string before = ReplaceTestRtf(*doc);
  Use(u"(John) (Smith)", FindOption::Wildcards, u"\\2, \\1");
  doc->Caret = TDocPos{0, 0};
  int32_t count = 0;
  EXPECT_TRUE(FindOrReplaceAll(Session, *doc, true, true, count));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ReplaceTestParText(*doc, 0), "Smith, John wrote Mr. Smith and Mr. Jones.");
  // Each name keeps its own format; the comma and the space are new, plain text.
  EXPECT_EQ(test::DumpTaggedText(doc->Paragraph(0)).substr(0, 44), "[font=Arial][i=1]Smith, [b=1][i=0]John[b=0] ");
  ASSERT_EQ(History(*doc).List.size(), 1u);
  UndoStep(*doc, false);
  EXPECT_EQ(ReplaceTestRtf(*doc), before);
}

// Groups of different formats moved by back-references: Replace All (after the panel listed
// the match) gives what a single Replace gives, each name in its own format and none of the
// text lost.
TEST_F(FindReplaceTest, ReplaceAllMovesDifferentlyFormattedGroupsAsReplaceDoes) {
  struct TCase {
    const char16_t* Find;
    const char16_t* Replace;
    const char* Expected;
    int32_t Bold, Italic, Plain;  // where the bold name, the italic one and a plain one stand
  } cases[] = {
      {u"(John) (Smith)", u"\\2, \\1", "Smith, John met Mr. Smith", 0, 20, 7},
      {u"(Mr.) (Smith)", u"\\2 \\1", "John Smith met Smith Mr.", 5, 15, 21},
  };
  for (const TCase& c : cases)
    for (const bool all : {false, true}) {
      SCOPED_TRACE(ReplaceTestUtf8(c.Find) + (all ? " Replace All" : " Replace"));
      auto doc = LoadEditable("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain John {\\b Smith} met Mr. {\\i Smith}\\par}");
      const std::string before = ReplaceTestRtf(*doc);
      Use(c.Find, FindOption::Wildcards, c.Replace);
      if (all) {
        while (!CollectPanelResults(Session, *doc, c.Find, std::chrono::milliseconds(100))) {
        }
        ClearSelection(*doc, 0);
        doc->Caret = TDocPos{0, 0};
        int32_t count = 0;
        EXPECT_TRUE(FindOrReplaceAll(Session, *doc, true, true, count));
        EXPECT_EQ(count, 1);
      } else {
        ASSERT_NE(FindFrom(*doc, TDocPos{0, 0}), "<not found>");
        ReplaceCurrent(Session, *doc, true);
      }
      EXPECT_EQ(ReplaceTestParText(*doc, 0), c.Expected);
      const TPar& par = doc->Paragraph(0);
      EXPECT_EQ(par.CharFormatAt(c.Bold)[TCharProp::Bold], 1);
      EXPECT_EQ(par.CharFormatAt(c.Italic)[TCharProp::Italic], 1);
      EXPECT_NE(par.CharFormatAt(c.Italic)[TCharProp::Bold], 1);
      EXPECT_NE(par.CharFormatAt(c.Plain)[TCharProp::Bold], 1);
      EXPECT_NE(par.CharFormatAt(c.Plain)[TCharProp::Italic], 1);
      UndoStep(*doc, false);
      EXPECT_EQ(ReplaceTestRtf(*doc), before);
    }
}

// Every range object (fields, bookmarks, note references and containers) with where it lies,
// brought up to date from the text as anything that reads them does.
std::string ReplaceTestRangeObjects(TDoc& doc) {
  UpdateRangeObjects(doc);
  std::string out;
  for (const auto& object : doc.RangeObjects()) {
    const TDocRange& r = object->Range;
    out += std::to_string(static_cast<int>(object->Kind)) + "@" + std::to_string(r.Start.Par) + ":" +
           std::to_string(r.Start.Offset) + "-" + std::to_string(r.End.Par) + ":" + std::to_string(r.End.Offset) + " ";
  }
  return out;
}

// Occurrences in paragraphs with fields, bookmarks, notes, a list and a table. In the first,
// every occurrence lies apart from the objects: a field, a bookmark around two of them, a bold
// one and a note reference stand between them. In the second, some touch one: a bookmark ends
// with one and a note reference follows one.
constexpr std::string_view kOccurrencesApartRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\levelstartat1\\leveltext\\'01\\u8226 ?;"
    "\\levelnumbers;\\fi-360\\li720}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
    "\\pard\\plain One story, a story {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} and a story {\\*\\bkmkstart place}"
    "near the story and the story too{\\*\\bkmkend place} then {\\b story} and story {\\super\\chftn{\\footnote\\pard\\plain"
    "{\\super\\chftn} A story in a note, story.}} with a last story.\\par"
    "\\pard\\plain\\ls1\\fi-360\\li720 A listed story and storystory, story.story.\\par"
    "\\trowd\\cellx2600\\cellx5000\\pard\\plain\\intbl story in a cell\\cell the story\\cell\\row"
    "\\pard\\plain The end story\\par}";
constexpr std::string_view kOccurrencesTouchingRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "\\pard\\plain One story, a story {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} and a story {\\*\\bkmkstart place}"
    "near the story{\\*\\bkmkend place} then {\\b story} and story{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn}"
    " A story in a note, story.}} with a last story.\\par"
    "\\pard\\plain The end story\\par}";

// Replace All of a word that occurs many times in a paragraph gives what replacing the
// occurrences one at a time gives: the same text and formats, every range object in its
// place, the caret after the last one; one Undo gives the document back byte for byte and
// Redo the replaced one again.
TEST_F(FindReplaceTest, ReplaceAllOfManyOccurrencesInAParagraphIsReplacingThemOneAtATime) {
  struct TCase {
    std::string_view Rtf;
    const char16_t* Find;
    const char16_t* Replace;
    uint8_t Options;
  } cases[] = {
      {kOccurrencesApartRtf, u"story", u"tale", FindOption::ExactMatch},
      {kOccurrencesApartRtf, u"story", u"longer account", 0},
      {kOccurrencesApartRtf, u"story", u"", 0},
      {kOccurrencesApartRtf, u"story", u"story", FindOption::WholeWords},
      {kOccurrencesApartRtf, u"story.", u"tales", FindOption::WholeWords},
      {kOccurrencesApartRtf, u"story", u"s", FindOption::Wildcards},
      // Whether the second of "storystory" starts a word depends on what replaced the first.
      {kOccurrencesApartRtf, u"<story", u"tale ", FindOption::Wildcards},
      {kOccurrencesTouchingRtf, u"story", u"tale", FindOption::ExactMatch},
      {kOccurrencesTouchingRtf, u"story", u"", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Rtf == kOccurrencesApartRtf ? "apart: " : "touching: ") + ReplaceTestUtf8(c.Find) + " > " +
                 ReplaceTestUtf8(c.Replace));
    // One at a time: each found occurrence replaced in its own step, the search going on after it.
    auto single = LoadEditable(c.Rtf);
    Use(c.Find, c.Options, c.Replace);
    ASSERT_TRUE(Session.CompileFindPattern(true));
    ASSERT_TRUE(Session.CompileReplacePattern());
    ClearSelection(*single, 0);
    single->Caret = TDocPos{0, 0};
    SearchStateOf(*single).Mode = SearchMode::WholeDocument;
    PrepareSearchScope(Session, *single);
    int32_t singleCount = 0;
    {
      TSearchRun run(Session, *single);
      TDocPos next{0, 0};
      while (true) {
        const TFindResult found = run.Search(next, next);
        if (!found.Found) break;
        ++singleCount;
        TDocRange replaced{};
        PerformEditStep(*single, 23, [&](TDoc& d) { replaced = ApplyReplacement(Session, d, found.FoundPart, found.Match); });
        run.DocumentChanged();
        next = replaced.End;
      }
    }
    ASSERT_GT(singleCount, 1);

    auto doc = LoadEditable(c.Rtf);
    const std::string before = ReplaceTestRtf(*doc);
    ClearSelection(*doc, 0);
    doc->Caret = TDocPos{0, 0};
    int32_t count = 0;
    EXPECT_TRUE(FindOrReplaceAll(Session, *doc, true, true, count));
    EXPECT_EQ(count, singleCount);
    const std::string replaced = ReplaceTestRtf(*doc);
    EXPECT_EQ(replaced, ReplaceTestRtf(*single));
    EXPECT_EQ(ReplaceTestRangeObjects(*doc), ReplaceTestRangeObjects(*single));
    for (int32_t par = 0; par < doc->ParagraphCount(); ++par)
      EXPECT_EQ(test::DumpTaggedText(doc->Paragraph(par)), test::DumpTaggedText(single->Paragraph(par))) << par;
    EXPECT_EQ(ReplaceTestSelection(*doc), "<none>");
    EXPECT_TRUE(SamePos(doc->Caret, single->Caret)) << doc->Caret.Par << ":" << doc->Caret.Offset;

    ASSERT_EQ(History(*doc).List.size(), 1u);
    UndoStep(*doc, false);
    EXPECT_EQ(ReplaceTestRtf(*doc), before);
    RedoStep(*doc);
    EXPECT_EQ(ReplaceTestRtf(*doc), replaced);
    EXPECT_EQ(ReplaceTestRangeObjects(*doc), ReplaceTestRangeObjects(*single));
  }
}

// A host whose message pump runs what the program may run while a search lets messages
// through: the find panel's refresh, which compiles the same pattern and searches with it.
class TPumpingFindHost final : public THeadlessFindHost {
 public:
  std::function<void()> OnPump;
  void Pump() override {
    if (OnPump) OnPump();
  }
};

// The find panel compiles the find pattern again and searches with it whenever the program
// handles its messages, which Replace All lets through before it searches: the groups each
// replacement moves are still those of its own match, none lost.
TEST_F(FindReplaceTest, ReplaceAllKeepsItsGroupsWhenThePanelSearchesMeanwhile) {
  auto doc = TwoPairsOfNamesDoc();
  TPumpingFindHost pumping;
  struct TCase {
    const char* Name;
    std::function<void()> Meanwhile;
  } cases[] = {
      {"the panel compiles the pattern again", [&] { Session.CheckFindPattern(Session.FindText); }},
      {"the panel collects its results", [&] {
         while (!CollectPanelResults(Session, *doc, Session.FindText, std::chrono::milliseconds(100))) {
         }
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    doc = TwoPairsOfNamesDoc();
    const std::string before = ReplaceTestRtf(*doc);
    Use(u"(John) (Smith)", FindOption::Wildcards, u"\\2, \\1");
    pumping.OnPump = c.Meanwhile;
    Session.SetHost(&pumping);
    ClearSelection(*doc, 0);
    doc->Caret = TDocPos{0, 0};
    int32_t count = 0;
    EXPECT_TRUE(FindOrReplaceAll(Session, *doc, true, true, count));
    Session.SetHost(&Host);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ReplaceTestParText(*doc, 0), "Smith, John met Smith, John.");
    EXPECT_EQ(doc->Paragraph(0).CharFormatAt(0)[TCharProp::Bold], 1);
    EXPECT_EQ(doc->Paragraph(0).CharFormatAt(16)[TCharProp::Italic], 1);
    UndoStep(*doc, false);
    EXPECT_EQ(ReplaceTestRtf(*doc), before);
  }
}

// A match found, then another search with the same compiled pattern (the same run going on,
// or another run), then the first match replaced: it moves its own groups, not the later
// match's.
TEST_F(FindReplaceTest, AReplacementMovesTheGroupsOfItsOwnMatch) {
  for (const bool sameRun : {true, false}) {
    SCOPED_TRACE(sameRun ? "the same run searches on" : "another run searches");
    auto doc = TwoPairsOfNamesDoc();
    Use(u"(John) (Smith)", FindOption::Wildcards, u"\\2, \\1");
    ASSERT_TRUE(Session.CompileFindPattern(false));
    ASSERT_TRUE(Session.CompileReplacePattern());
    TSearchRun run(Session, *doc);
    const TFindResult first = run.Search(TDocPos{0, 0}, TDocPos{0, 0});
    ASSERT_TRUE(first.Found);
    TSearchRun other(Session, *doc);
    const TFindResult second = (sameRun ? run : other).Search(first.Resume, first.Resume);
    ASSERT_TRUE(second.Found);
    EXPECT_EQ(second.FoundPart.Start.Offset, 15);
    PerformEditStep(*doc, 23, [&](TDoc& d) { ApplyReplacement(Session, d, first.FoundPart, first.Match); });
    EXPECT_EQ(ReplaceTestParText(*doc, 0), "Smith, John met John Smith.");
  }
}

TEST_F(FindReplaceTest, ReplacementsOfTheEdgeCases) {
  struct TCase {
    const char16_t* Find;
    const char16_t* Replace;
    uint8_t Options;
    const char* Expected;
    int32_t Count;
  } cases[] = {
      {u"Smith", u"^&^&", 0, "John SmithSmith wrote Mr. SmithSmith and Mr. Jones.", 2},
      {u"Mr. |Smith", u"Jones", FindOption::Wildcards, "John Smith wrote Mr. Jones and Mr. Jones.", 1},
      {u"Mr. ", u"", 0, "John Smith wrote Smith and Jones.", 2},
      {u"<[A-Z][a-z]@>", u"[^&]", FindOption::Wildcards | FindOption::ExactMatch, "[John] [Smith] wrote [Mr]. [Smith] and [Mr]. [Jones].", 6},
      {u"o", u"0", FindOption::ExactMatch, "J0hn Smith wr0te Mr. Smith and Mr. J0nes.", 3},
      {u"Smith", u"x^&y", 0, "John xSmithy wrote Mr. xSmithy and Mr. Jones.", 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ReplaceTestUtf8(c.Find));
    auto doc = ReplaceTestNamesDoc();
    const std::string before = ReplaceTestRtf(*doc);
    Use(c.Find, c.Options, c.Replace);
    doc->Caret = TDocPos{0, 0};
    int32_t count = 0;
    EXPECT_TRUE(FindOrReplaceAll(Session, *doc, true, true, count));
    EXPECT_EQ(count, c.Count);
    EXPECT_EQ(ReplaceTestParText(*doc, 0), c.Expected);
    UndoStep(*doc, false);
    EXPECT_EQ(ReplaceTestRtf(*doc), before);
  }
}

TEST_F(FindReplaceTest, FormatOnlyReplacementAndParagraphMarks) {
  auto doc = ReplaceTestNamesDoc();
  Use(u"Jones", 0, u"");
  Session.ReplaceFormatOn = true;
  Session.ReplaceFormat.CharFormat[TCharProp::Bold] = 1;
  int32_t count = 0;
  doc->Caret = TDocPos{0, 0};
  ASSERT_TRUE(FindOrReplaceAll(Session, *doc, true, true, count));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ReplaceTestParText(*doc, 0), "John Smith wrote Mr. Smith and Mr. Jones.");
  const int32_t jones = static_cast<int32_t>(ReplaceTestParText(*doc, 0).find("Jones"));
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(jones)[TCharProp::Bold], 1);
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(jones - 2)[TCharProp::Bold], 0);
  Session.ReplaceFormatOn = false;
  ClearFindFormat(Session.ReplaceFormat);

  // Double marks join; the last mark of the story is left alone.
  auto marks = test::MakeTextDoc({u"a", u"", u"b", u""});
  SetDocumentHasWindow(*marks, true);
  Use(u"^p^p", 0, u"^p");
  marks->Caret = TDocPos{0, 0};
  ASSERT_TRUE(FindOrReplaceAll(Session, *marks, true, true, count));
  EXPECT_EQ(marks->ParagraphCount(), 3);
  EXPECT_EQ(ReplaceTestParText(*marks, 0), "a");
  EXPECT_EQ(ReplaceTestParText(*marks, 1), "b");
}

TEST_F(FindReplaceTest, SelectAllStopsAtTheSelectionLimit) {
  std::vector<std::u16string> lines(40, std::u16string());
  for (auto& line : lines)
    for (int i = 0; i < 1000; ++i) line += u"a ";
  auto doc = test::MakeTextDoc(lines);
  Use(u"a", FindOption::ExactMatch);
  int32_t count = 0;
  doc->Caret = TDocPos{0, 0};
  ASSERT_TRUE(FindOrReplaceAll(Session, *doc, false, false, count));
  EXPECT_EQ(doc->Selection().GetCount(), 32767);
  ASSERT_FALSE(Host.Messages.empty());
  EXPECT_EQ(ReplaceTestUtf8(Host.Messages.back()),
            "Quillora found too many items. They cannot all be selected together.\rOnly the first 32767 items were "
            "actually selected.");
  EXPECT_TRUE(FoundBySearch(*doc));
}

TEST_F(FindReplaceTest, OneUndoRevertsBothPassesOfAWrappedReplaceAll) {
  auto doc = test::MakeTextDoc({u"cat one", u"cat two", u"cat three"});
  SetDocumentHasWindow(*doc, true);
  const std::string before = test::DumpModel(*doc);
  Use(u"cat", 0, u"dog");
  Host.Answer = true;
  ClearSelection(*doc, 0);
  doc->Caret = TDocPos{1, 0};
  int32_t count = 0;
  ASSERT_TRUE(FindOrReplaceAll(Session, *doc, true, false, count));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ReplaceTestParText(*doc, 0) + "|" + ReplaceTestParText(*doc, 1) + "|" + ReplaceTestParText(*doc, 2), "dog one|dog two|dog three");
  EXPECT_EQ(History(*doc).List.size(), 2u);
  UndoStep(*doc, false);
  EXPECT_EQ(test::DumpModel(*doc), before);
  EXPECT_EQ(ReplaceTestUtf8(Host.Messages.back()), "Search complete. Replaced 3 occurrence(s).");
}

// Nested repetitions tried against much text that never ends the match: the attempt at the
// "x" would try every way of splitting the "a"s after it, more than could ever be done. One
// attempt's work is bounded, so Find Next ends with nothing found, and the panel's collection,
// whose slices end on time even inside an attempt, comes to its end too.
TEST_F(FindReplaceTest, ABacktrackingPatternEndsWithNothingFound) {
  std::vector<std::u16string> lines(40, std::u16string(50, u'a'));
  lines.front().front() = u'x';
  auto doc = test::MakeTextDoc(lines);
  Use(u"x*a*a*a*#", FindOption::Wildcards);
  EXPECT_EQ(FindFrom(*doc, TDocPos{0, 0}), "<not found>");
  while (!CollectPanelResults(Session, *doc, Session.FindText, std::chrono::milliseconds(20))) {
  }
  EXPECT_TRUE(SearchStateOf(*doc).PanelMatchRecords.empty());
  // What the bound leaves alone: a pattern of the same shape that ends in the text.
  auto found = test::MakeTextDoc({u"x" + std::u16string(60, u'a') + u"#"});
  EXPECT_EQ(FindFrom(*found, TDocPos{0, 0}), "0:0-0:62");
}

// The panel lists every match of a document of many short paragraphs with the matched words
// themselves, whatever number of slices the collection takes.
TEST_F(FindReplaceTest, PanelResultsOfManyParagraphsHoldTheMatchedWords) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
  for (int line = 1; line <= 120; ++line) rtf += "Line " + std::to_string(line) + " written by hand.\\par ";
  auto doc = LoadEditable(rtf + "}");
  while (!CollectPanelResults(Session, *doc, u"by", std::chrono::milliseconds(1))) {
  }
  const TDocSearchState& state = SearchStateOf(*doc);
  ASSERT_EQ(state.PanelMatchRecords.size(), 120u);
  for (std::size_t i = 0; i < state.PanelMatchRecords.size(); i += 17) {
    const TMatchRecord& match = state.PanelMatchRecords[i];
    EXPECT_EQ(match.StartPar, static_cast<int32_t>(i));
    EXPECT_EQ(match.EndOffset - match.StartOffset, 2) << i;
    EXPECT_NE(state.PanelResultTexts[i].find(String(1, kSnippetFoundMark) + u"by" + String(1, kSnippetFoundMark)), String::npos) << i;
  }
}

}  // namespace
}  // namespace qlx
