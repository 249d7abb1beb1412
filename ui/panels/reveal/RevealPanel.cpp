/*
 * Shows the formatting of the active document's caret or selection as a report of links, and
 * carries out what a clicked link stands for. UpdateContent compares a key of everything the
 * report depends on with the one it was last built for, and has the text built anew when they
 * differ. The per-document reveal state joins the parts: a link carries an id and a SubId, and the
 * SubId is looked up in the lists kept there. Hovering previews a link's fragment, while
 * LinkClicked performs the action, drops the key and refreshes the panel. The same state holds the
 * step of the two-fragment comparison, which a command or the report's own links move on.
 */
#include "ui/panels/reveal/RevealPanel.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/formatting/RevealState.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Keys.h"
#include "platform/Unicode.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/StyleTidying.h"
#include "engine/find/FormatDescription.h"
#include "ui/dialogs/styles/StyleCommands.h"
#include "ui/dialogs/styles/StyleEditor.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/panels/HyperBoxWindow.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/reveal/RevealText.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/ExecutorLayers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qlx {

namespace {

constexpr int32_t kCompareFormattingCommand = 17005;
// Passed to NameAndChainStepsAfter when one compared fragment's formats are applied to the other,
// so that both operations appear under one undo name.
constexpr uint8_t kPasteAllFormattingUndoName = 14;
constexpr int32_t kFontDialogCommand = 12000, kParagraphDialogCommand = 9000, kStyleDialogCommand = 9300,
                  kLanguageDialogCommand = 12440, kSelectPictureCommand = 15045;

int32_t RevealPx(int32_t design) { return ScaleDesignPixels(design); }

// The 10 by 10 bounds are placeholders; Arrange gives each control its real place once the panel
// has a size.
platform::TControlSpec RevealControl(const char* name, platform::TControlKind kind, const char* caption) {
  return platform::FormControl(name, kind, caption, {0, 0, 10, 10});
}

// Null when there is no dispatcher, so callers must test the result before using the form.
TDocForm* RevealFormOf(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher ? dispatcher->FormOf(doc) : nullptr;
}

void FocusDocumentOf(TDoc& doc) {
  if (TDocForm* form = RevealFormOf(doc)) form->SetFocus();
}

// Treats SubId as an index into the fragments kept with the report and returns null when it is out
// of range. Other links use SubId for a style index, a list name or a shape handle, and for those
// the result may be an unrelated fragment, so look at link.Id before using it. The pointer leads
// into the kept list and must not be used once the report has been built again.
const TCompoundFragment* LinkFragment(TDoc& doc, const THyperBoxHLink& link) {
  const TRevealLinkFragments& kept = RevealStateOf(doc).LinkFragments;
  if (link.SubId < 0 || static_cast<std::size_t>(link.SubId) >= kept.size()) return nullptr;
  return &kept[static_cast<std::size_t>(link.SubId)];
}

// Needs a fragment with at least one range, since the caret goes to the start of range 0. The
// fragment is not read after the refresh, so a report rebuilt by that refresh does no harm here.
void SelectFragmentInDoc(TDoc& doc, const TCompoundFragment& fragment) {
  EndHoverPreview(doc);
  doc.Selection() = fragment;
  doc.Caret = fragment.GetRange(0).Start;
  NotifySelectionChanged(doc);
  RefreshFormAfterCommand(doc);
}

// A selecting link: the first click selects its fragment, which becomes the working fragment;
// clicking it again while that selection stands brings the fragment's next range into view,
// the selection kept.
void SelectOrStepThroughFragment(TDoc& doc, const TCompoundFragment& fragment) {
  // WorkingRange is -1 while there is no working fragment. With a fragment of three ranges the
  // first click leaves it at 0, the next clicks make it 1 and 2, and then (2 + 1) % 3 brings it
  // back to 0. Working is compared by its content, so stepping goes on even though a rebuilt
  // report holds a new fragment object.
  TRevealState& state = RevealStateOf(doc);
  if (state.WorkingRange >= 0 && state.Working.Equals(fragment) && fragment.GetCount() > 0) {
    state.WorkingRange = (state.WorkingRange + 1) % fragment.GetCount();
    EndHoverPreview(doc);
    doc.Caret = fragment.GetRange(state.WorkingRange).Start;
    RefreshFormAfterCommand(doc);
    return;
  }
  // A copy: the fragment belongs to the report, which the next build lets go.
  const TCompoundFragment selected = fragment;
  // The selection is made before Working and WorkingRange are written, so whatever its
  // notifications do to them is overwritten.
  SelectFragmentInDoc(doc, selected);
  state.Working = selected;
  state.WorkingRange = 0;
}

// The links that stand for a fragment the user may select.
bool IsSelectingLink(int32_t id) {
  // Both id ranges include their upper ends, 2000 and 4000. LinkClicked, HoverLink and LinkHint
  // all rely on this test, so a new selecting id must be covered here to be previewed, hinted and
  // clickable.
  return id == RevealLink::SelectFragment || id == RevealLink::SelectStyleParagraphs || id == RevealLink::SelectRange ||
         (id >= RevealLink::ObjectKinds && id <= 2000) || (id >= RevealLink::FieldTypes && id <= 4000);
}

// The dialog a link opens on its fragment, 0 for none.
int32_t DialogOfLink(int32_t id) {
  // The 0 for other ids matters in LinkClicked: it lets the chain of tests go on to the branches
  // after the dialogs.
  switch (id) {
    case RevealLink::FontOfScope: case RevealLink::FontOfFragment: case RevealLink::FontOfStyleParagraphs:
    case RevealLink::FontOfRange:
      return kFontDialogCommand;
    case RevealLink::ParagraphOfScope: case RevealLink::ParagraphOfFragment: case RevealLink::ParagraphOfStyleParagraphs:
    case RevealLink::ParagraphOfRange:
      return kParagraphDialogCommand;
    case RevealLink::ChooseStyle: case RevealLink::ChooseStyleForRange:
      return kStyleDialogCommand;
    case RevealLink::LanguageOfScope: case RevealLink::LanguageOfFragment: case RevealLink::LanguageOfRange:
      return kLanguageDialogCommand;
    default:
      return 0;
  }
}

// Runs a dialog command on a fragment: the fragment is the selection while the dialog is
// open, so what the dialog applies goes to exactly the reported text; the user's selection
// comes back after it.
void RunDialogOnFragment(TDoc& doc, int32_t command, const TCompoundFragment* fragment) {
  // A null fragment means the link reports on the user's own selection or caret, so the command
  // runs on that as it stands.
  EndHoverPreview(doc);
  if (fragment == nullptr) {
    ExecuteCommand(command);
    return;
  }
  // Both are copies, because the live selection and caret are overwritten next. The fragment is
  // copied into the selection before the command runs and is not read afterwards, so a report
  // rebuilt during the dialog cannot leave this function with a dangling pointer.
  const TCompoundFragment keptSelection = doc.Selection();
  const TDocPos keptCaret = doc.Caret;
  doc.Selection() = *fragment;
  doc.Caret = fragment->GetRange(0).Start;
  NotifySelectionChanged(doc);
  ExecuteCommand(command);
  doc.Selection() = keptSelection;
  doc.Caret = keptCaret;
  // Sent a second time because the selection has changed back; without it, listeners would go on
  // working from the fragment.
  NotifySelectionChanged(doc);
  RefreshFormAfterCommand(doc);
}

// For these links SubId is an index into the document's styles, not into the kept fragments.
bool IsStyleEditingLink(int32_t id) {
  return id == RevealLink::EditStyle || id == RevealLink::EditUnusedStyle || id == RevealLink::EditStyleChars ||
         id == RevealLink::EditStylePars;
}

// The name of the style of a fragment's first paragraph, for the hints that name it.
std::string StyleNameOfFragment(TDoc& doc, const TCompoundFragment* fragment) {
  // Returns an empty name when there is no fragment, no range, a paragraph number outside the
  // document or no style at that index. The display name is preferred, and the plain name is used
  // when that is empty.
  if (!fragment || fragment->GetCount() == 0) return {};
  const int32_t par = fragment->GetRange(0).Start.Par;
  if (par < 0 || par >= doc.ParagraphCount()) return {};
  const TStyle* style = doc.Styles.At(GetParFormatField(doc.Paragraph(par).Format, TParProp::Style));
  return style ? platform::Utf16ToUtf8(style->DisplayName.empty() ? style->Name : style->DisplayName) : std::string();
}

// The floating pictures a pictures link stands for that are still in the document: they
// become the selected objects, the text selection goes, and Select Picture acts on them.
void SelectFloatingPictures(TDoc& doc, const std::vector<TObjHandle>& shapes) {
  // The report may be older than the document, so handles that no longer lead to a shape are
  // dropped. If none remain, the user's selection stays as it was and no command runs.
  EndHoverPreview(doc);
  std::vector<TObjHandle> alive;
  for (TObjHandle h : shapes)
    if (doc.ShapeOf(h)) alive.push_back(h);
  if (alive.empty()) return;
  // The text selection is cleared before the shapes are set, so that the clearing cannot touch the
  // new object selection. The list set is the function's own copy, which a rebuilt report does not
  // affect.
  ClearSelection(doc, 0);
  doc.SelectedShapes = alive;
  ExecuteCommand(kSelectPictureCommand);
  RefreshFormAfterCommand(doc);
}

// What a style link's hint says of its style: an unused style by its description, a used one
// by the formatting it gives (characters for 62, paragraphs for 63, both for 60) where that
// differs from the defaults.
std::string StyleLinkHint(TDoc& doc, int32_t id, int32_t index) {
  // The bare click line is the fallback, both for an index without a style and for a style that
  // differs from the defaults in nothing that is described.
  const std::string click = "Click to edit the style's default formatting";
  const TStyle* style = doc.Styles.At(index);
  if (!style) return click;
  if (id == RevealLink::EditUnusedStyle) return platform::Utf16ToUtf8(StyleDescription(*style)) + "\r\r" + click + ".";
  TCharFormat chars;
  TParFormat pars;
  ResolveStyleFormats(*style, &chars, &pars, 0);
  const TCharFormat& defaultChars = DefaultCharFormat();
  // Properties equal to the default are made undefined so that the description holds just the
  // differences. The loop starts at 2, which leaves the first two entries as they were resolved.
  for (int p = 2; p < kCharPropCount; ++p)
    if (chars[p] == defaultChars[p]) chars[p] = kUndefined32;
  UndefineEqualParProps(pars, DefaultParFormat());
  // Every style has a style field of its own, which would otherwise stay in as if it were
  // formatting.
  SetParFormatFieldUndefined(pars, static_cast<int>(TParProp::Style));
  const bool withChars = id != RevealLink::EditStylePars, withPars = id != RevealLink::EditStyleChars;
  const String described = DescribeFormat(withChars ? &chars : nullptr, withPars ? &pars : nullptr, u", ",
                                          DescribeFlag::NegativeForms, &doc);
  if (described.empty()) return click;
  const String& name = style->DisplayName.empty() ? style->Name : style->DisplayName;
  return "Default formatting of the \"" + platform::Utf16ToUtf8(name) + "\" style:\r\r" + platform::Utf16ToUtf8(described) +
         ".\r\r" + click + ".";
}

// The count selects singular or plural: 1 gives "fragment" or "object", any other count gives the
// plural.
const char* SelectingHint(int32_t count, bool objects) {
  if (objects) return count == 1 ? "Click to select object in the document" : "Click to select objects in the document";
  return count == 1 ? "Click to select fragment in the document" : "Click to select fragments in the document";
}

// Sits in front of the other executors for the compare command and claims no other id. Run fetches
// the document again instead of relying on Allowed, then sets the comparison step before showing
// the panel, so that the panel already finds the new step when it updates.
class TRevealCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == kCompareFormattingCommand; }
  bool Allowed(int32_t) override { return GetActiveDoc() != nullptr; }
  void Run(int32_t, const TVarCommandParam*) override {
    TDoc* doc = GetActiveDoc();
    if (!doc) return;
    StartComparingFormatting(*doc);
    ShowControlBoardPanel(BoardPanel::Reveal);
    RefreshFormAfterCommand(*doc);
    RequestUIUpdate();
  }
};

// What the report depends on besides the text itself, whose changes the history records.
std::vector<int64_t> ReportKey(TDoc& doc, const TRevealOptions& options) {
  // Two equal keys mean that the report need not be built again, so anything new that the report
  // depends on has to be added here. The key has 15 fixed numbers and four for each selected
  // range: a selection of two ranges gives 15 + 2 * 4 = 23.
  const TUndoHistory& history = History(doc);
  // Current may lie outside the list, for instance at -1; the operation then counts as null with a
  // count of 0.
  const TOperation* current =
      history.Current >= 0 && history.Current < static_cast<int32_t>(history.List.size()) ? history.List[static_cast<std::size_t>(history.Current)].get() : nullptr;
  const TRevealState& state = RevealStateOf(doc);
  // The operation's Count is included besides its address, so that an operation growing in place
  // also changes the key. The caret's paragraph is limited to the last one before its length is
  // read, which needs a document with at least one paragraph. Expanded lists enter by their number
  // alone; LinkClicked clears the stored key, so a click that leaves the number unchanged still
  // gets a new report.
  std::vector<int64_t> key = {reinterpret_cast<intptr_t>(&doc), history.Current, static_cast<int64_t>(history.List.size()),
                              reinterpret_cast<intptr_t>(current), current ? current->Count() : 0, doc.ParagraphCount(),
                              doc.Paragraph(std::min(doc.Caret.Par, doc.ParagraphCount() - 1)).Length, doc.Caret.Par,
                              doc.Caret.Offset, options.DirectOnly, options.WholeDocument, options.ExpandedGroups,
                              state.Compare, static_cast<int64_t>(state.ExpandedLists.size()), doc.Modified()};
  const TCompoundFragment& selection = doc.Selection();
  for (int32_t i = 0; i < selection.GetCount(); ++i) {
    const TDocRange& r = selection.GetRange(i);
    key.insert(key.end(), {r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset});
  }
  return key;
}

}  // namespace

// While a comparison is waiting for a fragment, the command starts it over at the first one.
// Otherwise the selection decides: two ranges are compared at once, a single range becomes the
// first fragment, and no selection or three or more ranges means waiting for the first.
void StartComparingFormatting(TDoc& doc) {
  TRevealState& state = RevealStateOf(doc);
  if (state.Compare == CompareStep::WaitingForFirst || state.Compare == CompareStep::WaitingForSecond) {
    state.Compare = CompareStep::WaitingForFirst;
    return;
  }
  const TCompoundFragment& selection = doc.Selection();
  if (HasSelection(doc) && selection.GetCount() == 2) {
    for (int n = 0; n < 2; ++n) {
      // Emptied before the range is appended; otherwise the ranges of an earlier comparison would
      // stay in the fragment.
      state.Compared[static_cast<std::size_t>(n)].SetCount(0);
      state.Compared[static_cast<std::size_t>(n)].AppendRange(selection.GetRange(n));
    }
    state.Compare = CompareStep::Result;
  } else if (HasSelection(doc) && selection.GetCount() == 1) {
    // selection refers to the live selection, so it is copied and its start read before
    // ClearSelection empties it.
    state.Compared[0] = selection;
    doc.Caret = selection.GetRange(0).Start;
    ClearSelection(doc, 0);
    state.Compare = CompareStep::WaitingForSecond;
  } else {
    state.Compare = CompareStep::WaitingForFirst;
  }
}

// Builds a form with the caption, scope box, comparison label and report area, wires the report's
// events to the panel's methods, and embeds the form in this window. The events capture this, so
// the form and the report window must not outlive the panel.
TRevealPanel::TRevealPanel(platform::TWindow& host) : platform::TWindow(&host, platform::TWindowKind::Child) {
  platform::TFormSpec spec;
  spec.Name = "RevealPanel";
  spec.Caption = "Reveal formatting";
  spec.ClientSize = {200, 400};
  spec.Buttons = 0;
  spec.Controls = {
      RevealControl("CaptionLbl", platform::TControlKind::Label, "Reveal formatting"),
      RevealControl("ScopeCmbBx", platform::TControlKind::ComboBox, ""),
      RevealControl("CompareLbl", platform::TControlKind::Label, "Comparing formatting:"),
      RevealControl("ReportBox", platform::TControlKind::Custom, ""),
  };
  Form_ = std::make_unique<platform::TForm>(spec, nullptr);
  Form_->OnChange = [this](const std::string& name) {
    if (name == "ScopeCmbBx") ScopeChanged();
  };
  // Answering false keeps the embedded form from closing; a request to close it just hands the
  // focus back to the document.
  Form_->OnCloseQuery = [] {
    if (TDoc* doc = GetActiveDoc()) FocusDocumentOf(*doc);
    return false;
  };
  Report_ = std::make_unique<THyperBoxWindow>(nullptr);
  THyperBox& box = Report_->Box();
  // The Ctrl key is read at the moment of the click, and the place and the flag that come with the
  // event are not used.
  box.OnLinkClick = [this](const THyperBoxHLink& link, TPoint, bool) {
    LinkClicked(link, (platform::CurrentShiftState() & platform::ShiftState::Ctrl) != 0);
  };
  box.OnLinkHint = [this](const THyperBoxHLink& link, std::string& text) { return LinkHint(link, text); };
  // A style's description runs long: its hint box is wider than the panel, so that it reads
  // in a few lines rather than a tall column.
  box.OnLinkHintWidth = [this](const THyperBoxHLink& link) {
    const bool styleLink = link.Id >= RevealLink::EditStyle && link.Id <= RevealLink::EditStylePars;
    // A panel 200 pixels wide gives a style hint 300 pixels; for other links 0 asks for no
    // particular width.
    return styleLink ? Bounds().Width() * 3 / 2 : 0;
  };
  // HotLink may be null when the pointer has left the links, and HoverLink takes that as the end
  // of a preview.
  box.OnHotLinkChange = [this] {
    Report_->Invalidate();
    HoverLink(Report_->Box().HotLink());
  };
  box.DrawGlyph = [](platform::TCanvas& canvas, int32_t glyph, const TRect& place, bool lit) {
    // The panel's small pictures as symbols of the interface font.
    const char16_t* symbol = glyph == 14 ? u"\u2713" : glyph == 15 ? u"\u2715" : glyph == 16 ? u"\u270E"
                           : glyph == 17 ? u"\u2716" : glyph == 18 ? u"\u2191" : glyph == 19 ? u"+" : u"\u2212";
    // The symbol is centred in its place: one 8 wide in a place 20 wide starts 6 from the left.
    // Glyph numbers outside 14 to 19 are drawn as the minus sign.
    TControlText text;
    const TColor color = lit ? ControlTheme().Selection : ControlTheme().Text;
    text.Draw(canvas, place.Left + (place.Width() - text.Width(symbol)) / 2, place.Top + (place.Height() - text.Height()) / 2,
              symbol, color);
  };
  Report_->OnContextMenu = [this](TPoint screen) { ShowReportMenu(screen); };
  Form_->AttachWindow("ReportBox", *Report_);
  Form_->EmbedIn(*this);
  // Hidden from the start because it shares its row with the caption and the scope box;
  // UpdateContent switches between them.
  Form_->SetVisible("CompareLbl", false);
}

// The form is released first because the report window is attached to it and has to exist for as
// long as the form does.
TRevealPanel::~TRevealPanel() {
  Form_.reset();
  Report_.reset();
}

void TRevealPanel::OnResize(TSize) { Arrange(); }

// With an unscaled margin of 4, a panel 200 wide and a caption label 90 wide, the scope box starts
// at 4 + 90 + 4 = 98 and ends at 196, while the label ends at 96.
void TRevealPanel::Arrange() {
  if (!Form_) return;
  const TSize size = ClientSize();
  Form_->SetClientSize(size);
  const int32_t margin = RevealPx(4);
  const int32_t top = margin + ScaledPanelCaptionHeight();
  const int32_t row = std::max(RevealPx(22), Form_->PreferredSize("ScopeCmbBx").Height);
  const int32_t labelWidth = Form_->PreferredSize("CaptionLbl").Width;
  const int32_t labelHeight = Form_->PreferredSize("CaptionLbl").Height;
  // The limits here and on the next line keep the scope box at least one pixel wide in a very
  // narrow panel: at width 5 and margin 4, right is 5 and the box starts at 4.
  const int32_t right = std::max(margin + 1, size.Width - margin);
  const int32_t comboLeft = std::min(right - 1, margin + labelWidth + margin);
  Form_->SetControlBounds("CaptionLbl", {margin, top + (row - labelHeight) / 2, comboLeft - margin / 2, top + (row + labelHeight) / 2});
  Form_->SetControlBounds("ScopeCmbBx", {comboLeft, top, right, top + row});
  // The same row as the caption and scope box, which are hidden whenever this label is shown.
  Form_->SetControlBounds("CompareLbl", {margin, top + (row - labelHeight) / 2, right, top + (row + labelHeight) / 2});
  const int32_t boxTop = top + row + margin;
  Form_->SetControlBounds("ReportBox", {margin, boxTop, right, std::max(boxTop + 1, size.Height - margin)});
}

// Called often, so it touches the controls and the report as little as it can. During a hover
// preview it leaves everything alone, which means that an action must end the preview before it
// can get a new report from here.
void TRevealPanel::UpdateContent() {
  TDoc* doc = GetActiveDoc();
  if (!doc || HoverPreviewState(*doc) != 0) return;
  // Filling the scope box may raise its change event. While Ready is false ScopeChanged ignores
  // it, so the setting is not rewritten and this method is not entered again.
  Ready = false;
  const TRevealOptions options = RevealOptionsFromSettings();
  const bool selection = HasSelection(*doc);
  const int scope = RevealScopeOf(*doc, true);
  const std::vector<std::string> items = {selection ? "of current selection" : "at current cursor position",
                                          scope == RevealScope::Header   ? "of active header"
                                          : scope == RevealScope::Footer ? "of active footer"
                                                                         : "of whole document"};
  // The box is filled again when it lacks its two items or shows a text other than the one now
  // due, for example after a selection turns "at current cursor position" into "of current
  // selection".
  if (Form_->ItemCount("ScopeCmbBx") != 2 || Form_->Text("ScopeCmbBx") != items[options.WholeDocument ? 1 : 0]) {
    Form_->SetItems("ScopeCmbBx", items);
    Form_->SetValue("ScopeCmbBx", options.WholeDocument ? 1 : 0);
  }
  const bool comparing = RevealStateOf(*doc).Compare != CompareStep::Off;
  // The label's visibility is checked as well as the remembered flag, so the row is put right even
  // if the two disagree.
  if (comparing != Comparing || !Form_->Visible("CompareLbl") != !comparing) {
    Comparing = comparing;
    Form_->SetVisible("CaptionLbl", !comparing);
    Form_->SetVisible("ScopeCmbBx", !comparing);
    Form_->SetVisible("CompareLbl", comparing);
  }
  // The refresh pass runs often; the report of a long document is built again only when
  // something it depends on moved: the document's history, the caret or selection, the
  // options or the dialogue's step.
  const std::vector<int64_t> key = ReportKey(*doc, options);
  // An empty report is built even if the key matches, which covers a report window that has no
  // text yet.
  if (key != BuiltFor || Report_->Text().empty()) {
    BuiltFor = key;
    // The text is set only when it differs, so a caret move that changes nothing in the report
    // does not reset the box.
    const String text = BuildRevealText(*doc, options);
    if (text != Report_->Text()) Report_->SetText(text, RevealStateOf(*doc).TopLine);
  }
  Ready = true;
}

// Each bit of CBCats[1] stands for one group of the report, so 0xFF opens all eight and 0 closes
// them. Dismissing the menu or choosing something else changes nothing and skips the refresh.
void TRevealPanel::ShowReportMenu(TPoint screen) {
  const int32_t chosen = platform::TrackPopupMenu(HyperBoxMenuItems(), screen, this);
  if (chosen == kHyperBoxExpandAll) GeneralOptions().CBCats[1] = 0xFF;
  else if (chosen == kHyperBoxCollapseAll) GeneralOptions().CBCats[1] = 0;
  else return;
  UpdateContent();
  RequestUIUpdate();
}

// Item 1 is the whole document and item 0 the selection or caret. The choice is stored as a flag
// in the general options, from which UpdateContent then takes it.
void TRevealPanel::ScopeChanged() {
  if (!Ready) return;
  TGeneralOptions& general = GeneralOptions();
  if (Form_->Value("ScopeCmbBx") == 1) general.Flags |= kRevealFlagWholeDocument;
  else general.Flags &= ~kRevealFlagWholeDocument;
  UpdateContent();
  RequestUIUpdate();
}

// A null link, previews switched off, a link that selects nothing or an empty fragment all lead to
// the same result: a running preview is ended. Going straight from one selecting link to another
// starts the new preview without ending the old one first.
void TRevealPanel::HoverLink(const THyperBoxHLink* link) {
  TDoc* doc = GetActiveDoc();
  if (!doc) return;
  const bool previews = (ViewOptions().Flags & kViewFlagHoverPreviews) != 0;
  const TCompoundFragment* fragment = link && previews && IsSelectingLink(link->Id) ? LinkFragment(*doc, *link) : nullptr;
  if (!fragment || fragment->GetCount() == 0) {
    if (HoverPreviewState(*doc) != 0) EndHoverPreview(*doc);
    return;
  }
  // Special characters show with the formatting marks while they are previewed.
  const bool specials = link->Id >= RevealLink::ObjectKinds && link->Id <= RevealLink::ObjectKinds + 12;
  BeginHoverPreview(*doc, fragment, fragment->GetRange(0), specials);
}

// Returns true when text holds a hint. A hint carried by the link itself wins over the ones made
// here, and that path needs no document.
bool TRevealPanel::LinkHint(const THyperBoxHLink& link, std::string& text) {
  if (!link.Hint.empty()) {
    text = link.Hint;
    return true;
  }
  TDoc* doc = GetActiveDoc();
  if (!doc) return false;
  const TCompoundFragment* fragment = LinkFragment(*doc, link);
  // Without a fragment the count is 1, so the wording falls back to the singular.
  const int32_t count = fragment ? fragment->GetCount() : 1;
  switch (link.Id) {
    case RevealLink::FontOfScope: text = "Click to change the font format"; return true;
    case RevealLink::FontOfFragment:
      text = count > 1 ? "Click to change the font format of the fragments" : "Click to change the font format of the fragment";
      return true;
    case RevealLink::FontOfRange: text = "Click to change the font format of the fragment"; return true;
    case RevealLink::ParagraphOfScope: text = "Click to change the paragraph format"; return true;
    case RevealLink::ParagraphOfFragment: case RevealLink::ParagraphOfRange:
      text = count > 1 ? "Click to change the paragraph format of the fragments" : "Click to change the paragraph format of the fragment";
      return true;
    case RevealLink::FontOfStyleParagraphs:
      text = "Click to change the font format of the \"" + StyleNameOfFragment(*doc, fragment) + "\" paragraphs";
      return true;
    case RevealLink::ParagraphOfStyleParagraphs:
      text = "Click to change the paragraph format of the \"" + StyleNameOfFragment(*doc, fragment) + "\" paragraphs";
      return true;
    case RevealLink::IncludeChars: case RevealLink::IncludePars:
      text = "Click to include this direct formatting into the default formatting of the \"" + StyleNameOfFragment(*doc, fragment) +
             "\" style";
      return true;
    case RevealLink::DeleteStyle: text = "Click to delete the style"; return true;
    case RevealLink::ChooseStyle: case RevealLink::ChooseStyleForRange: text = "Click to choose a different style"; return true;
    case RevealLink::FloatingPicture: text = "Click to select object in the document"; return true;
    case RevealLink::RemoveDirectChars: case RevealLink::RemoveDirectPars: case RevealLink::RemoveRangeChars:
    case RevealLink::RemoveRangePars:
      text = "Click to remove direct formatting";
      return true;
    case RevealLink::EditStyle: case RevealLink::EditUnusedStyle: case RevealLink::EditStyleChars: case RevealLink::EditStylePars:
      // SubId is the style index here, so the fragment looked up above is not used.
      text = StyleLinkHint(*doc, link.Id, link.SubId);
      return true;
    default:
      if (IsSelectingLink(link.Id)) {
        // Links to a style's paragraphs and to a range select text, so they get the fragment
        // wording whatever the value of their ids.
        text = SelectingHint(count, link.Id >= RevealLink::ObjectKinds && link.Id != RevealLink::SelectStyleParagraphs &&
                                        link.Id != RevealLink::SelectRange);
        return true;
      }
      return false;
  }
}

// Changes an edit option and pushes a mode flag, runs the one branch that fits the link, then
// restores both. No branch may return early, or the option and the flag would stay changed. The
// order of the tests matters: selecting links come before the style and dialog links.
void TRevealPanel::LinkClicked(const THyperBoxHLink& link, bool ctrl) {
  TDoc* doc = GetActiveDoc();
  if (!doc) return;
  TRevealState& state = RevealStateOf(*doc);
  const int32_t id = link.Id;
  // Formatting without a selection would widen a caret's change to its word; the panel
  // formats exactly the fragments it reports.
  TEditOptions& edit = EditOptions();
  const uint32_t keptEditFlags = edit.Flags;
  edit.Flags &= ~0x80u;
  // While this flag is on, ForgetRevealWorkingFragment keeps the working fragment, so the link's
  // own change of selection does not break the stepping through its ranges.
  doc->PushModeFlagOn(kRevealLinkActionFlag);
  const TCompoundFragment* fragment = LinkFragment(*doc, link);
  // Ids 0 to 7 are the bit numbers of the groups: id 3 flips 1 << 3 = 8, opening the group if it
  // was closed and closing it if it was open.
  if (id >= 0 && id <= 7) {
    GeneralOptions().CBCats[1] ^= static_cast<uint8_t>(1u << id);
  } else if (id == RevealLink::DirectOnly) {
    GeneralOptions().Flags ^= kRevealFlagDirectOnly;
  } else if (id == RevealLink::ExpandList || id == RevealLink::CollapseList) {
    // The index is turned into the list's name, since the name still fits after a rebuild has put
    // the lists in another order.
    if (link.SubId >= 0 && static_cast<std::size_t>(link.SubId) < state.ListNames.size()) {
      const String name = state.ListNames[static_cast<std::size_t>(link.SubId)];
      if (id == RevealLink::ExpandList) state.ExpandedLists.insert(name);
      else state.ExpandedLists.erase(name);
    }
  } else if (IsSelectingLink(id) && fragment && fragment->GetCount() > 0) {
    if (ctrl) {
      // Ctrl adds the fragment to the locked fragments and leaves the selection alone.
      const TCompoundFragment kept = doc->Selection();
      // The command works on the current selection, so the fragment is selected just for the call.
      // Selection and caret are put back afterwards, with a second notification.
      const TDocPos caret = doc->Caret;
      SelectFragmentInDoc(*doc, *fragment);
      ExecuteCommand(5351);
      doc->Selection() = kept;
      doc->Caret = caret;
      NotifySelectionChanged(*doc);
      RefreshFormAfterCommand(*doc);
    } else {
      SelectOrStepThroughFragment(*doc, *fragment);
    }
  } else if (IsStyleEditingLink(id)) {
    EndHoverPreview(*doc);
    // The style may have gone since the report was built; the link then does nothing.
    if (doc->Styles.At(link.SubId)) EditStyleInDocument(*doc, false, link.SubId);
  } else if (id == RevealLink::DeleteStyle) {
    EndHoverPreview(*doc);
    if (const TStyle* style = doc->Styles.At(link.SubId)) DeleteStylesByName(*doc, {style->Name});
    RefreshFormAfterCommand(*doc);
  } else if (id == RevealLink::DeleteUnusedStyles) {
    EndHoverPreview(*doc);
    // A copy, so that the names stay put even if the deletion has the report built again and the
    // state's list replaced.
    const std::vector<String> unused = state.UnusedStyles;
    DeleteStylesByName(*doc, unused);
    RefreshFormAfterCommand(*doc);
  } else if ((id == RevealLink::IncludeChars || id == RevealLink::IncludePars) && fragment) {
    EndHoverPreview(*doc);
    // A copy: the step may have the report built again, which lets go of the link's fragment.
    const TCompoundFragment target = *fragment;
    FoldDirectFormattingIntoStyle(*doc, target, id == RevealLink::IncludeChars ? TFoldedFormat::Characters : TFoldedFormat::Paragraphs);
    doc->Caret = target.GetRange(0).Start;
    RefreshFormAfterCommand(*doc);
  } else if (id == RevealLink::FloatingPictures) {
    SelectFloatingPictures(*doc, state.ScopeShapes);
  } else if (id == RevealLink::FloatingPicture) {
    // Here SubId is the shape's handle itself, not an index; a handle without a shape is dropped
    // by the function called.
    SelectFloatingPictures(*doc, {link.SubId});
  } else if (const int32_t dialog = DialogOfLink(id); dialog != 0) {
    RunDialogOnFragment(*doc, dialog, fragment);
  } else if ((id == RevealLink::RemoveDirectChars || id == RevealLink::RemoveDirectPars || id == RevealLink::RemoveRangeChars ||
              id == RevealLink::RemoveRangePars) && fragment) {
    EndHoverPreview(*doc);
    TResetFormattingArgs reset;
    reset.Target.Fragment = fragment;
    const bool characters = id == RevealLink::RemoveDirectChars || id == RevealLink::RemoveRangeChars;
    // Kind 1 resets character formatting and 0 paragraph formatting; the four link ids come down
    // to these two.
    reset.Kind = characters ? 1 : 0;
    // Only what the clicked line lists goes back to the style; a link the report no longer
    // names properties for does nothing rather than clear everything.
    const auto listed = state.RemovedProperties.find(link.SubId);
    if (listed != state.RemovedProperties.end() && !listed->second.empty()) {
      reset.Only = listed->second;
      PerformOperation(*doc, OpCode::ResetFormatting, reset);
    }
    doc->Caret = fragment->GetRange(0).Start;
    RefreshFormAfterCommand(*doc);
  } else if (id == RevealLink::CompareOk) {
    // Comparing a fragment with itself would show nothing, so the same selection is refused and
    // the step stays where it is.
    if (state.Compare == CompareStep::WaitingForSecond && doc->Selection().Equals(state.Compared[0])) {
      ShowInformation("Please make a selection different from the first recorded selection.");
    } else if (state.Compare == CompareStep::WaitingForFirst || state.Compare == CompareStep::WaitingForSecond) {
      const std::size_t n = state.Compare == CompareStep::WaitingForFirst ? 0 : 1;
      state.Compared[n] = doc->Selection();
      doc->Caret = state.Compared[n].GetRange(0).Start;
      ClearSelection(*doc, 0);
      // Relies on the steps being consecutive: the one after WaitingForFirst is WaitingForSecond,
      // and the one after that is Result.
      ++state.Compare;
      RefreshFormAfterCommand(*doc);
    }
  } else if (id == RevealLink::CompareCancel) {
    // The recorded fragments are left in place; the next comparison overwrites them.
    state.Compare = CompareStep::Off;
  } else if (id == RevealLink::CompareApply && (link.SubId == 1 || link.SubId == 2)) {
    // The fragment's formats go to the other fragment.
    const std::size_t from = static_cast<std::size_t>(link.SubId - 1);
    // SubId 1 takes the formats of Compared[0] to Compared[1], and SubId 2 goes the other way. The
    // reference leads into the comparison state, not into the report's link fragments.
    const TCompoundFragment& to = state.Compared[1 - from];
    // Both formats are read before either operation runs, so the character step cannot influence
    // the paragraph formats being copied.
    TCharFormat chars = GetCommonCharFormat(*doc, &state.Compared[from], nullptr);
    TParFormat pars = GetCommonParagraphFormat(*doc, &state.Compared[from], nullptr);
    // The list, its level, the table level and the collapsed state belong to each place.
    for (int p = 18; p <= 21; ++p) SetParFormatFieldUndefined(pars, p);
    // Undefined here leaves the target text in its own language.
    chars[TCharProp::Language] = kUndefined32;
    // Two steps, characters then paragraphs, undone as one "paste all formatting".
    const uint32_t before = LastOperationId(*doc);
    TFormatFontArgs font;
    font.Target.Fragment = &to;
    font.Format = chars;
    PerformOperation(*doc, OpCode::FormatFont, font);
    TFormatParagraphsArgs paragraphs;
    paragraphs.Target.Fragment = &to;
    paragraphs.Format = pars;
    PerformOperation(*doc, OpCode::FormatParagraphs, paragraphs);
    // Takes in the operations made after the id remembered above, so that id has to be read before
    // the first of them.
    NameAndChainStepsAfter(*doc, before, kPasteAllFormattingUndoName);
    doc->Caret = to.GetRange(0).Start;
    RefreshFormAfterCommand(*doc);
  }
  doc->PopModeFlag();
  edit.Flags = keptEditFlags;
  // A click can change things the key does not hold, such as which fragments are compared, so the
  // key is dropped to force a new build. The focus then goes back to the document, so that typing
  // continues there.
  BuiltFor.clear();
  UpdateContent();
  RequestUIUpdate();
  FocusDocumentOf(*doc);
}

void ForgetRevealWorkingFragment(TDoc& doc) {
  // The panel's own links, and the previews shown while the pointer rests on them, keep it.
  if (doc.ModeFlag(kRevealLinkActionFlag) || !doc.RevealState || HoverPreviewState(doc) != 0) return;
  // With WorkingRange at -1 the next click on a selecting link selects its fragment afresh instead
  // of stepping to a further range. The comparison and the expanded lists are not touched.
  TRevealState& state = RevealStateOf(doc);
  state.Working.SetCount(0);
  state.WorkingRange = -1;
}

// Null until the board has made the panel. The cast holds because the function registered below
// for this panel creates a TRevealPanel.
TRevealPanel* RevealPanelIfMade() { return static_cast<TRevealPanel*>(BoardPanelObject(BoardPanel::Reveal)); }

void RegisterRevealPanel() {
  TBoardPanelKind kind;
  kind.Create = [](platform::TWindow& host) -> std::unique_ptr<platform::TWindow> { return std::make_unique<TRevealPanel>(host); };
  kind.UpdateContent = [](platform::TWindow& panel) { static_cast<TRevealPanel&>(panel).UpdateContent(); };
  // The report is a window of its own, so it has to be redrawn separately from the panel around
  // it.
  kind.ColorsChanged = [](platform::TWindow& panel) {
    panel.Invalidate();
    static_cast<TRevealPanel&>(panel).Report().Invalidate();
  };
  RegisterBoardPanel(BoardPanel::Reveal, std::move(kind));
  // The compare command is hooked up only if the command manager exists by now, so this has to be
  // called after the manager is made.
  if (TCommandManager* manager = GetCommandManager()) PutExecutorInFront<TRevealCommands>(*manager, TCommandRange::Object);
}

}  // namespace qlx
