/*
 * Converts between a document's selection and the MIME types on the desktop clipboard. For a copy,
 * SelectionContent reduces the selection to one range, runs the writers over it and adds marker
 * types, and CopySelection hands the list to the platform. For a paste, Open takes a snapshot of
 * the offered types, and HasFormat and Read answer from it unless a history entry is being pasted.
 * ClipboardChanged feeds new content to the bank or the history, with HasContentChanged holding
 * back immediate repeats.
 */
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/clipboard/ClipboardWatchdog.h"

#include "ui/document/clipboard/ScrapoBank.h"

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/text/FragmentCopyMove.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableSelection.h"
#include "engine/operations/text/Typing.h"
#include "engine/writers/html/HtmlWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/plaintext/TextEncodings.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/text/Memory.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace qlx {

namespace {

// Owns the one manager. It is null before CreateClipboardManager and after FreeClipboardManager,
// so users of GetClipboardManager must check the result.
std::unique_ptr<TClipboardManager> gClipboardManager;

// Plain text pasted from the clipboard takes the language its copy came with.
class TClipboardTypingEnvironment final : public ITypingEnvironment {
 public:
  int32_t KeyboardLayoutLanguage() override { return 0; }
  int32_t ClipboardLanguage() override {
    TClipboardManager* manager = GetClipboardManager();
    return manager ? static_cast<int32_t>(manager->GetLocale()) : 0;
  }
};
// Handed out by address in CreateClipboardManager, so it has static lifetime and holds no state of
// its own.
TClipboardTypingEnvironment gClipboardTypingEnvironment;

constexpr std::string_view kStartFragment = "<!--StartFragment-->";
constexpr std::string_view kEndFragment = "<!--EndFragment-->";
constexpr size_t kCaptionLength = 75;

// Writes the low byte first whatever the machine's byte order: u'A' (0x0041) becomes the bytes 41
// 00. FromUtf16Le is the reverse.
Bytes Utf16LeBytes(StringView text) {
  Bytes out;
  out.reserve(text.size() * 2);
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

String FromUtf16Le(std::string_view bytes) {
  String out;
  // Stopping at i + 1 drops an odd last byte instead of reading past the end.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    out += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
  return out;
}

// Text from another program: line ends become paragraph marks, a zero ends it.
String ClipboardTextToDocText(std::string_view utf8) {
  const String text = platform::Utf8ToUtf16(utf8);
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == 0) break;
    // The CR of a CR LF pair is dropped and its LF then becomes the mark, so "a\r\nb" and "a\nb"
    // both give "a\rb". A lone CR passes through unchanged.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out += c == u'\n' ? u'\r' : c;
  }
  return out;
}

// HTML that came as UTF-16 (with its byte-order mark) is made UTF-8.
std::string HtmlAsUtf8(const Bytes& data) {
  // The size test comes first because the data may be empty or a single byte. The mark itself is
  // cut off before the conversion.
  if (data.size() >= 2 && static_cast<uint8_t>(data[0]) == 0xFF && static_cast<uint8_t>(data[1]) == 0xFE)
    return platform::Utf16ToUtf8(FromUtf16Le(std::string_view(data).substr(2)));
  return data;
}

// Writes one range into memory in the given format. A writer that succeeds but produces nothing
// counts as failure, so callers do not offer an empty type.
bool WriteRange(TDoc& doc, const TDocRange& range, int32_t format, TMemory& out) {
  TDocSavingOptions saving;
  saving.ToMemory = true;
  saving.Target = &out;
  saving.Format = format;
  saving.Flags = SaveFlag::SaveCopy;
  saving.Range = range;
  if (format == kFormatPlainText) {
    saving.Encoding = TextEncoding::Utf8;
    saving.LineEnds = 2;  // LF, as programs on this desktop expect
  }
  return WriteDocument(doc, saving) == 0 && out.Size() > 0;
}

// A selection made backwards has its end before its start; swapping them lets later code subtract
// offsets and compare ends without looking at the direction.
TDocRange NormalizedRange(TDocRange r) {
  if (ComparePos(r.End, r.Start) < 0) std::swap(r.Start, r.End);
  return r;
}

// The page for other programs: the fragment in a UTF-8 page of its own.
std::string ClipboardPage(const std::string& fragment) {
  // The writer's own page, with its head and style rules, goes on the clipboard as it is;
  // only a bare fragment is given a page around it.
  const bool wholePage = fragment.find("<html") != std::string::npos || fragment.find("<HTML") != std::string::npos;
  std::string page = wholePage ? std::string() : "<html><head><meta charset=\"utf-8\"></head><body>\r\n";
  // Each marker is looked for separately and added only if missing, so a fragment that brings its
  // own markers does not get a second pair. BuildHtmlFormat looks for the same markers, and for
  // the line end written after the first one.
  if (fragment.find(kStartFragment) == std::string::npos) page += std::string(kStartFragment) + "\r\n";
  page += fragment;
  if (fragment.find(kEndFragment) == std::string::npos) page += std::string(kEndFragment) + "\r\n";
  if (!wholePage) page += "</body></html>\r\n";
  return page;
}

// Gives the private folder passed to WriteHtmlFragment, made on demand. The result is empty when
// there is no private temporary folder or this one cannot be made.
String HtmlClipFolder() {
  const String base = platform::PrivateTempFolder();
  if (base.empty()) return {};
  const String folder = base + u"/QorHTMLClip";
  return platform::MakePrivateFolder(folder) ? folder : String();
}

// Makes a one-line, quoted history caption from the first 75 UTF-16 units: leading blanks go, the
// text stops at the first line end, and trailing blanks go. "  Hello\rWorld" becomes "Hello" in
// quotes. An empty result tells CaptureHistoryItem to use a numbered caption instead.
String CaptionOfText(StringView text) {
  const bool longer = text.size() > kCaptionLength;
  String head(text.substr(0, std::min(text.size(), kCaptionLength)));
  // Cut at a zero first, so the blank trimming and the line search below do not see what follows
  // it.
  if (const size_t zero = head.find(u'\0'); zero != String::npos) head.resize(zero);
  size_t start = 0;
  while (start < head.size() && head[start] <= 32) ++start;
  // Leading line ends count as blanks here. Removing them before the search for a line end keeps a
  // text that starts with an empty line from getting an empty caption.
  head.erase(0, start);
  size_t cut = head.find(u'\r');
  if (cut == String::npos) cut = head.find(u'\n');
  if (cut != String::npos) head.resize(cut);
  while (!head.empty() && head.back() <= 32) head.pop_back();
  if (head.empty()) return head;
  // Depends on the whole text's length, not on the line's: "Hi" followed by a line end and 80 more
  // characters is shown as "Hi..." in quotes.
  if (longer) head += u"...";
  return u"\"" + head + u"\"";
}

}  // namespace

// --- CF_HTML ---

std::string BuildHtmlFormat(std::string_view page) {
  // The exact length of the header printed below: 13 for the version line, then 22, 20, 26 and 24
  // for the four offset lines, 105 in all. The offsets include this length, so a change to the
  // header text must change this number too.
  constexpr size_t kHeaderLength = 105;
  size_t start = page.find(kStartFragment);
  size_t end = page.find(kEndFragment);
  if (start != std::string_view::npos) {
    start += kStartFragment.size();
    // The line end that ClipboardPage writes after the marker is not part of the fragment.
    if (page.substr(start, 2) == "\r\n") start += 2;
  } else {
    const size_t body = page.find("<body");
    // Without a body tag the fragment starts at the top of the page; otherwise just after the ">"
    // that closes the tag, so its attributes are skipped.
    start = body == std::string_view::npos ? 0 : page.find('>', body) + 1;
  }
  // An end marker that is missing or lies before the start is of no use, so the last closing body
  // tag is taken, or failing that the end of the page.
  if (end == std::string_view::npos || end < start) {
    end = page.rfind("</body>");
    if (end == std::string_view::npos || end < start) end = page.size();
  } else if (end >= 2 && page.substr(end - 2, 2) == "\r\n" && end - 2 >= start) {
    // Leaves out the line end before the marker, but never moves the end before the start, which
    // matters for an empty fragment.
    end -= 2;
  }
  // One byte more than the header, for the zero that snprintf adds; the returned string leaves
  // that zero out.
  char header[kHeaderLength + 1];
  std::snprintf(header, sizeof header,
                "Version:0.9\r\nStartHTML:%.10zu\r\nEndHTML:%.10zu\r\nStartFragment:%.10zu\r\nEndFragment:%.10zu\r\n",
                kHeaderLength, kHeaderLength + page.size(), kHeaderLength + start, kHeaderLength + end);
  return std::string(header, kHeaderLength) + std::string(page);
}

// Reads the decimal number after "StartHTML:", looked for in the first 512 bytes. "0000000105"
// gives 105, and the page is what follows byte 105. An offset at or past the end of the block
// gives the whole block back. The result is a view into the input, which must outlive it.
std::string_view HtmlPageOfFormat(std::string_view block) {
  const size_t at = block.substr(0, 512).find("StartHTML:");
  if (at == std::string_view::npos) return block;
  // The 10 is the length of "StartHTML:". The loop stops once the offset reaches the block's size,
  // so a long run of digits cannot overflow it.
  size_t offset = 0, i = at + 10;
  while (i < block.size() && block[i] >= '0' && block[i] <= '9' && offset < block.size()) offset = offset * 10 + (block[i++] - '0');
  return offset < block.size() ? block.substr(offset) : block;
}

// --- history entries ---

TClipHistoryItem::~TClipHistoryItem() {
  // The entry owns its file, so removing an entry from the history also removes its file. The name
  // is empty if no file was made.
  if (!TempFileName.empty()) platform::DeleteFileAt(TempFileName);
}

// Leaves `out` untouched when the file cannot be read.
bool TClipHistoryItem::LoadData(Bytes& out) const {
  std::optional<Bytes> bytes = platform::ReadWholeFile(TempFileName);
  if (!bytes) return false;
  out = std::move(*bytes);
  return true;
}

// --- the manager ---

TClipboardManager::TClipboardManager() = default;
TClipboardManager::~TClipboardManager() = default;

// Fetched anew for each access, so a drag set by SetDragData takes effect at once for reads; the
// list of types changes only with the next snapshot.
platform::IClipboard& TClipboardManager::Source() {
  return DragDataObject ? *DragDataObject : platform::Clipboard();
}

// A second Open keeps the first snapshot, so one paste sees one list of types throughout. Methods
// that open for themselves remember whether it was open already and close only what they opened.
bool TClipboardManager::Open(int32_t) {
  if (IsOpen) return true;
  Formats = Source().Formats();
  IsOpen = true;
  return true;
}

// The list of types stays as it was until the next Open; closing only makes that Open take a new
// one.
void TClipboardManager::Close() { IsOpen = false; }

bool TClipboardManager::SnapshotHas(std::string_view mime) const {
  return std::find(Formats.begin(), Formats.end(), mime) != Formats.end();
}

// Returns the name exactly as the source offered it, because that name is what must be asked for
// when reading. The first match in the source's own order wins.
std::string TClipboardManager::TextMimeOnOffer() const {
  for (const std::string& f : Formats)
    if (f == ClipMime::Text || f.starts_with("text/plain;charset=utf-8") || f == "UTF8_STRING") return f;
  return {};
}

bool TClipboardManager::ReadMime(std::string_view mime, Bytes& out) { return Source().Read(mime, out); }

bool TClipboardManager::HasFormat(int32_t format) {
  // While a history entry is pasted it stands in for the clipboard and offers just the one format
  // it was saved in.
  if (PastingHistoryItem) return format == PastingHistoryItem->ClipFormat;
  switch (format) {
    case ClipboardFormat::UnicodeText: return !TextMimeOnOffer().empty();
    case ClipboardFormat::Rtf: return SnapshotHas(ClipMime::Rtf) || SnapshotHas(ClipMime::RtfAlias);
    case ClipboardFormat::Html: return SnapshotHas(ClipMime::Html);
    case ClipboardFormat::Picture: return SnapshotHas(ClipMime::Png);
    case ClipboardFormat::Files: return SnapshotHas(ClipMime::UriList);
    default: return false;
  }
}

bool TClipboardManager::Read(int32_t format, Bytes& out) {
  if (PastingHistoryItem) return format == PastingHistoryItem->ClipFormat && PastingHistoryItem->LoadData(out);
  Bytes raw;
  switch (format) {
    case ClipboardFormat::UnicodeText: {
      const std::string mime = TextMimeOnOffer();
      if (mime.empty() || !ReadMime(mime, raw)) return false;
      // Text leaves here as UTF-16LE bytes with paragraph marks, the form that CaptureHistoryItem
      // also decodes for its caption.
      out = Utf16LeBytes(ClipboardTextToDocText(raw));
      return true;
    }
    case ClipboardFormat::Rtf:
      // The second name is tried when the first is not offered, and also when it is offered but
      // cannot be read.
      return (SnapshotHas(ClipMime::Rtf) && ReadMime(ClipMime::Rtf, out)) ||
             (SnapshotHas(ClipMime::RtfAlias) && ReadMime(ClipMime::RtfAlias, out));
    case ClipboardFormat::Html: {
      if (!SnapshotHas(ClipMime::Html) || !ReadMime(ClipMime::Html, raw)) return false;
      const std::string html = HtmlAsUtf8(raw);
      // Other programs put the page alone; the reader expects the header with its offsets.
      out = html.substr(0, 512).find("StartHTML:") != std::string::npos ? html : BuildHtmlFormat(html);
      return true;
    }
    case ClipboardFormat::Picture: return SnapshotHas(ClipMime::Png) && ReadMime(ClipMime::Png, out);
    case ClipboardFormat::Files: return SnapshotHas(ClipMime::UriList) && ReadMime(ClipMime::UriList, out);
    default: return false;
  }
}

// The markers describe what is on the clipboard now, so they are ignored while a history entry is
// pasted.
bool TClipboardManager::NotWholeWords() { return !PastingHistoryItem && SnapshotHas(ClipMime::NonWholeWords); }

bool TClipboardManager::HoldsColumnBlock() { return !PastingHistoryItem && SnapshotHas(ClipMime::ColumnBlock); }

// Tests from the richest kind down, and the order decides the paste: content offering HTML, PNG
// and text counts as HTML. A list of files is not a kind here, so files alone give Nothing.
TClipContentKind TClipboardManager::GetContentKind() {
  const bool wasOpen = IsOpen;
  Open(0);
  TClipContentKind kind = TClipContentKind::Nothing;
  if (HasFormat(ClipboardFormat::Rtf)) kind = TClipContentKind::Rtf;
  else if (HasFormat(ClipboardFormat::Html)) kind = TClipContentKind::Html;
  else if (HasFormat(ClipboardFormat::Picture)) kind = TClipContentKind::Picture;
  else if (HasFormat(ClipboardFormat::UnicodeText)) kind = TClipContentKind::PlainText;
  if (!wasOpen) Close();
  return kind;
}

int32_t TClipboardManager::GetBestFormat() {
  switch (GetContentKind()) {
    case TClipContentKind::PlainText: return ClipboardFormat::UnicodeText;
    case TClipContentKind::Rtf: return ClipboardFormat::Rtf;
    case TClipContentKind::Html: return ClipboardFormat::Html;
    case TClipContentKind::Picture: return ClipboardFormat::Picture;
    default: return 0;
  }
}

// Reads the four bytes that SelectionContent wrote, lowest first, from the types of the last
// snapshot; it does not open the clipboard itself.
uint32_t TClipboardManager::GetLocale() {
  Bytes data;
  if (!SnapshotHas(ClipMime::Locale) || !ReadMime(ClipMime::Locale, data) || data.size() < 4) return 0;
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(data[static_cast<size_t>(i)]);
  // The low ten bits are the primary language. If nothing is set above them, the default
  // sub-language is added: 0x0009 becomes 0x0409.
  if ((value & ~0x3FFu) == 0) value |= 0x400;
  return value;
}

uint8_t TClipboardManager::TableClipboardKind() {
  if (PastingHistoryItem) return kUnknownTableKind;
  const bool wasOpen = IsOpen;
  Open(0);
  Bytes data;
  const bool read = SnapshotHas(ClipMime::TableSelectionType) && ReadMime(ClipMime::TableSelectionType, data);
  if (!wasOpen) Close();
  return read && !data.empty() ? static_cast<uint8_t>(data[0]) : kUnknownTableKind;
}

// Asks the desktop clipboard directly, so neither an older snapshot nor dragged data can hide the
// hint.
bool TClipboardManager::HoldsSecret() {
  const std::vector<std::string> formats = platform::Clipboard().Formats();
  return std::find(formats.begin(), formats.end(), platform::kSecretClipboardHint) != formats.end();
}

// Compares the best format and its bytes with those of the last call, then stores the new ones.
// Asking thus uses up the change: a second call on the same content gives false. Content of no
// known format compares as format 0 with no data.
bool TClipboardManager::HasContentChanged() {
  const bool wasOpen = IsOpen;
  Open(0);
  const int32_t format = GetBestFormat();
  Bytes data;
  if (format != 0) Read(format, data);
  if (!wasOpen) Close();
  const bool changed = format != LastSeenFormat || data != LastSeenData;
  LastSeenFormat = format;
  LastSeenData = std::move(data);
  return changed;
}

// What a copy writes: the source's single range, or the gathered ranges of a multiple
// selection without the gathered text's final mark.
struct TCopySource {
  // Keeps the gathered document alive for as long as Doc points into it; stays null for a single
  // range, where Doc is the caller's document.
  std::unique_ptr<TDoc> Gathered;
  TDoc* Doc = nullptr;
  TDocRange Range{};
};

// Fills `out` with one document and one non-empty range. It fails for an empty selection, for a
// failed gathering and for a range whose ends meet, such as a bare caret.
bool PrepareCopySource(TDoc& source, const TCompoundFragment& selection, TCopySource& out) {
  if (selection.GetCount() == 0) return false;
  out.Doc = &source;
  out.Range = NormalizedRange(selection.GetRange(0));
  if (selection.GetCount() > 1) {
    out.Gathered = GatherFragment(source, selection);
    if (!out.Gathered) return false;
    out.Doc = out.Gathered.get();
    out.Range = GetMainTextRange(*out.Doc);
    // In a last paragraph of length 6, mark included, the range ends at offset 5. The lower bound
    // of 0 covers a length of 0.
    out.Range.End.Offset = std::max(0, out.Doc->Paragraph(out.Range.End.Par).Length - 1);
  }
  return !SamePos(out.Range.Start, out.Range.End);
}

bool WriteSelectionAsRtf(TDoc& source, TMemory& out) {
  TCompoundFragment selection(source.Selection());
  selection.Normalize();
  TCopySource copy;
  return PrepareCopySource(source, selection, copy) && WriteRange(*copy.Doc, copy.Range, kFormatRtf, out);
}

// The format is remembered only after the desktop has accepted the content, so a failed copy
// leaves the earlier value.
bool TClipboardManager::CopySelection(TDoc& source) {
  std::vector<platform::TClipboardData> content;
  if (!SelectionContent(source, content) || !platform::Clipboard().Write(content)) return false;
  LastCopyFormat = source.Format;
  return true;
}

// Builds the list in a fixed order: HTML, RTF, then a picture or text, then the markers. A writer
// that fails merely leaves its type out; the whole copy fails only if none of the real types could
// be made.
bool TClipboardManager::SelectionContent(TDoc& source, std::vector<platform::TClipboardData>& content) {
  content.clear();
  TCompoundFragment selection(source.Selection());
  selection.Normalize();
  TCopySource copy;
  if (!PrepareCopySource(source, selection, copy)) return false;
  TDoc* doc = copy.Doc;
  const TDocRange range = copy.Range;

  const String folder = HtmlClipFolder();
  const std::string fragment = WriteHtmlFragment(*doc, range, folder);
  if (!fragment.empty()) content.push_back({std::string(ClipMime::Html), ClipboardPage(fragment)});
  // A selection of table cells hands its kind on, in the RTF and as a type of its own, so a
  // paste can tell rows and columns from a block of cells.
  const auto tableKind = IsFragmentInOneTable(source, selection) ? static_cast<int32_t>(TableSelectionType(source)) : 0;
  const bool cells = tableKind != 0;
  TMemory rtf;
  // The RTF writer gets the kind through the document, so it is set just for this call and put
  // back right after. Without that, later saves of the source document would carry the kind of
  // this selection.
  const int32_t oldKind = std::exchange(doc->TableSelectionKind, tableKind);
  const bool rtfWritten = WriteRange(*doc, range, kFormatRtf, rtf);
  doc->TableSelectionKind = oldKind;
  if (rtfWritten)
    content.push_back({std::string(ClipMime::Rtf), Bytes(reinterpret_cast<const char*>(rtf.Data()), rtf.Size())});
  // A picture copied alone is offered as a picture, and not as text; any other selection as
  // text.
  Bytes picture;
  // A lone picture takes one character position, so only a range of length 1 in one paragraph can
  // be one. Horizontal rules are shapes too but are left to be offered as text.
  if (range.Start.Par == range.End.Par && range.End.Offset - range.Start.Offset == 1)
    if (const TShape* shape = doc->ShapeOf(GetShapeAtPos(*doc, range.Start)); shape && !shape->IsHorizontalRule())
      picture = const_cast<TShape*>(shape)->Graphic().GetPngData();
  if (!picture.empty()) {
    content.push_back({std::string(ClipMime::Png), std::move(picture)});
  } else {
    TMemory text;
    if (WriteRange(*doc, range, kFormatPlainText, text))
      content.push_back({std::string(ClipMime::Text), Bytes(reinterpret_cast<const char*>(text.Data()), text.Size())});
  }
  // Tested before the markers are added, since a marker alone gives a paste nothing to insert.
  if (content.empty()) return false;
  if (cells && rtfWritten) content.push_back({std::string(ClipMime::TableSelectionType), Bytes(1, static_cast<char>(tableKind))});
  // A column block pastes back line under line.
  if (selection.Block && selection.GetCount() > 1) content.push_back({std::string(ClipMime::ColumnBlock), Bytes()});
  // Several ranges count as not whole words without being examined. The type's presence is the
  // message, so its data is empty.
  if (selection.GetCount() != 1 || !IsWholeWordFragment(source, selection))
    content.push_back({std::string(ClipMime::NonWholeWords), Bytes()});
  const int32_t language = LanguageAtCaret(source);
  if (language > 0 && language != kUndefined32) {
    Bytes locale(4, '\0');
    // Lowest byte first: 0x0409 is stored as 09 04 00 00, which GetLocale puts together again.
    for (int i = 0; i < 4; ++i) locale[static_cast<size_t>(i)] = static_cast<char>((language >> (8 * i)) & 0xFF);
    content.push_back({std::string(ClipMime::Locale), locale});
  }
  return true;
}

bool TClipboardManager::SetUnicodeText(StringView text) {
  if (text.empty()) return false;
  return platform::Clipboard().Write({{std::string(ClipMime::Text), platform::Utf16ToUtf8(text)}});
}

// --- history ---

int TClipboardManager::HistoryLimit() const {
  return (EditOptions().Flags & kEditFlagsKeepClipboardHistory) ? GeneralOptions().Histories : 0;
}

// Saves in three stages: it filters out secrets and repeats, reads what it needs in one open
// snapshot, and then writes the file and adds the entry. An early return drops the unfinished
// entry.
void TClipboardManager::CaptureHistoryItem() {
  const int limit = HistoryLimit();
  if (limit <= 0) return;
  // What a password manager copies is never written to disk.
  if (HoldsSecret()) return;
  // Comes after the test for secrets, so a secret's bytes are not kept in LastSeenData either.
  if (!HasContentChanged()) return;
  const bool wasOpen = IsOpen;
  Open(0);
  auto item = std::make_unique<TClipHistoryItem>();
  item->ClipFormat = GetBestFormat();
  Bytes data;
  const bool read = item->ClipFormat != 0 && Read(item->ClipFormat, data);
  Bytes textData;
  const bool hasText = HasFormat(ClipboardFormat::UnicodeText) && Read(ClipboardFormat::UnicodeText, textData);
  // HTML is kept beside the main data when another format, such as RTF, was chosen as the best
  // one.
  if (HasFormat(ClipboardFormat::Html) && item->ClipFormat != ClipboardFormat::Html) {
    Bytes html;
    if (Read(ClipboardFormat::Html, html)) item->HtmlData = std::move(html);
  }
  if (!wasOpen) Close();
  if (!read) return;
  const std::optional<String> file =
      platform::CreateTempFile(item->ClipFormat == ClipboardFormat::Picture ? u".png" : u".tmp");
  if (!file) return;
  // Set before the file is written, so that if writing fails the entry's destructor deletes the
  // file just created.
  item->TempFileName = *file;
  if (!platform::ReplaceFileAtomically(*file, data)) return;
  if (hasText) item->Caption = CaptionOfText(FromUtf16Le(textData));
  if (item->Caption.empty()) {
    char caption[64];
    std::snprintf(caption, sizeof caption, item->ClipFormat == ClipboardFormat::Picture ? "Clip %d (picture)" : "Clip %d",
                  ++ClipCounter);
    item->Caption = platform::Utf8ToUtf16(caption);
  }
  // The newest entry is at the front, so trimming drops the oldest.
  HistoryItems.insert(HistoryItems.begin(), std::move(item));
  TrimHistory(limit);
}

void TClipboardManager::ClipboardChanged() {
  if (!BankCollects) {
    // Secrets and repeats are sorted out inside CaptureHistoryItem, so this branch needs no tests
    // of its own.
    CaptureHistoryItem();
  } else if (!HoldsSecret() && HasContentChanged()) {
    // The bank never collects a secret; the history takes nothing while the bank collects.
    GetScrapoBank().CollectClipboard(BankCollectsPlainText);
  }
  if (OnClipboardChanged) OnClipboardChanged();
}

// A picture is inserted from its file. Other entries go through the normal paste operation, with
// PastingHistoryItem redirecting HasFormat and Read to the entry for that time; it must be null
// again afterwards, or later pastes would keep reading the entry.
void TClipboardManager::PasteHistoryItem(TDoc& doc, size_t index) {
  if (index >= HistoryItems.size()) return;
  TClipHistoryItem* item = HistoryItems[index].get();
  if (item->ClipFormat == ClipboardFormat::Picture) {
    InsertFileContent(doc, item->TempFileName, 7);
  } else {
    PastingHistoryItem = item;
    TPasteArgs args;
    args.Data.Command = PasteMode::Paste;
    PerformOperation(doc, OpCode::PasteDocument, args);
    PastingHistoryItem = nullptr;
  }
  // Moves the one entry to the front and keeps the order of the rest: with index 2, A B C D
  // becomes C A B D.
  std::rotate(HistoryItems.begin(), HistoryItems.begin() + static_cast<std::ptrdiff_t>(index),
              HistoryItems.begin() + static_cast<std::ptrdiff_t>(index) + 1);
}

// Shrinking the list destroys the entries past the limit, and their files with them. A negative
// limit counts as 0 and empties the history.
void TClipboardManager::TrimHistory(int maxItems) {
  const size_t keep = static_cast<size_t>(std::max(maxItems, 0));
  if (HistoryItems.size() > keep) HistoryItems.resize(keep);
}

void CreateClipboardManager() {
  // A second call changes nothing, so the history and the bank of the existing manager survive.
  if (gClipboardManager) return;
  gClipboardManager = std::make_unique<TClipboardManager>();
  SetPasteClipboard(gClipboardManager.get());
  SetTypingEnvironment(&gClipboardTypingEnvironment);
  SubscribeToClipboardChanges();
}

void FreeClipboardManager() {
  // A bank changed in this session is kept for the next.
  if (gClipboardManager && gClipboardManager->ScrapoBankExists()) gClipboardManager->GetScrapoBank().Save();
  // The signal, the typing environment and the paste clipboard are detached before the manager is
  // destroyed, so none of them is left with a pointer to it.
  UnsubscribeFromClipboardChanges();
  SetTypingEnvironment(nullptr);
  SetPasteClipboard(nullptr);
  gClipboardManager.reset();
}

TClipboardManager* GetClipboardManager() { return gClipboardManager.get(); }

void TClipboardManager::SetScrapoBank(std::unique_ptr<TScrapoBank> bank) { Bank = std::move(bank); }

TScrapoBank& TClipboardManager::GetScrapoBank() {
  // Made on the first request, which is why FreeClipboardManager asks ScrapoBankExists first:
  // otherwise closing the program would create a bank just to save it.
  if (!Bank) Bank = std::make_unique<TScrapoBank>(ScrapoBankFileName());
  return *Bank;
}

}  // namespace qlx
