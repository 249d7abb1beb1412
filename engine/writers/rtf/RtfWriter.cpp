#include "engine/writers/rtf/RtfWriter.h"
#include "platform/HookRegistry.h"

#include "engine/writers/plaintext/PlainTextDocSource.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/text/FragmentCopyMove.h"
#include "engine/writers/rtf/RtfPictureWriter.h"
#include "engine/writers/rtf/RtfWriterState.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/packages/EncryptionManager.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/settings/OptionRecords.h"

#include <array>

namespace qlx {

namespace {

// "Save compact &RTF documents".
constexpr uint32_t kCompactRtfFlag = 0x1;

THook<IRtfPictureWriter*> gPictureWriter{"RTF writer: pictures and shapes", THookFiller::Engine};

// Clamps the range to the document, so a stale range cannot reach past its paragraphs.
// Puts the cipher's header for the document's password first and enciphers everything after
// it. The password is revealed only for the cipher and wiped right after; a document without
// one is never written, since its text would otherwise land in the file in the clear.
bool WriteEncryptionHeader(TSaveContext& context, TEncryptionManager& cipher) {
  if (context.Doc.ScrambledPassword.empty()) return false;
  std::array<uint8_t, TEncryptionManager::HeaderSize> header{};
  {
    const TSecretBytes password = cipher.DecryptWithSessionKey(context.Doc.ScrambledPassword);
    if (password.View().empty()) return false;
    if (!cipher.SetupEncryption(header.data(), password.View(), !CurrentSaveHost().QuietSave())) return false;
  }
  context.Out.WriteOutputBytes(header.data(), header.size());
  context.Out.EncipherAfterHeader(cipher);
  return true;
}

}  // namespace

IRtfPictureWriter* ActiveRtfPictureWriter() { return gPictureWriter; }

IRtfPictureWriter* InstallRtfPictureWriter(IRtfPictureWriter* writer) {
  IRtfPictureWriter* before = gPictureWriter;
  gPictureWriter = writer;
  return before;
}

TRtfWriter::TRtfWriter(TSaveContext& context) : Context(context), Doc(context.Doc), Out(context.Out) {}

TRtfWriter::~TRtfWriter() = default;

uint8_t TRtfWriter::WriteShapesOnly() {
  Keyword("shpsel");
  if (IRtfPictureWriter* pictures = ActiveRtfPictureWriter()) pictures->WriteAllShapes(*this);
  Literal("\\\r}");
  return Out.Failed() ? 2 : 0;
}

uint8_t TRtfWriter::Run() {
  const uint8_t flags = Context.Options.Flags;
  Range = ClampedSaveRange(Doc, Context.Options.Range);
  const bool toFile = !Out.ToMemory();
  Raw8Bit = toFile && ((LoadSaveOptions().Flags & kCompactRtfFlag) || Context.Options.Format == kFormatCod ||
                       CurrentSaveHost().WritingSafeCopy(Doc));
  Sections = Doc.SectionsInOrder();
  StyleCount = Doc.Styles.Count();
  // Room for the whole RTF at once: about 256 bytes a paragraph.
  if (Out.ToMemory() && Context.Options.Target)
    Context.Options.Target->Reserve(Context.Options.Target->Size() +
                                    256 * static_cast<size_t>(Range.End.Par - Range.Start.Par + 1));
  CurCharProps = DefaultCharFormat();
  CurParFormat = DefaultParFormat();

  // \uc1: every \u is followed by one fallback byte for readers without Unicode.
  Literal("{");
  LiteralWords("\\rtf1\\ansi\\uc1");
  if (flags & SaveFlag::ShapesOnly) return WriteShapesOnly();

  CollectUsedResources();
  ComputeTablesResolved();
  Doc.RefreshListNumbering();
  KeywordNum("deflang", DefaultCharFormat()[TCharProp::Language]);
  if (Doc.DefaultLanguage != 0) KeywordNum("deflangcoding", Doc.DefaultLanguage);
  WriteFontTable();
  WriteColorTable();
  WriteStyleSheet();
  WriteListTables();
  if (!(flags & SaveFlag::NoDocSettings)) {
    WriteInfoGroup();
    WriteDocSettings();
  }
  WriteBody();
  Literal("}");
  return Out.Failed() ? 2 : 0;
}

uint8_t WriteRtf(TSaveContext& context) {
  TEncryptionManager* cipher = nullptr;
  if (context.Options.Format == kFormatCod) {
    cipher = &GetEncryptionManager();
    if (!WriteEncryptionHeader(context, *cipher)) {
      cipher->Clear();
      return 2;
    }
  }
  uint8_t result = 0;
  {
    TRtfWriter writer(context);
    result = writer.Run();
  }
  if (cipher) {
    if (!context.Out.FinishEnciphering()) result = 2;
    cipher->Clear();
  }
  return context.Out.Failed() ? uint8_t{2} : result;
}

namespace {

// Copying and moving text inside a document carries the source across as RTF in memory,
// through the dispatcher, so a copy writes exactly what a saved copy of the range holds.
bool WriteCopiedRangeAsRtf(TDoc& doc, const TDocRange& range, bool withoutRangeObjects, TMemory& out) {
  TDocSavingOptions saving;
  saving.ToMemory = true;
  saving.Target = &out;
  saving.Format = 0;
  saving.Flags = SaveFlag::SaveCopy;
  if (withoutRangeObjects) saving.Flags |= SaveFlag::NoRangeObjects;
  saving.Range = range;
  return WriteDocument(doc, saving) == 0;
}

}  // namespace

void RegisterRtfWriter() {
  RegisterFormatWriter(TWriterKind::Rtf, WriteRtf);
  InstallShapeRtfPictureWriter();
  SetRangeRtfWriter(WriteCopiedRangeAsRtf);
}

}  // namespace qlx
