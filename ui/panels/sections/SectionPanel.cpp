/*
 * Shows the sections of the active document as a list of rows, with a description of the
 * highlighted section below it whose links act on that section. Row changes, link clicks and the
 * description menu change the stored highlight or the expanded groups, then call UpdateContent,
 * which brings list and text in line with the document. The highlight and scroll places live in a
 * map keyed by document, so they survive switching documents. UpdateContent does nothing while a
 * hover preview runs, so a preview must be ended before a refresh is asked for.
 */
#include "ui/panels/sections/SectionPanel.h"

#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewGeometry.h"
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/PopupMenu.h"
#include "platform/Unicode.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/HyperBoxWindow.h"
#include "ui/panels/board/BoardChoiceList.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/sections/SectionActions.h"
#include "ui/panels/sections/SectionText.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <map>

namespace qlx {

namespace {

// Must stay one of the ids that InstallSectionPanelCommands installs, since a double click on a
// row runs it by number.
constexpr int32_t kGoToSectionCommand = 15675;

// The low kSectionGroupCount bits, one for each group: with three groups it would be 0b111. The
// byte has room for at most eight groups.
constexpr uint8_t kAllSectionGroups = (1u << kSectionGroupCount) - 1;

// What the panel keeps of each document it has shown: the highlighted section, the rows'
// top row and the description's top line.
struct TSectionPanelMemory {
  // A handle and not a pointer, so it is looked up anew at each use; kNoObject means that nothing
  // is chosen yet.
  TObjHandle Highlighted = kNoObject;
  int32_t TopIndex = 0;
  int32_t TopLine = 0;
};
// RowHighlighted and UpdateContent hold references to an entry; std::map keeps these valid when
// other entries are added, but not when that entry is erased.
std::map<const TDoc*, TSectionPanelMemory>& SectionPanelMemory() {
  static std::map<const TDoc*, TSectionPanelMemory> memory;
  return memory;
}

// Compares addresses only and never reads through the pointer; a section that is not in the
// document's order gives -1.
int32_t IndexOfSection(TDoc& doc, const TSection* section) {
  const std::vector<TSection*>& all = doc.SectionsInOrder();
  const auto it = std::find(all.begin(), all.end(), section);
  return it == all.end() ? -1 : static_cast<int32_t>(it - all.begin());
}

// The section the panel should show when the document names none: the page being edited,
// else the one section the selection or the caret lies in.
TSection* SectionAtCaret(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDocForm* form = dispatcher ? dispatcher->FormOf(doc) : nullptr;
  if (form && form->View().EditingHeaderFooter()) return doc.GetSectionOfPage(form->View().EditedPage());
  if (HasSelection(doc)) {
    const std::vector<TSection*> touched = doc.GetSectionsInFragment(doc.Selection());
    // A selection touching several sections names none of them, and the panel then shows no
    // highlighted row.
    return touched.size() == 1 ? touched.front() : nullptr;
  }
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  // With 10 paragraphs a caret at 12 gives 9; with none the bounds are 0 and 0.
  return doc.GetSectionOfParagraph(std::clamp(doc.Caret.Par, 0, std::max(0, doc.MainParagraphCount() - 1)));
}

bool HoverPreviewsOn() { return (ViewOptions().Flags & kViewFlagHoverPreviews) != 0; }

// The group headers and the check boxes keep the arrow; the links that do something show the hand.
bool SectionLinkShowsHand(const THyperBoxHLink& link) {
  const int32_t id = link.Id;
  // Relies on the numeric order of the SectionLink ids: one added between MirrorMargins and
  // EndnoteSeparators counts as a check box here.
  const bool checkBox = (id >= SectionLink::MirrorMargins && id <= SectionLink::EndnoteSeparators) ||
                        id == SectionLink::DifferentFirstPage || id == SectionLink::DifferentOddEven;
  return !(id >= 0 && id < kSectionGroupCount) && !checkBox;
}

}  // namespace

// Uses find, so asking does not create an entry. A handle that still resolves is not enough: the
// section must also stand in the document's order, otherwise the answer is null and UpdateContent
// picks one from the caret.
TSection* HighlightedPanelSection(TDoc& doc) {
  const auto found = SectionPanelMemory().find(&doc);
  if (found == SectionPanelMemory().end()) return nullptr;
  TSection* section = doc.SectionOf(found->second.Highlighted);
  return section && IndexOfSection(doc, section) >= 0 ? section : nullptr;
}

// Only stores the choice; the panel shows it at the next UpdateContent. Null clears it, so that
// the next update falls back on the caret or selection.
void SetHighlightedPanelSection(TDoc& doc, const TSection* section) {
  SectionPanelMemory()[&doc].Highlighted = section ? doc.HandleOf(section) : kNoObject;
}

// The rows: "Section n" in the selection colours when highlighted. Highlighting a row with
// the mouse or the keys highlights its section; a double click goes to it.
class TSectionListBox final : public TListBoxControl {
 public:
  explicit TSectionListBox(TSectionPanel& panel) : TListBoxControl(ScaledListItemHeight()), Panel(panel) {
    List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
      const TControlThemeColors& theme = ControlTheme();
      canvas.FillRect(rect, selected ? theme.Selection : theme.Window);
      const TColor color = selected ? theme.SelectionText : theme.Text;
      const auto& items = List().Items();
      // An index outside the items paints only the background. The text is centred in the row: 20
      // pixels of row and 14 of text leave 3 above.
      if (index >= 0 && static_cast<std::size_t>(index) < items.size())
        Text.Draw(canvas, rect.Left + 3, rect.Top + (rect.Height() - Text.Height()) / 2,
                  items[static_cast<std::size_t>(index)].Text, color);
    };
    List().OnChange = [this] { Panel.RowHighlighted(List().ItemIndex()); };
  }

  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnDoubleClick(button, shift, point);
    // A double click off the rows gives a negative index and runs no command.
    if (button == platform::TMouseButton::Left && List().ItemAtPoint(point) >= 0) ExecuteCommand(kGoToSectionCommand);
  }
  void OnMouseMove(platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnMouseMove(shift, point);
    TDoc* doc = GetActiveDoc();
    if (!doc) return;
    const int32_t row = List().ItemAtPoint(point);
    const std::vector<TSection*>& sections = doc->SectionsInOrder();
    // The row is checked against the document as well as the list, because the rows may date from
    // before sections were added or removed. No preview starts while the mouse is captured.
    if (HoverPreviewsOn() && !HasCapture() && row >= 0 && row < static_cast<int32_t>(sections.size())) {
      const TSection& s = *sections[static_cast<std::size_t>(row)];
      // Runs from the start of the section's first paragraph to the end of its last one.
      const TDocRange range{TDocPos{s.FirstPar, 0, 0, 0}, TDocPos{s.LastPar, doc->Paragraph(s.LastPar).Length, 0, 0}};
      BeginHoverPreview(*doc, nullptr, range, true);
    } else if (HoverPreviewState(*doc) != 0) {
      // Reached when the pointer is on no row, the option is off or the mouse is captured. A
      // preview left on would keep UpdateContent from refreshing the panel.
      EndHoverPreview(*doc);
    }
  }
  void OnMouseLeave() override {
    TListBoxControl::OnMouseLeave();
    if (TDoc* doc = GetActiveDoc(); doc && HoverPreviewState(*doc) != 0) EndHoverPreview(*doc);
  }

 private:
  TSectionPanel& Panel;
  TControlText Text;
};

TSectionPanel::TSectionPanel(platform::TWindow& host)
    : platform::TWindow(&host, platform::TWindowKind::Child), Text(std::make_unique<TControlText>()) {
  List_ = std::make_unique<TSectionListBox>(*this);
  List_->SetParentWindow(*this);
  MakeBoardList(*List_);
  Box_ = std::make_unique<THyperBoxWindow>(this);
  THyperBox& box = Box_->Box();
  // The box reports the point in its own client coordinates, while RunSectionLink expects a screen
  // position for its menu.
  box.OnLinkClick = [this](const THyperBoxHLink& link, TPoint point, bool) { LinkClicked(link, Box_->ClientToScreen(point)); };
  box.OnLinkHint = [this](const THyperBoxHLink& link, std::string& text) { return LinkHint(link, text); };
  box.OnHotLinkChange = [this] { Box_->Invalidate(); };
  Box_->LinkShowsHand = SectionLinkShowsHand;
  Box_->OnContextMenu = [this](TPoint screen) { ShowDescriptionMenu(screen); };
}

void TSectionPanel::ShowDescriptionMenu(TPoint screen) {
  const int32_t chosen = platform::TrackPopupMenu(HyperBoxMenuItems(), screen, this);
  // A set bit in CBCats[0] means an expanded group. Expanding sets the group bits and collapsing
  // clears them, and bits above the groups stay as they are. These are general options, so the
  // change holds for all documents.
  if (chosen == kHyperBoxExpandAll) GeneralOptions().CBCats[0] |= kAllSectionGroups;
  else if (chosen == kHyperBoxCollapseAll) GeneralOptions().CBCats[0] &= static_cast<uint8_t>(~kAllSectionGroups);
  else return;
  UpdateContent();
  RequestUIUpdate();
}

TSectionPanel::~TSectionPanel() = default;

TListBoxControl& TSectionPanel::List() { return *List_; }

void TSectionPanel::OnResize(TSize) { Arrange(); }

// The rows under the caption strip, 40 % of the height and at most 100 pixels; the label one
// gap below them; the description in the rest.
void TSectionPanel::Arrange() {
  if (!GetActiveDoc()) {
    // Without a document the layout is put off; UpdateContent carries it out once there is one.
    LayoutPending = true;
    return;
  }
  LayoutPending = false;
  const TSize size = ClientSize();
  const int32_t margin = ScaleDesignPixels(4);
  const int32_t top = margin + ScaledPanelCaptionHeight();
  // A client height of 200 gives 80 pixels; 400 would give 160 and is cut to the scaled 100.
  const int32_t listHeight = std::min(ScaleDesignPixels(100), size.Height * 40 / 100);
  const int32_t right = std::max(margin + 1, size.Width - margin);
  List_->SetBounds({margin, top, right, top + listHeight});
  // Kept for OnPaint, which draws the second label at this height.
  LabelTop = top + listHeight + margin;
  const int32_t boxTop = LabelTop + Text->Height() + margin;
  // The max calls here and for the right edge keep the rectangles at least one pixel in size when
  // the panel is very small.
  Box_->SetBounds({margin, boxTop, right, std::max(boxTop + 1, size.Height - margin)});
  Invalidate();
}

void TSectionPanel::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TToolbarColors& colors = ToolbarColors();
  canvas.FillRect({0, 0, size.Width, size.Height}, colors.Face);
  const TColor color = colors.DarkMode ? 0xFFFFFF : ControlTheme().Text;
  const int32_t margin = ScaleDesignPixels(4);
  Text->Draw(canvas, margin, margin, u"Sections:", color, std::max(1, size.Width - 2 * margin), true);
  Text->Draw(canvas, margin, LabelTop, u"Section properties:", color, std::max(1, size.Width - 2 * margin), true);
}

void TSectionPanel::RowHighlighted(int32_t row) {
  TDoc* doc = GetActiveDoc();
  // Updating is set while UpdateContent fills the list, so changes made by the program are not
  // taken for the user's choice.
  if (Updating || !doc) return;
  const std::vector<TSection*>& sections = doc->SectionsInOrder();
  if (row < 0 || row >= static_cast<int32_t>(sections.size())) return;
  TSectionPanelMemory& memory = SectionPanelMemory()[doc];
  // Stored before the test for an unchanged section, so the scroll place is kept even when nothing
  // else happens.
  memory.TopIndex = List_->List().TopIndex();
  if (memory.Highlighted == doc->HandleOf(sections[static_cast<std::size_t>(row)])) return;
  memory.Highlighted = doc->HandleOf(sections[static_cast<std::size_t>(row)]);
  // Has to come before UpdateContent, which returns at once while a preview is on.
  if (HoverPreviewState(*doc) != 0) EndHoverPreview(*doc);
  UpdateContent();
  RequestUIUpdate();
}

void TSectionPanel::UpdateContent() {
  TDoc* doc = GetActiveDoc();
  if (!doc || HoverPreviewState(*doc) != 0) return;
  if (LayoutPending) Arrange();
  doc->UpdateSectionBounds();
  const std::vector<TSection*>& sections = doc->SectionsInOrder();
  // Must run before Shown changes: the controls still hold the scroll places of the previous
  // document. It may also erase a map entry, so the reference to the memory is taken only
  // afterwards.
  RememberScrolling();
  Shown = doc;
  TSectionPanelMemory& memory = SectionPanelMemory()[doc];
  TSection* highlighted = HighlightedPanelSection(*doc);
  if (!highlighted) {
    highlighted = SectionAtCaret(*doc);
    // Once stored, the section stays highlighted when the caret moves elsewhere, until another is
    // chosen or it leaves the document.
    if (highlighted) memory.Highlighted = doc->HandleOf(highlighted);
  }
  const int32_t index = highlighted ? IndexOfSection(*doc, highlighted) : -1;
  TListBoxEx& list = List_->List();
  // Rows are rebuilt when their number differs or a row's Data, the section's address, no longer
  // matches the section at that place. This catches a replaced section even if the count is the
  // same.
  bool rebuild = Rebuild || list.Count() != static_cast<int32_t>(sections.size());
  for (int32_t i = 0; !rebuild && i < list.Count(); ++i)
    rebuild = list.Items()[static_cast<std::size_t>(i)].Data != reinterpret_cast<intptr_t>(sections[static_cast<std::size_t>(i)]);
  Updating = true;
  if (rebuild) {
    std::vector<TListItem> items;
    for (std::size_t i = 0; i < sections.size(); ++i)
      items.push_back({platform::Utf8ToUtf16("Section " + std::to_string(i + 1)), reinterpret_cast<intptr_t>(sections[i])});
    list.SetItems(std::move(items));
    Rebuild = false;
  }
  if (rebuild || list.ItemIndex() != index) {
    list.SetItemIndex(index);
    // The highlighted row stays in view.
    const int32_t rows = std::max(1, list.VisibleRows());
    // A row out of view is brought in as the last visible one: with 5 rows in view from row 3,
    // index 12 makes the top row 8. Near the start the top stops at 0.
    if (index >= 0 && (index < memory.TopIndex || index >= memory.TopIndex + rows)) memory.TopIndex = std::max(0, index - rows + 1);
    list.SetTopIndex(memory.TopIndex);
    List_->Invalidate();
  }
  Updating = false;
  TContainerShown shown;
  // Outside print layout the function stays empty. The page test paginates the whole document, so
  // it is supplied only where pages are shown.
  if (doc->ViewMode == ViewMode::PrintLayout) shown = [doc](TObjHandle container) { return PageShowingContainer(*doc, container) >= 0; };
  const String text = BuildSectionText(*doc, index, GeneralOptions().CBCats[0], shown);
  if (Box_->ClientSize().Height > 0 && (text != Box_->Text() || Box_->Box().TopLine != memory.TopLine))
    Box_->SetText(text, memory.TopLine);
  // Takes the line the box really holds, so that the comparison above does not set the same text
  // again at the next update.
  memory.TopLine = Box_->Box().TopLine;
}

// Where the user scrolled the rows and the description of the document shown until now; a
// document that is gone is no longer named.
void TSectionPanel::RememberScrolling() {
  if (!Shown) return;
  const auto found = SectionPanelMemory().find(Shown);
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (found == SectionPanelMemory().end()) {
    Shown = nullptr;
    return;
  }
  // Having no form is taken to mean that the document is closed.
  if (!dispatcher || !dispatcher->FormOf(*Shown)) {
    // A document at the same address later must not find the closed one's places.
    SectionPanelMemory().erase(found);
    Shown = nullptr;
    return;
  }
  found->second.TopIndex = List_->List().TopIndex();
  found->second.TopLine = Box_->Box().TopLine;
}

bool TSectionPanel::LinkHint(const THyperBoxHLink& link, std::string& text) {
  const int32_t id = link.Id;
  if (id == SectionLink::BreakBefore || id == SectionLink::BreakAfter) text = "Click to change break type";
  else if (id == SectionLink::Columns) text = "Click to change column settings of highlighted section";
  else if (id == SectionLink::Paper) text = "Click to change paper format of highlighted section";
  else if (id == SectionLink::Margins) text = "Click to change page margins of highlighted section";
  else if (id == SectionLink::PageNumbering) text = "Click to change page numbering options of highlighted section";
  else if (id == SectionLink::LineNumbers) text = "Click to change line numbering options of highlighted section";
  else if (id == SectionLink::Footnotes || id == SectionLink::Endnotes) text = "Click to change the footnote/endnote options";
  else if (id >= SectionLink::Section) text = "Click to highlight Section " + std::to_string(id - 45);
  else if (id >= SectionLink::HeadersFooters && id < SectionLink::DifferentFirstPage) {
    // Header and footer links come in blocks of four, one block for each kind, in the order of
    // kForms. An offset of 6 gives kind 1 and form 2, "create own".
    const int kind = (id - SectionLink::HeadersFooters) / 4;
    const std::string noun = IsFooterKind(kind) ? "footer" : "header";
    static constexpr const char* kForms[] = {"Click to create %s for highlighted section", "Click to view %s",
                                             "Click to create own %s for highlighted section", "Click to delete %s"};
    const std::string form = kForms[(id - SectionLink::HeadersFooters) % 4];
    text = form.substr(0, form.find("%s")) + noun + form.substr(form.find("%s") + 2);
  } else {
    return false;
  }
  return true;
}

void TSectionPanel::LinkClicked(const THyperBoxHLink& link, TPoint screen) {
  TDoc* doc = GetActiveDoc();
  if (!doc) return;
  const int32_t id = link.Id;
  if (id >= 0 && id < kSectionGroupCount) {
    // Flips one group between expanded and collapsed: id 2 toggles the bit of value 4.
    GeneralOptions().CBCats[0] ^= static_cast<uint8_t>(1u << id);
  } else if (id >= SectionLink::Section) {
    const std::vector<TSection*>& sections = doc->SectionsInOrder();
    const int32_t target = id - SectionLink::Section;
    // A link to a section that no longer exists is ignored; the update below then renews the text.
    if (target < static_cast<int32_t>(sections.size())) SetHighlightedPanelSection(*doc, sections[static_cast<std::size_t>(target)]);
  } else if (TSection* section = HighlightedPanelSection(*doc)) {
    // The action may remove or merge sections, so the pointer is not used afterwards;
    // UpdateContent looks the highlighted section up again by its handle.
    RunSectionLink(*doc, *section, id, screen);
  }
  UpdateContent();
  RequestUIUpdate();
}

// The cast holds because the Create function registered below makes a TSectionPanel for this board
// panel; a null object stays null.
TSectionPanel* SectionPanelIfMade() { return static_cast<TSectionPanel*>(BoardPanelObject(BoardPanel::Sections)); }

// Gives the board the functions to create, refresh and recolour the panel, and installs the
// commands that its rows and bar use.
void RegisterSectionPanel() {
  TBoardPanelKind kind;
  kind.Create = [](platform::TWindow& host) -> std::unique_ptr<platform::TWindow> { return std::make_unique<TSectionPanel>(host); };
  kind.UpdateContent = [](platform::TWindow& panel) { static_cast<TSectionPanel&>(panel).UpdateContent(); };
  kind.ColorsChanged = [](platform::TWindow& panel) {
    auto& sections = static_cast<TSectionPanel&>(panel);
    sections.ForceRebuild();
    panel.Invalidate();
    sections.List().Invalidate();
    sections.Description().Invalidate();
  };
  RegisterBoardPanel(BoardPanel::Sections, std::move(kind));
  InstallSectionPanelCommands();
}

}  // namespace qlx
