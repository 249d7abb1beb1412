#include "engine/model/document/Doc.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/operations/undo/SubOperation.h"
#include "foundation/settings/OptionRecords.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class DocTest : public testing::Test {
 protected:
  void SetUp() override { InitEngineGlobals(0x0409); }
};

// A paragraph of literal text ending with the paragraph mark, in a given style.
std::unique_ptr<TPar> TextPar(TDoc& doc, StringView text, int32_t style = 0) {
  auto par = doc.CreatePar();
  par->Format = DefaultParFormat();
  SetParFormatField(par->Format, TParProp::Style, style);
  par->AppendText(text);
  par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  return par;
}

TEST_F(DocTest, ANewDocumentHasOneEmptyParagraphInTheMainStory) {
  std::unique_ptr<TDoc> doc = NewDoc();
  EXPECT_EQ(doc->ParagraphCount(), 1);
  for (TStory s : {TStory::Main, TStory::Footnotes, TStory::Endnotes, TStory::HeadersFooters})
    EXPECT_EQ(doc->StorySize(s), s == TStory::Main ? 1 : 0);
  EXPECT_EQ(doc->GetStoryOfParagraph(0), TStory::Main);
  EXPECT_EQ(doc->GetStoryOfParagraph(5), TStory::HeadersFooters);
  EXPECT_EQ(doc->SectionCount(), 1);
  EXPECT_EQ(doc->GetSectionOfParagraph(0)->LastPar, 0);
  EXPECT_EQ(doc->ModeFlag(DocMode::Constructing), 0);
  EXPECT_EQ(doc->FootnoteReferenceFormat[TCharProp::Script], 1);
  EXPECT_EQ(doc->FootnoteReferenceFormat[TCharProp::Size], kUndefined32);
  EXPECT_EQ(doc->DefaultTabInterval, 720);
  EXPECT_EQ(doc->Paragraph(0).Length, 0);
  std::unique_ptr<TDoc> second = NewDoc();
  EXPECT_EQ(second->SerialNumber(), doc->SerialNumber() + 1);
}

TEST_F(DocTest, InitAsNewDocumentGivesTextStylesAndUntitled) {
  GeneralOptions().UsrName = u"Ada";
  InstallStyleManager(std::make_unique<TStyleManager>(kNoFont));
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->InitAsNewDocument();
  InstallStyleManager(nullptr);
  GeneralOptions().UsrName.clear();
  EXPECT_EQ(doc->Author, u"Ada");
  EXPECT_GT(doc->CreationTime, 0);
  EXPECT_EQ(doc->Paragraph(0).Length, 1);
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(0)[TCharProp::Size], 20);
  EXPECT_EQ(doc->Styles.Count(), 34);
  EXPECT_EQ(doc->ModeFlag(DocMode::Untitled), 1);
  EXPECT_EQ(doc->Paragraph(0).GetStyle(), doc->Styles.At(0));
  // "Times New Roman" stands for a format without a face; the Normal style names its own.
  EXPECT_EQ(DefaultCharFormat()[TCharProp::Font], kNoFont);
}

// The default format names no face and draws with "Times New Roman"; the Normal style and
// the painters' sans format name "Arial"; symbol faces answer through the document.
TEST_F(DocTest, FormatsReachTheFontRegistry) {
  InstallFontManager(std::make_unique<TFontManager>());
  TFontManager& fonts = *GetFontManager();
  EXPECT_EQ(fonts.FontOrDefault(DefaultCharFormat()[TCharProp::Font]).Handle, fonts.TimesNewRomanFont());
  TCharFormat sans;
  SetDefaultSansBoldCharFormat(sans);
  EXPECT_EQ(sans[TCharProp::Font], fonts.ArialFont());
  EXPECT_EQ(sans[TCharProp::Bold], 1);
  EXPECT_EQ(sans[TCharProp::Size], DefaultCharFormat()[TCharProp::Size]);
  TStyleManager styles(fonts.ArialFont());
  TCharFormat normal;
  ResolveStyleFormats(styles.DefaultStyles()[0], &normal, nullptr, 0);
  EXPECT_EQ(normal[TCharProp::Font], fonts.ArialFont());
  EXPECT_EQ(normal[TCharProp::Size], 20);
  std::unique_ptr<TDoc> doc = NewDoc();
  EXPECT_TRUE(doc->IsSymbolFont(fonts.SymbolFont()));
  EXPECT_FALSE(doc->IsSymbolFont(fonts.ArialFont()));
  InstallFontManager(nullptr);
  SetDefaultSansCharFormat(sans);
  EXPECT_EQ(sans[TCharProp::Font], kNoFont);
}

TEST_F(DocTest, ModeFlagsRestoreFromTheStack) {
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->PushModeFlagOn(DocMode::NoViewUpdates);
  doc->PushModeFlagOn(DocMode::NoViewUpdates);
  EXPECT_EQ(doc->ModeFlag(DocMode::NoViewUpdates), 1);
  doc->PopModeFlags(2);
  EXPECT_EQ(doc->ModeFlag(DocMode::NoViewUpdates), 0);

  doc->SetModeFlag(DocMode::NoRepaint, true);
  for (int i = 0; i < 40; ++i) doc->PushModeFlagOff(DocMode::NoRepaint);  // past the first growth
  doc->PushModeFlagsOn(DocMode::NoRepaint, DocMode::CaretActive);
  EXPECT_EQ(doc->ModeStackDepth(), 42u);
  doc->PopModeFlags(42);
  EXPECT_EQ(doc->ModeFlag(DocMode::NoRepaint), 1);
  EXPECT_EQ(doc->ModeFlag(DocMode::CaretActive), 0);
  doc->PopModeFlag();  // an empty stack stays empty
  EXPECT_EQ(doc->ModeStackDepth(), 0u);
}

TEST_F(DocTest, ConvertsTwipsAtTheZoom) {
  std::unique_ptr<TDoc> doc = NewDoc();
  EXPECT_EQ(doc->TwipsToPixelsY(1440), 96);
  EXPECT_EQ(doc->TwipsToPixelsY(7), 0);
  EXPECT_EQ(doc->TwipsToPixelsY(8), 1);  // 8 × 96 = 768: the remainder 768 reaches 720
  EXPECT_EQ(doc->FontSizeToPixels(24), -16);
  EXPECT_EQ(doc->FontSizeToPixels(1), -3);
  doc->SetZoom(150);
  EXPECT_EQ(doc->TwipsToPixelsY(1440), 144);
  EXPECT_EQ(doc->ScaleByZoom(3), 5);  // 4.5 rounds up
  EXPECT_EQ(doc->PixelsToTwips(144), 1440);
  TPageExtent extent;
  doc->GetMaxPageExtent(extent);
  EXPECT_EQ(extent.PageWidth, 12240);
  EXPECT_EQ(extent.ZoomWidth, 1224);
  EXPECT_EQ(extent.PixWidth, 816);
  EXPECT_EQ(extent.TextWidth, 12240 - 2 * 1440);
}

TEST_F(DocTest, NamesForFilesAndUntitledDocuments) {
  EXPECT_EQ(MakeFileNameSafe(u"  a:b?\tc  ", false), u"a b  c");
  EXPECT_EQ(MakeFileNameSafe(u" /x/y\r", true), u"/x/y");
  EXPECT_EQ(MakeFileNameSafe(u"\x01\x02", false), u"");

  ResetUntitledCounter();
  EXPECT_EQ(MakeUntitledFileName(u"/d/", 2, {}), u"/d/Doc01.docx");
  // Names of open documents are skipped; the counter wraps from 99 to 1.
  int tries = 0;
  const String name = MakeUntitledFileName(u"/d/", 0, [&](const String&) { return ++tries < 99; });
  EXPECT_EQ(name, u"/d/Doc01.rtf");
  EXPECT_EQ(MakeUntitledFileName(u"", 6, {}), u"Doc02.txt");
  // Every short name taken: from the hundredth try on the try number is the name.
  EXPECT_EQ(MakeUntitledFileName(u"", 0, [](const String& n) { return n.size() == 9; }), u"Doc100.rtf");
}

TEST_F(DocTest, SaveStateAndScaledConversions) {
  std::unique_ptr<TDoc> doc = NewDoc();
  EXPECT_FALSE(doc->IsSaveEnabled());
  doc->SetModeFlag(DocMode::Untitled, true);
  EXPECT_TRUE(doc->IsSaveEnabled());
  doc->SetModeFlag(DocMode::Untitled, false);
  doc->SetModified(true);
  EXPECT_TRUE(doc->IsSaveEnabled());
  EXPECT_EQ(doc->ScaledTwipsToPixelsY(1440, 50), 48);
  EXPECT_EQ(doc->ScaledTwipsToPixelsY(15, 50), 1);  // 72000: half rounds up
  EXPECT_EQ(doc->ScaledTwipsToPixelsY(14, 50), 0);
  const TRect r = doc->TwipsRectToPixels(TRect{0, 720, 1440, 2880});
  EXPECT_EQ(r.Top, 48);
  EXPECT_EQ(r.Bottom, 192);
}

// The whole model at once: four stories, three sections, a styled based-on chain, two
// lists and a range object of every kind, created, queried and freed (LeakSanitizer
// checks the freeing when the test binary ends).
TEST_F(DocTest, AFullDocumentIsCreatedQueriedAndFreed) {
  std::unique_ptr<TDoc> doc = NewDoc();
  TDoc& d = *doc;

  TStyleManager manager(kNoFont);
  d.Styles.AssignStyles(manager.DefaultStyles());
  auto quote = std::make_unique<TStyle>(&d.Styles);
  quote->Name = quote->DisplayName = u"Quote";
  quote->BasedOn = d.Styles.IndexOfStyleId(1);
  quote->CharFormat[TCharProp::Italic] = 1;
  const int32_t quoteIndex = d.Styles.AddStyle(std::move(quote));

  auto bullets = NewAutoList();
  bullets->SingleLevel = 1;
  bullets->Levels[0].Style = NumberStyle::Bullet;
  SetParFormatField(bullets->Levels[0].LevelFormat, TParProp::LeftIndent, 720);
  const TObjHandle bulletList = d.AddList(std::move(bullets));
  auto numbers = NewAutoList();
  numbers->Levels[2].Style = NumberStyle::None;
  const TObjHandle numberList = d.AddList(std::move(numbers));

  const TObjHandle first = d.HandleOf(d.SectionsInOrder().front());
  ASSERT_NE(first, kNoObject);
  const TObjHandle second = d.AddSection();
  const TObjHandle third = d.AddSection();

  auto field = NewFieldOfType(TFieldType::Page);
  field->Code = u"PAGE";
  MakeRange(3, 4, 3, 5, field->Range);
  const TObjHandle pageField = d.AddRangeObject(std::move(field));

  // Main story: par 0 ends section 1, par 2 ends section 2 (a continuous one), 3-4 the last.
  d.RemoveParagraph(0);
  auto p0 = d.CreatePar();
  p0->AppendText(u"Intro");
  p0->AppendTag(TTagKind::SectionBreak, first);
  d.AppendParagraph(TStory::Main, std::move(p0));
  TPar& p1 = d.AppendParagraph(TStory::Main, TextPar(d, u"Quoted", quoteIndex));
  SetParFormatField(p1.Format, TParProp::List, bulletList);
  auto p2 = d.CreatePar();
  p2->AppendText(u"Numbered");
  p2->AppendTag(TTagKind::SectionBreak, second);
  SetParFormatField(p2->Format, TParProp::List, numberList);
  SetParFormatField(p2->Format, TParProp::ListLevel, 2);
  d.AppendParagraph(TStory::Main, std::move(p2));
  auto p3 = d.CreatePar();
  p3->AppendText(u"Body");
  p3->AppendTag(TTagKind::RangeBegin, pageField);
  p3->AppendText(u"x");
  p3->AppendTag(TTagKind::RangeEnd, pageField);
  p3->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  TPar& body = d.AppendParagraph(TStory::Main, std::move(p3));
  d.AppendParagraph(TStory::Main, TextPar(d, u"End"));
  d.SectionOf(second)->Columns.BreakKind = SectionBreak::Continuous;

  // Notes and headers.
  d.AppendParagraph(TStory::Footnotes, TextPar(d, u"A footnote"));
  d.AppendParagraph(TStory::Endnotes, TextPar(d, u"An endnote"));
  d.AppendParagraph(TStory::HeadersFooters, TextPar(d, u"Header"));
  d.AppendParagraph(TStory::HeadersFooters, TextPar(d, u"Footer"));
  ASSERT_EQ(d.ParagraphCount(), 9);

  // A range object of every kind.
  auto mark = NewField(TRangeKind::Bookmark);
  mark->Code = u"Here";
  MakeRange(3, 0, 3, 4, mark->Range);
  const TObjHandle bookmark = d.AddRangeObject(std::move(mark));
  auto container = NewField(TRangeKind::NoteContainer);
  MakeRange(5, 0, 5, 10, container->Range);
  auto reference = NewField(TRangeKind::NoteReference);
  reference->Flags = FieldFlag::AutoNumbered;
  // The reference lies in the middle section: a note that was not mapped to it would fall in
  // the last section, as paragraphs past the main story do.
  MakeRange(1, 1, 1, 2, reference->Range);
  LinkNoteObjects(*container, *reference);
  d.AddRangeObject(std::move(container));
  const TObjHandle referenceHandle = d.AddRangeObject(std::move(reference));
  d.AddRangeObject(NewField(TRangeKind::NoteOwnMark));
  auto header = NewField(TRangeKind::HeaderFooter);
  MakeRange(7, 0, 7, 6, header->Range);
  const TObjHandle headerHandle = d.AddRangeObject(std::move(header));
  d.SectionOf(first)->Slot(THeaderFooterSlot::Header) = headerHandle;
  d.AddRangeObject(NewField(TRangeKind::Locked));
  d.AddRangeObject(NewField(TRangeKind::ShapeAnchor));
  auto dropCap = NewField(TRangeKind::DropCap);
  dropCap->DropCap = std::make_unique<TDropCap>();
  const TObjHandle dropCapHandle = d.AddRangeObject(std::move(dropCap));

  // Stories.
  EXPECT_EQ(d.GetStoryStart(TStory::Footnotes), 5);
  EXPECT_EQ(d.GetStoryEnd(TStory::HeadersFooters), 8);
  EXPECT_EQ(d.GetStoryOfParagraph(6), TStory::Endnotes);
  EXPECT_TRUE(d.IsInNoteStory(5));
  EXPECT_FALSE(d.IsInNoteStory(7));

  // Sections.
  const std::vector<TSection*>& order = d.SectionsInOrder();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], d.SectionOf(first));
  EXPECT_EQ(order[1]->FirstPar, 1);
  EXPECT_EQ(order[1]->LastPar, 2);
  EXPECT_EQ(order[2], d.SectionOf(third));
  EXPECT_EQ(order[2]->FirstPar, 3);
  EXPECT_EQ(order[2]->LastPar, 4);
  EXPECT_EQ(d.GetSectionOfParagraph(4), order[2]);
  EXPECT_EQ(d.GetSectionOfParagraph(5), order[1]);  // the footnote's reference lies in par 1
  EXPECT_EQ(d.GetSectionOfParagraph(6), order[2]);  // endnotes at the document's end
  EXPECT_EQ(d.GetSectionOfParagraph(8), order[2]);  // headers outside editing: the last section
  EXPECT_EQ(d.GetPageFormatSection(3), order[1]);   // joined by the continuous break
  EXPECT_EQ(d.GetSectionOfPage(0), order[0]);
  EXPECT_EQ(ResolveHeaderFooter(order, *order[2], THeaderFooterSlot::Header), headerHandle);
  TDocRange range;
  MakeRange(1, 0, 3, 0, range);
  EXPECT_EQ(d.GetSectionsInRange(range), (std::vector<TSection*>{order[1], order[2]}));
  TDocRange expanded;
  d.ExpandRangeToSections(range, expanded);
  EXPECT_EQ(expanded.Start.Par, 1);
  EXPECT_EQ(expanded.End.Par, 4);
  TCompoundFragment fragment;
  fragment.SetSingleRange(0, 0, 0, 1);
  fragment.AppendRange(TDocRange{{5, 0}, {5, 1}});
  EXPECT_EQ(d.GetSectionsInFragment(fragment), (std::vector<TSection*>{order[0], order[1]}));
  d.Selection().SetSingleRange(0, 0, 3, 1);
  order[1]->Columns.ColumnCount = 2;
  TSectColumns common;
  d.GetSelectionSectionFormat(common);
  EXPECT_EQ(common.ColumnCount, kUndefined32);
  const TApplyScopeChoice scopes = d.FillApplyToList(1u << 4);
  EXPECT_EQ(scopes.Default, TApplyScope::SelectedSections);

  // Styles through the paragraph, resolved along the chain.
  ASSERT_EQ(p1.GetStyle(), d.Styles.At(quoteIndex));
  TCharFormat c;
  TParFormat p;
  ResolveStyleFormats(*p1.GetStyle(), &c, &p, 0);
  EXPECT_EQ(c[TCharProp::Italic], 1);
  EXPECT_EQ(GetParFormatField(p, TParProp::Style), quoteIndex);

  // Lists through the paragraph owner interface.
  EXPECT_TRUE(d.ListLevel(bulletList, 5).Exists);
  EXPECT_EQ(d.ListLevel(bulletList, 5).LevelCount, 1);
  EXPECT_TRUE(d.ListLevel(numberList, 1).Numbered);
  EXPECT_FALSE(d.ListLevel(numberList, 2).Numbered);
  EXPECT_FALSE(d.ListLevel(numberList + 5, 0).Exists);
  EXPECT_FALSE(d.Paragraph(2).HasNumberedLabel());

  // Range objects through their handles and the paragraph text.
  EXPECT_EQ(d.RangeObjects().size(), 9u);
  const TRangeObjectInfo info = d.RangeObject(pageField);
  EXPECT_TRUE(info.Exists);
  EXPECT_EQ(info.FieldType, static_cast<int32_t>(TFieldType::Page));
  EXPECT_EQ(d.RangeObject(dropCapHandle).Kind, TRangeKind::DropCap);
  EXPECT_EQ(d.HandleOf(d.RangeObjectOf(referenceHandle)), referenceHandle);
  EXPECT_EQ(d.RangeObjectOf(referenceHandle)->Linked()->Kind, TRangeKind::NoteContainer);
  body.NormalizeTags();
  EXPECT_EQ(body.PlainText().substr(0, 5), u"Bodyx");

  d.DeleteRangeObject(bookmark);
  EXPECT_FALSE(d.RangeObject(bookmark).Exists);
  EXPECT_EQ(d.RangeObjects().size(), 8u);
  // Deleting the reference mark leaves the container without a dangling partner.
  d.DeleteRangeObject(referenceHandle);
  EXPECT_EQ(d.GetSectionOfParagraph(5), order[2]) << "an unmapped note counts as past the main story";

  EXPECT_EQ(d.InternCharFormat(DefaultCharFormat()), 0);
  EXPECT_EQ(d.InternCharFormat(d.FootnoteReferenceFormat), 1);
  EXPECT_EQ(d.InternCharFormat(DefaultCharFormat()), 0);

  doc.reset();
  ReleaseEnginePools();
  EXPECT_EQ(PooledFragmentCount(), 0);
}

// The kinds of range object the text holds follow every change to them: an object added,
// deleted, held by an undo record and released, and a field's type changed in place.
TEST_F(DocTest, TheRangeObjectKindsFollowEveryChange) {
  std::unique_ptr<TDoc> doc = NewDoc();
  TDoc& d = *doc;
  const auto kinds = [&d] {
    const TDoc::TRangeObjectKinds& k = d.RangeObjectKinds();
    return std::string(k.Hyperlinks ? "H" : "-") + (k.NoteReferences ? "N" : "-") + (k.DropCaps ? "D" : "-");
  };
  EXPECT_EQ(kinds(), "---");
  const TObjHandle link = d.AddRangeObject(NewFieldOfType(static_cast<uint8_t>(TFieldType::Hyperlink)));
  EXPECT_EQ(kinds(), "H--");
  const TObjHandle reference = d.AddRangeObject(NewField(TRangeKind::NoteReference));
  const TObjHandle cap = d.AddRangeObject(NewField(TRangeKind::DropCap));
  EXPECT_EQ(kinds(), "HND");
  d.SetRangeObjectHeld(link, true);
  EXPECT_EQ(kinds(), "-ND") << "a held object is no part of the text";
  d.SetRangeObjectHeld(link, false);
  EXPECT_EQ(kinds(), "HND");
  {
    // The field's type changed in place, as the undo step of a field's properties does it.
    TChangeFieldPropsOperation retype(d);
    retype.Field = link;
    retype.Type = static_cast<uint8_t>(TFieldType::Page);
    retype.Redo();
    EXPECT_EQ(kinds(), "-ND");
    retype.Undo();
    EXPECT_EQ(kinds(), "HND");
  }
  d.DeleteRangeObject(reference);
  EXPECT_EQ(kinds(), "H-D");
  d.DeleteRangeObject(cap);
  d.DeleteRangeObject(link);
  EXPECT_EQ(kinds(), "---");
}

}  // namespace
}  // namespace qlx
