// The one way the program reaches the desktop clipboard: it turns a document's selection into
// the clipboard's types (RTF, HTML, plain text and the program's own markers), tells what
// another program's content is and which type a paste should read, serves the paste engine
// from a snapshot taken when the clipboard is opened, and keeps the clipboard history.
// The program's format numbers map to MIME types here and nowhere else.
#pragma once

#include "engine/operations/text/PasteEngine.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

namespace platform {
class IClipboard;
struct TClipboardData;
}  // namespace platform

class TDoc;
class TMemory;
class TScrapoBank;

// The selection of a document (every range) as RTF; false when there is nothing to write.
bool WriteSelectionAsRtf(TDoc& source, TMemory& out);

// MIME types of the clipboard formats.
namespace ClipMime {
inline constexpr std::string_view Text = "text/plain";
inline constexpr std::string_view Rtf = "text/rtf";
inline constexpr std::string_view RtfAlias = "application/rtf";
inline constexpr std::string_view Html = "text/html";
inline constexpr std::string_view Png = "image/png";
inline constexpr std::string_view UriList = "text/uri-list";
inline constexpr std::string_view ColumnBlock = "application/x-quillora-column-block";
inline constexpr std::string_view TableSelectionType = "application/x-quillora-table-selection-type";
inline constexpr std::string_view NonWholeWords = "application/x-quillora-non-whole-words";
inline constexpr std::string_view Locale = "application/x-quillora-locale";
}  // namespace ClipMime

// Program format numbers besides those of the paste engine.
namespace ClipboardFormat {
inline constexpr int32_t Picture = 8;  // a PNG picture
inline constexpr int32_t Files = 15;   // a list of files (text/uri-list)
}  // namespace ClipboardFormat

enum class TClipContentKind : uint8_t { Nothing = 0, PlainText = 1, Rtf = 2, Html = 3, Picture = 4 };

// The CF_HTML block of a page: a header of byte offsets, then the page. The fragment lies
// between "<!--StartFragment-->" and "<!--EndFragment-->" when the page has them, else it
// is the page's whole body.
std::string BuildHtmlFormat(std::string_view page);
// The page of a CF_HTML block (what follows its StartHTML offset); the input itself when it
// has no usable header.
std::string_view HtmlPageOfFormat(std::string_view block);

// One saved clipboard content. Its file lives in the private temporary folder (mode 0600)
// and goes with the entry.
class TClipHistoryItem {
 public:
  ~TClipHistoryItem();
  String TempFileName;
  int32_t ClipFormat = 0;
  String Caption;
  std::string HtmlData;
  bool LoadData(Bytes& out) const;
};

class TClipboardManager final : public IPasteClipboard {
 public:
  TClipboardManager();
  ~TClipboardManager() override;

  // --- reading (the paste engine's side) ---
  bool Open(int32_t timeoutMs) override;
  void Close() override;
  bool HasFormat(int32_t format) override;
  bool Read(int32_t format, Bytes& out) override;
  bool NotWholeWords() override;
  bool HoldsColumnBlock() override;

  TClipContentKind GetContentKind();
  bool CanPaste() { return GetContentKind() != TClipContentKind::Nothing; }
  // The format a paste of the content reads; 0 when there is none.
  int32_t GetBestFormat();
  // The language the copy came with (0 when none); a bare primary language gets its
  // default sub-language.
  uint32_t GetLocale();
  // The kind of table selection the content was copied from (the first byte of the program's
  // table-selection marker: 0 cells of no one kind, 1 a column block, 2 whole rows, 3 a whole
  // table); kUnknownTableKind when the content carries no such marker.
  static constexpr uint8_t kUnknownTableKind = 255;
  uint8_t TableClipboardKind();
  // True when the content differs from the content last looked at here.
  bool HasContentChanged();
  // Content a password manager marked as secret.
  bool HoldsSecret();

  // A drop reads the dragged data the way a paste reads the clipboard: while set (not
  // owned), every read goes to it instead of the clipboard. nullptr goes back.
  void SetDragData(platform::IClipboard* data) { DragDataObject = data; }

  // --- writing ---
  // The types a copy of the document's selection writes (a drag out offers the same);
  // false when there is nothing to copy.
  bool SelectionContent(TDoc& source, std::vector<platform::TClipboardData>& content);
  // Replaces the clipboard's content by the formats of the document's selection; false
  // when there is nothing to copy or the desktop refused it.
  bool CopySelection(TDoc& source);
  // Plain text alone (file names, addresses, results).
  bool SetUnicodeText(StringView text);
  int32_t LastCopyFormat = 0;

  // --- the Scrapo Bank, made on first use ---
  TScrapoBank& GetScrapoBank();
  bool ScrapoBankExists() const { return Bank != nullptr; }
  // While the bank collects, each new clipboard content (another program's or ours) is
  // appended to it instead of going into the history; with plain text it takes the bank's
  // formatting.
  bool BankCollects = false;
  bool BankCollectsPlainText = false;
  // What the clipboard's change does: collecting into the bank or the history entry.
  void ClipboardChanged();
  // Runs after each clipboard change while set (an open Paste Special refills its list).
  std::function<void()> OnClipboardChanged;
  // Tests give the bank a file of their own.
  void SetScrapoBank(std::unique_ptr<TScrapoBank> bank);

  // --- history ---
  const std::vector<std::unique_ptr<TClipHistoryItem>>& History() const { return HistoryItems; }
  // Saves the current content as the newest entry (the clipboard need not be open); does
  // nothing when the history is off, for secrets and for content already seen.
  void CaptureHistoryItem();
  // Pastes entry `index` into the document and makes it the newest.
  void PasteHistoryItem(TDoc& doc, size_t index);
  void TrimHistory(int maxItems);
  // The number of entries the history keeps now (0: off).
  int HistoryLimit() const;

 private:
  bool SnapshotHas(std::string_view mime) const;
  bool ReadMime(std::string_view mime, Bytes& out);
  std::string TextMimeOnOffer() const;
  platform::IClipboard& Source();

  std::vector<std::string> Formats;
  bool IsOpen = false;
  int32_t LastSeenFormat = 0;
  Bytes LastSeenData;
  std::vector<std::unique_ptr<TClipHistoryItem>> HistoryItems;
  const TClipHistoryItem* PastingHistoryItem = nullptr;
  int32_t ClipCounter = 0;
  std::unique_ptr<TScrapoBank> Bank;
  platform::IClipboard* DragDataObject = nullptr;
};

void CreateClipboardManager();
void FreeClipboardManager();
TClipboardManager* GetClipboardManager();

}  // namespace qlx
