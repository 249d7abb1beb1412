/*
 * Adds up the statistics of several documents and shows them as one message. Each document is
 * measured over its whole text, its counts go into one running sum, and its file size and format
 * are gathered beside them; the totals then become a single text whose lines are parted by "\r".
 * The format names, the counters and the range check on the format all share the size seven and
 * must change together.
 */
#include "ui/document/SelectedDocuments.h"

#include "engine/model/Doc.h"
#include "engine/operations/DocumentStatistics.h"
#include "engine/writers/SafeCopies.h"
#include "foundation/AppEnvironment.h"
#include "foundation/MessageDialogs.h"
#include "foundation/NumberTexts.h"

#include <array>

namespace qlx {
namespace {

// Indexed by a document's Format, so the order of the names is fixed by those numbers.
constexpr std::array<const char*, 7> kSelectedFormatNames = {"Rich Text Format",  "MS Word DOC",   "MS Word DOCX",
                                                             "OpenDocument ODF",  "Encrypted Document",
                                                             "Windows Write",     "Plain Text"};

// What the document's file takes on the disk: nothing for one that has no file of its own.
uint64_t SelectedDocumentFileSize(const TDoc& doc) {
  if (doc.ModeFlag(DocMode::Untitled) || IsRestoredDocument(doc)) return 0;
  // A kept file answers with the size recorded for it; the disk is asked by name only for the
  // others.
  if (doc.File.IsKept()) return doc.File.RecordedSize;
  const uint32_t size = GetFileSizeByName(doc.FileName);
  // The value with all 32 bits set means the size could not be read; passing it on would add some
  // 4 GB to the total.
  return size == 0xFFFFFFFFu ? 0 : size;
}

// With counts {0,0,3,0,0,0,0} the text is just "MS Word DOCX"; with {0,0,3,0,0,0,1} it is "MS Word
// DOCX (3), Plain Text (1)". All zeros give an empty text.
std::string SelectedFormatsText(const std::array<int, 7>& counts) {
  int kinds = 0, only = 0;
  for (size_t i = 0; i < counts.size(); ++i)
    if (counts[i] > 0) {
      ++kinds;
      only = static_cast<int>(i);
    }
  if (kinds == 1) return kSelectedFormatNames[static_cast<size_t>(only)];
  std::string text;
  for (size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::string(kSelectedFormatNames[i]) + " (" + std::to_string(counts[i]) + ")";
  }
  return text;
}

}  // namespace

std::string SelectedDocumentsStatisticsText(const std::vector<TDoc*>& documents) {
  TDocStatistics sum;
  int64_t pages = 0;
  uint64_t bytes = 0;
  std::array<int, 7> formats{};
  for (TDoc* doc : documents) {
    // The whole text counts, not what happens to be selected in it.
    const TDocStatistics stats = ComputeStatistics(*doc, {WholeTextRange(*doc)}, TStatisticsMode::Full);
    sum.Words += stats.Words;
    sum.Sentences += stats.Sentences;
    sum.CharsWithoutSpaces += stats.CharsWithoutSpaces;
    sum.CharsWithSpaces += stats.CharsWithSpaces;
    sum.Paragraphs += stats.Paragraphs;
    sum.Lines += stats.Lines;
    sum.Footnotes += stats.Footnotes;
    sum.Endnotes += stats.Endnotes;
    sum.Pictures += stats.Pictures;
    sum.Tables += stats.Tables;
    if (doc->ViewMode == 0) pages += stats.Pages;
    bytes += SelectedDocumentFileSize(*doc);
    // A format outside 0 to 6 would index past the array, so such a document is left out of the
    // formats but still counts in the totals.
    if (doc->Format >= 0 && doc->Format < 7) ++formats[static_cast<size_t>(doc->Format)];
  }
  std::string text;
  // The line is dropped when no document contributed pages, rather than showing a zero.
  if (pages > 0) text += "Pages: " + IntToGroupedStr(pages) + "\r";
  text += "Words: " + IntToGroupedStr(sum.Words) + "\rSentences: " + IntToGroupedStr(sum.Sentences) +
          "\rChar. (without spaces): " + IntToGroupedStr(sum.CharsWithoutSpaces) +
          "\rChar. (with spaces): " + IntToGroupedStr(sum.CharsWithSpaces) +
          "\rParagraphs: " + IntToGroupedStr(sum.Paragraphs) + "\rLines: " + IntToGroupedStr(sum.Lines) +
          "\rFootnotes: " + std::to_string(sum.Footnotes) + "\rEndnotes: " + std::to_string(sum.Endnotes) +
          "\rTables: " + std::to_string(sum.Tables) + "\rPictures: " + std::to_string(sum.Pictures) +
          "\r\r\rFile size: " + IntToGroupedStr(static_cast<int64_t>(bytes)) + " bytes\rFormat: " +
          SelectedFormatsText(formats);
  return text;
}

void ShowSelectedDocumentsStatistics(const std::vector<TDoc*>& documents) {
  if (documents.empty()) return;
  // The caption travels through the shared MessageDlgInfo, so it has to be set before the box is
  // opened.
  MessageDlgInfo.Caption = kSelectedStatisticsCaption;
  MessageDlg(SelectedDocumentsStatisticsText(documents), TMsgDlgType::Information, MsgDlgButtons::OK);
}

}  // namespace qlx
