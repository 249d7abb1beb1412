// Every operation code of the style, paste, section, note, bookmark and document-property
// families, run through the dispatcher on one loaded document: each is one step under its
// undo name, and undo, redo, undo and redo give back the whole document state each time.
#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/text/CaseConversion.h"
#include "engine/operations/formatting/DocumentSettingsOperations.h"
#include "engine/operations/formatting/DropCapOperations.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/text/FragmentCopyMove.h"
#include "engine/operations/objects/HyperlinkOperations.h"
#include "engine/operations/objects/NoteOperations.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/text/SymbolOperations.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "tests/engine/operations/EditingEngineTest.h"
#include "tests/engine/writers/RtfSaveSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace qlx {
namespace {

// Two sections, a footnote, styles with a base, a bold word.
constexpr std::string_view kRoundTripRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\sbasedon0 Strong;}{\\s2\\i\\sbasedon0 Quiet;}}"
    "\\pard\\plain First {\\b bold} paragraph{\\chftn{\\footnote\\pard\\plain {\\chftn} A note}}\\par"
    "\\pard\\plain\\s1 Strong paragraph\\sect\\sectd\\cols2"
    "\\pard\\plain\\s2 Quiet paragraph\\par}";

// One row of the table below. Make prepares the freshly loaded document and puts the argument
// record for Code into the holder. It runs before the state is dumped, so whatever it changes
// belongs to the state that Undo must give back, and any steps it performs itself have to be
// cleared from the history again.
struct TRoundTripCase {
  const char* Name;
  uint8_t Code;
  std::string_view UndoName;
  std::function<void(TDoc&, TOperationArgs*&, std::unique_ptr<TOperationArgs>&)> Make;
};

// Puts a default-built record of the wanted type into the holder and returns it under that type,
// so a case sets just the fields it needs. The holder owns the record; the reference holds good
// until the holder is given another one. The cast is sound because the object was made as TArgs
// one line earlier.
template <class TArgs>
TArgs& Args(std::unique_ptr<TOperationArgs>& holder) {
  holder = std::make_unique<TArgs>();
  return static_cast<TArgs&>(*holder);
}

class EditingRoundTripTest : public test::TEditingEngineTest {
 protected:
  // Copy and move write their source as RTF.
  void SetUp() override {
    // The base fixture goes first here and last in TearDown, so the writer is registered and
    // emptied while the base set-up is in place.
    TEditingEngineTest::SetUp();
    RegisterRtfWriter();
  }
  void TearDown() override {
    // An empty writer takes the slot again, so the registration made in SetUp doesn't outlive the
    // test.
    RegisterFormatWriter(TWriterKind::Rtf, {});
    TEditingEngineTest::TearDown();
  }
  // A link over "Quiet" of the third paragraph, then no history.
  static void MakeLinkOverQuiet(TDoc& d) {
    // Paragraph 2, offsets 0 to 5, is the word "Quiet".
    d.Selection().SetSingleRange(2, 0, 2, 5);
    TInsertHyperlinkArgs a;
    a.Code = BuildHyperlinkFieldCode(u"http://example.org/", u"part", u"");
    ASSERT_TRUE(PerformOperation(d, OpCode::InsertHyperlink, a));
    // The insertion is a step of its own. It has to leave the history, because the caller expects
    // the step under test to be the only one in the list.
    ClearUndoHistory(d);
    d.Selection().Clear();
    // The rescan's tag clean-up (which changes no format) happens now, not inside the step.
    UpdateRangeObjects(d);
  }
  static TDocRange WholeMain(TDoc& doc) {
    // The range ends at offset 0 of the last main paragraph. With the three paragraphs of
    // kRoundTripRtf it runs from 0,0 to 2,0, which is enough to reach the second section.
    TDocRange r;
    MakeRange(0, 0, doc.MainParagraphCount() - 1, 0, r);
    return r;
  }
};

TEST_F(EditingRoundTripTest, EachCodeIsOneStepThatUndoAndRedoRestoreWhole) {
  // The first of the two pasted paragraphs brings a note and the style "Pasted", which the
  // target's stylesheet (Normal, Strong, Quiet) lacks, so the step has to add and take back more
  // than text.
  static const std::string kPasteRtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s5 Pasted;}}"
      "\\pard\\s5 In{\\chftn{\\footnote\\pard {\\chftn} Pasted note}} one\\par two\\par}";
  // Static, so the case that captures nothing can still take its address and the buffer outlives
  // the argument record that points to it. It is cleared first because a repeated run in the same
  // process would otherwise find the earlier bytes still in it.
  static TMemory pasteBuffer;
  pasteBuffer.Clear();
  pasteBuffer.Append(kPasteRtf.data(), kPasteRtf.size());

  const std::vector<TRoundTripCase> cases = {
      {"apply a style", OpCode::ApplyStyle, "apply style",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TApplyStyleArgs>(h);
         // Styles are looked up by name in the loaded document, so the case doesn't rely on the
         // numbers the RTF stylesheet gives them.
         a.StyleIndex = d.Styles.IndexOfStyleName(u"Quiet");
         a.Reset = true;
       }},
      {"change a style", OpCode::FormatDocumentStyles, "format document styles",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TFormatDocumentStylesArgs>(h);
         a.Info = std::make_unique<TFormatStyleListInfo>(&d);
         const int32_t strong = d.Styles.IndexOfStyleName(u"Strong");
         // The edit goes into the info record and not into the document. AddChangedStyle then
         // names the edited entry, under the same index.
         a.Info->Styles[strong].CharFormat[TCharProp::Underline] = 1;
         a.Info->AddChangedStyle(strong);
       }},
      {"redefine a style from the caret", OpCode::UpdateStyleFromSelection, "update style",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         d.Caret = TDocPos{1, 3};
         // The alignment is set directly on the paragraph, outside the dispatcher. It therefore
         // makes no undo step and is already part of the dumped state, yet gives the style
         // something new to take over from the caret's paragraph.
         SetParFormatField(d.Paragraph(1).Format, TParProp::Alignment, 1);
         Args<TUpdateStyleArgs>(h);
       }},
      {"paste an RTF buffer with a note and a new style", OpCode::PasteDocument, "paste",
       [](TDoc&, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TPasteArgs>(h);
         a.Data.SourceKind = PasteSource::RtfBuffer;
         a.Data.Data = &pasteBuffer;
       }},
      {"paste a character", OpCode::PasteDocument, "paste",
       [](TDoc&, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TPasteArgs>(h);
         // The character travels in the record itself, so this kind of source needs no buffer.
         a.Data.SourceKind = PasteSource::Character;
         a.Data.Character = 0x00E9;
       }},
      {"copy a bold word into the next section", OpCode::CopyOrMoveFragment, "paste",
       [](TDoc&, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TCopyOrMoveArgs>(h);
         // Offsets 6 to 10 of "First bold paragraph" are the word "bold". The target, offset 6 of
         // paragraph 2, lies just before "paragraph" and behind the section break.
         a.SourceStart = TDocPos{0, 6};
         a.SourceEnd = TDocPos{0, 10};
         a.Target = TDocPos{2, 6};
       }},
      {"drag a word with its note into another paragraph", OpCode::CopyOrMoveFragment, "Drag & Drop",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         // The same code is named "paste" in the case above; the pending name set here replaces
         // that for this one step.
         SetPendingUndoName(d, 21);
         auto& a = Args<TCopyOrMoveArgs>(h);
         // "First " takes 6 characters, "bold" 4 and the space 1, so "paragraph" starts at 11 and
         // ends at 20. The note mark is the character from 20 to 21, and an end of 21 therefore
         // takes the note along.
         a.SourceStart = TDocPos{0, 11};
         a.SourceEnd = TDocPos{0, 21};
         a.Target = TDocPos{1, 0};
         a.Flags = CopyMoveFlag::Move | DeleteFlag::MayTakeLastMark | CopyMoveFlag::SelectPasted;
       }},
      {"page settings", OpCode::ChangePageSettings, "change page settings",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TPageSettingsArgs>(h);
         // Starts from a request that keeps all settings, so that just the two fields set below
         // are changed.
         a.Request = KeepAllPageRequest();
         a.Request.Landscape = 1;
         a.Request.LeftMargin = 2000;
         a.Range = WholeMain(d);
       }},
      {"section columns", OpCode::FormatSections, "format sections",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TFormatSectionsArgs>(h);
         a.Request = KeepAllColumnsRequest();
         // The first section has one column and the second has two from \cols2, so asking for
         // three changes both, and Undo has to bring back two different settings.
         a.Request.ColumnCount = 3;
         a.Request.ColumnSpacing = 500;
         a.Request.EqualColumns = 1;
         a.Request.SeparatorLine = 1;
         a.Range = WholeMain(d);
       }},
      {"merge two sections", OpCode::MergeSections, "format sections",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TMergeSectionsArgs>(h);
         // Sections are handed over by handle, in document order: the first is the target and the
         // second the source.
         a.Target = d.HandleOf(d.SectionsInOrder()[0]);
         a.Source = d.HandleOf(d.SectionsInOrder()[1]);
       }},
      {"insert a footnote", OpCode::InsertNote, "footnotes/endnotes",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         // Offset 5 is the end of "Quiet". The record keeps its defaults here, while the next case
         // sets the story and a mark of its own.
         d.Caret = TDocPos{2, 5};
         Args<TInsertNoteArgs>(h);
       }},
      {"insert an endnote with a custom mark", OpCode::InsertNote, "footnotes/endnotes",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         // Offset 2 lies before the footnote mark already in this paragraph, so the new note comes
         // ahead of the existing one.
         d.Caret = TDocPos{0, 2};
         auto& a = Args<TInsertNoteArgs>(h);
         a.Story = 2;
         a.CustomMark = u"*";
       }},
      {"convert the footnote to an endnote", OpCode::ConvertNotes, "footnotes/endnotes",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TConvertNotesArgs>(h);
         // Gathers the containers of all notes among the range objects. The loaded document has a
         // single note, so one handle is passed.
         for (const auto& f : d.RangeObjects())
           if (f->Kind == TRangeKind::NoteContainer) a.Containers.push_back(d.HandleOf(f.get()));
       }},
      {"insert a bookmark", OpCode::InsertBookmark, "format bookmarks",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         // The bookmark covers "First", offsets 0 to 5; the operation takes its range from the
         // selection, as the record holds just the name.
         d.Selection().SetSingleRange(0, 0, 0, 5);
         Args<TBookmarkNameArgs>(h).Name = u"Start";
       }},
      {"lock the selection", OpCode::LockSelection, "lock/unlock selection",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         // Offsets 0 to 6 of paragraph 1 are the word "Strong".
         d.Selection().SetSingleRange(1, 0, 1, 6);
         Args<TLockSelectionArgs>(h);
       }},
      {"a hyperlink over the selection", OpCode::InsertHyperlink, "format hyperlinks",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         d.Selection().SetSingleRange(2, 0, 2, 5);
         // Display stays unset because the selected word is there to carry the link. The next case
         // has no selection and brings its own text.
         Args<TInsertHyperlinkArgs>(h).Code = BuildHyperlinkFieldCode(u"http://example.org/", u"", u"");
       }},
      {"a hyperlink with text of its own", OpCode::InsertHyperlink, "format hyperlinks",
       [](TDoc&, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TInsertHyperlinkArgs>(h);
         a.Code = BuildHyperlinkFieldCode(u"http://example.org/", u"", u"");
         a.Display = String(u"see this");
       }},
      {"deactivate the hyperlink at the caret", OpCode::DeactivateHyperlink, "format hyperlinks",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         MakeLinkOverQuiet(d);
         // Offset 2 is inside the linked word, so the link is found from the caret alone, without
         // a selection.
         d.Caret = TDocPos{2, 2};
         Args<TNoArgs>(h);
       }},
      {"deactivate the selected hyperlinks", OpCode::DeactivateSelectedHyperlinks, "deactivate hyperlinks",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         MakeLinkOverQuiet(d);
         // The selection runs to offset 9, past the end of the 0 to 5 that were linked, so it
         // isn't an exact match of the link's range.
         d.Selection().SetSingleRange(2, 0, 2, 9);
         Args<TNoArgs>(h);
       }},
      {"show hyperlink addresses", OpCode::ShowHyperlinkAddresses, "format hyperlinks",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         MakeLinkOverQuiet(d);
         d.Selection().SetSingleRange(2, 0, 2, 9);
         Args<TNoArgs>(h);
       }},
      {"remove a hyperlink and a bookmark as fields", OpCode::RemoveFields, "remove fields",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         MakeLinkOverQuiet(d);
         d.Selection().SetSingleRange(0, 0, 0, 5);
         TBookmarkNameArgs mark;
         mark.Name = u"First";
         // The link and the bookmark are both made before the dump, so Undo has to bring back the
         // two of them, not a document without them.
         ASSERT_TRUE(PerformOperation(d, OpCode::InsertBookmark, mark));
         // MakeLinkOverQuiet cleared the history before the bookmark was inserted, so it has to be
         // cleared once more for the removal to stand alone in the list.
         ClearUndoHistory(d);
         d.Selection().Clear();
         UpdateRangeObjects(d);
         auto& a = Args<TRemoveFieldsArgs>(h);
         // The two objects lie in different paragraphs and sections and are removed in one step.
         // Both are looked up after UpdateRangeObjects, so the handles belong to the objects as
         // they stand after the rescan.
         a.Objects.push_back(d.HandleOf(FindBookmarkByName(d, u"First")));
         a.Objects.push_back(d.HandleOf(FindFieldOfTypeAt(d, TDocPos{2, 2}, 88)));
       }},
      {"drop the first letter over three lines", OpCode::FormatDropCaps, "drop caps",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         d.Caret = TDocPos{0, 2};
         auto& a = Args<TFormatDropCapsArgs>(h);
         // A record with Settings asks for a drop cap; one without them, as in the next case, asks
         // for its removal.
         a.Settings = TDropCapSettings{};
         a.Settings->Lines = 3;
         a.FontName = u"Liberation Serif";
       }},
      {"remove a drop cap", OpCode::FormatDropCaps, "drop caps",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         d.Caret = TDocPos{2, 0};
         TFormatDropCapsArgs apply;
         apply.Settings = TDropCapSettings{};
         // The drop cap to be removed has to exist first. It is applied through the dispatcher and
         // its step is then cleared, so the history holds the removal alone.
         ASSERT_TRUE(PerformOperation(d, OpCode::FormatDropCaps, apply));
         ClearUndoHistory(d);
         UpdateRangeObjects(d);
         // The caret is set again, so the removal starts from a known place whatever applying the
         // drop cap did to it.
         d.Caret = TDocPos{2, 0};
         Args<TFormatDropCapsArgs>(h);
       }},
      {"heading case over two paragraphs", OpCode::ConvertSelectedText, "change case (heading)",
       [](TDoc&, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TConvertTextArgs>(h);
         // The target is given in the record and not by the selection. It runs from the start of
         // the document to offset 3 of paragraph 2, across the note mark and the section break.
         a.Target = TFormatTarget::OfRange(0, 0, 2, 3);
         a.Mode = CaseMode::Heading;
       }},
      {"insert a symbol", OpCode::InsertSymbol, "insert symbol",
       [](TDoc&, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TInsertSymbolArgs>(h);
         a.Character = 0x2022;
         a.FontName = u"Arial";
       }},
      {"page numbers of the caret's section", OpCode::SetPageNumbers, "Page Numbers",
       [](TDoc& d, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         // The caret picks the section: paragraph 2 lies behind the section break, so the settings
         // are meant for the second section.
         d.Caret = TDocPos{2, 0};
         auto& a = Args<TPageNumbersArgs>(h);
         a.Format = 3;
         a.Start = 5;
       }},
      {"document properties", OpCode::ChangeDocumentProperties, "change document properties",
       [](TDoc&, TOperationArgs*&, std::unique_ptr<TOperationArgs>& h) {
         auto& a = Args<TDocPropertiesArgs>(h);
         // The RTF has no information group, so both properties go from empty to a text, and Undo
         // has to make them empty again.
         a.Props.Texts[TDocProps::Title] = u"A title";
         a.Props.Texts[TDocProps::Keywords] = u"one two";
       }},
  };
  for (const TRoundTripCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a document of its own, so neither the changes nor the history of one case
    // reach the next.
    auto doc = LoadEditable(kRoundTripRtf);
    // Default position for cases that set none: before "bold" in the first paragraph, with nothing
    // selected.
    doc->Caret = TDocPos{0, 6};
    doc->Selection().Clear();
    std::unique_ptr<TOperationArgs> holder;
    TOperationArgs* unused = nullptr;
    c.Make(*doc, unused, holder);
    // The dump has to come after Make, whose caret, selection and prepared links or bookmarks are
    // part of the starting state, and before the operation. The comparison below uses the same
    // scope, so that the dumps cover the same things.
    const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
    ASSERT_TRUE(PerformOperation(*doc, c.Code, *holder));
    // A fatal check, because the next line reads the first entry of the list.
    ASSERT_EQ(History(*doc).List.size(), 1u);
    EXPECT_EQ(UndoNameText(History(*doc).List[0]->UndoName), c.UndoName);
    test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::Shown);
  }
}

// Removing a bookmark is a step of its own after inserting one.
TEST_F(EditingRoundTripTest, RemovingABookmarkByNameRoundTrips) {
  auto doc = LoadEditable(kRoundTripRtf);
  doc->Selection().SetSingleRange(0, 0, 0, 5);
  TBookmarkNameArgs insert;
  insert.Name = u"Start";
  ASSERT_TRUE(PerformOperation(*doc, OpCode::InsertBookmark, insert));
  // Taken between the two steps: undoing the removal must lead back to the document with the
  // bookmark, not to the one that was loaded.
  const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
  TBookmarkNameArgs remove;
  // Written in capitals although the bookmark is called "Start", so the removal also has to find
  // names without regard to case.
  remove.Name = u"START";
  ASSERT_TRUE(PerformOperation(*doc, OpCode::RemoveBookmark, remove));
  // The insertion stays in the history this time, which puts the removal at index 1.
  ASSERT_EQ(History(*doc).List.size(), 2u);
  EXPECT_EQ(UndoNameText(History(*doc).List[1]->UndoName), "format bookmarks");
  EXPECT_EQ(FindBookmarkByName(*doc, u"Start"), nullptr);
  test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::Shown);
}

// A symbol put in at the end keeps every earlier format: the heading's font, size and bold
// and the note mark's superscript stand in the saved file as before, and Undo gives the file
// back byte for byte.
TEST_F(EditingRoundTripTest, ASymbolAtTheEndLeavesEarlierFormatsAlone) {
  auto doc = LoadEditable(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
      "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32\\f1\\sbasedon0 heading 1;}}"
      "\\pard\\plain\\s1\\b\\fs32\\f1 A heading\\par"
      "\\pard\\plain Text with a note{\\super\\chftn{\\footnote\\pard\\plain {\\super\\chftn} A note}}\\par"
      "\\pard\\plain\\s1\\b\\fs32\\f1 Another heading\\par"
      "\\pard\\plain Last line\\par}");
  const int32_t last = doc->MainParagraphCount() - 1;
  doc->Selection().Clear();
  // Length counts the paragraph mark, so Length - 1 is the place just before it: offset 9, behind
  // the nine characters of "Last line".
  doc->Caret = TDocPos{last, doc->Paragraph(last).Length - 1};
  const std::string before = test::SaveRtfToMemory(*doc);
  // Each save to memory in these tests is followed by registering the writer again, so that the
  // code after it doesn't depend on what the helper leaves registered.
  RegisterRtfWriter();
  TInsertSymbolArgs args;
  args.Character = 169;
  args.FontName = u"Arial";
  ASSERT_TRUE(PerformOperation(*doc, OpCode::InsertSymbol, args));
  std::string after = test::SaveRtfToMemory(*doc);
  RegisterRtfWriter();
  // This is where the last paragraph's text starts, not where the inserted symbol stands. The part
  // ahead of it is the part that must not change.
  const std::size_t symbol = after.find("Last line");
  ASSERT_NE(symbol, std::string::npos) << after;
  // Each file is cut at its own "Last line", so a change of length in the earlier part shows as a
  // difference too.
  EXPECT_EQ(after.substr(0, symbol), before.substr(0, before.find("Last line")));
  UndoStep(*doc, false);
  EXPECT_EQ(test::SaveRtfToMemory(*doc), before);
  RegisterRtfWriter();
}

// The word before the paragraph after a table lies in the table's last cell: deleting from
// there to the paragraph would take the row's end, so the deletion is refused and the file
// stays as it was.
TEST_F(EditingRoundTripTest, DeletingFromTheWordBeforeAParagraphAfterATableIsRefused) {
  auto doc = LoadEditable(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
      "\\pard\\plain\\f1\\fs24 Before the table.\\par"
      "\\trowd\\cellx3000\\cellx6000\\pard\\plain\\intbl\\f1\\fs24 Cell A\\cell Cell B\\cell\\row"
      "\\pard\\plain\\f1\\fs28 After the table.\\par"
      "\\pard\\plain\\f1\\fs24 The end.\\par}");
  const std::string before = test::SaveRtfToMemory(*doc);
  RegisterRtfWriter();
  // The paragraph is searched for by its text, so the test doesn't depend on how many paragraphs
  // the table's cells and row end take up. The search relies on the text being there, as it has no
  // other end.
  int32_t after = 0;
  while (doc->Paragraph(after).PlainText().rfind(u"After", 0) != 0) ++after;
  const TDocPos from{after, 0};
  doc->Caret = from;
  doc->Selection().Clear();
  TDeleteTextArgs args;
  // The previous word is in "Cell B", so the range would start inside the table and end outside
  // it.
  args.Start = GetPreviousWordStart(*doc, from);
  args.End = from;
  EXPECT_FALSE(PerformOperation(*doc, OpCode::DeleteText, args));
  EXPECT_EQ(test::SaveRtfToMemory(*doc), before);
  RegisterRtfWriter();
}

// Text edits around headings and notes: Undo gives back the saved file byte for byte,
// and Redo the file the edit made.
TEST_F(EditingRoundTripTest, UndoAndRedoOfTextEditsGiveBackTheSavedFiles) {
  // Each Edit performs a single operation, because the loop below takes it back with one UndoStep.
  // The edits put the caret themselves, as no default is set here.
  struct TCase {
    const char* Name;
    std::string_view Rtf;
    std::function<void(TDoc&)> Edit;
  } cases[] = {
      {"an em space at the start of a heading",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
       "{\\stylesheet{\\s0 Normal;}{\\s1\\f1\\fs32\\b\\sbasedon0 heading 1;}}"
       "\\pard\\plain\\s1\\f1\\fs32\\b A heading\\par"
       "\\pard\\plain\\f0\\fs24 Body text.\\par}",
       [](TDoc& d) {
         d.Selection().Clear();
         // The space goes in front of the heading's first character, where there is no text before
         // it in the paragraph to take a format from.
         d.Caret = TDocPos{0, 0};
         TTypeTextArgs args;
         args.Text = u"\x2003";
         ASSERT_TRUE(PerformOperation(d, OpCode::TypeText, args));
       }},
      {"Enter with a note of two paragraphs",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
       "\\pard\\plain\\f1\\fs24 Text with a note{\\super\\chftn{\\footnote\\pard\\plain\\f0\\fs20{\\super\\chftn} "
       "First note paragraph.\\par\\pard\\plain\\f1\\fs20 Second note paragraph.}} and more.\\par"
       "\\pard\\plain\\f1\\fs24 The end.\\par}",
       [](TDoc& d) {
         d.Selection().Clear();
         // Offset 4 is right behind "Text", so the paragraph is split ahead of the note mark, and
         // the mark with its two-paragraph note belongs to the part that goes into the new
         // paragraph.
         d.Caret = TDocPos{0, 4};
         TTypeTextArgs args;
         // Enter is typed as a carriage return within the text, through the same operation as
         // other characters.
         args.Text = u"\r";
         ASSERT_TRUE(PerformOperation(d, OpCode::TypeText, args));
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadEditable(c.Rtf);
    const std::string before = test::SaveRtfToMemory(*doc);
    RegisterRtfWriter();
    c.Edit(*doc);
    const std::string after = test::SaveRtfToMemory(*doc);
    RegisterRtfWriter();
    // Without a real difference in the file, the comparisons after Undo and Redo would pass
    // without having shown anything.
    EXPECT_NE(after, before);
    UndoStep(*doc, false);
    EXPECT_EQ(test::SaveRtfToMemory(*doc), before);
    RegisterRtfWriter();
    RedoStep(*doc);
    EXPECT_EQ(test::SaveRtfToMemory(*doc), after);
    RegisterRtfWriter();
  }
}

}  // namespace
}  // namespace qlx
