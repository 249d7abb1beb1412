/*
 * Runs ApplySectionFormat on a small five-paragraph document and compares the requests it sends to
 * the editing layer with an expected list. The fixture registers a recording editing layer through
 * a global pointer, builds three sections, and then sets the caret and selection for each case.
 * The scope decides which range is formatted and whether breaks are inserted, and the mode decides
 * which of the supplied settings are used. Since the recorder leaves the document unchanged, one
 * document serves all cases.
 */
#include "engine/model/sections/SectionFormatting.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// Records what the document asks of the editing layer, one line per call. Inserting a
// break only reports that the text after it starts on the next paragraph.
class TRecordingEditing : public ISectionEditing {
 public:
  void BeginOperation(TDoc&, TSectionApplyMode) override { Calls.push_back("begin"); }
  bool EndOperation(TDoc&) override {
    Calls.push_back("end");
    // Begin and end alone make two entries, so the result is true only when something was
    // requested between them. This relies on the list being empty when the operation starts.
    return Calls.size() > 2;
  }
  // Not recorded, so the expected lists say nothing about whether this was called.
  void SplitTableBeforeCaretRow(TDoc&) override {}
  void MoveRangeOutOfTables(TDoc&, TDocRange&) override { Calls.push_back("tables"); }
  int32_t InsertSectionBreak(TDoc&, const TDocPos& at) override {
    Calls.push_back("break " + Pos(at));
    // No paragraph is really added, so later positions are computed from this number against the
    // old text: a break at 3.1 makes the formatted range start at 4.0.
    return at.Par + 1;
  }
  void ChangePageSettings(TDoc&, const TPageFormat&, const TDocRange& r) override {
    Calls.push_back("page " + Pos(r.Start) + "-" + Pos(r.End));
  }
  void ChangeSectionBreak(TDoc&, int32_t paragraph, int32_t kind) override {
    Calls.push_back("kind " + std::to_string(paragraph) + ":" + std::to_string(kind));
  }
  void FormatSections(TDoc&, const TSectColumns&, const TDocRange& r) override {
    Calls.push_back("columns " + Pos(r.Start) + "-" + Pos(r.End));
  }
  void FormatNotes(TDoc&, const TNoteFormatting&, const TDocRange& r) override {
    Calls.push_back("notes " + Pos(r.Start) + "-" + Pos(r.End));
  }
  // Written as paragraph, dot, offset. The paragraphs here hold one letter and one closing tag, so
  // an end such as 3.2 means the whole of paragraph 3.
  static std::string Pos(const TDocPos& p) { return std::to_string(p.Par) + "." + std::to_string(p.Offset); }
  std::vector<std::string> Calls;
};

class SectionFormattingTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    SetSectionEditing(&Editing);
    D = NewDoc();
    const TObjHandle first = D->HandleOf(D->SectionsInOrder().front());
    const TObjHandle second = D->AddSection();
    D->AddSection();
    // The paragraph that came with the new document goes away, so the ones added below are
    // numbered from 0.
    D->RemoveParagraph(0);
    // Sections: paragraph 0; 1-2 (ended by a continuous break); 3-4.
    Add(u"A", first);
    Add(u"B", kNoObject);
    Add(u"C", second);
    Add(u"D", kNoObject);
    Add(u"E", kNoObject);
    // The break kind is stored on the section that the break ends, so this joins paragraphs 1-2 to
    // 3-4 in one continuous run.
    D->SectionOf(second)->Columns.BreakKind = SectionBreak::Continuous;
    SetDefaultPageFormat(Landscape);
    // Swapping the sides makes these settings differ from the default page, which is what lets a
    // page change split a continuous run.
    std::swap(Landscape.PageWidth, Landscape.PageHeight);
    Landscape.Landscape = 1;
  }
  // The pointer is global while the recorder is a member of the fixture, so it must be
  // unregistered before the fixture is destroyed.
  void TearDown() override { SetSectionEditing(nullptr); }

  void Add(StringView text, TObjHandle sectionBreak) {
    auto par = D->CreatePar();
    par->AppendText(text);
    if (sectionBreak != kNoObject)
      par->AppendTag(TTagKind::SectionBreak, sectionBreak);
    else
      par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    // A paragraph is appended only after its closing tag is in place; the last two carry plain
    // marks, so the third section runs to the end of the document without a break of its own.
    D->AppendParagraph(TStory::Main, std::move(par));
  }

  TRecordingEditing Editing;
  std::unique_ptr<TDoc> D;
  TPageFormat Landscape;
  TSectColumns Columns = DefaultSectColumns();
};

TEST_F(SectionFormattingTest, EachScopeNamesItsSectionsAndBreaks) {
  struct Case {
    const char* what;
    TApplyScope scope;
    TDocPos caret;
    TDocRange selection;
    TSectionApplyMode mode;
    std::vector<std::string> calls;
  };
  // In the first case the break in paragraph 2 turns from continuous into new page (kind 1),
  // because the section before it keeps its old page settings. For selected text the end break
  // goes in first, so that inserting it cannot shift the start position. A selection from 1.0 to
  // 2.1 already matches the section's bounds and needs no breaks.
  const Case cases[] = {
      {"this section splits the continuous run before it", TApplyScope::ThisSection, {3, 0}, {},
       TSectionApplyMode::PageSettings, {"begin", "page 3.0-3.2", "kind 2:1", "end"}},
      {"whole document, both settings", TApplyScope::WholeDocument, {0, 0}, {}, TSectionApplyMode::Both,
       {"begin", "page 0.0-4.2", "columns 0.0-4.2", "end"}},
      {"selected text gets breaks at both ends, the end first", TApplyScope::SelectedText, {1, 1}, {{1, 1}, {2, 0}},
       TSectionApplyMode::SectionSettings, {"begin", "tables", "break 2.0", "break 1.1", "columns 2.0-3.2", "end"}},
      {"selected text that already is a section", TApplyScope::SelectedText, {1, 0}, {{1, 0}, {2, 1}},
       TSectionApplyMode::SectionSettings, {"begin", "tables", "columns 1.0-2.2", "end"}},
      {"this point forward from a section start", TApplyScope::ThisPointForward, {3, 0}, {},
       TSectionApplyMode::SectionSettings, {"begin", "columns 3.0-4.2", "end"}},
      {"this point forward inside a section", TApplyScope::ThisPointForward, {3, 1}, {},
       TSectionApplyMode::SectionSettings, {"begin", "break 3.1", "columns 4.0-4.2", "end"}},
      {"selected sections", TApplyScope::SelectedSections, {0, 0}, {{0, 0}, {1, 1}},
       TSectionApplyMode::SectionSettings, {"begin", "columns 0.0-1.2", "end"}},
      {"note settings take neither page nor columns", TApplyScope::WholeDocument, {0, 0}, {},
       TSectionApplyMode::Notes, {"begin", "notes 0.0-4.2", "end"}},
  };
  const TNoteFormatting notes{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorder is shared by the cases, and leftover entries would also distort the result of
    // EndOperation.
    Editing.Calls.clear();
    D->Caret = c.caret;
    D->Selection().SetSingleRange(c.selection.Start.Par, c.selection.Start.Offset, c.selection.End.Par,
                                   c.selection.End.Offset);
    // Columns, page and notes are supplied every time, so an entry missing from the expected list
    // shows that the mode left that setting out.
    EXPECT_TRUE(D->ApplySectionFormat(c.scope, nullptr, &Columns, &Landscape, c.mode, &notes));
    EXPECT_EQ(Editing.Calls, c.calls);
    EXPECT_EQ(TDoc::GuardedOperationDepth(), 0);
  }
}

TEST_F(SectionFormattingTest, SameSettingsLeaveTheBreaksAndNoEditingLayerChangesNothing) {
  // A copy of the third section's own page format, so nothing differs and the continuous break
  // before it needs no change. With the caret in paragraph 4, the request still names paragraph 3,
  // the first of the section.
  TPageFormat same = D->SectionsInOrder()[2]->PageFormat;
  D->Caret = TDocPos{4, 0};
  EXPECT_TRUE(D->ApplySectionFormat(TApplyScope::ThisSection, nullptr, nullptr, &same, TSectionApplyMode::Both));
  EXPECT_EQ(Editing.Calls, (std::vector<std::string>{"begin", "page 3.0-3.2", "end"}));

  SetSectionEditing(nullptr);
  Editing.Calls.clear();
  EXPECT_FALSE(D->ApplySectionFormat(TApplyScope::WholeDocument, nullptr, &Columns, &Landscape,
                                      TSectionApplyMode::Both));
  EXPECT_TRUE(Editing.Calls.empty());
}

}  // namespace
}  // namespace qlx
