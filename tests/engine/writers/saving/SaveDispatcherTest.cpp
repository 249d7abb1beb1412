/*
 * Runs WriteDocument from the choice of a writer to the state a document is left in afterwards.
 * The fixture installs a recording host and headless message boxes, and OpenEditedDocument
 * supplies a document with a locked file and one undoable edit. Tests then save to the document's
 * file, to a copy or to memory, and compare the file, the modified flag, the undo history and the
 * recent files. Writers, options, host and message boxes are global state, so what a test installs
 * has to be removed or put back before the objects behind it go away.
 */
#include "engine/writers/saving/SaveDispatcher.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/readers/plaintext/PlainTextReader.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SafeFileSave.h"
#include "engine/writers/saving/WriteFaults.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/text/Memory.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qlx {
namespace {

// The bit in EditOptions().Flags that decides whether the undo history survives a save; the first
// test runs with it set and cleared.
constexpr uint32_t kUndoAfterSave = 0x4;

// The argument type has to be the one given to RegisterOperation in SetUp, because
// PerformOperation hands it through to SetIndent.
struct TIndentArgs final : TOperationArgs {
  int32_t Indent = 0;
};

// Carries out the edit as a sub-operation through Execute, which is what gives the tests something
// to undo. The single entry is for index 0, so the document needs no particular length or
// selection.
void SetIndent(TDoc& doc, const TIndentArgs& a) {
  auto sub = std::make_unique<TFormatParsOperation>(doc);
  sub->Entries = {{0, {{static_cast<uint8_t>(TParProp::LeftIndent), a.Indent}}}};
  Execute(std::move(sub));
}

// A host whose document keeps its file open, and which records what the save told it.
class TRecordingHost : public ISaveHost {
 public:
  // The same holder is returned whatever the document, so a test can work with only one kept-open
  // file at a time.
  IKeptOpenFileOwner* KeptOpenFileOwner(TDoc&) override { return &Kept; }
  void AddToRecentFiles(const String& file) override { Recent.push_back(file); }
  String ClipLibraryFolder() override { return ClipFolder; }
  void MarkClipLibraryForRefresh() override { ClipRefreshes++; }
  bool IsScrapoBank(const TDoc&) override { return ScrapoBank; }

  // Holds the handle and lock on the document's file; a successful save leaves it open on the new
  // contents, a failed one on the old.
  TKeptOpenFile Kept;
  std::vector<String> Recent;
  // Left empty unless a test sets it, and IsInsideFolder answers false for an empty folder.
  String ClipFolder;
  int ClipRefreshes = 0;
  bool ScrapoBank = false;
};

class SaveDispatcherTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    // OpenEditedDocument makes its edit through this operation code, so the registration must come
    // before any test body runs.
    RegisterOperation<TIndentArgs>(OpCode::FormatParagraphs, SetIndent);
    PreviousHost = InstallSaveHost(&Host);
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    Boxes = boxes.get();
    PreviousBoxes = InstallMessageBoxBackend(std::move(boxes));
    // Tests change the undo bit in these global flags, and TearDown puts the saved value back.
    SavedEditFlags = EditOptions().Flags;
    Folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
    Path = Folder + u"/doc.txt";
  }
  void TearDown() override {
    // The host is a member of the fixture, so its pointer must be withdrawn before the fixture is
    // destroyed.
    InstallSaveHost(PreviousHost);
    InstallMessageBoxBackend(std::move(PreviousBoxes));
    UnregisterOperation(OpCode::FormatParagraphs);
    EditOptions().Flags = SavedEditFlags;
  }

  // A document opened from `path` holding `text`, its file kept open and locked, with one
  // undoable edit made since.
  std::unique_ptr<TDoc> OpenEditedDocument(std::string_view text) {
    // These 30 bytes are longer than the texts saved over them, so a file that was overwritten
    // without being shortened would show a tail. "first\nsecond", for example, has only 12 bytes.
    // EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(platform::ReplaceFileAtomically(Path, "old contents that are longer\r\n"));
    auto doc = NewDoc();
    EXPECT_TRUE(LoadPlainTextFromMemory(*doc, text, {}).Read.Ok);
    // The text is loaded from memory, so the link to the file and its format has to be made by
    // hand. A save without a TargetFile goes to this name.
    doc->FileName = Path;
    doc->Format = kFormatTxt;
    Host.Kept.Handle = platform::TFileHandle::Open(Path, platform::FileAccess::ReadWrite,
                                                   platform::FileShare::DenyWriters);
    EXPECT_TRUE(Host.Kept.Handle.IsOpen());
    SetDocumentHasWindow(*doc, true);
    TIndentArgs a;
    a.Indent = 360;
    // The edit sets Modified and adds an undo step, the two things later checks look at to see
    // whether a save counted as saving the document.
    EXPECT_TRUE(PerformOperation(*doc, OpCode::FormatParagraphs, a));
    EXPECT_TRUE(doc->Modified());
    return doc;
  }

  // TargetFile and Flags keep their defaults, which makes this a plain save to the document's own
  // file. Tests that want a copy, memory output or another format change the returned options.
  static TDocSavingOptions PlainTextOptions(TDoc& doc) {
    TDocSavingOptions options;
    options.Format = kFormatTxt;
    options.Encoding = 0;  // UTF-8 without a byte-order mark
    options.LineEnds = 2;  // LF
    options.Range = WholeMainStoryRange(doc);
    return options;
  }

  THeadlessMessageBoxes& Shown() { return *Boxes; }

  TRecordingHost Host;
  ISaveHost* PreviousHost = nullptr;
  std::unique_ptr<IMessageBoxBackend> PreviousBoxes;
  THeadlessMessageBoxes* Boxes = nullptr;
  uint32_t SavedEditFlags = 0;
  String Folder;
  String Path;
};

TEST_F(SaveDispatcherTest, PlainTextSaveWritesTheFileAndUpdatesTheSavedState) {
  for (const bool undoAfterSave : {false, true}) {
    SCOPED_TRACE(undoAfterSave ? "undo after save" : "history cleared");
    // Only the one bit differs between the two rounds; the other flags keep the values found in
    // SetUp.
    EditOptions().Flags = undoAfterSave ? (SavedEditFlags | kUndoAfterSave) : (SavedEditFlags & ~kUndoAfterSave);
    auto doc = OpenEditedDocument("first\nsecond");
    // The flag is set so that the check below can see the save clear it.
    doc->SetModeFlag(DocMode::Untitled, true);
    const TDocSavingOptions options = PlainTextOptions(*doc);

    ASSERT_EQ(WriteDocument(*doc, options), 0);

    // The shorter text leaves no tail of the old file behind.
    EXPECT_EQ(platform::ReadWholeFile(Path).value_or("<missing>"), "first\nsecond");
    // The document holds the saved file, open and locked, without a moment unlocked.
    ASSERT_TRUE(Host.Kept.Handle.IsOpen());
    EXPECT_TRUE(Host.Kept.Handle.IsLocked());
    EXPECT_EQ(Host.Kept.Handle.ReadAll().value_or("<unreadable>"), "first\nsecond");
    EXPECT_FALSE(doc->Modified());
    EXPECT_EQ(doc->ModeFlag(DocMode::Untitled), 0);
    // The flag that marks a write in progress must be off again once the save returns.
    EXPECT_EQ(doc->ModeFlag(kWritingDocumentMode), 0);
    EXPECT_EQ(doc->Format, kFormatTxt);
    ASSERT_EQ(Host.Recent.size(), 1u);
    EXPECT_EQ(Host.Recent[0], Path);
    EXPECT_EQ(CanUndo(*doc), undoAfterSave);
    if (undoAfterSave) {
      // Undoing back past the save makes the document differ from its file again.
      UndoStep(*doc, true);
      EXPECT_TRUE(doc->Modified());
    }
    // The host outlives the loop round, so its records are emptied. The handle is closed too,
    // because the next Open runs before the assignment releases the old one and would meet its
    // lock.
    Host.Recent.clear();
    Host.Kept.Handle = {};
  }
}

TEST_F(SaveDispatcherTest, CopiesAndMemoryOutputLeaveTheSavedStateAlone) {
  auto doc = OpenEditedDocument("text");
  TDocSavingOptions options = PlainTextOptions(*doc);
  // The copy flag together with another TargetFile must leave the document tied to its own file:
  // still modified, still undoable, and with no new recent file.
  options.Flags = SaveFlag::SaveCopy;
  options.TargetFile = Folder + u"/copy.txt";
  ASSERT_EQ(WriteDocument(*doc, options), 0);
  EXPECT_EQ(platform::ReadWholeFile(options.TargetFile).value_or("<missing>"), "text");
  EXPECT_EQ(platform::ReadWholeFile(Path).value_or(""), "old contents that are longer\r\n");
  EXPECT_TRUE(doc->Modified());
  EXPECT_TRUE(CanUndo(*doc));
  EXPECT_TRUE(Host.Recent.empty());

  TMemory memory;
  TDocSavingOptions toMemory = PlainTextOptions(*doc);
  // With ToMemory set, the bytes go to Target and the file at Path is not written, although the
  // document still has that name.
  toMemory.ToMemory = true;
  toMemory.Target = &memory;
  ASSERT_EQ(WriteDocument(*doc, toMemory), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size()), "text\n");  // memory keeps the final mark
  EXPECT_EQ(platform::ReadWholeFile(Path).value_or(""), "old contents that are longer\r\n");
  EXPECT_TRUE(doc->Modified());
}

TEST_F(SaveDispatcherTest, ASaveStampsTheDocumentButACopyDoesNot) {
  GeneralOptions().UsrName = u"Ada";
  auto doc = OpenEditedDocument("text");
  // A value no real save would set, so an unchanged 1 after the copy proves that the time was not
  // stamped.
  doc->ModificationTime = 1;
  TDocSavingOptions copy = PlainTextOptions(*doc);
  copy.Flags = SaveFlag::SaveCopy;
  copy.TargetFile = Folder + u"/copy.txt";
  ASSERT_EQ(WriteDocument(*doc, copy), 0);
  EXPECT_EQ(doc->ModificationTime, 1);
  // Only a copy has been written so far, yet the name already reads as the user's; the
  // modification time is what separates a copy from a save.
  EXPECT_EQ(doc->LastSavedBy, u"Ada");

  ASSERT_EQ(WriteDocument(*doc, PlainTextOptions(*doc)), 0);
  EXPECT_GT(doc->ModificationTime, 40000);  // a date of this century
  // The user name is a global option and would otherwise carry over into later tests.
  GeneralOptions().UsrName.clear();
}

TEST_F(SaveDispatcherTest, FilesInTheClipLibraryStayOutOfTheRecentFiles) {
  // The scratch folder itself becomes the clip library, so the document's own path lies inside it.
  // The save then asks for one refresh instead of adding a recent file.
  Host.ClipFolder = platform::Utf8ToUtf16(platform::Utf16ToUtf8(Folder));
  auto doc = OpenEditedDocument("clip");
  ASSERT_EQ(WriteDocument(*doc, PlainTextOptions(*doc)), 0);
  EXPECT_TRUE(Host.Recent.empty());
  EXPECT_EQ(Host.ClipRefreshes, 1);
  EXPECT_FALSE(doc->Modified());  // still its own file, now saved
}

TEST_F(SaveDispatcherTest, TheScrapoBankKeepsItsSavedStateForItsOwnFile) {
  Host.ScrapoBank = true;
  auto doc = OpenEditedDocument("bank");
  // Written to another file, even as a copy, it enters the recent files but stays modified.
  TDocSavingOptions other = PlainTextOptions(*doc);
  other.Flags = SaveFlag::SaveCopy;
  other.TargetFile = Folder + u"/exported.txt";
  ASSERT_EQ(WriteDocument(*doc, other), 0);
  // The bank differs from an ordinary document here, whose copies leave the recent files alone.
  ASSERT_EQ(Host.Recent.size(), 1u);
  EXPECT_EQ(Host.Recent[0], other.TargetFile);
  EXPECT_TRUE(doc->Modified());

  // Its own file is not a recent file, but saving it marks the bank saved.
  doc->FileName = Folder + u"/" + kScrapoBankFileName;
  TDocSavingOptions own = PlainTextOptions(*doc);
  // TargetFile is unset, so the write goes to the bank's own name. The copy flag would leave an
  // ordinary document modified, but for this file the saved state is updated all the same.
  own.Flags = SaveFlag::SaveCopy;
  ASSERT_EQ(WriteDocument(*doc, own), 0);
  // The count is still 1 from the export above, so the second save added nothing.
  EXPECT_EQ(Host.Recent.size(), 1u);
  EXPECT_FALSE(doc->Modified());
}

TEST_F(SaveDispatcherTest, AFailedWriteLeavesTheFileAndTheDocumentAsTheyWere) {
  struct TCase {
    const char* Name;
    TDiskFullStandIn Disk;
  };
  TCase cases[] = {{"disk full at byte 3", {}}, {"new file not created", {}}, {"flush fails", {}}};
  // The new text has 28 bytes, so room for 3 fails during the write. The other two cases fail
  // before the first byte and after the last one.
  cases[0].Disk.Capacity = 3;
  cases[1].Disk.FailCreate = true;
  cases[2].Disk.FailCommit = true;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = OpenEditedDocument("a new text that does not fit");
    const std::string before = platform::ReadWholeFile(Path).value_or("<missing>");
    // Messages pile up over the cases, so growth is checked instead of a fixed count.
    const size_t shownBefore = Shown().Shown.size();
    {
      TScopedDiskFullStandIn disk(c.Disk);  // every Retry/Cancel question answers Cancel
      EXPECT_NE(WriteDocument(*doc, PlainTextOptions(*doc)), 0);
    }
    EXPECT_GT(Shown().Shown.size(), shownBefore);  // the user was told
    EXPECT_EQ(platform::ReadWholeFile(Path).value_or("<missing>"), before);
    EXPECT_TRUE(doc->Modified());
    EXPECT_TRUE(CanUndo(*doc));
    EXPECT_TRUE(Host.Recent.empty());
    EXPECT_EQ(doc->ModeFlag(kWritingDocumentMode), 0);
    ASSERT_TRUE(Host.Kept.Handle.IsOpen());  // still holding the old file
    EXPECT_EQ(Host.Kept.Handle.ReadAll().value_or(""), before);
    // Releases the lock so that the next case can open the same path again; its Open is evaluated
    // while this handle would still be held.
    Host.Kept.Handle = {};
  }
}

TEST_F(SaveDispatcherTest, AMissingWriterRefusesWithAMessageAndTouchesNothing) {
  struct TCase {
    int32_t Format;
    uint8_t Flags;
    std::string Name;
  };
  // Name is the text the refusal message must contain. In the last case the format is still plain
  // text and the flag alone selects HTML.
  const TCase cases[] = {{kFormatRtf, 0, "Rich Text Format"},   {kFormatDoc, 0, "MS Word DOC"},
                         {kFormatDocx, 0, "MS Word DOCX"},      {kFormatCod, 0, "Encrypted Document"},
                         {kFormatTxt, SaveFlag::SaveHtml, "HTML"}};
  // One document serves all the cases, because a refusal has to leave it exactly as it was for the
  // next one.
  auto doc = OpenEditedDocument("new text");
  const std::string before = platform::ReadWholeFile(Path).value_or("<missing>");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Tests that start the engine leave every writer registered; this one takes it away.
    RegisterFormatWriter(WriterForFormat(c.Format, c.Flags), {});
    TDocSavingOptions options = PlainTextOptions(*doc);
    options.Format = c.Format;
    options.Flags = c.Flags;
    const size_t shownBefore = Shown().Shown.size();

    EXPECT_NE(WriteDocument(*doc, options), 0);

    // Exactly one message per refusal, counted from the total before the call.
    ASSERT_EQ(Shown().Shown.size(), shownBefore + 1);
    EXPECT_NE(Shown().Shown.back().Text.find(c.Name), std::string::npos) << Shown().Shown.back().Text;
    EXPECT_EQ(platform::ReadWholeFile(Path).value_or("<missing>"), before);
    EXPECT_TRUE(doc->Modified());
    EXPECT_TRUE(CanUndo(*doc));
    // The refused format must not be taken over by the document, which keeps the one it was opened
    // with.
    EXPECT_EQ(doc->Format, kFormatTxt);
    EXPECT_TRUE(Host.Recent.empty());
    EXPECT_EQ(doc->ModeFlag(kWritingDocumentMode), 0);
  }
  // Nothing was left beside the file either.
  size_t files = 0;
  // Only the number of entries matters, and the expected one is the document's file, so a working
  // file left by a refused save would raise the count.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(platform::Utf16ToUtf8(Folder))) ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(SaveDispatcherTest, CharactersTheEncodingCannotHoldAreAskedAboutBeforeTheFileIsTouched) {
  auto doc = OpenEditedDocument("Omega \xCE\xA9 and \xE2\x82\xAC");
  TDocSavingOptions options = PlainTextOptions(*doc);
  options.Encoding = 6;  // Windows-1252 holds the euro sign but no Greek

  // Answering No must stop the save before the file changes. Only the Omega is counted: the euro
  // sign exists in Windows-1252, so the message speaks of 1 character.
  Shown().Script = {ModalResult::No};
  EXPECT_NE(WriteDocument(*doc, options), 0);
  ASSERT_EQ(Shown().Shown.size(), 1u);
  EXPECT_NE(Shown().Shown[0].Text.find("1 character"), std::string::npos) << Shown().Shown[0].Text;
  EXPECT_EQ(platform::ReadWholeFile(Path).value_or(""), "old contents that are longer\r\n");
  EXPECT_TRUE(doc->Modified());

  Shown().Script = {ModalResult::Yes};
  ASSERT_EQ(WriteDocument(*doc, options), 0);
  // After Yes, the Omega becomes a question mark and the euro sign becomes the single byte 0x80.
  EXPECT_EQ(platform::ReadWholeFile(Path).value_or(""), "Omega ? and \x80");
  EXPECT_FALSE(doc->Modified());
}

TEST_F(SaveDispatcherTest, ARegisteredWriterIsReachedByItsFormatCodes) {
  auto doc = OpenEditedDocument("x");
  int calls = 0;
  // The writer counts its calls through a reference to a local variable, so it may not stay
  // registered after this test returns.
  RegisterFormatWriter(TWriterKind::Rtf, [&](TSaveContext& context) -> uint8_t {
    ++calls;
    context.Out.WriteOutputBytes("{\\rtf1}", 7);
    return 0;
  });
  TDocSavingOptions options = PlainTextOptions(*doc);
  options.Format = kFormatRtf;
  const uint8_t result = WriteDocument(*doc, options);
  // Removed before the first ASSERT on the result, since a failing ASSERT leaves the test at once
  // and would keep a writer that refers to dead locals.
  RegisterFormatWriter(TWriterKind::Rtf, {});
  ASSERT_EQ(result, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(platform::ReadWholeFile(Path).value_or("<missing>"), "{\\rtf1}");
  EXPECT_EQ(doc->Format, kFormatRtf);
  EXPECT_FALSE(IsFormatWriterRegistered(TWriterKind::Rtf));
}

TEST_F(SaveDispatcherTest, TheWriterLearnsWhichNotesTheWrittenPartHolds) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadPlainTextFromMemory(*doc, "endnote here\nplain\nfootnote here", {}).Read.Ok);
  // An endnote referenced in the first paragraph, a footnote in the last.
  const auto addNote = [&](uint8_t noteKind, int32_t par) {
    // A note consists of two linked objects: the container carries the note kind, and the mark
    // sits in the text, covering offsets 3 to 4 of the paragraph. The document takes ownership of
    // both.
    auto container = NewField(TRangeKind::NoteContainer);
    container->NoteKind = noteKind;
    auto mark = NewField(TRangeKind::NoteReference);
    LinkNoteObjects(*container, *mark);
    MakeRangeInPar(par, 3, 4, mark->Range);
    doc->AddRangeObject(std::move(container));
    doc->AddRangeObject(std::move(mark));
  };
  addNote(kEndnote, 0);
  addNote(kFootnote, 2);

  bool footnotes = false;
  bool endnotes = false;
  // Writes no output and only copies what the dispatcher worked out. Both flags are assigned on
  // each call, so no case sees the values of the one before.
  RegisterFormatWriter(TWriterKind::Rtf, [&](TSaveContext& context) -> uint8_t {
    footnotes = context.HasFootnotes;
    endnotes = context.HasEndnotes;
    return 0;
  });
  struct TCase {
    const char* Name;
    int32_t StartPar, EndPar;
    uint8_t Flags;
    bool Footnotes, Endnotes;
  };
  // With the endnote in paragraph 0 and the footnote in paragraph 2, the range 1 to 2 holds only
  // the footnote and the range 1 to 1 holds neither. Shapes only reports no notes even over the
  // whole text.
  const TCase cases[] = {{"whole text", 0, 2, 0, true, true},
                         {"first paragraph", 0, 0, 0, false, true},
                         {"last two paragraphs", 1, 2, 0, true, false},
                         {"middle paragraph", 1, 1, 0, false, false},
                         {"shapes only", 0, 2, SaveFlag::ShapesOnly, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemory memory;
    TDocSavingOptions options;
    options.ToMemory = true;
    options.Target = &memory;
    options.Flags = c.Flags;
    // The range ends at the length of its last paragraph, so that paragraph is covered completely.
    MakeRange(c.StartPar, 0, c.EndPar, doc->Paragraph(c.EndPar).Length, options.Range);
    ASSERT_EQ(WriteDocument(*doc, options), 0);
    EXPECT_EQ(footnotes, c.Footnotes);
    EXPECT_EQ(endnotes, c.Endnotes);
  }
  RegisterFormatWriter(TWriterKind::Rtf, {});
}

TEST(SaveDispatcher, WriterChoiceByFormatCode) {
  struct TCase {
    int32_t Format;
    uint8_t Flags;
    TWriterKind Kind;
  };
  // Codes 0 and 3 to 5 share the RTF writer, and codes outside the known ones, such as 100 and -1,
  // fall back to plain text. SaveHtml overrides the format, while SaveCopy and NoDocSettings do
  // not affect the choice.
  const TCase cases[] = {
      {0, 0, TWriterKind::Rtf},        {1, 0, TWriterKind::WordBinary}, {2, 0, TWriterKind::Docx},
      {3, 0, TWriterKind::Rtf},        {4, 0, TWriterKind::Rtf},        {5, 0, TWriterKind::Rtf},
      {6, 0, TWriterKind::PlainText},  {7, 0, TWriterKind::PlainText},  {100, 0, TWriterKind::PlainText},
      {-1, 0, TWriterKind::PlainText}, {0, SaveFlag::SaveHtml, TWriterKind::Html},
      {6, SaveFlag::SaveHtml | SaveFlag::SaveCopy, TWriterKind::Html},
      {1, SaveFlag::SaveCopy | SaveFlag::NoDocSettings, TWriterKind::WordBinary},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.Format << " flags " << int(c.Flags));
    EXPECT_EQ(WriterForFormat(c.Format, c.Flags), c.Kind);
  }
  EXPECT_TRUE(IsFormatWriterRegistered(TWriterKind::PlainText));
}

TEST(SaveDispatcher, ClipLibraryFolderComparesWithoutCase) {
  EXPECT_TRUE(IsInsideFolder(u"/home/u/Clips/a.rtf", u"/home/u/clips/"));
  EXPECT_FALSE(IsInsideFolder(u"/home/u/a.rtf", u"/home/u/clips/"));
  // Without a clip library folder, no path counts as being inside it.
  EXPECT_FALSE(IsInsideFolder(u"/home/u/a.rtf", u""));
}

}  // namespace
}  // namespace qlx
