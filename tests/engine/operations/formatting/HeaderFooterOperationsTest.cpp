/*
 * Runs the header and footer steps and the page number insertion on small RTF documents and checks
 * the containers, the text in them and the undo history. A section holds one container handle per
 * slot, and 0 there means it shows the previous section's container. The steps share one op code,
 * and the Step field of the arguments picks which one runs. Tests of a change dump the document
 * first, run the change, look at slots and text, then pass the dump to the undo and redo check, so
 * the dump has to come before the change.
 */
#include "engine/operations/formatting/HeaderFooterOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/objects/RangeObjects.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace qlx {
namespace {

// Two sections; only the first has a header of its own, the second shows it.
constexpr std::string_view kTwoSections =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\sectd{\\header\\pard Head one\\par}"
    "\\pard First\\par\\sect\\sectd\\pard Second\\par}";
// One section whose header is a page number field alone.
constexpr std::string_view kPageHeader =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\header\\pard{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
    "\\pard Body\\par}";
// With no header or footer at all, the containers found after an insertion can only come from the
// insertion itself.
constexpr std::string_view kNoHeaders = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Body\\par}";

using S = THeaderFooterSlot;

// Helpers that read a container back through the range its marks span, so the tests compare plain
// text and counts instead of handles and tags.
class HeaderFooterOperationsTest : public test::TEditingEngineTest {
 protected:
  // Sections count from 0 in document order, and at() checks the index instead of reading past the
  // end.
  static TSection& Section(TDoc& doc, size_t i) { return *doc.SectionsInOrder().at(i); }
  // The container's paragraphs as text, one line each.
  static std::string ContainerText(TDoc& doc, TObjHandle container) {
    // The range is looked up on each call because edits and undo can move the container to other
    // paragraphs.
    const TDocRange r = FieldRange(doc, container);
    std::string out;
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p) {
      // A character outside printable ASCII becomes '#', the paragraph mark included. A paragraph
      // "Head one" therefore reads "Head one#" and an empty one "#", which tells an empty
      // paragraph from no paragraph at all.
      for (char16_t c : doc.Paragraph(p).PlainText()) out += c >= 32 && c < 127 ? static_cast<char>(c) : '#';
      out += '\n';
    }
    return out;
  }
  // The page number fields whose marks stand in the container.
  static int CountPageFields(TDoc& doc, TObjHandle container) {
    // Fields are matched by paragraph number only, so the count relies on a container filling
    // whole paragraphs. A field whose start equals its end covers no text and is not counted.
    const TDocRange r = FieldRange(doc, container);
    int n = 0;
    for (const auto& f : doc.RangeObjects())
      if (f->Kind == TRangeKind::Field && f->FieldType() == TFieldType::Page && f->Range.Start.Par >= r.Start.Par &&
          f->Range.End.Par <= r.End.Par && ComparePos(f->Range.Start, f->Range.End) < 0)
        ++n;
    return n;
  }
  // Reads the newest step, so call it only once something has been recorded; back() on an empty
  // list is undefined.
  static std::string LastUndoName(TDoc& doc) { return std::string(UndoNameText(History(doc).List.back()->UndoName)); }
};

TEST_F(HeaderFooterOperationsTest, SameAsPreviousUnlinksWithACopyAndLinksBackAsOneStepEach) {
  auto doc = LoadEditable(kTwoSections);
  TSection& second = Section(*doc, 1);
  // The handle is kept because it serves three times: as the container to unlink from, as the text
  // the copy must match, and as what shows again after linking back.
  const TObjHandle shared = Section(*doc, 0).Slot(S::Header);
  ASSERT_NE(shared, 0);
  ASSERT_EQ(second.Slot(S::Header), 0);
  EXPECT_TRUE(IsLinkedToPrevious(*doc, second, shared));

  // Unlink: the second section gets a container of its own holding the same text.
  const std::string linked = test::DumpDocState(*doc, test::TDumpScope::Shown);
  // Step stays at its default, which is the toggle. The direction follows from the state: the
  // shared container unlinks the section, and its own container links it back.
  THeaderFooterStepArgs a;
  a.Section = doc->HandleOf(&second);
  a.Container = shared;
  ASSERT_TRUE(PerformOperation(*doc, OpCode::ToggleSameAsPrevious, a));
  const TObjHandle own = second.Slot(S::Header);
  ASSERT_NE(own, 0);
  EXPECT_NE(own, shared);
  EXPECT_FALSE(IsLinkedToPrevious(*doc, second, own));
  EXPECT_EQ(ContainerText(*doc, own), "Head one#\n");
  // The unlinking copies the text and does not move it, so the first section's header must still
  // read the same.
  EXPECT_EQ(ContainerText(*doc, shared), "Head one#\n");
  // The caret goes to the first paragraph of the container that now shows, here the new copy.
  EXPECT_EQ(doc->Caret.Par, FieldRange(*doc, own).Start.Par);
  EXPECT_EQ(LastUndoName(*doc), "Same as Previous");
  // The check has to leave the step done, because the link back below works on the container this
  // step created.
  test::ExpectUndoRedoTwice(*doc, linked, test::TDumpScope::Shown);

  // Link again: the copy's text goes (the story keeps its final mark, an empty paragraph in
  // no container) and the first section's header shows once more.
  const std::string unlinked = test::DumpDocState(*doc, test::TDumpScope::Shown);
  a.Container = own;
  ASSERT_TRUE(PerformOperation(*doc, OpCode::ToggleSameAsPrevious, a));
  // Linking back only clears the slot to 0; the second section stores no handle of the first
  // section's container.
  EXPECT_EQ(second.Slot(S::Header), 0);
  EXPECT_EQ(StoryText(*doc, TStory::HeadersFooters), "Head one#\n#\n");
  // The list of range objects is brought up to date before the search, so that it reflects the
  // text after the deletion.
  UpdateRangeObjects(*doc);
  const auto& inText = RangeBook(*doc).RangeList;
  EXPECT_EQ(std::find(inText.begin(), inText.end(), own), inText.end()) << "the copy's marks went with its text";
  // The slot itself is 0, so the handle found here comes from the section before.
  EXPECT_EQ(ContainerInForce(*doc, second, S::Header), shared);
  EXPECT_EQ(doc->Caret.Par, FieldRange(*doc, shared).Start.Par);
  test::ExpectUndoRedoTwice(*doc, unlinked, test::TDumpScope::Shown);
}

// The first section owns a header but has nothing before it, so the toggle returns false, records
// no step and leaves the dump as it was.
TEST_F(HeaderFooterOperationsTest, TheFirstSectionHasNoPreviousToLinkTo) {
  auto doc = LoadEditable(kTwoSections);
  THeaderFooterStepArgs a;
  a.Section = doc->HandleOf(&Section(*doc, 0));
  a.Container = Section(*doc, 0).Slot(S::Header);
  // Taken with the default scope, not the Shown scope of the undo checks, since a refused step is
  // compared directly and never goes through undo.
  const std::string before = test::DumpDocState(*doc);
  EXPECT_FALSE(PerformOperation(*doc, OpCode::ToggleSameAsPrevious, a));
  EXPECT_TRUE(History(*doc).List.empty());
  EXPECT_EQ(test::DumpDocState(*doc), before);
}

TEST_F(HeaderFooterOperationsTest, EditingStartsByGivingTheFirstSectionEveryMissingContainer) {
  auto doc = LoadEditable(kTwoSections);
  const TObjHandle header = Section(*doc, 0).Slot(S::Header);
  const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
  THeaderFooterStepArgs a;
  // Section and Container stay unset; this step finds the first section itself.
  a.Step = THeaderFooterStep::CreateMissing;
  ASSERT_TRUE(PerformOperation(*doc, OpCode::ToggleSameAsPrevious, a));
  ASSERT_EQ(History(*doc).List.size(), 1u);
  EXPECT_EQ(LastUndoName(*doc), "Header and Footer");
  const TSection& first = Section(*doc, 0);
  EXPECT_EQ(first.Slot(S::Header), header);  // the existing one is kept
  // The style positions are looked up after the step, and one below zero would mean the style is
  // not in the document. Asserting that first keeps a failed lookup from being compared with a
  // paragraph's style.
  const int32_t headerStyle = doc->Styles.IndexOfStyleId(kHeaderStyleId);
  const int32_t footerStyle = doc->Styles.IndexOfStyleId(kFooterStyleId);
  ASSERT_GE(headerStyle, 0);
  ASSERT_GE(footerStyle, 0);
  for (int32_t slot = 0; slot < kHeaderFooterSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    const TObjHandle c = first.HeaderFooter[static_cast<size_t>(slot)];
    ASSERT_NE(c, 0);
    // The header that was there still holds "Head one", so the checks for an empty paragraph and
    // its style apply to the five new containers only.
    if (c == header) continue;
    EXPECT_EQ(ContainerText(*doc, c), "#\n");
    // Slots 2, 3 and 5 expect the footer style and slots 0, 1 and 4 the header style, so a change
    // in the slot order has to be followed here.
    const bool footer = slot == 2 || slot == 3 || slot == 5;
    EXPECT_EQ(GetParFormatField(doc->Paragraph(FieldRange(*doc, c).Start.Par).Format, TParProp::Style),
              footer ? footerStyle : headerStyle);
  }
  // The second section still shows the first's.
  EXPECT_EQ(Section(*doc, 1).Slot(S::Header), 0);
  test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::Shown);
  // With all six present nothing is recorded.
  ASSERT_TRUE(PerformOperation(*doc, OpCode::ToggleSameAsPrevious, a));
  // The call succeeds even with nothing to create, so the unchanged count of one step is what
  // shows that no empty step was added.
  EXPECT_EQ(History(*doc).List.size(), 1u);
}

TEST_F(HeaderFooterOperationsTest, PageNumbersGoIntoEverySectionsChosenContainers) {
  // Each case loads its own document, inserts with Args and then runs Check, which sees the result
  // before any undo.
  struct TCase {
    const char* Name;
    std::string_view Rtf;
    TPageNumberRequest Args;
    std::function<void(TDoc&)> Check;
  };
  auto args = [](bool bottom, TPageNumberAlign align, bool first) {
    TPageNumberRequest a;
    a.Bottom = bottom;
    a.Align = align;
    a.OnFirstPage = first;
    return a;
  };
  // Reads the first paragraph of the container; the cases expect 0 for left, 1 for centre and 2
  // for right.
  auto alignOf = [](TDoc& doc, TObjHandle c) {
    return GetParFormatField(doc.Paragraph(FieldRange(doc, c).Start.Par).Format, TParProp::Alignment);
  };
  const std::vector<TCase> cases = {
      {"a document without headers gets right-aligned numbers in its footers", kNoHeaders,
       args(true, TPageNumberAlign::Right, true),
       [&](TDoc& doc) {
         const TSection& s = Section(doc, 0);
         // The three footer kinds are filled together, so a number shows whichever of them a page
         // uses.
         for (S slot : {S::Footer, S::EvenFooter, S::FirstFooter}) {
           ASSERT_NE(s.Slot(slot), 0);
           EXPECT_EQ(CountPageFields(doc, s.Slot(slot)), 1);
           EXPECT_EQ(alignOf(doc, s.Slot(slot)), 2);
         }
         EXPECT_EQ(s.Slot(S::Header), 0);
         // Numbers are wanted on the first page too, so the section needs no separate first page.
         EXPECT_EQ(s.PageFormat.DifferentFirstPage, 0);
       }},
      {"a header holding only a page number is replaced without a warning", kPageHeader,
       args(false, TPageNumberAlign::Center, true),
       [&](TDoc& doc) {
         const TSection& s = Section(doc, 0);
         EXPECT_EQ(CountPageFields(doc, s.Slot(S::Header)), 1);
         EXPECT_EQ(alignOf(doc, s.Slot(S::Header)), 1);
         // A single "1" shows that the old field was replaced; a second number added beside it
         // would give a count of two above.
         EXPECT_EQ(ContainerText(doc, s.Slot(S::Header)), "1#\n");
         // The old container's text went with it: three containers of one paragraph each.
         EXPECT_EQ(doc.StorySize(TStory::HeadersFooters), 3);
       }},
      {"inside numbers stand left on odd pages and right on even ones, on facing pages", kNoHeaders,
       args(false, TPageNumberAlign::Inside, false),
       [&](TDoc& doc) {
         const TSection& s = Section(doc, 0);
         // On a right-hand odd page the inner edge is the left one, and on a left-hand even page
         // it is the right one, hence 0 and then 2.
         EXPECT_EQ(alignOf(doc, s.Slot(S::Header)), 0);
         EXPECT_EQ(alignOf(doc, s.Slot(S::EvenHeader)), 2);
         EXPECT_EQ(CountPageFields(doc, s.Slot(S::FirstHeader)), 0);  // not on the first page
         // Both settings are needed for the result to show. Without a different first page, page
         // one would take the ordinary header with its number, and without facing pages the even
         // header would not be used.
         EXPECT_EQ(s.PageFormat.DifferentFirstPage, 1);
         EXPECT_EQ(s.PageFormat.FacingPages, 1);
       }},
      {"a later section that shows the previous header keeps showing it", kTwoSections,
       args(true, TPageNumberAlign::Left, true),
       [&](TDoc& doc) {
         // The second section has no footer of its own, so it keeps 0 and shows the numbers placed
         // in the first section's footer.
         EXPECT_EQ(Section(doc, 1).Slot(S::Footer), 0);
         EXPECT_EQ(Section(doc, 0).Slot(S::Header) != 0, true);  // the headers are left alone
         EXPECT_EQ(ContainerText(doc, Section(doc, 0).Slot(S::Header)), "Head one#\n");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadEditable(c.Rtf);
    const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
    ASSERT_TRUE(InsertPageNumbers(*doc, c.Args));
    EXPECT_EQ(LastUndoName(*doc), "Page Numbers");
    c.Check(*doc);
    // The page settings the numbers needed and the numbers undo and redo as one step.
    test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::Shown);
  }
}

TEST_F(HeaderFooterOperationsTest, PageNumbersRefuseToOverwriteAHeaderWithText) {
  auto doc = LoadEditable(kTwoSections);
  // The flag chooses the side: false asks about the headers, where "Head one" stands in the way,
  // and true asks about the footers, which hold nothing here.
  EXPECT_TRUE(HeadersBlockPageNumbers(*doc, false));
  EXPECT_FALSE(HeadersBlockPageNumbers(*doc, true));
  const std::string before = test::DumpDocState(*doc);
  // The request with its default values is refused because of the header text, and the refusal
  // must come before any container or page setting changes.
  EXPECT_FALSE(InsertPageNumbers(*doc, TPageNumberRequest{}));
  EXPECT_TRUE(History(*doc).List.empty());
  EXPECT_EQ(test::DumpDocState(*doc), before);
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// A section's own header made empty or as a copy of the one it inherits, then deleted: each
// one step named "format sections" whose undo and redo give back the document; the first
// section then has every kind, so later sections always inherit something.
TEST_F(HeaderFooterOperationsTest, ASectionGetsAndLosesItsOwnHeader) {
  // Text is what the new header must read: one empty paragraph when nothing is copied, or the
  // inherited text.
  struct TCase {
    const char* Name;
    bool Copy;
    const char* Text;
  };
  for (const TCase& c : {TCase{"empty", false, "#\n"}, TCase{"copy", true, "Head one#\n"}}) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadEditable(kTwoSections);
    TSection& second = Section(*doc, 1);
    const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
    THeaderFooterStepArgs a;
    a.Step = THeaderFooterStep::CreateInSection;
    a.Section = doc->HandleOf(&second);
    a.Slot = static_cast<int32_t>(S::Header);
    // Without a Source the step makes an empty header; with one it copies that container's text.
    if (c.Copy) a.Source = Section(*doc, 0).Slot(S::Header);
    ASSERT_TRUE(PerformOperation(*doc, OpCode::ToggleSameAsPrevious, a));
    // Asks for the section's own container only, so an inherited header would give kNoObject here.
    const TObjHandle own = OwnContainer(*doc, second, S::Header);
    ASSERT_NE(own, kNoObject);
    EXPECT_EQ(ContainerText(*doc, own), c.Text);
    EXPECT_EQ(ContainerText(*doc, Section(*doc, 0).Slot(S::Header)), "Head one#\n");
    // The step is aimed at the second section, yet it also fills the first section's five empty
    // slots.
    for (int slot = 0; slot < kHeaderFooterSlotCount; ++slot)
      EXPECT_NE(OwnContainer(*doc, Section(*doc, 0), static_cast<S>(slot)), kNoObject) << slot;
    EXPECT_EQ(LastUndoName(*doc), "format sections");
    // This dump is the starting point for the deletion's undo check further down, so it is taken
    // while the new header is in place.
    const std::string created = test::DumpDocState(*doc, test::TDumpScope::Shown);
    // The header must exist again after this check, because the refusal of a second one and the
    // deletion both depend on it.
    test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::Shown);

    // A second own header in the same slot is refused.
    EXPECT_FALSE(PerformOperation(*doc, OpCode::ToggleSameAsPrevious, a));

    // Fresh arguments keep the Source of the copy case out of the deletion; section and slot are
    // enough to find the container.
    THeaderFooterStepArgs d;
    d.Step = THeaderFooterStep::DeleteFromSection;
    d.Section = a.Section;
    d.Slot = a.Slot;
    ASSERT_TRUE(PerformOperation(*doc, OpCode::ToggleSameAsPrevious, d));
    EXPECT_EQ(OwnContainer(*doc, second, S::Header), kNoObject);
    EXPECT_EQ(ContainerInForce(*doc, second, S::Header), Section(*doc, 0).Slot(S::Header));
    EXPECT_EQ(LastUndoName(*doc), "format sections");
    // Undoing the deletion must bring back the section's own header with its text, not the state
    // before it was created.
    test::ExpectUndoRedoTwice(*doc, created, test::TDumpScope::Shown);
    // Nothing left to delete.
    EXPECT_FALSE(PerformOperation(*doc, OpCode::ToggleSameAsPrevious, d));
  }
}

}  // namespace
}  // namespace qlx
