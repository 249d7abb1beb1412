#include "ui/panels/lists/ListsPanel.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/ListOperations.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/dialogs/numbering/ListPreview.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/FullListPreview.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <map>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kListItemDesignHeight = 150;
// The full-preview button stands this far (design pixels) in from the item's bottom-right.
constexpr int32_t kFullPreviewButtonInset = 34;
constexpr int32_t kSelectListCommand = 9330;
constexpr TColor kHighlightFrame = 0xFF0000;  // 0x00BBGGRR: blue
constexpr const char* kKindCaptions[] = {"simple bulleted", "simple numbered", "outline"};

// The highlighted list of each document the panel has shown.
std::map<const TDoc*, TObjHandle>& PanelHighlights() {
  static std::map<const TDoc*, TObjHandle> highlights;
  return highlights;
}

// The lists of the paragraphs in their order, each once, then those only styles name.
std::vector<TObjHandle> ListsOfDocument(TDoc& doc, int filter) {
  std::vector<TObjHandle> lists;
  auto take = [&](int32_t handle) {
    if (handle <= 0 || handle == kUndefined32 || std::find(lists.begin(), lists.end(), handle) != lists.end()) return;
    const TAutoList* list = doc.List(handle);
    if (list && (filter == 3 || static_cast<int>(list->GetListKind()) == filter)) lists.push_back(handle);
  };
  for (int32_t par = 0; par < doc.ParagraphCount(); ++par) take(GetParFormatField(doc.Paragraph(par).Format, TParProp::List));
  for (int32_t i = 0; const TStyle* style = doc.Styles.At(i); ++i) take(GetParFormatField(style->ParFormat, TParProp::List));
  return lists;
}

// A copy of the list with the indents its paragraphs actually use at each level (where both
// the first-line and the left indent are common to them): the preview shows the list as
// the document does.
std::unique_ptr<TAutoList> ListsPanelListWithUsedIndents(TDoc& doc, TObjHandle handle) {
  std::unique_ptr<TAutoList> shown = CloneAutoList(*doc.List(handle));
  const TListLevelFormats used = CollectListLevelFormats(doc, handle);
  for (size_t level = 0; level < shown->Levels.size(); ++level) {
    if (!used.Found[level]) continue;
    const int32_t first = GetParFormatField(used.Pars[level], TParProp::FirstIndent);
    const int32_t left = GetParFormatField(used.Pars[level], TParProp::LeftIndent);
    if (first == kUndefined32 || left == kUndefined32) continue;
    SetParFormatField(shown->Levels[level].LevelFormat, TParProp::FirstIndent, first);
    SetParFormatField(shown->Levels[level].LevelFormat, TParProp::LeftIndent, left);
  }
  return shown;
}

// The preview of a panel item: the list as its paragraphs show it, with the names of the
// paragraph styles linked to it beside their levels (the style's level in an outline list,
// the first one otherwise).
TListPreviewRequest ListsPanelPreviewRequest(TDoc& doc, TObjHandle handle, const TAutoList& shown) {
  TListPreviewRequest request;
  request.List = &shown;
  for (int32_t i = 0; const TStyle* style = doc.Styles.At(i); ++i) {
    if (GetParFormatField(style->ParFormat, TParProp::List) != handle) continue;
    const int32_t level = GetParFormatField(style->ParFormat, TParProp::ListLevel);
    const int shownLevel = shown.IsSingleLevel() || level == kUndefined32 ? 0 : std::clamp(level, 0, kListLevelCount - 1);
    request.Labels.emplace_back(style->DisplayName.empty() ? style->Name : style->DisplayName, shownLevel);
  }
  return request;
}

// An item's preview lies below its caption line, 4 pixels in.
TRect ListsPanelPreviewRect(const TRect& cell) {
  TControlText text;
  return {cell.Left + 4, cell.Top + text.Height() + 4, cell.Right - 4, cell.Bottom - 4};
}

}  // namespace

int ListsPanelFilter() { return std::clamp<int>(ViewOptions().LstManType, 0, 3); }

TObjHandle HighlightedPanelList(TDoc& doc) {
  const auto found = PanelHighlights().find(&doc);
  if (found == PanelHighlights().end() || !doc.List(found->second)) return kNoObject;
  return found->second;
}

TListsPanel::TListsPanel(platform::TWindow& host) : platform::TWindow(&host, platform::TWindowKind::Child) {
  platform::TFormSpec spec;
  spec.Name = "ListsPanel";
  spec.Caption = "Lists";
  spec.ClientSize = {200, 400};
  spec.Buttons = 0;
  spec.Controls = {
      platform::FormControl("FilterCmbBx", TControlKind::ComboBox, "", {0, 0, 10, 10}),
      platform::FormControl("ListsBx", TControlKind::Custom, "", {0, 0, 10, 10}),
      platform::FormControl("ListsScrl", TControlKind::ScrollBar, "", {0, 0, 10, 10}),
  };
  Form_ = std::make_unique<platform::TForm>(spec, nullptr);
  Form_->SetItems("FilterCmbBx", {"Show simple bulleted lists", "Show simple numbered lists", "Show outline lists",
                                  "Show lists of all types"});
  Form_->SetValue("FilterCmbBx", ListsPanelFilter());
  Box_.Paint = [this](platform::TCanvas& canvas, TSize size) { PaintItems(canvas, size); };
  Box_.OnClick = [this](TPoint point) { ItemChosen(ItemAt(point)); };
  Box_.OnDoubleClickAt = [this](TPoint point) {
    ItemChosen(ItemAt(point));
    if (ItemAt(point) < 0) return;
    // The previewed selection goes first, or ending it later would take the list's back.
    if (TDoc* doc = GetActiveDoc()) EndHoverPreview(*doc);
    ExecuteCommand(kSelectListCommand);
  };
  Form_->AttachWindow("ListsBx", Box_);
  Form_->OnChange = [this](const std::string& name) {
    if (Updating) return;
    if (name == "FilterCmbBx") {
      ViewOptions().LstManType = static_cast<uint8_t>(std::clamp(Form_->Value(name), 0, 3));
      UpdateContent();
      RequestUIUpdate();
    } else if (name == "ListsScrl") {
      Top = Form_->Value(name);
      Box_.Invalidate();
    }
  };
  Form_->OnCloseQuery = [] { return false; };
  Form_->EmbedIn(*this);
  AddFullListPreviewProvider(
      {&Box_, [this](TPoint screen, TFullListPreviewHit& hit) { return CutOffItemAt(screen, hit); },
       [this](platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin) {
         PaintWholeItem(canvas, item, origin);
       }});
}

// The provider goes before the list box does: the button must never paint through it.
TListsPanel::~TListsPanel() {
  RemoveFullListPreviewProvider(Box_);
  Form_.reset();
}

void TListsPanel::OnResize(TSize) {
  Arrange();
  Box_.Invalidate();
}

// The filter box on top, the previews below it, at least one row of them.
void TListsPanel::Arrange() {
  if (!Form_) return;
  const TSize size = ClientSize();
  Form_->SetClientSize(size);
  const int32_t margin = ScaleDesignPixels(4);
  const int32_t filterHeight = Form_->PreferredSize("FilterCmbBx").Height;
  const int32_t bar = ScaleDesignPixels(17);
  Form_->SetControlBounds("FilterCmbBx", {margin, margin, std::max(margin, size.Width - margin), margin + filterHeight});
  const int32_t top = 2 * margin + filterHeight;
  const int32_t bottom = std::max(top + 1, size.Height - margin);
  Form_->SetControlBounds("ListsBx", {margin, top, std::max(margin + 1, size.Width - margin - bar), bottom});
  Form_->SetControlBounds("ListsScrl", {std::max(margin, size.Width - margin - bar), top, size.Width - margin, bottom});
}

int32_t TListsPanel::ItemHeight() const {
  const int32_t height = Box_.ClientSize().Height;
  const int32_t rows = std::max(1, height / std::max(1, ScaleDesignPixels(kListItemDesignHeight)));
  return std::max(1, height / rows);
}

int32_t TListsPanel::ItemAt(TPoint point) const {
  const int32_t item = Top + point.Y / ItemHeight();
  return item >= 0 && item < static_cast<int32_t>(Lists_.size()) ? item : -1;
}

TRect TListsPanel::ItemRect(int32_t item) const {
  const int32_t height = ItemHeight();
  const int32_t top = (item - Top) * height;
  if (item < Top || top >= Box_.ClientSize().Height) return {};
  return {0, top, Box_.ClientSize().Width, top + height};
}

void TListsPanel::UpdateContent() {
  TDoc* doc = GetActiveDoc();
  std::vector<TObjHandle> lists = doc ? ListsOfDocument(*doc, ListsPanelFilter()) : std::vector<TObjHandle>{};
  Updating = true;
  Form_->SetValue("FilterCmbBx", ListsPanelFilter());
  const int32_t rows = std::max(1, Box_.ClientSize().Height / ItemHeight());
  Form_->SetRange("ListsScrl", 0, std::max(0, static_cast<int32_t>(lists.size()) - rows));
  Top = std::clamp(Top, 0, std::max(0, static_cast<int32_t>(lists.size()) - rows));
  Form_->SetValue("ListsScrl", Top);
  Form_->SetEnabled("ListsBx", !lists.empty());
  Updating = false;
  // The records stay while the same lists show, so the button does not blink off between a
  // refresh and the painting that follows it.
  if (lists != Lists_) Measures.assign(lists.size(), TListPreviewMeasure{});
  Lists_ = std::move(lists);
  // Previews follow every change of the lists, so they are drawn again on each pass.
  Box_.Invalidate();
}

void TListsPanel::ItemChosen(int32_t item) {
  TDoc* doc = GetActiveDoc();
  if (!doc) return;
  PanelHighlights()[doc] = item >= 0 ? Lists_[static_cast<size_t>(item)] : kNoObject;
  Box_.Invalidate();
  // The command bar's states follow the highlighted list.
  RequestUIUpdate();
}

// Each item: "List n" (with its kind when all kinds show) over the list's preview with the
// indents its paragraphs use; the highlighted one framed in blue.
void TListsPanel::PaintItems(platform::TCanvas& canvas, TSize size) {
  const TControlThemeColors& theme = ControlTheme();
  const TColor background = GetPanelShadeColor();
  canvas.FillRect({0, 0, size.Width, size.Height}, background);
  TDoc* doc = GetActiveDoc();
  TControlText text;
  if (!doc || Lists_.empty()) {
    text.Draw(canvas, 2, 2, u"<No list in document>", theme.Text);
    return;
  }
  const TObjHandle highlighted = HighlightedPanelList(*doc);
  for (int32_t item = Top; item < static_cast<int32_t>(Lists_.size()); ++item) {
    const TRect cell = ItemRect(item);
    if (cell.IsEmpty()) break;
    const TAutoList* list = doc->List(Lists_[static_cast<size_t>(item)]);
    if (!list) continue;
    std::string caption = "List " + std::to_string(item + 1);
    if (ListsPanelFilter() == 3) caption += " (" + std::string(kKindCaptions[static_cast<int>(list->GetListKind())]) + ")";
    text.Draw(canvas, cell.Left + 4, cell.Top + 2, platform::Utf8ToUtf16(caption), theme.Text);
    std::unique_ptr<TAutoList> shown = ListsPanelListWithUsedIndents(*doc, Lists_[static_cast<size_t>(item)]);
    const TRect preview = ListsPanelPreviewRect(cell);
    TListPreviewRequest request = ListsPanelPreviewRequest(*doc, Lists_[static_cast<size_t>(item)], *shown);
    if (Measures.size() != Lists_.size()) Measures.assign(Lists_.size(), TListPreviewMeasure{});
    TListPreviewMeasure& measure = Measures[static_cast<size_t>(item)];
    measure.ItemIndex = item;
    GenerateListPreview(request, *doc, &measure, preview, canvas);
    canvas.FrameRect(preview, theme.ButtonFace);
    canvas.FrameRect({cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1},
                     Lists_[static_cast<size_t>(item)] == highlighted ? kHighlightFrame : theme.ButtonFace);
  }
}

TListPreviewMeasure TListsPanel::ItemMeasure(int32_t item) const {
  return item >= 0 && static_cast<size_t>(item) < Measures.size() ? Measures[static_cast<size_t>(item)] : TListPreviewMeasure{};
}

// Only an item whose last painting was cut off answers; the button sits at its bottom-right
// corner, the whole preview opens where the item's preview starts.
bool TListsPanel::CutOffItemAt(TPoint screen, TFullListPreviewHit& hit) const {
  const TPoint box = Box_.ClientToScreen({0, 0});
  const int32_t item = ItemAt({screen.X - box.X, screen.Y - box.Y});
  const TListPreviewMeasure measure = ItemMeasure(item);
  if (item < 0 || !measure.Truncated || measure.Needed.IsEmpty()) return false;
  const TRect cell = ItemRect(item);
  if (cell.IsEmpty()) return false;
  const TRect preview = ListsPanelPreviewRect(cell);
  const int32_t inset = ScaleDesignPixels(kFullPreviewButtonInset);
  hit.ButtonPosition = Box_.ClientToScreen({cell.Right - inset, cell.Bottom - inset});
  hit.ItemOrigin = Box_.ClientToScreen({preview.Left, preview.Top});
  hit.Item = {item, measure.Needed, measure.Offset, Lists_[static_cast<size_t>(item)]};
  return true;
}

// The same preview as the item's, in the whole rectangle it needs: the list is looked up
// again, as the document may have changed since the button showed.
void TListsPanel::PaintWholeItem(platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin) {
  TDoc* doc = GetActiveDoc();
  const TObjHandle handle = static_cast<TObjHandle>(item.Data);
  if (!doc || !doc->List(handle)) return;
  std::unique_ptr<TAutoList> shown = ListsPanelListWithUsedIndents(*doc, handle);
  const TListPreviewRequest request = ListsPanelPreviewRequest(*doc, handle, *shown);
  const int32_t top = origin.Y - item.VerticalOffset;
  GenerateListPreview(request, *doc, nullptr,
                      {origin.X, top, origin.X + item.Rect.Width(), top + item.Rect.Height()}, canvas);
}

void TListsPanel::TBox::OnMouseMove(platform::TShiftState, TPoint point) {
  Panel.ItemHovered(HasCapture() ? -1 : Panel.ItemAt(point));
}

void TListsPanel::TBox::OnMouseLeave() { Panel.ItemHovered(-1); }

// A list's paragraphs preview as the selection; none when they are the selection already,
// when previews are off, the application is in the background or a header is being edited.
void TListsPanel::ItemHovered(int32_t item) {
  TDoc* doc = GetActiveDoc();
  if (!doc) return;
  const bool previews = (ViewOptions().Flags & kViewFlagHoverPreviews) != 0;
  TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(*doc) : nullptr;
  const bool editingHeader = form && form->View().EditingHeaderFooter();
  const bool listed = previews && item >= 0 && item < static_cast<int32_t>(Lists_.size()) &&
                      platform::ApplicationActive() && !editingHeader;
  const TObjHandle list = listed ? Lists_[static_cast<size_t>(item)] : kNoObject;
  // An empty fragment still holds one empty range: whether the list has paragraphs is asked apart.
  const bool hasParagraphs = list != kNoObject && !ListParagraphIndexes(*doc, list, ListScope::MainAndNotes).empty();
  TCompoundFragment paragraphs;
  if (hasParagraphs) {
    paragraphs = ListParagraphs(*doc, list, ListScope::MainAndNotes);
    // In the form Select List in Document gives the selection, so that the two compare.
    NormalizeFragment(*doc, paragraphs);
  }
  const bool alreadySelected = HoverPreviewState(*doc) == 0 && paragraphs.Equals(doc->Selection());
  if (!hasParagraphs || alreadySelected) {
    if (HoverPreviewState(*doc) != 0) EndHoverPreview(*doc);
    return;
  }
  BeginHoverPreview(*doc, &paragraphs, paragraphs.GetRange(0), false);
}

TListsPanel* ListsPanelIfMade() { return static_cast<TListsPanel*>(BoardPanelObject(BoardPanel::Lists)); }

void RegisterListsPanel() {
  TBoardPanelKind kind;
  kind.Create = [](platform::TWindow& host) -> std::unique_ptr<platform::TWindow> { return std::make_unique<TListsPanel>(host); };
  kind.UpdateContent = [](platform::TWindow& panel) { static_cast<TListsPanel&>(panel).UpdateContent(); };
  kind.ColorsChanged = [](platform::TWindow& panel) { panel.Invalidate(); };
  kind.Hidden = [](platform::TWindow&) {
    if (TDoc* doc = GetActiveDoc()) EndHoverPreview(*doc);
  };
  RegisterBoardPanel(BoardPanel::Lists, std::move(kind));
}

}  // namespace qlx
