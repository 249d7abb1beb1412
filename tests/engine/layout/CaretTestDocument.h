// A small laid-out document for caret and view tests, with the real line builder and the
// pinned fonts (10-point Liberation Mono, 8 pixels a character at 100%): two long lines, a
// short line, a one-line paragraph, a two-row table, a paragraph with a footnote, a filler
// that runs over the page break, a paragraph on the second page and a header; viewed in a
// 320 by 200 pixel area.
#pragma once

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "tests/engine/layout/LayoutTestSupport.h"

#include <memory>

namespace qlx::test {

class CaretTestDocument : public PageLayoutTest {
 protected:
  void SetUp() override {
    PageLayoutTest::SetUp();
    UseRealLines();
    TPageFormat& pf = FirstSection().PageFormat;
    pf.PageHeight = 4320;  // 2880 twips of body: about a dozen lines
  }

  int32_t AddText(std::u16string_view text) {
    auto par = Doc->CreatePar();
    par->Format = DefaultParFormat();
    par->AppendTag(static_cast<uint8_t>(TCharProp::Font), Fonts.FindFont(u"Liberation Mono"));
    par->AppendTag(static_cast<uint8_t>(TCharProp::Size), 20);
    AppendNotation(*par, text);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par->RecountLength();
    return Doc->AppendParagraph(TStory::Main, std::move(par)).GetIndex();
  }

  void Build() {
    First = AddText(u"aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh");
    Short = AddText(u"short");
    Second = AddText(u"iiiii jjjjj kkkkk lllll");
    const int32_t tableStart = Doc->MainParagraphCount();
    AddTable({{.CellLines = {2, 1}}, {.CellLines = {1, 1}}});
    Cell[0] = tableStart;
    Cell[1] = tableStart + 1;
    Cell[2] = tableStart + 3;
    Cell[3] = tableStart + 4;
    After = AddParagraph(1);
    Filler = AddParagraph(6);
    OnPage2 = AddText(u"mmmmm nnnnn ooooo ppppp qqqqq rrrrr sssss ttttt");
    WithNote = AddParagraph(1, {.FootnoteLines = 1});
    AddHeaderFooter(FirstSection(), THeaderFooterSlot::Header, 1);
    Finish();
  }

  // Paginates the paragraphs added so far and opens the view on them.
  void Finish() {
    Paginate();
    Note = Doc->GetStoryStart(TStory::Footnotes);
    HeaderPar = Doc->GetStoryStart(TStory::HeadersFooters);
    // Header boxes reserve their room but the layout leaves their lines out for now: the
    // first page's header line is put in its box as the layout will.
    TPage* page = DocLayout(*Doc).Page(0);
    TLine* header = Doc->StorySize(TStory::HeadersFooters) > 0 && !Doc->Paragraph(HeaderPar).Lines.empty()
                        ? Doc->Paragraph(HeaderPar).Lines.front()
                        : nullptr;
    if (page && page->HeaderBox && header && !header->Box) {
      page->HeaderBox->AddLine(*header);
      header->Top = 0;
    }
    View = std::make_unique<TDocView>(*Doc);
    View->Area = {0, 0, 320, 200};
    View->Rearrange();
  }

  int32_t Slot(int32_t i) const {
    const int32_t slots[] = {First, Short, Second, Cell[0], Cell[1], Cell[2], Cell[3], After, OnPage2};
    return slots[i];
  }
  // Lays the document out again after a change of view mode.
  void PaginateToEndForTest() {
    qlx::Paginate(*Doc, 0, 1000);
    for (TPage* page : DocLayout(*Doc).Pages) page->UpdateDeviceRects();
    View->Rearrange();
  }
  int32_t CellLength(int32_t i) const { return Doc->Paragraph(Cell[i]).Length; }
  int32_t PageOfPos(int32_t par, int32_t offset) {
    TDocPos p{par, offset};
    return LocatePosForTest(p);
  }
  int32_t LocatePosForTest(TDocPos& p) { return LocatePos(*View, p) ? p.Page : -1; }

  int32_t Filler = 0, WithNote = 0;
  int32_t First = 0, Short = 0, Second = 0, After = 0, OnPage2 = 0, Note = 0, HeaderPar = 0;
  int32_t Cell[4] = {};
  std::unique_ptr<TDocView> View;
};

}  // namespace qlx::test
