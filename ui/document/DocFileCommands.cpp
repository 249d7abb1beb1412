/*
 * Carries out a few file commands on the active document. Execute sorts the id into counting,
 * mailing or closing and hands the first two to helpers; IsEnabled accepts the same ids while a
 * document is active. Execute looks the document up again and does nothing when there is none, so
 * it does not depend on IsEnabled having been asked first.
 */
#include "ui/document/DocFileCommands.h"

#include "ui/document/DocDispatcher.h"
#include "ui/document/DocForm.h"
#include "ui/document/MailDocuments.h"
#include "ui/shell/SoundEvents.h"

#include "engine/model/CompoundFragment.h"
#include "engine/model/Doc.h"
#include "engine/layout/DocLayout.h"
#include "engine/layout/Line.h"
#include "engine/layout/Pagination.h"
#include "engine/operations/DocumentStatistics.h"
#include "foundation/MessageDialogs.h"
#include "platform/Files.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace qlx {
namespace {

constexpr int32_t kCloseDocumentSound = 2040;
constexpr int32_t kStatisticsSound = 2160;

// Pages and lines come from the layout, laid out to the end first: the pages of the whole
// document, the lines of every paragraph the ranges touch.
void AddLayoutCounts(TDoc& doc, const std::vector<TDocRange>& ranges, TDocStatistics& stats) {
  TDocLayout& layout = DocLayout(doc);
  // Without a line builder the page and line counts stay as ComputeStatistics left them.
  if (!layout.LineBuilder) return;
  // Has to come before the counts below, which read the finished layout.
  PaginateToEnd(doc);
  stats.Pages = layout.PageCount();
  // A range from paragraph 2 to 4 adds all lines of 2, 3 and 4, even if it ends in the middle of
  // one. Bounds outside the document are cut to it.
  int32_t lines = 0;
  for (const TDocRange& range : ranges)
    for (int32_t par = std::max(0, range.Start.Par); par <= range.End.Par && par < doc.ParagraphCount(); ++par)
      lines += GetLineCount(doc.Paragraph(par));
  stats.Lines = lines;
}

// The Word count box of the document: its counts over the selection, or over the whole text
// when nothing is selected, under the caption that says which.
void ShowStatistics(TDoc& doc) {
  const std::vector<TDocRange> ranges = StatisticsRanges(doc);
  // An empty first range is just a caret and counts as no selection.
  const int32_t selected = doc.Selection().GetCount() > 0 && !IsRangeEmpty(doc.Selection().GetRange(0))
                               ? doc.Selection().GetCount()
                               : 0;
  TDocStatistics stats = ComputeStatistics(doc, ranges, TStatisticsMode::Full);
  AddLayoutCounts(doc, ranges, stats);
  // When no size can be had, the field is left alone; a size beyond 32 bits is shown as the
  // largest int32_t.
  if (const std::optional<uint64_t> size = platform::FileSizeOf(doc.FileName))
    stats.FileSize = static_cast<int32_t>(std::min<uint64_t>(*size, INT32_MAX));
  const TStatisticsMessage message = BuildStatisticsMessage(doc, stats, selected);
  PlaySoundEvent(kStatisticsSound);
  // MessageDlg takes no caption, so it travels through this shared record and must be set just
  // before the call.
  MessageDlgInfo.Caption = message.Caption;
  MessageDlg(message.Text, TMsgDlgType::Custom, MsgDlgButtons::OK);
}

bool IsMailCommand(int32_t id) {
  return id == FileCmd::SendByMail || id == FileCmd::SendAllByMail || id == FileCmd::SendByMailZipped ||
         id == FileCmd::SendAllByMailZipped;
}

void SendByMail(bool allDocuments, bool zipped) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDoc* active = GetActiveDoc();
  if (!dispatcher || !active) return;
  // Both senders take a list, so a single document is wrapped in one. An active document is
  // required even when all are sent.
  const std::vector<TDoc*> documents = allDocuments ? dispatcher->Documents() : std::vector<TDoc*>{active};
  if (zipped) SendDocumentsByMailZipped(documents); else SendDocumentsByMail(documents);
}

class TDocFileCommands final : public ICommandExecutor {
 public:
  void Execute(int32_t id, const TVarCommandParam*) override {
    if (id == FileCmd::WordCount) {
      if (TDoc* doc = GetActiveDoc()) ShowStatistics(*doc);
      return;
    }
    if (IsMailCommand(id)) {
      SendByMail(id == FileCmd::SendAllByMail || id == FileCmd::SendAllByMailZipped,
                 id == FileCmd::SendByMailZipped || id == FileCmd::SendAllByMailZipped);
      return;
    }
    if (id != FileCmd::CloseActiveDocument) return;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    TDoc* doc = GetActiveDoc();
    TDocForm* form = dispatcher && doc ? dispatcher->FormOf(*doc) : nullptr;
    // The sound follows only a close that went through. Neither the document nor the form is
    // touched after the call, as they may be gone by then.
    if (form && form->CloseDocumentWindow()) PlaySoundEvent(kCloseDocumentSound);
  }

  bool IsEnabled(int32_t id) override {
    if (id == FileCmd::CloseActiveDocument || id == FileCmd::WordCount || IsMailCommand(id))
      return GetActiveDoc() != nullptr;  // reason 0: no document
    // Tells other ids apart from the case above, where a missing document is the reason.
    if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(Reason::AreaNotAvailable);
    return false;
  }
};

}  // namespace

std::unique_ptr<ICommandExecutor> MakeDocFileCommands() { return std::make_unique<TDocFileCommands>(); }

}  // namespace qlx
