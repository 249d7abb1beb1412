/*
 * Fills a board panel with paragraph styles, shown as an owner-drawn gallery or as a tree, and
 * turns clicks, double clicks, drags and hovering into style operations on the active document. A
 * refresh enters through UpdateContent and Refill, which compare a signature of the styles with
 * the last one and rebuild the rows only on a difference. Gallery pictures are painted lazily, by
 * laying each row's text out in a hidden document. Both views share Rows_ and report to the same
 * RowChosen, RowApplied and RowHovered methods; the Updating flag keeps the panel's own changes of
 * selection from being taken for the user's.
 */
#include "ui/panels/styles/StylePanel.h"

#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/operations/selection/ViewStates.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/controls/HotKeyEdit.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/CaptionWeight.h"
#include "platform/FormControls.h"
#include "platform/ItemHints.h"
#include "platform/TreeItemDrag.h"
#include "platform/Unicode.h"
#include "ui/dialogs/format/FormatPreview.h"
#include "ui/dialogs/numbering/ListGallery.h"
#include "ui/dialogs/styles/StyleCommands.h"
#include "ui/dialogs/styles/StyleEditor.h"
#include "ui/dialogs/styles/StyleTree.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/panels/board/BoardChoiceList.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kGalleryItemDesignHeight = 34;
constexpr int32_t kGalleryTextInset = 10;
constexpr int32_t kSmallestSampleSize = 8, kLargestSampleSize = 28;  // half-points
// At 96 pixels to the inch, 1440 twips / 96 = 15 twips for one pixel.
constexpr int32_t kSampleTwipsPerPixel = 15;
constexpr int32_t kLayoutUnitsPerSamplePixel = 16;  // layout positions are sixteenths of a pixel at 100 %
constexpr TColor kSelectedItemFrame = 0xFF0000;  // blue

bool StylePanelFlag(uint32_t bit) { return (GeneralOptions().Flags & bit) != 0; }
// Writes through the reference into the shared general options, changing the given bit and leaving
// the other settings in the same word as they were.
void SetStylePanelFlag(uint32_t bit, bool on) {
  uint32_t& flags = GeneralOptions().Flags;
  flags = on ? flags | bit : flags & ~bit;
}
bool StyleHoverPreviewsOn() { return (ViewOptions().Flags & kViewFlagHoverPreviews) != 0; }

// The part of a style's paragraph format a gallery item shows (its list apart: it must be
// copied into the item's document first).
TParFormat GalleryParFormat(const TParFormat& resolved) {
  // Starts with every field undefined, so that spacing, alignment and the like carry no value from
  // the style into the sample; just the five fields below are copied.
  TParFormat format{};
  MakeParFormatUndefined(format);
  for (const TParProp p : {TParProp::FirstIndent, TParProp::LeftIndent, TParProp::TabTable, TParProp::Borders, TParProp::Shading})
    CopyParFormatField(format, static_cast<int>(p), resolved);
  return format;
}

// The list definition a style's resolved paragraph format names in its document, or null.
const TAutoList* GalleryStyleList(const TDoc& doc, const TParFormat& resolved) {
  // Both a handle of zero or less and the undefined value mean that the style has no list, so
  // neither is looked up.
  const int32_t handle = GetParFormatField(resolved, TParProp::List);
  return handle > 0 && handle != kUndefined32 ? doc.ListInDocument(handle) : nullptr;
}

// Everything a gallery row draws from, to tell when the rows must be drawn again.
std::string StyleRowsSignature(const TDoc& doc, const TStyleList& styles, const std::vector<TStyleRow>& rows) {
  // The string is meant for comparing, not for showing. The \x01 marks keep neighbouring parts
  // apart: without them the name "A1" at depth 2 and the name "A" at depth 12 would both read
  // "A12".
  std::string signature;
  for (const TStyleRow& row : rows) {
    const TStyle& style = styles[row.Index];
    TCharFormat charFormat;
    TParFormat parFormat;
    ResolveStyleFormats(style, &charFormat, &parFormat, 0);
    signature += platform::Utf16ToUtf8(StyleGalleryText(style)) + '\x01' + std::to_string(row.Depth) + '\x01';
    // A list edited in place keeps its handle: its label tells the change.
    if (const TAutoList* list = GalleryStyleList(doc, parFormat))
      signature += platform::Utf16ToUtf8(GetLevelPreviewLabel(*list, std::clamp(GetParFormatField(parFormat, TParProp::ListLevel), 0, 8), 0)) + '\x01';
    // The formats go in as raw bytes with an explicit length, so zero bytes inside them do not end
    // the text early. A field added to what the rows draw is covered as long as it lies in these
    // two arrays.
    signature.append(reinterpret_cast<const char*>(charFormat.Props.data()), sizeof charFormat.Props);
    signature.append(reinterpret_cast<const char*>(parFormat.Bytes.data()), parFormat.Bytes.size());
  }
  return signature;
}

// How far left of the text a line's list label starts, in pixels at 100 % (0 without one):
// the label ends where the text begins.
int32_t GalleryLabelWidth(const TLine& line) {
  const TPar* label = line.HasListLabel() ? line.Par->Label() : nullptr;
  // A label whose first line is null or has no positions counts as no label.
  if (!label || !label->Lines.front() || label->Lines.front()->Positions.empty()) return 0;
  const std::vector<int32_t>& at = label->Lines.front()->Positions;
  // Half a pixel is added before the division to round to the nearest: positions from 0 to 200
  // give (200 + 8) / 16 = 13 pixels, where plain division would give 12.
  return (at.back() - at.front() + kLayoutUnitsPerSamplePixel / 2) / kLayoutUnitsPerSamplePixel;
}

}  // namespace

// Prefers the display name and falls back to Name when that is empty. The result is for showing
// only; a style is highlighted by its Name, not by this text.
String StyleGalleryText(const TStyle& style) {
  String text = style.DisplayName.empty() ? style.Name : style.DisplayName;
  if (style.HotKey != 0) text += u" (" + platform::Utf8ToUtf16(HotKeyToText(style.HotKey)) + u")";
  return text;
}

// Builds the picture with the same operations a real document goes through: type the text, format
// the paragraph, format the font, number the lists, paginate, then paint the page. The order
// matters, since the formatting ranges need the typed text and the measuring further down needs a
// finished layout.
void PaintStyleGalleryItem(platform::TSurface& bitmap, TDoc& styleDoc, const TStyle& style, const String& text, bool selected) {
  if (!bitmap.IsAllocated()) return;
  platform::TCanvas& canvas = bitmap.Canvas();
  canvas.FillRect(bitmap.Bounds(), DialogSchemeColor(TPaletteEntry::PageBackground));
  TCharFormat charFormat;
  TParFormat parFormat;
  ResolveStyleFormats(style, &charFormat, &parFormat, 0);
  const int32_t size = charFormat[TCharProp::Size];
  // Sizes are in half-points: an undefined size becomes 20 (10 points), a 36 point heading (72) is
  // cut to 28, and a size of 6 is raised to 8, so that every sample is legible and fits its row.
  charFormat[TCharProp::Size] = std::clamp(size == kUndefined32 ? 20 : size, kSmallestSampleSize, kLargestSampleSize);
  charFormat[TCharProp::Language] = kUndefined32;

  const int32_t width = bitmap.Width(), height = bitmap.Height();
  // The page is as wide as the row less the inset: a 200 pixel row gives 190 * 15 = 2850 twips.
  // The lower bound of 1 keeps the width positive in a row narrower than the inset.
  std::unique_ptr<TDoc> doc = NewPreviewDocument(std::max(1, width - kGalleryTextInset) * kSampleTwipsPerPixel,
                                                 4 * 1440, 0);
  TTypeTextArgs typed;
  typed.Text = text;
  PerformOperation(*doc, OpCode::TypeText, typed);
  // The range end counts UTF-16 units, as the text does, and both formatting operations cover the
  // whole of paragraph 0.
  const int32_t length = static_cast<int32_t>(text.size());
  TFormatParagraphsArgs paragraph;
  paragraph.Target = TFormatTarget::OfRange(0, 0, 0, length);
  paragraph.Format = GalleryParFormat(parFormat);
  // The style's list, copied into the item's document, so the layout draws its label as a
  // paragraph of the style shows it.
  if (const TAutoList* list = GalleryStyleList(styleDoc, parFormat)) {
    // A list handle has meaning only within its own document, so the style's handle cannot be
    // reused here; the copy gets the handle that AddList returns.
    SetParFormatField(paragraph.Format, TParProp::List, doc->AddList(ListCopyForDocument(*list, styleDoc, *doc)));
    // An undefined level counts as the first, and a defined one is kept within the nine levels 0
    // to 8.
    const int32_t level = GetParFormatField(parFormat, TParProp::ListLevel);
    SetParFormatField(paragraph.Format, TParProp::ListLevel, level == kUndefined32 ? 0 : std::clamp(level, 0, 8));
  }
  PerformOperation(*doc, OpCode::FormatParagraphs, paragraph);
  TFormatFontArgs font;
  font.Target = TFormatTarget::OfRange(0, 0, 0, length);
  font.Format = charFormat;
  PerformOperation(*doc, OpCode::FormatFont, font);
  // The label is made by numbering the lists, which a hidden document is not left to wait for.
  RenumberLists(*doc);

  // The view below reads line places from the layout, so pagination has to be complete before it
  // is made and arranged.
  PaginateToEnd(*doc);
  TDocView view(*doc);
  view.Rearrange();
  const std::vector<TLinePlace> lines = PageLines(view, 0);
  const TRect page = view.PageRect(0);
  // Without a laid-out line or a page the item still gets its background and frame.
  if (!lines.empty() && !page.IsEmpty()) {
    const TLinePlace& line = lines.front();
    // The first character's place (a list label counts as part of the line).
    TDocPos start{0, 0};
    TCaretPoint first;
    // Measured from the page's left edge. When the caret place cannot be found, the left edge of
    // the line stands in for it.
    const int32_t textX = PosToPoint(view, start, first) ? first.X - page.Left : line.Rect.Left - page.Left;
    // The label lies to the left of the text, so its width is taken off to find where the visible
    // line begins.
    const int32_t firstX = textX - (line.Line ? GalleryLabelWidth(*line.Line) : 0);
    // In a 200 pixel row the limit is 160: a line starting at 170 gives 10 + 170 - 160 = 20, so
    // the page is drawn 20 pixels further left; one starting at 100 gives -50, which becomes no
    // shift.
    const int32_t shift = std::max(0, kGalleryTextInset + firstX - width * 8 / 10);
    const int32_t top = (height - line.Rect.Height()) / 2 - (line.Rect.Top - page.Top);
    PaintPreviewPage(*doc, bitmap, kGalleryTextInset - shift, top);
  }
  // Drawn after the page, so that the sample cannot cover the frame.
  const TRect frame{1, 1, width - 1, height - 1};
  canvas.FrameRect(frame, selected ? kSelectedItemFrame : DialogSchemeColor(TPaletteEntry::PageBorder));
  bitmap.Flush();
}

// The gallery: one row per style, drawn from pictures made by the painters and kept until the
// styles or the width change.
class TStyleGalleryBox final : public TListBoxControl {
 public:
  explicit TStyleGalleryBox(TStylePanel& panel) : TListBoxControl(ScaleDesignPixels(kGalleryItemDesignHeight)), Panel(panel) {
    List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
      DrawItem(canvas, index, rect, selected);
    };
    // A change of the selected row made by Refill also may come this way; RowChosen ignores it
    // while Updating is set.
    List().OnChange = [this] { Panel.RowChosen(List().ItemIndex()); };
  }

  // Drops both vectors together, since DrawItem grows them in step and uses one index for both. It
  // does not repaint by itself: the caller invalidates the box.
  void Forget() {
    Pictures.clear();
    Selected.clear();
  }

  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnDoubleClick(button, shift, point);
    // Over no item the index is negative, and a double click there applies nothing.
    const int32_t index = List().ItemAtPoint(point);
    if (button == platform::TMouseButton::Left && index >= 0) Panel.RowApplied(index);
  }
  void OnMouseMove(platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnMouseMove(shift, point);
    // While the mouse is captured, as during a press, no row counts as hovered, which also ends a
    // running preview.
    Panel.RowHovered(HasCapture() ? -1 : List().ItemAtPoint(point));
  }
  void OnMouseLeave() override {
    TListBoxControl::OnMouseLeave();
    Panel.RowHovered(-1);
  }

 private:
  // Paints a row's picture when it is first needed and afterwards copies it, as laying out a
  // hidden document on each repaint would be costly.
  void DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    const TStyle* style = Panel.StyleOfRow(index);
    TDoc* doc = GetActiveDoc();
    if (!style || !doc) return;
    const std::size_t at = std::size_t(index);
    // New surfaces start unallocated, which is what makes the test below paint them on their first
    // draw.
    while (Pictures.size() < std::size_t(List().Count())) {
      Pictures.push_back(std::make_unique<platform::TSurface>());
      Selected.push_back(false);
    }
    platform::TSurface& picture = *Pictures[at];
    // The frame colour is part of the picture, so a change of selection repaints it as well as a
    // change of size. Moving the selection from row 2 to row 5 repaints those two and copies the
    // rest.
    if (!picture.IsAllocated() || picture.Width() != rect.Width() || picture.Height() != rect.Height() ||
        Selected[at] != selected) {
      picture.Allocate(rect.Width(), rect.Height());
      PaintStyleGalleryItem(picture, *doc, *style, List().Items()[at].Text, selected);
      Selected[at] = selected;
    }
    canvas.CopyFrom(rect, picture, {0, 0});
  }

  TStylePanel& Panel;
  std::vector<std::unique_ptr<platform::TSurface>> Pictures;
  // The selected state each picture was painted with, by the same index as Pictures.
  std::vector<bool> Selected;
};

// The form and the gallery have to exist before ShowMode runs at the end, since it fills both of
// them.
TStylePanel::TStylePanel(platform::TWindow& host) : platform::TWindow(&host, platform::TWindowKind::Child) {
  platform::TFormSpec spec;
  spec.Name = "StylePanel";
  spec.Caption = "Styles";
  spec.ClientSize = {200, 400};
  spec.Buttons = 0;
  // The bounds given here are placeholders; Arrange sets the real ones from the controls'
  // preferred sizes.
  auto control = [](const char* name, TControlKind kind, const char* caption) {
    return platform::FormControl(name, kind, caption, {0, 0, 10, 10});
  };
  spec.Controls = {
      control("StylesLbl", TControlKind::Label, "Styles:"),
      control("TreeRb", TControlKind::RadioButton, "tree"),
      control("ListRb", TControlKind::RadioButton, "list"),
      control("GalleryBox", TControlKind::Custom, ""),
      control("StyleTree", TControlKind::Tree, ""),
      control("PopupChkBx", TControlKind::CheckBox, "Popup descriptions"),
  };
  Form_ = std::make_unique<platform::TForm>(spec, nullptr);
  platform::SetCaptionBold(*Form_, "StylesLbl", true);
  Gallery_ = std::make_unique<TStyleGalleryBox>(*this);
  Gallery_->Attach(*Form_, "GalleryBox");
  MakeBoardList(*Gallery_);
  Form_->OnClick = [this](const std::string& name) {
    if (name == "TreeRb" || name == "ListRb") {
      SetStylePanelFlag(kGeneralFlagsStylePanelList, name == "ListRb");
      ShowMode();
      RequestUIUpdate();
    } else if (name == "PopupChkBx") {
      // Hovering is reset to clear the gallery's hint, and the tree's hints are made anew because
      // their key contains this setting.
      SetStylePanelFlag(kGeneralFlagsStylePopups, Form_->Value("PopupChkBx") != 0);
      RowHovered(-1);
      DescribeTreeRows();
    }
  };
  Form_->OnChange = [this](const std::string& name) {
    if (!Updating && name == "StyleTree") RowChosen(Form_->Value("StyleTree"));
  };
  // A style dragged onto another in the tree takes it as its base.
  platform::TTreeItemDrag drag;
  // StyleOfRow checks both rows against Rows_ before they are used as indexes, here and in Drop.
  // Drop looks them up again rather than rely on what was true while dragging.
  drag.CanDrop = [this](int32_t row, int32_t target) {
    TDoc* doc = GetActiveDoc();
    return doc && StyleOfRow(row) && StyleOfRow(target) &&
           CanRebaseStyle(*doc, Rows_[std::size_t(row)].Index, Rows_[std::size_t(target)].Index);
  };
  drag.Drop = [this](int32_t row, int32_t target) {
    TDoc* doc = GetActiveDoc();
    if (doc && StyleOfRow(row) && StyleOfRow(target))
      RebaseStyle(*doc, Rows_[std::size_t(row)].Index, Rows_[std::size_t(target)].Index);
  };
  platform::EnableTreeItemDrag(*Form_, "StyleTree", std::move(drag));
  Form_->OnDoubleClick = [this](const std::string& name) {
    if (name == "StyleTree") RowApplied(Form_->Value("StyleTree"));
  };
  // Esc leaves the panel for the document.
  Form_->OnCloseQuery = [] { return false; };
  Form_->EmbedIn(*this);
  ShowMode();
}

// Done in the body because members go in reverse order of declaration: Rows_ would be destroyed
// before the gallery, whose last hover report reads it through RowHovered and StyleOfRow. Gallery_
// is already null during that report, so RowHovered must not use it.
TStylePanel::~TStylePanel() {
  // The gallery reports the pointer leaving it while it goes, to a panel that still has its form.
  Gallery_.reset();
  Form_.reset();
}

TListBoxControl& TStylePanel::Gallery() { return *Gallery_; }

// The style signature holds no scheme colours, so a refresh would not notice the change and would
// keep the old pictures.
void TStylePanel::RedrawGallery() {
  Gallery_->Forget();
  Gallery_->Invalidate();
  Invalidate();
}

bool TStylePanel::ListMode() const { return StylePanelFlag(kGeneralFlagsStylePanelList); }

void TStylePanel::ShowMode() {
  const bool list = ListMode();
  Updating = true;
  Form_->SetValue("ListRb", list ? 1 : 0);
  Form_->SetValue("TreeRb", list ? 0 : 1);
  Form_->SetValue("PopupChkBx", StylePanelFlag(kGeneralFlagsStylePopups) ? 1 : 0);
  Updating = false;
  Form_->SetVisible("GalleryBox", list);
  Form_->SetVisible("StyleTree", !list);
  // An empty signature forces Refill to rebuild. If a hover preview makes UpdateContent return
  // early, the signature stays empty and a later refresh does the rebuilding.
  Signature.clear();
  UpdateContent();
}

void TStylePanel::OnResize(TSize) {
  Arrange();
  // The descriptions are as wide as the panel allows.
  if (!Rows_.empty()) DescribeTreeRows();
  // The pictures need no clearing here: DrawItem compares their size with the row's and repaints
  // those that differ.
  Gallery_->Invalidate();
}

void TStylePanel::Arrange() {
  if (!Form_) return;
  const TSize size = ClientSize();
  // The embedded form fills the panel.
  Form_->SetClientSize(size);
  // The top row is placed from the right edge. At 100 % in a panel 200 wide, with buttons 40 and
  // 45 wide, "list" takes 156 to 196 and "tree" 107 to 152.
  const int32_t margin = ScaleDesignPixels(4), gap = ScaleDesignPixels(4);
  const TSize list = Form_->PreferredSize("ListRb"), tree = Form_->PreferredSize("TreeRb");
  const TSize label = Form_->PreferredSize("StylesLbl"), popup = Form_->PreferredSize("PopupChkBx");
  const int32_t rowHeight = std::max({list.Height, tree.Height, label.Height});
  const int32_t right = size.Width - margin;
  auto place = [this](const char* name, int32_t left, int32_t top, int32_t r, int32_t bottom) {
    // In a panel too small for its controls, the far edges are held at the near ones, so a
    // rectangle becomes empty rather than inverted.
    Form_->SetControlBounds(name, {left, top, std::max(left, r), std::max(top, bottom)});
  };
  place("ListRb", right - list.Width, margin, right, margin + rowHeight);
  place("TreeRb", right - list.Width - gap - tree.Width, margin, right - list.Width - gap, margin + rowHeight);
  place("StylesLbl", margin, margin, margin + label.Width, margin + rowHeight);
  const int32_t top = margin + rowHeight + gap;
  // The list takes what the check box leaves: with a height of 400 and a box 17 high, it ends at
  // 400 - 4 - 17 - 4 = 375 and the box runs from 379 to 396.
  const int32_t bottom = size.Height - margin - popup.Height - gap;
  place("GalleryBox", margin, top, right, bottom);
  place("StyleTree", margin, top, right, bottom);
  place("PopupChkBx", margin, bottom + gap, right, bottom + gap + popup.Height);
}

// A row is a position in Rows_, not a style index. No document, -1 or a row past the end gives
// null, which lets callers pass "no row" without a test of their own.
const TStyle* TStylePanel::StyleOfRow(int32_t row) const {
  TDoc* doc = GetActiveDoc();
  if (!doc || row < 0 || std::size_t(row) >= Rows_.size()) return nullptr;
  return doc->Styles.At(Rows_[std::size_t(row)].Index);
}

void TStylePanel::UpdateContent() {
  TDoc* doc = GetActiveDoc();
  if (!doc) {
    // Clears once when the last document goes; later refreshes without a document find nothing to
    // do.
    if (!Rows_.empty() || ShownDoc) {
      Rows_.clear();
      ShownDoc = nullptr;
      Signature.clear();
      Gallery_->Forget();
      Gallery_->List().SetItems({});
      Form_->SetItems("StyleTree", {});
      TreeHintsKey.clear();
    }
    return;
  }
  // The rows stay as they are while a preview is showing, and catch up in a refresh after it has
  // ended.
  if (HoverPreviewState(*doc) != 0) return;
  Refill(*doc);
}

void TStylePanel::Refill(TDoc& doc) {
  const bool list = ListMode();
  std::vector<TStyleRow> rows = StyleRows(doc.Styles, !list);
  const int32_t highlighted = HighlightedStyle(doc);
  const std::string signature = StyleRowsSignature(doc, doc.Styles, rows) + (list ? "L" : "T");
  const auto highlightedRow = [&rows, highlighted] {
    const auto at = std::find_if(rows.begin(), rows.end(), [highlighted](const TStyleRow& r) { return r.Index == highlighted; });
    return at == rows.end() ? -1 : int32_t(at - rows.begin());
  };
  // From here until it is cleared, selection changes reported by the gallery or the tree are not
  // passed on as the user's choice.
  Updating = true;
  // The document is compared too, since two documents with the same styles give the same
  // signature.
  if (signature != Signature || ShownDoc != &doc) {
    Signature = signature;
    ShownDoc = &doc;
    Rows_ = std::move(rows);
    Gallery_->Forget();
    std::vector<TListItem> items;
    for (const TStyleRow& row : Rows_) items.push_back({StyleGalleryText(doc.Styles[row.Index]), row.Index});
    Gallery_->List().SetItems(std::move(items));
    Form_->SetItems("StyleTree", StyleTreeItems(doc.Styles, Rows_));
    // The hints' key is built from the signature, so after a switch between documents with equal
    // signatures it could match and leave the new tree items without their hints.
    TreeHintsKey.clear();
    Arrange();
  } else {
    rows = Rows_;
  }
  const int32_t row = highlightedRow();
  if (Gallery_->List().ItemIndex() != row) Gallery_->List().SetItemIndex(row);
  if (Form_->Value("StyleTree") != row) Form_->SetValue("StyleTree", row);
  Updating = false;
  DescribeTreeRows();
  Gallery_->Invalidate();
}

std::string TStylePanel::PopupDescription(const TStyle* style) const {
  if (!style || !StylePanelFlag(kGeneralFlagsStylePopups)) return {};
  // A panel 200 wide wraps its descriptions at 300.
  return platform::WrapHintText(platform::Utf16ToUtf8(StyleDescription(*style)), ClientSize().Width * 3 / 2);
}

void TStylePanel::DescribeTreeRows() {
  // Every row carries its own description, so the hint follows the pointer from row to row.
  const std::string key = Signature + (StylePanelFlag(kGeneralFlagsStylePopups) ? "P" : "-") + std::to_string(ClientSize().Width);
  // The key covers the rows, the pop-up setting and the width, so the frequent calls from
  // refreshes cost little when none of these changed.
  if (key == TreeHintsKey) return;
  TreeHintsKey = key;
  std::vector<std::string> hints;
  // With pop-ups off this gives a list of empty hints, which replaces the earlier ones.
  for (std::size_t row = 0; row < Rows_.size(); ++row) hints.push_back(PopupDescription(StyleOfRow(int32_t(row))));
  platform::SetItemHints(*Form_, "StyleTree", hints);
}

void TStylePanel::RowChosen(int32_t row) {
  TDoc* doc = GetActiveDoc();
  const TStyle* style = StyleOfRow(row);
  if (Updating || !doc || !style) return;
  HighlightStyle(*doc, style->Name);
  // The command bar's states follow the highlighted style.
  RequestUIUpdate();
}

void TStylePanel::RowApplied(int32_t row) {
  TDoc* doc = GetActiveDoc();
  const TStyle* style = StyleOfRow(row);
  if (!doc || !style) return;
  // The preview ends first, so the command starts from the document without it. The style is then
  // highlighted because the command is given no style of its own.
  EndHoverPreview(*doc);
  HighlightStyle(*doc, style->Name);
  ExecuteCommand(StyleCmd::ApplyStyle);
}

void TStylePanel::RowHovered(int32_t row) {
  TDoc* doc = GetActiveDoc();
  if (!doc || !Form_) return;
  const TStyle* style = StyleOfRow(row);
  Form_->SetHint("GalleryBox", PopupDescription(style));
  TCompoundFragment paragraphs;
  // A non-null style proves that the row is a valid index, and a count above zero that range 0
  // exists. A style used by no paragraph falls to the other branch, which ends the preview of the
  // row hovered before.
  if (style && StyleHoverPreviewsOn() && CollectParagraphsOfStyle(*doc, Rows_[std::size_t(row)].Index, &paragraphs) > 0) {
    BeginHoverPreview(*doc, &paragraphs, paragraphs.GetRange(0), false);
  } else {
    EndHoverPreview(*doc);
  }
}

// The cast relies on Create below making a TStylePanel for this board slot; null passes through it
// unchanged.
TStylePanel* StylePanelIfMade() { return static_cast<TStylePanel*>(BoardPanelObject(BoardPanel::Styles)); }

void RegisterStylePanel() {
  TBoardPanelKind kind;
  kind.Create = [](platform::TWindow& host) -> std::unique_ptr<platform::TWindow> { return std::make_unique<TStylePanel>(host); };
  kind.UpdateContent = [](platform::TWindow& panel) { static_cast<TStylePanel&>(panel).UpdateContent(); };
  // A preview must not outlast the panel that started it, and while one is showing UpdateContent
  // does nothing.
  kind.Hidden = [](platform::TWindow&) {
    if (TDoc* doc = GetActiveDoc()) EndHoverPreview(*doc);
  };
  kind.ColorsChanged = [](platform::TWindow& panel) { static_cast<TStylePanel&>(panel).RedrawGallery(); };
  RegisterBoardPanel(BoardPanel::Styles, std::move(kind));
}

}  // namespace qlx
