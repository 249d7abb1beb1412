// The Reveal Formatting report on a loaded document with styles, direct formatting, a second
// language, a note, fields and a table: for a table of scopes and options, the sentences the
// user reads; and the compare dialogue's steps from the Compare Formatting command.
#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/RevealState.h"
#include "engine/operations/formatting/RevealedFormatting.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/text/Memory.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/panels/reveal/RevealPanel.h"
#include "ui/panels/reveal/RevealText.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qlx {
namespace {

// The report as the user reads it: captions kept, link identifiers, hints and colour codes
// dropped, line breaks as new lines.
std::string RevealReadable(const String& markup) {
  String out;
  for (std::size_t i = 0; i < markup.size(); ++i) {
    const char16_t c = markup[i];
    auto skipTo = [&](char16_t end) {
      const std::size_t next = markup.find(end, i + 1);
      i = next == String::npos ? markup.size() : next;
    };
    switch (c) {
      case HyperCode::IdStart: skipTo(HyperCode::IdEnd); break;
      case HyperCode::Hint: case HyperCode::TextColor: case HyperCode::BackColor: case HyperCode::Glyph:
      case HyperCode::Swatch:
        skipTo(c);
        break;
      case HyperCode::LineBreak: out += u'\n'; break;
      case HyperCode::CollapseBox: out += u'v'; break;
      case HyperCode::ExpandBox: out += u'>'; break;
      case HyperCode::Checked: out += u"[x]"; break;
      case HyperCode::Unchecked: out += u"[ ]"; break;
      case HyperCode::NoBreakSpace: out += u' '; break;
      default:
        if (c >= 32) out += c;
        break;
    }
  }
  return platform::Utf16ToUtf8(out);
}

struct TRevealCase {
  const char* Name;
  bool DirectOnly;
  bool WholeDocument;
  TDocRange Selection;  // empty: the caret at its start
  std::vector<const char*> Sentences;
  std::vector<const char*> Absent;
};

class RevealTextTest : public test::THeadlessShellTest {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/reveal_formatting.rtf")});
    Boxes = test::InstallHeadlessBoxes();
  }
  static void Place(TDoc& doc, const TDocRange& range) {
    if (ComparePos(range.Start, range.End) == 0) {
      ClearSelection(doc, 0);
      doc.Caret = range.Start;
    } else {
      SetSelection(doc, range.Start.Par, range.Start.Offset, 0, range.End.Offset, range.End.Par);
    }
  }
};

TEST_F(RevealTextTest, SentencesForScopesAndOptions) {
  TDoc& doc = *GetActiveDoc();
  const std::vector<TRevealCase> cases = {
      {"the caret in plain text, direct formatting only", true, false, {{1, 2}, {1, 2}},
       {"No direct font formatting. The font formatting of the text at current cursor position completely corresponds to "
        "the font formatting of the associated paragraph style(s).",
        "No direct paragraph formatting. The paragraph formatting of the text at current cursor position completely "
        "corresponds to the paragraph formatting of the associated paragraph style(s).",
        "The text at the current cursor position is formatted with the Normal style.",
        "The text at current cursor position is marked as belonging to the ", "English (United States) language.",
        "The text at current cursor position contains no objects or special characters."},
       {"includes:"}},
      {"a bold word selected", true, false, {{1, 16}, {1, 20}},
       {"The Normal paragraphs are entirely formatted with the following direct formatting:\nbold",
        "The selection includes:\n1 fragment formatted with the Normal style"},
       {"No direct font formatting"}},
      {"the caret on the bold word", true, false, {{1, 17}, {1, 17}},
       {"There is the following direct formatting at current cursor position:\n\nbold."}, {}},
      {"the whole document, direct formatting only", true, true, {},
       {"[x] Report only direct formatting",
        "The Normal paragraphs include fragments with direct formatting:\n", "1 fragment formatted with bold",
        "The Derived paragraphs include fragments with direct formatting:\n1 fragment formatted with superscript",
        "1 fragment formatted with centered alignment",
        "The document includes:\n",
        "formatted with the Heading 1 style", "formatted with the Derived style",
        "French (France) language", "tab characters: 1", "tables: 1", "footnote references: 1", "hyperlinks: 1",
        "PAGEREF: 1", "Broken bookmark links:\n#1", "Unused styles:\nQuote"},
       {"Base\n", "No direct font formatting"}},
      {"a centred paragraph, all formatting", false, false, {{2, 0}, {2, 10}},
       {"[ ] Report only direct formatting", "The selection is formatted with ", "centered alignment",
        "The selection is marked as belonging to the ", "English (United States) language."},
       {"No direct"}},
  };
  for (const TRevealCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Place(doc, c.Selection);
    TRevealOptions options;
    options.DirectOnly = c.DirectOnly;
    options.WholeDocument = c.WholeDocument;
    const std::string report = RevealReadable(BuildRevealText(doc, options));
    for (const char* sentence : c.Sentences) EXPECT_NE(report.find(sentence), std::string::npos) << sentence << "\n---\n" << report;
    for (const char* absent : c.Absent) EXPECT_EQ(report.find(absent), std::string::npos) << absent << "\n---\n" << report;
    // The text ends with two line breaks after the last group.
    EXPECT_EQ(report.substr(report.size() - 2), "\n\n");
  }
}

TEST_F(RevealTextTest, ACollapsedGroupShowsOnlyItsHeader) {
  TDoc& doc = *GetActiveDoc();
  TRevealOptions options;
  options.ExpandedGroups = 0xFF & ~1u;
  const std::string report = RevealReadable(BuildRevealText(doc, options));
  EXPECT_NE(report.find("> Font formatting\n"), std::string::npos) << report;
  EXPECT_NE(report.find("v Paragraph formatting:"), std::string::npos) << report;
}

TEST_F(RevealTextTest, CompareFormattingStepsAndResult) {
  TDoc& doc = *GetActiveDoc();
  TRevealOptions options;
  // Nothing selected: the panel asks for the first fragment.
  Place(doc, {{1, 0}, {1, 0}});
  ASSERT_TRUE(ExecuteCommand(17005));
  EXPECT_EQ(RevealStateOf(doc).Compare, CompareStep::WaitingForFirst);
  std::string report = RevealReadable(BuildRevealText(doc, options));
  EXPECT_NE(report.find("Please select the first fragment in the document whose formatting you would like to compare"),
            std::string::npos) << report;
  // "centred" and the French word: the same formatting but for the language.
  Place(doc, {{2, 2}, {2, 9}});
  const TDocRange french{{2, 23}, {2, 31}};
  doc.Selection().AppendRange(french);
  RevealStateOf(doc).Compare = CompareStep::Off;
  ASSERT_TRUE(ExecuteCommand(17005));
  EXPECT_EQ(RevealStateOf(doc).Compare, CompareStep::Result);
  report = RevealReadable(BuildRevealText(doc, options));
  EXPECT_NE(report.find("The selected fragment #1 and fragment #2 are identically formatted."), std::string::npos) << report;
  // The bold word against plain text: each fragment's difference and the offer to apply it.
  RevealStateOf(doc).Compare = CompareStep::Off;
  Place(doc, {{1, 16}, {1, 20}});
  doc.Selection().AppendRange({{1, 0}, {1, 5}});
  ASSERT_TRUE(ExecuteCommand(17005));
  report = RevealReadable(BuildRevealText(doc, options));
  EXPECT_NE(report.find("Formatting differences:\n\nThe fragment #1 is formatted with bold.\nApply the above formatting to the fragment #2."),
            std::string::npos) << report;
  EXPECT_NE(report.find("The fragment #2 is formatted with not bold."), std::string::npos) << report;
  EXPECT_NE(report.find("[  Close  ]"), std::string::npos);
}

// A long document (the fixture's text many times over, a footnote, fields and a table row in
// each copy), so that its analysis is kept in many stretches of paragraphs: after each edit of
// a table of edits, the report built from what was kept equals the report built afresh (its
// text, and the text each of its links selects, which a typed letter moves), for
// the whole document with and without "Report only direct formatting", and for a selection
// that begins and ends inside paragraphs far apart.
class RevealTextAfterEditsTest : public test::THeadlessShellTest {
 protected:
  void SetUp() override {
    const std::string fixture = test::ReadFixture("data/rtf/reveal_formatting.rtf");
    const std::size_t bodyStart = fixture.find("\\pard\\plain\\s1");
    const std::size_t bodyEnd = fixture.rfind('}');
    ASSERT_NE(bodyStart, std::string::npos);
    // Each copy also holds a bulleted list item and an inline picture.
    const std::string body = fixture.substr(bodyStart, bodyEnd - bodyStart) +
                             "\\pard\\plain\\fi-360\\li720\\ls1\\ilvl0\\f0\\fs24 {\\listtext\\'b7\\tab}Listed item\\par\n"
                             "\\pard\\plain\\s0\\f0\\fs24 Pictured {\\pict\\pngblip\\picw2\\pich2\\picwgoal300\\pichgoal300\n"
                             "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a\n"
                             "73000000124944415478da63f8cfc0c000c20cff8100001fee05fbf1abba7700\n"
                             "00000049454e44ae426082} here.\\par\n";
    std::string rtf = fixture.substr(0, bodyStart) +
                      "{\\*\\listtable{\\list\\listtemplateid1\\listid1{\\listlevel\\levelnfc23\\levelstartat1\\fi-360\\li720"
                      "{\\leveltext\\'01\\'b7;}{\\levelnumbers;}}}}\n"
                      "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n";
    for (int copy = 0; copy < 300; ++copy) {
      // Bold words of several sizes, so that the stretches hold entries of their own.
      std::string part = body;
      const std::size_t bold = part.find("{\\b bold}");
      if (bold != std::string::npos) part.replace(bold, 9, "{\\b\\fs" + std::to_string(20 + 2 * (copy % 7)) + " bold}");
      rtf += part;
    }
    rtf += "}";
    const std::string path = test::MakeScratchFolder() + "/long_reveal.rtf";
    std::ofstream(path, std::ios::binary) << rtf;
    Session = test::StartTestShell({u"-dss", platform::Utf8ToUtf16(path)});
    Boxes = test::InstallHeadlessBoxes();
  }

  struct TReportKind {
    const char* Name;
    bool DirectOnly;
    bool WholeDocument;
  };
  static constexpr TReportKind kKinds[] = {
      {"the whole document, direct formatting only", true, true},
      {"the whole document, all formatting", false, true},
      {"a selection across many paragraphs", true, false},
  };

  // The report's text, then the ranges its links stand for.
  static String Report(TDoc& doc, const TReportKind& kind) {
    if (kind.WholeDocument) {
      ClearSelection(doc, 0);
    } else {
      const int32_t last = doc.GetStoryEnd(TStory::Main) - 200;
      SetSelection(doc, 200, 3, 0, std::min(3, doc.Paragraph(last).Length - 1), last);
    }
    TRevealOptions options;
    options.DirectOnly = kind.DirectOnly;
    options.WholeDocument = kind.WholeDocument;
    String report = BuildRevealText(doc, options);
    for (const TCompoundFragment& fragment : RevealStateOf(doc).LinkFragments) {
      report += u"\n";
      for (int32_t i = 0; i < fragment.GetCount(); ++i) {
        const TDocRange& r = fragment.GetRange(i);
        report += platform::Utf8ToUtf16(std::to_string(r.Start.Par) + "." + std::to_string(r.Start.Offset) + "-" +
                                        std::to_string(r.End.Par) + "." + std::to_string(r.End.Offset) + " ");
      }
    }
    return report;
  }

  // The n-th paragraph of the main text that begins with the text.
  static int32_t ParagraphStarting(TDoc& doc, const std::u16string& text, int n) {
    for (int32_t p = 0; p <= doc.GetStoryEnd(TStory::Main); ++p)
      if (doc.Paragraph(p).PlainText().rfind(text, 0) == 0 && n-- == 0) return p;
    return -1;
  }
};

TEST_F(RevealTextAfterEditsTest, AnEditGivesTheReportOfAFreshBuild) {
  TDoc& doc = *GetActiveDoc();
  ASSERT_GT(doc.ParagraphCount(), 2000);
  auto type = [&doc](int32_t par, int32_t offset, const char16_t* text) {
    ASSERT_GE(par, 0);
    ClearSelection(doc, 0);
    doc.Caret = TDocPos{par, offset};
    TTypeTextArgs typed;
    typed.Text = text;
    ASSERT_TRUE(PerformOperation(doc, OpCode::TypeText, typed));
  };
  // Sets one character property over characters [from, to) of a paragraph; to -1 is its end.
  auto formatFont = [&doc](int32_t par, int32_t from, int32_t to, TCharProp prop, int32_t value) {
    ASSERT_GE(par, 0);
    TFormatFontArgs font;
    font.Target = TFormatTarget::OfRange(par, from, par, to < 0 ? doc.Paragraph(par).Length : to);
    font.Format[prop] = value;
    ASSERT_TRUE(PerformOperation(doc, OpCode::FormatFont, font));
  };
  auto remove = [&doc](TDocPos from, TDocPos to) {
    ClearSelection(doc, 0);
    doc.Caret = from;
    TDeleteTextArgs args;
    args.Start = from;
    args.End = to;
    ASSERT_TRUE(PerformOperation(doc, OpCode::DeleteText, args));
  };
  auto applyStyle = [&doc](int32_t par, const char16_t* name) {
    ASSERT_GE(par, 0);
    ClearSelection(doc, 0);
    doc.Caret = TDocPos{par, 1};
    TApplyStyleArgs style;
    style.StyleIndex = doc.Styles.IndexOfStyleName(name);
    ASSERT_GE(style.StyleIndex, 0);
    ASSERT_TRUE(PerformOperation(doc, OpCode::ApplyStyle, style));
  };
  // One character typed over another: the paragraph keeps its length and formats, and only
  // the note of its changed text tells the kept analysis (a tab is a special character).
  auto overtype = [&doc](int32_t par, int32_t offset, const char16_t* text) {
    ASSERT_GE(par, 0);
    SetSelection(doc, par, offset, 0, offset + 1, par);
    TTypeTextArgs typed;
    typed.Text = text;
    ASSERT_TRUE(PerformOperation(doc, OpCode::TypeText, typed));
  };
  // Sets one paragraph property over paragraphs [par, par + count).
  auto formatParagraphs = [&doc](int32_t par, int32_t count, TParProp prop, int32_t value) {
    ASSERT_GE(par, 0);
    TFormatParagraphsArgs args;
    args.Target = TFormatTarget::OfRange(par, 0, par + count - 1, 1);
    SetParFormatField(args.Format, prop, value);
    ASSERT_TRUE(PerformOperation(doc, OpCode::FormatParagraphs, args));
  };
  auto paste = [&doc](int32_t par, int32_t offset, const std::string& rtf) {
    ASSERT_GE(par, 0);
    ClearSelection(doc, 0);
    doc.Caret = TDocPos{par, offset};
    TMemory buffer;
    buffer.Append(rtf.data(), rtf.size());
    TPasteArgs args;
    args.Data.SourceKind = PasteSource::RtfBuffer;
    args.Data.Data = &buffer;
    ASSERT_TRUE(PerformOperation(doc, OpCode::PasteDocument, args));
  };
  // The first cell of the n-th row whose first cell reads "A" (each copy's table has one).
  auto firstCellOfRow = [&doc](int n) {
    for (int32_t p = 0; p <= doc.GetStoryEnd(TStory::Main); ++p)
      if (IsTableParagraph(doc, p) && !IsRowEndParagraph(doc, p) && doc.Paragraph(p).PlainText().rfind(u"A", 0) == 0 &&
          !IsTableParagraph(doc, p - 1) && n-- == 0)
        return p;
    return int32_t{-1};
  };
  // Merges the cells of the given paragraphs, each selected whole.
  auto mergeCells = [&doc](std::initializer_list<int32_t> pars) {
    doc.Selection().SetCount(0);
    for (int32_t p : pars) {
      ASSERT_GE(p, 0);
      doc.Selection().AppendRange(TDocRange{TDocPos{p, 0}, TDocPos{p, doc.Paragraph(p).Length}});
    }
    doc.Caret = TDocPos{*pars.begin(), 0};
    ASSERT_TRUE(PerformOperation(doc, OpCode::MergeCells));
  };
  const int32_t footnotes = doc.GetStoryStart(TStory::Footnotes);
  struct TEditCase {
    const char* Name;
    std::function<void()> Edit;
  };
  const std::vector<TEditCase> edits = {
      {"typing a letter in a body paragraph", [&] { type(ParagraphStarting(doc, u"Plain text", 150), 5, u"x"); }},
      {"typing in the first paragraph", [&] { type(0, 2, u"y"); }},
      {"typing in a footnote", [&] { type(footnotes + 40, 3, u"z"); }},
      {"typing in a table cell",
       [&] {
         int32_t cell = -1;
         for (int32_t p = 0, n = 0; p <= doc.GetStoryEnd(TStory::Main) && cell < 0; ++p)
           if (IsTableParagraph(doc, p) && !IsRowEndParagraph(doc, p) && n++ == 240) cell = p;
         type(cell, 1, u"w");
       }},
      {"making a word bold", [&] { formatFont(ParagraphStarting(doc, u"A centred", 80), 2, 9, TCharProp::Bold, 1); }},
      {"indenting a paragraph",
       [&] {
         const int32_t par = ParagraphStarting(doc, u"End.", 60);
         ASSERT_GE(par, 0);
         TFormatParagraphsArgs indent;
         indent.Target = TFormatTarget::OfRange(par, 0, par, 1);
         SetParFormatField(indent.Format, TParProp::LeftIndent, 720);
         ASSERT_TRUE(PerformOperation(doc, OpCode::FormatParagraphs, indent));
       }},
      {"typing at the start of a body paragraph", [&] { type(ParagraphStarting(doc, u"Plain text", 100), 0, u"q"); }},
      {"typing in the paragraph after a table row", [&] { type(ParagraphStarting(doc, u"End.", 120), 0, u"v"); }},
      {"making a whole paragraph italic",
       [&] { formatFont(ParagraphStarting(doc, u"Plain text", 170), 0, -1, TCharProp::Italic, 1); }},
      {"a font size met nowhere else",
       [&] { formatFont(ParagraphStarting(doc, u"A centred", 190), 2, 9, TCharProp::Size, 144); }},
      {"undoing that size", [&] { UndoStep(doc, true); }},
      {"splitting a paragraph", [&] { type(ParagraphStarting(doc, u"Derived style", 200), 7, u"\r"); }},
      {"joining two paragraphs",
       [&] {
         const int32_t par = ParagraphStarting(doc, u"Plain text", 40);
         ASSERT_GE(par, 0);
         remove({par, doc.Paragraph(par).Length - 1}, {par + 1, 0});
       }},
      {"deleting a paragraph",
       [&] {
         const int32_t par = ParagraphStarting(doc, u"A centred", 250);
         ASSERT_GE(par, 0);
         remove({par, 0}, {par + 1, 0});
       }},
      {"undoing the deletion", [&] { UndoStep(doc, true); }},
      {"giving a paragraph another style", [&] { applyStyle(ParagraphStarting(doc, u"Plain text", 130), u"Quote"); }},
      {"giving a paragraph the style no paragraph had",
       [&] { applyStyle(ParagraphStarting(doc, u"End.", 20), u"Unused"); }},
      {"undoing that style", [&] { UndoStep(doc, true); }},
      {"undoing the join", [&] { UndoStep(doc, true); }},
      {"a letter overtyped by a tab", [&] { overtype(ParagraphStarting(doc, u"Plain text", 60), 4, u"\t"); }},
      {"overtyping while only the report of all formatting is built",
       [&] {
         const int32_t par = ParagraphStarting(doc, u"Plain text", 90);
         overtype(par, 2, u"\t");
         Report(doc, kKinds[1]);
         overtype(par, 2, u"a");
         overtype(ParagraphStarting(doc, u"Plain text", 110), 3, u"\t");
       }},
      // A paragraph's format changed with its text left alone.
      {"centring a few paragraphs",
       [&] { formatParagraphs(ParagraphStarting(doc, u"Plain text", 140), 3, TParProp::Alignment, 1); }},
      {"undoing the centring", [&] { UndoStep(doc, true); }},
      {"redoing the centring", [&] { RedoStep(doc); }},
      {"spacing a list item", [&] { formatParagraphs(ParagraphStarting(doc, u"Listed item", 70), 1, TParProp::SpaceBefore, 240); }},
      {"typing in a list item", [&] { type(ParagraphStarting(doc, u"Listed item", 75), 3, u"k"); }},
      {"deleting a picture",
       [&] {
         const int32_t par = ParagraphStarting(doc, u"Pictured", 85);
         ASSERT_GE(par, 0);
         remove({par, 9}, {par, 10});
       }},
      {"deleting from one paragraph into the third after it",
       [&] {
         const int32_t par = ParagraphStarting(doc, u"Plain text", 30);
         ASSERT_GE(par, 0);
         remove({par, 5}, {par + 3, 4});
       }},
      {"undoing the deletion across paragraphs", [&] { UndoStep(doc, true); }},
      {"redoing the deletion across paragraphs", [&] { RedoStep(doc); }},
      {"pasting centred and bold paragraphs",
       [&] {
         paste(ParagraphStarting(doc, u"Plain text", 50), 6,
               "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\f0\\fs30 Pasted {\\b strong} words\\par"
               "\\pard\\ri720\\f0\\fs24 and a second\\par}");
       }},
      {"undoing the paste", [&] { UndoStep(doc, true); }},
      // The paragraph after a body paragraph goes and the body paragraph is split, each time
      // after a report of the whole text: the text keeps its paragraph count and most
      // stretches their ends, while a new paragraph may begin a stretch where none began.
      {"paragraphs taken out and others split off beside them, a report after each",
       [&] {
         for (int n = 0; n < 48; ++n) {
           Report(doc, kKinds[0]);
           const int32_t par = ParagraphStarting(doc, u"Plain text", 180);
           ASSERT_GE(par, 0);
           remove({par + 1, 0}, {par + 2, 0});
           type(par, 5, u"\r");
         }
       }},
      // Cells merged or split change a row's format, which no paragraph's note tells.
      {"merging the two cells of a row", [&] { mergeCells({firstCellOfRow(30), firstCellOfRow(30) + 1}); }},
      {"undoing the merge of a row's cells", [&] { UndoStep(doc, true); }},
      {"adding a row below a row",
       [&] {
         ClearSelection(doc, 0);
         doc.Caret = TDocPos{firstCellOfRow(35), 0};
         ASSERT_TRUE(PerformOperation(doc, OpCode::InsertRowsBelow));
       }},
      {"merging a cell with the one below it",
       [&] {
         const int32_t cell = firstCellOfRow(35);
         mergeCells({cell, cell + 3});
       }},
      {"undoing the merge of a column's cells", [&] { UndoStep(doc, true); }},
      {"undoing the added row", [&] { UndoStep(doc, true); }},
      {"changing the formats of a style in use",
       [&] {
         ClearSelection(doc, 0);
         doc.Caret = TDocPos{ParagraphStarting(doc, u"Derived style", 10), 1};
         TFormatDocumentStylesArgs args;
         args.Info = std::make_unique<TFormatStyleListInfo>(&doc);
         const int32_t quote = doc.Styles.IndexOfStyleName(u"Quote");
         ASSERT_GE(quote, 0);
         args.Info->Styles[quote].CharFormat[TCharProp::Underline] = 1;
         SetParFormatField(args.Info->Styles[quote].ParFormat, TParProp::SpaceAfter, 120);
         args.Info->AddChangedStyle(quote);
         ASSERT_TRUE(PerformOperation(doc, OpCode::FormatDocumentStyles, args));
       }},
      {"undoing the style's formats", [&] { UndoStep(doc, true); }},
  };
  for (const TReportKind& kind : kKinds) Report(doc, kind);
  for (const TEditCase& edit : edits) {
    SCOPED_TRACE(edit.Name);
    edit.Edit();
    if (HasFatalFailure()) return;
    std::vector<String> kept;
    for (const TReportKind& kind : kKinds) kept.push_back(Report(doc, kind));
    // The fresh builds start from nothing; the kept analyses go on to the next edit, as the
    // panel's would.
    const std::shared_ptr<TRevealedFormattingCache> keptAnalysis = RevealStateOf(doc).Analysis;
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
      SCOPED_TRACE(kKinds[k].Name);
      RevealStateOf(doc).Analysis.reset();
      const String fresh = Report(doc, kKinds[k]);
      if (kept[k] == fresh) continue;
      std::size_t at = 0;
      while (at < fresh.size() && at < kept[k].size() && fresh[at] == kept[k][at]) ++at;
      const std::size_t from = at > 200 ? at - 200 : 0;
      ADD_FAILURE() << "the reports part at " << at << "\nkept:  " << RevealReadable(kept[k].substr(from, 400))
                    << "\nfresh: " << RevealReadable(fresh.substr(from, 400));
    }
    RevealStateOf(doc).Analysis = keptAnalysis;
  }
}

// The whole text's analyses kept in stretches know its tables and the styles of its
// paragraphs without walking every paragraph: what they give equals what the walk finds, on
// the long document (tables in every copy, some of them at a stretch's start), before and
// after edits in and around tables.
TEST_F(RevealTextAfterEditsTest, TheKeptAnalysesFindTheTablesAndStylesOfTheWalk) {
  TDoc& doc = *GetActiveDoc();
  auto wholeText = [&doc] {
    TCompoundFragment f;
    f.SetCount(0);
    for (TStory story : {TStory::Main, TStory::Footnotes, TStory::Endnotes}) {
      const int32_t first = doc.GetStoryStart(story), last = doc.GetStoryEnd(story);
      if (last >= first) f.AppendRange(TDocRange{{first, 0}, {last, doc.Paragraph(last).Length}});
    }
    return f;
  };
  auto tablesOf = [](const TRevealedFormatting& analysis) {
    std::string out;
    for (const TDocRange& t : analysis.Tables) out += std::to_string(t.Start.Par) + "-" + std::to_string(t.End.Par) + " ";
    return out;
  };
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    const TCompoundFragment all = wholeText();
    const TKeptRevealedAnalyses kept = KeptRevealedAnalyses(doc, all, true);
    const TRevealedFormatting walked = CollectRevealedFormatting(doc, all, false);
    ASSERT_NE(kept.Absolute, nullptr);
    EXPECT_FALSE(walked.Tables.empty());
    EXPECT_EQ(tablesOf(*kept.Absolute), tablesOf(walked));
    ASSERT_TRUE(kept.ParagraphStylesKnown);
    std::set<int32_t> styles;
    for (int32_t i = 0; i < all.GetCount(); ++i)
      for (int32_t p = all.GetRange(i).Start.Par; p <= all.GetRange(i).End.Par; ++p) {
        const int32_t style = GetParFormatField(doc.Paragraph(p).Format, TParProp::Style);
        if (!IsRowEndParagraph(doc, p) && style >= 0 && style != kUndefined32) styles.insert(style);
      }
    EXPECT_EQ(std::set<int32_t>(kept.ParagraphStyles.begin(), kept.ParagraphStyles.end()), styles);
  };
  check("as opened");
  int32_t cell = -1;
  for (int32_t p = 0, n = 0; p <= doc.GetStoryEnd(TStory::Main) && cell < 0; ++p)
    if (IsTableParagraph(doc, p) && !IsRowEndParagraph(doc, p) && n++ == 120) cell = p;
  ASSERT_GE(cell, 0);
  ClearSelection(doc, 0);
  doc.Caret = TDocPos{cell, 1};
  TTypeTextArgs typed;
  typed.Text = u"w";
  ASSERT_TRUE(PerformOperation(doc, OpCode::TypeText, typed));
  check("after typing in a table cell");
  // The paragraph before a table split: the table's first row may now begin a stretch.
  int32_t before = cell;
  while (before > 0 && IsTableParagraph(doc, before)) --before;
  doc.Caret = TDocPos{before, 0};
  typed.Text = u"\r";
  ASSERT_TRUE(PerformOperation(doc, OpCode::TypeText, typed));
  check("after splitting the paragraph before a table");
  UndoStep(doc, true);
  UndoStep(doc, true);
  check("after undoing both");
}

}  // namespace
}  // namespace qlx
