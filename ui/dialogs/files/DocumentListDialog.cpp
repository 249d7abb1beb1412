/*
 * Lets the user pick one open document by its window caption. The constructor takes the documents
 * from the dispatcher, measures their captions, sizes the list to them and fills it, keeping Rows
 * in list order so that the selected row number is an index into it. Rows holds plain pointers
 * that do not keep a document alive, so ExecuteDocumentListDialog looks the choice up among the
 * open documents again before it returns it.
 */
#include "ui/dialogs/files/DocumentListDialog.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/units/Scaling.h"
#include "platform/Fonts.h"
#include "platform/FormControls.h"
#include "platform/Screens.h"
#include "platform/SystemMetrics.h"
#include "platform/Unicode.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr int32_t kListMargin = 16;      // design pixels around the list
constexpr int32_t kMinListWidth = 300;   // design pixels
constexpr int32_t kMinListHeight = 250;  // design pixels
constexpr int32_t kButtonRowHeight = 50;  // design pixels the dialog adds for its buttons

TDocumentListRunner& ListRunner() {
  static TDocumentListRunner runner;
  return runner;
}

// Widths of text in the interface font, as the list shows it.
class TListTextMeasure {
 public:
  // Fallback is half the font height, at least 1. It stands in when the font cannot be created or
  // gives no width for a character, so the list still gets a usable size.
  TListTextMeasure() {
    const platform::TUIFont ui = platform::GetUIFont(platform::TUIFontRole::Message);
    platform::TFontDescription description;
    description.FaceName = ui.Face;
    description.Height = -std::max(1, ui.Height);
    Font = platform::TSystemFont::Create(description);
    Fallback = std::max(1, ui.Height / 2);
  }
  // Adds up the advance of each UTF-16 unit, so a surrogate pair counts as two characters; empty
  // text gives 0.
  int Width(StringView text) const {
    int width = 0;
    for (char16_t unit : text) {
      const std::optional<platform::TAbcWidth> abc = Font ? Font->CharAbcWidth(unit) : std::nullopt;
      width += abc ? abc->Advance() : Fallback;
    }
    return width;
  }
  int RowHeight() const { return Font ? Font->TextMetric().Height + 2 : Fallback * 2 + 2; }

 private:
  std::unique_ptr<platform::TSystemFont> Font;
  int Fallback = 8;
};

// The work area of the primary monitor, or 1024 by 768 when no monitor is marked as primary.
TSize ScreenSize() {
  for (const platform::TMonitor& monitor : platform::Monitors())
    if (monitor.Primary) return {monitor.WorkArea.Width(), monitor.WorkArea.Height()};
  return {1024, 768};
}

// Takes the list size in design pixels. Of the 50 pixels added to the height, 8 lie above the list
// and 42 are left below it.
platform::TFormSpec ListSpec(const std::string& caption, int32_t helpTopic, TSize listSize) {
  platform::TFormSpec spec;
  spec.Name = "DocListFrm";
  spec.Caption = caption;
  spec.HelpContext = helpTopic;
  spec.ClientSize = {listSize.Width + 2 * kListMargin, listSize.Height + kButtonRowHeight};
  spec.Controls = {platform::FormControl("DocLstBx", platform::TControlKind::ListBox, "",
                                         {kListMargin, kListMargin / 2, kListMargin + listSize.Width,
                                          kListMargin / 2 + listSize.Height})};
  return spec;
}

}  // namespace

TDocumentListForm::TDocumentListForm(const std::string& caption, const TDoc* excluded, int32_t helpTopic)
    : Caption_(caption) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  std::vector<String> captions;
  if (dispatcher) {
    for (TDoc* doc : dispatcher->Documents()) {
      if (doc == excluded) continue;
      TDocForm* window = dispatcher->FormOf(*doc);
      // Both vectors grow together, even for a document without a window, because a caption's
      // index must find its document in Rows.
      Rows.push_back(doc);
      captions.push_back(window ? window->CaptionText() : String());
    }
  }
  // The list is as wide as its widest caption (within a fifth of the screen's margin) and as
  // tall as its rows; longer captions give way in the middle, as paths do.
  const TListTextMeasure measure;
  const TSize screen = ScreenSize();
  const int32_t scrollWidth = platform::GetSystemMetric(platform::TSystemMetric::VScrollWidth);
  int32_t widest = 0;
  for (const String& text : captions) widest = std::max(widest, measure.Width(text));
  // The outer max keeps the upper limit from falling below the minimum on a small screen, as
  // std::clamp needs its bounds in order. At a scale of 100%, a screen 1024 wide allows 1024 * 4 /
  // 5 = 819.
  const int32_t maxWidth = std::max(ScaleDesignPixels(kMinListWidth), screen.Width * 4 / 5);
  const int32_t listWidth = std::clamp(widest + scrollWidth + ScaleDesignPixels(kListMargin),
                                       ScaleDesignPixels(kMinListWidth), maxWidth);
  const int32_t maxHeight = std::max(ScaleDesignPixels(kMinListHeight), screen.Height * 2 / 3);
  const int32_t listHeight = std::clamp(static_cast<int32_t>(captions.size()) * measure.RowHeight() +
                                            ScaleDesignPixels(kListMargin),
                                        ScaleDesignPixels(kMinListHeight), maxHeight);
  // The form spec is in design pixels; hand it the measured sizes back in those units.
  const int32_t scale = std::max(1, ScaleDesignPixels(100));
  // ScaleDesignPixels(100) serves as the scale in percent: at 150% a measured width of 600 goes
  // back as 600 * 100 / 150 = 400.
  const TSize designList{listWidth * 100 / scale, listHeight * 100 / scale};
  Form_ = std::make_unique<platform::TForm>(ListSpec(caption, helpTopic, designList));

  // Takes off what was added to the widest caption, so a caption that set the width itself is
  // shown whole and only those beyond the upper limit are shortened.
  const int32_t textWidth = listWidth - scrollWidth - ScaleDesignPixels(kListMargin);
  std::vector<std::string> items;
  for (const String& text : captions)
    items.push_back(platform::Utf16ToUtf8(
        EllipsizePath(text, [&measure](StringView part) { return measure.Width(part); }, textWidth, true)));
  Form_->SetItems("DocLstBx", items);
  TDoc* active = dispatcher ? dispatcher->ActiveDoc() : nullptr;
  const auto activeRow = std::find(Rows.begin(), Rows.end(), active);
  // Starts on the active document, or on the first row when that one is excluded or absent; -1
  // selects nothing in an empty list.
  Form_->SetValue("DocLstBx", Rows.empty() ? -1 : activeRow != Rows.end() ? static_cast<int32_t>(activeRow - Rows.begin()) : 0);
  Form_->SetEnabled(platform::kOKButton, !Rows.empty());
  Form_->OnDoubleClick = [this](const std::string& name) {
    if (name == "DocLstBx" && Chosen()) Form_->EndModal(platform::FormResult::OK);
  };
}

TDoc* TDocumentListForm::Chosen() const {
  const int32_t row = Form_->Value("DocLstBx");
  // The range check also covers the -1 of a list without a selection.
  return row >= 0 && row < static_cast<int32_t>(Rows.size()) ? Rows[static_cast<size_t>(row)] : nullptr;
}

void SetDocumentListRunner(TDocumentListRunner runner) { ListRunner() = std::move(runner); }

TDoc* ExecuteDocumentListDialog(const std::string& caption, const TDoc* excluded, int32_t helpTopic) {
  TDocumentListForm form(caption, excluded, helpTopic);
  // With nothing to list, neither the form nor the runner is started.
  if (form.Documents().empty()) return nullptr;
  const bool accepted = ListRunner() ? ListRunner()(form) : form.Form().ShowModal() == platform::FormResult::OK;
  if (!accepted) return nullptr;
  // The user may have closed documents meanwhile (a modal loop keeps the program running).
  TDoc* chosen = form.Chosen();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!chosen || !dispatcher) return nullptr;
  const std::vector<TDoc*>& open = dispatcher->Documents();
  // Only the pointer value is compared and the document is not touched, since it may have been
  // destroyed while the form was up.
  return std::find(open.begin(), open.end(), chosen) != open.end() ? chosen : nullptr;
}

}  // namespace qlx
