// Benchmark tool: the thousand-page document the layout and view benchmarks share, built in
// memory: headings, body text in several runs, list items, a table every fourth round and
// footnotes, in Liberation Serif and Sans.
#pragma once

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/tables/TableRow.h"
#include "foundation/text/TabTables.h"

#include <memory>
#include <string>
#include <vector>

namespace qlx::bench {

inline const char16_t* const kWords[] = {u"layout", u"of", u"the", u"page", u"text", u"flows", u"into", u"columns",
                                  u"and", u"lines", u"break", u"where", u"words", u"end", u"quietly", u"a"};

inline std::u16string Sentence(uint32_t& seed, int32_t words) {
  std::u16string s;
  for (int32_t i = 0; i < words; ++i) {
    seed = seed * 1103515245u + 12345u;
    s += kWords[(seed >> 16) % 16];
    s += u' ';
  }
  return s;
}

struct TBenchDoc {
  TFontManager Fonts;
  TTabManager Tabs;
  std::unique_ptr<TDoc> Doc;
  int32_t Serif = 0;
  int32_t Sans = 0;
  uint32_t Seed = 7;

  void Font(TPar& par, int32_t face, int32_t size, bool bold = false) {
    par.AppendTag(static_cast<uint8_t>(TCharProp::Font), face);
    par.AppendTag(static_cast<uint8_t>(TCharProp::Size), size);
    par.AppendTag(static_cast<uint8_t>(TCharProp::Bold), bold ? 1 : 0);
  }

  TPar& Add(std::unique_ptr<TPar> par, char16_t end = SpecialChar::ParagraphMark, TStory story = TStory::Main) {
    par->AppendTag(TTagKind::Special, end);
    par->RecountLength();
    return Doc->AppendParagraph(story, std::move(par));
  }

  std::unique_ptr<TPar> NewPar() {
    auto par = Doc->CreatePar();
    par->Format = DefaultParFormat();
    return par;
  }

  void Heading(int32_t n) {
    auto par = NewPar();
    SetParFormatField(par->Format, TParProp::KeepWithNext, 1);
    SetParFormatField(par->Format, TParProp::SpaceBefore, 240);
    SetParFormatField(par->Format, TParProp::SpaceAfter, 120);
    Font(*par, Sans, 32, true);
    par->AppendText(u"Chapter " + std::u16string(1, static_cast<char16_t>(u'A' + n % 26)) + u" " + Sentence(Seed, 4));
    Add(std::move(par));
  }

  // Body text in three runs (plain, bold, plain), some with a footnote at the end.
  void Body(bool footnote) {
    auto par = NewPar();
    SetParFormatField(par->Format, TParProp::WidowControl, 1);
    SetParFormatField(par->Format, TParProp::SpaceAfter, 120);
    SetParFormatField(par->Format, TParProp::FirstIndent, 360);
    Font(*par, Serif, 24);
    par->AppendText(Sentence(Seed, 30));
    Font(*par, Serif, 24, true);
    par->AppendText(Sentence(Seed, 6));
    Font(*par, Serif, 24);
    par->AppendText(Sentence(Seed, 40));
    TObjHandle mark = kNoObject;
    if (footnote) {
      auto field = std::make_unique<TField>();
      field->Kind = TRangeKind::NoteReference;
      mark = Doc->AddRangeObject(std::move(field));
      par->AppendTag(TTagKind::RangeBegin, mark);
      par->AppendText(u"1");
      par->AppendTag(TTagKind::RangeEnd, mark);
    }
    Add(std::move(par));
    if (footnote) Notes.push_back(mark);
  }

  void ListItem(int32_t n) {
    auto par = NewPar();
    SetParFormatField(par->Format, TParProp::LeftIndent, 720);
    SetParFormatField(par->Format, TParProp::FirstIndent, -360);
    Font(*par, Serif, 24);
    par->AppendText(Sentence(Seed, 12));
    auto label = Doc->CreatePar();
    label->Format = par->Format;
    Font(*label, Serif, 24);
    label->AppendText(std::u16string(1, static_cast<char16_t>(u'1' + n % 9)) + u".");
    label->AppendTag(TTagKind::Special, SpecialChar::Tab);
    label->RecountLength();
    par->SetLabel(std::move(label));
    Add(std::move(par));
  }

  // Three rows of three cells, the first repeated as a header on the next page.
  void Table() {
    for (int32_t r = 0; r < 3; ++r) {
      auto row = std::make_unique<TTableRow>();
      row->Format = TemplateRowFormat(3);
      row->Format.HeaderRow = r == 0;
      for (int32_t c = 0; c < 3; ++c) row->Format.Cell(c).Right = 3000 * (c + 1);
      for (int32_t c = 0; c < 3; ++c) {
        auto par = NewPar();
        SetParFormatField(par->Format, TParProp::TableLevel, 1);
        Font(*par, Serif, 20);
        par->AppendText(Sentence(Seed, 5));
        Add(std::move(par), SpecialChar::CellEnd);
      }
      auto end = NewPar();
      SetParFormatField(end->Format, TParProp::TableLevel, 1);
      end->AppendTag(TTagKind::RowEnd, Doc->AddTableRow(std::move(row)));
      end->RecountLength();
      Doc->AppendParagraph(TStory::Main, std::move(end));
    }
  }

  void AddFootnotes() {
    for (TObjHandle mark : Notes) {
      auto par = NewPar();
      Font(*par, Serif, 18);
      par->AppendText(Sentence(Seed, 14));
      TPar& added = Add(std::move(par), SpecialChar::ParagraphMark, TStory::Footnotes);
      const int32_t p = added.GetIndex();
      auto container = std::make_unique<TField>();
      container->Kind = TRangeKind::NoteContainer;
      container->NoteKind = kFootnote;
      container->Range = {{p, 0}, {p, added.Length}};
      LinkNoteObjects(*container, *Doc->RangeObjectOf(mark));
      Doc->AddRangeObject(std::move(container));
    }
    Notes.clear();
  }

  // Rounds of the pattern: each fills a little over a quarter of a page of the default
  // section, so `rounds` = 4 x the pages wanted.
  void Build(int32_t rounds) {
    Doc = NewDoc();
    Serif = Fonts.FindFont(u"Liberation Serif");
    Sans = Fonts.FindFont(u"Liberation Sans");
    Doc->RemoveParagraph(0);
    // Each round: a heading, four body paragraphs (one with a footnote), three list items; a
    // table every fourth round.
    for (int32_t round = 0; round < rounds; ++round) {
      Heading(round);
      for (int32_t i = 0; i < 4; ++i) Body(i == 1);
      for (int32_t i = 0; i < 3; ++i) ListItem(i);
      if (round % 4 == 3) Table();
    }
    AddFootnotes();
  }

  std::vector<TObjHandle> Notes;
};

}  // namespace qlx::bench
