/*
 * Finds the asterisk reference that ends at the caret, lists the clips or folders it matches, and
 * puts the chosen clip in its place. UpdateFor reads the paragraph, stores where the reference
 * stands and passes the matches to ShowItems, which sorts them, keeps the highlight and places the
 * window. OpenFolder goes through ShowItems too, but leaves the stored place alone, so a clip
 * picked from a folder still replaces the reference first typed. Accept and Dismiss use the stored
 * offsets without reading the text again, so UpdateFor has to follow each change of text or caret.
 */
#include "ui/document/popups/ClipNamePopup.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/pictures/SharedGlyphs.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "ui/document/clipboard/ClipLibraryTree.h"
#include "ui/document/clipboard/ClipPreviewWindow.h"
#include "ui/document/clipboard/ClipThumbnails.h"
#include "ui/document/commands/QuickTables.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/bars/IconStrip.h"
#include "ui/shell/bars/ToolbarColors.h"

#include <algorithm>

namespace qlx {

namespace {

// How far back from the caret a reference is looked for.
constexpr int32_t kClipReferenceReach = 260;
constexpr TColor kClipPopupBack = 0xE1FFFF;  // the tooltip yellow
constexpr TColor kClipPopupText = 0x000000, kClipPopupThumbFrame = 0x000000;
constexpr const char16_t* kInsertClipLabel = u"Press Enter to insert highlighted clip:";
constexpr const char16_t* kOpenFolderLabel = u"Press Enter to open highlighted folder:";
constexpr const char16_t* kClipPopupPreviewHint = u"Preview";
constexpr int32_t kClipPopupPreviewImage = 1000000024;
constexpr int32_t kClipPopupButtonDesign = 26;
constexpr int32_t kClipPopupButtonImageDesign = 20, kClipPopupButtonOddImageDesign = 19;

std::unique_ptr<TClipNamePopup> gClipNamePopup;

int32_t ClipPopupMargin() { return ScaleDesignPixels(4); }

// The button's image side, and the button a square around it whose side has the image's
// parity, so the image sits exactly in the middle.
int32_t ClipPopupButtonImageSide() {
  // At a scale of 1.25 the 20 becomes 25, which is odd, so the scaled 19 is used in its place.
  const int32_t even = ScaleDesignPixels(kClipPopupButtonImageDesign);
  return even % 2 == 0 ? even : ScaleDesignPixels(kClipPopupButtonOddImageDesign);
}
int32_t ClipPopupButtonSide() {
  const int32_t side = ScaleDesignPixels(kClipPopupButtonDesign);
  // At a scale of 1.5 the side is 39 and the image 30; the side grows to 40, which leaves exactly
  // 5 pixels on either side.
  return side % 2 == ClipPopupButtonImageSide() % 2 ? side : side + 1;
}

// "Letter.rtf" of "/lib/Letters/Letter.rtf"; a folder's own name for "/lib/Letters/".
String ClipPopupItemName(const TClipMatch& item) {
  StringView path = item.Path;
  // Without this the last slash would be the folder's own, and the name after it would be empty.
  if (!path.empty() && path.back() == u'/') path.remove_suffix(1);
  // For a path without a slash, npos + 1 wraps to 0 and the whole path is the name.
  String name(path.substr(path.find_last_of(u'/') + 1));
  if (item.Path.back() == u'/') return name;
  const size_t dot = name.find_last_of(u'.');
  // Only the last extension goes: "a.b.rtf" gives "a.b", while a name that merely starts with a
  // dot stays whole.
  return dot == String::npos || dot == 0 ? name : name.substr(0, dot);
}

// The folder glyph on the row's colour, made once per colour.
const platform::TSurface& FolderGlyph(TColor background) {
  // One surface serves every colour, so a returned reference shows the glyph as wanted only until
  // the next call with another colour.
  static platform::TSurface glyphSurface;
  static TColor madeOn = 0xFFFFFFFF;
  if (madeOn != background || !glyphSurface.IsAllocated()) {
    SharedGlyphSurface(sgFolderClosed, background, glyphSurface);
    madeOn = background;
  }
  return glyphSurface;
}

}  // namespace

// Works back from the last asterisk, so earlier separate ones don't count. In "see **Let" the last
// is at 5 and the run starts at 4, which gives Mode 2, Name "Let" and Start 4.
std::optional<TClipReference> ReadClipReference(StringView text) {
  const size_t last = text.find_last_of(u'*');
  if (last == StringView::npos) return std::nullopt;
  size_t first = last;
  while (first > 0 && text[first - 1] == u'*') --first;
  const size_t run = last - first + 1;
  if (run > 3) return std::nullopt;
  TClipReference ref;
  // The length of the run is the enum's value, so the enumerators for one, two and three asterisks
  // must keep the values 1, 2 and 3.
  ref.Mode = static_cast<TClipMatchMode>(run);
  ref.Name = String(text.substr(last + 1));
  ref.Start = static_cast<int32_t>(first);
  // "*Le" is too short and "*Let" is enough, but "***" alone already lists the current folder.
  if (ref.Mode != TClipMatchMode::CurrentFolderFiles && ref.Name.size() <= 2) return std::nullopt;
  return ref;
}

TClipNamePopup::TClipNamePopup() = default;

TClipNamePopup::~TClipNamePopup() = default;

// Looks at the first path only, so a list must hold either folders or clips, never a mixture.
bool TClipNamePopup::ListsFolders() const { return !Items_.empty() && Items_.front().Path.back() == u'/'; }

int32_t TClipNamePopup::ItemHeight() const {
  return Thumbnails_ ? kClipThumbnailSize + 2 : std::max(ScaleDesignPixels(16), Text().Height() + 2);
}

int32_t TClipNamePopup::ListTop() const { return ScaleDesignPixels(30); }

TColor TClipNamePopup::BackColor() const { return kClipPopupBack; }

void TClipNamePopup::UpdateFor(TDocForm& form) {
  TDoc& doc = form.Document();
  const TDocPos caret = doc.Caret;
  if (caret.Par < 0 || caret.Par >= doc.ParagraphCount()) {
    HideList();
    return;
  }
  const String text = doc.Paragraph(caret.Par).PlainText();
  // The caret's offset may exceed the plain text's length, so it is clamped before the text is
  // cut.
  const int32_t end = std::min<int32_t>(caret.Offset, static_cast<int32_t>(text.size()));
  const int32_t begin = std::max(0, end - kClipReferenceReach);
  const std::optional<TClipReference> ref = ReadClipReference(StringView(text).substr(begin, end - begin));
  if (!ref) {
    HideList();
    return;
  }
  TClipLibraryPanelSeams& library = ClipLibraryPanelSeams();
  if (!library.UpToDateLibrary) {
    HideList();
    return;
  }
  TClipLibFolder& root = library.UpToDateLibrary();
  String currentFolder;
  // Only three asterisks need a current folder; the other modes search with an empty
  // currentFolder.
  if (ref->Mode == TClipMatchMode::CurrentFolderFiles) {
    const TClipLibFolder* folder = library.CurrentFolder ? library.CurrentFolder() : nullptr;
    if (!folder) {
      HideList();
      return;
    }
    currentFolder = folder->Path();
  }
  std::vector<TClipMatch> matches;
  root.CollectMatches(ref->Name, ref->Mode, currentFolder, matches);
  if (matches.empty()) {
    HideList();
    return;
  }
  RefPar_ = caret.Par;
  // ReadClipReference counts from the start of the cut text. With the caret at 300, begin is 40,
  // and a Start of 250 means offset 290 in the paragraph.
  RefStart_ = begin + ref->Start;
  RefEnd_ = end;
  ShowItems(form, std::move(matches));
}

// Lists the files directly in the folder, not those of its subfolders. Path() is joined to the
// file name as it is, so it must end in a slash.
void TClipNamePopup::OpenFolder(TDocForm& form, TClipLibFolder& folder) {
  if (folder.Files().empty()) {
    HideList();
    ShowInformation("This folder is empty.");
    return;
  }
  std::vector<TClipMatch> clips;
  // The matches keep a pointer to the folder, which must therefore outlive the list.
  for (const TClipFile& file : folder.Files()) clips.push_back({folder.Path() + file.Name, &folder});
  Highlight_ = 0;
  ShowItems(form, std::move(clips));
}

void TClipNamePopup::ShowItems(TDocForm& form, std::vector<TClipMatch> items) {
  // Remembered by path, because a row's index changes as typing narrows the list. It has to be
  // read before the new items replace the old; a hidden list gives an empty path, which leads to
  // the first row.
  const String highlighted = Shown() && Highlight_ < Count() ? Items_[size_t(Highlight_)].Path : String();
  const bool wasShown = Shown();
  Items_ = std::move(items);
  // The order follows the whole path, not the shorter name that is drawn.
  std::sort(Items_.begin(), Items_.end(), [](const TClipMatch& a, const TClipMatch& b) { return a.Path < b.Path; });
  // Must be settled before the heights are worked out below, since ItemHeight depends on it. A
  // single clip from an images or symbols folder gives all rows the thumbnail height.
  Thumbnails_ = !ListsFolders() && std::any_of(Items_.begin(), Items_.end(), [](const TClipMatch& m) {
    return m.Folder && (m.Folder->IsInImagesFolder() || m.Folder->IsInSymbolsFolder());
  });
  const auto kept = std::find_if(Items_.begin(), Items_.end(), [&](const TClipMatch& m) { return m.Path == highlighted; });
  Highlight_ = kept == Items_.end() ? 0 : static_cast<int32_t>(kept - Items_.begin());

  TCaretPoint caret;
  if (!PosToPoint(form.View(), form.Document().Caret, caret)) {
    HideList();
    return;
  }
  const TPoint caretTop = form.ClientToScreen(form.DocToWindowPoint({caret.X, caret.Top}));
  const TPoint caretBottom = form.ClientToScreen(form.DocToWindowPoint({caret.X, caret.Bottom}));
  const TRect work = TypingPopupWorkAreaAt(caretBottom);
  const String label = ListsFolders() ? kOpenFolderLabel : kInsertClipLabel;
  const int32_t button = ListsFolders() ? 0 : ClipPopupButtonSide() + ClipPopupMargin();
  // The label sets the width, not the names; DrawItem limits each name to the room left in its
  // row.
  const int32_t width = Text().Width(label) + 3 * ClipPopupMargin() + button;
  const int32_t listHeight = VisibleRows() * ItemHeight() + 4;
  const int32_t height = ListTop() + listHeight + 2 * ClipPopupMargin();
  const TRect old = Bounds();
  // A list already on the screen keeps its left edge, so it doesn't slide along with the caret
  // during typing.
  const int32_t left = wasShown ? old.Left : std::min(caretTop.X, work.Right - width);
  int32_t top = caretBottom.Y;
  // With the caret's line from 980 to 1000, a height of 200 and a work area ending at 1080, the
  // list would reach 1200, so its top goes to 780.
  if (top + height > work.Bottom) top = caretTop.Y - height;
  ShowWithBounds(form, {left, top, left + width, top + height});
}

void TClipNamePopup::DrawHeader(platform::TCanvas& canvas) {
  Text().Draw(canvas, ClipPopupMargin(), ScaleDesignPixels(8), ListsFolders() ? kOpenFolderLabel : kInsertClipLabel,
              kClipPopupText);
  const TRect button = PreviewButtonRect();
  if (button.IsEmpty()) return;
  canvas.FillRect(button, ToolbarColors().Face);
  canvas.FrameRect(button, ControlTheme().Frame);
  const int32_t side = ClipPopupButtonImageSide();
  // The equal parity of both sides makes these halves exact: a button of 26 and an image of 20
  // give 3 and 23.
  const TRect image{button.Left + (button.Width() - side) / 2, button.Top + (button.Height() - side) / 2,
                    button.Left + (button.Width() + side) / 2, button.Top + (button.Height() + side) / 2};
  const int32_t cell = GetCommandImageIndex(kClipPopupPreviewImage);
  if (cell >= 0) DrawCommandImage(canvas, image, cell);
}

// Drawing, clicks and the hint all take the button's place from here, so they can't disagree. At a
// scale of 1 a side of 26 in a header of 30 puts the top at 2.
TRect TClipNamePopup::PreviewButtonRect() const {
  if (Items_.empty() || ListsFolders()) return {};
  const int32_t side = ClipPopupButtonSide();
  const int32_t right = ClientSize().Width - ClipPopupMargin();
  const int32_t top = std::max(1, (ListTop() - side) / 2);
  return {right - side, top, right, top + side};
}

void TClipNamePopup::PreviewHighlighted() {
  if (Highlight_ < 0 || Highlight_ >= Count() || ListsFolders()) return;
  const String path = Items_[size_t(Highlight_)].Path;
  // The preview window takes the focus from the document; the list stays for the user's
  // return.
  PreviewInProgress_ = true;
  ShowClipInPreviewWindow(path);
  // Cleared as soon as the call returns, so PreviewInProgress is true only for code that runs
  // during ShowClipInPreviewWindow.
  PreviewInProgress_ = false;
}

void TClipNamePopup::OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) {
  if (button == platform::TMouseButton::Left && PreviewButtonRect().Contains(at)) {
    PreviewHighlighted();
    return;
  }
  TTypingListPopup::OnMouseDown(button, shift, at);
}

// A double click on the button is two clicks on it, never Enter.
void TClipNamePopup::OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint at) {
  if (PreviewButtonRect().Contains(at)) return;
  TTypingListPopup::OnDoubleClick(button, shift, at);
}

void TClipNamePopup::OnMouseMove(platform::TShiftState, TPoint at) {
  const bool over = PreviewButtonRect().Contains(at);
  // The hint changes only when the mouse enters or leaves the button; leaving sets an empty text.
  if (over == PreviewHintShown_) return;
  PreviewHintShown_ = over;
  ShowHint(at, over ? kClipPopupPreviewHint : u"");
}

void TClipNamePopup::DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& row, bool highlighted) {
  const TControlThemeColors& theme = ControlTheme();
  const TClipMatch& item = Items_[size_t(index)];
  const int32_t inset = ClipPopupMargin();
  const TRect rect{inset, row.Top, ClientSize().Width - inset, row.Bottom};
  const String name = ClipPopupItemName(item);
  const int32_t textTop = rect.Top + (rect.Height() - Text().Height()) / 2;
  // A clip without a folder is drawn as plain text below, even in a list with thumbnail rows.
  if (Thumbnails_ && item.Folder) {
    canvas.FillRect(rect, theme.Window);
    canvas.CopyFrom({rect.Left + 1, rect.Top + 1, rect.Left + 1 + kClipThumbnailSize, rect.Top + 1 + kClipThumbnailSize},
                    InlinePreviewCache().GetPreview(item.Path, *item.Folder), {0, 0});
    const int32_t textLeft = rect.Left + 1 + kClipThumbnailSize + 5;
    Text().Draw(canvas, textLeft, textTop, name, theme.Text, std::max(1, rect.Right - textLeft));
    // Drawn last, because the frame starts at the thumbnail's own corner and the picture would
    // cover it.
    if (highlighted) canvas.FrameRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1}, kClipPopupThumbFrame);
    return;
  }
  const TColor back = highlighted ? theme.Selection : theme.Window;
  const TColor ink = highlighted ? theme.SelectionText : theme.Text;
  canvas.FillRect(rect, back);
  int32_t textLeft = rect.Left + ScaleDesignPixels(3);
  if (ListsFolders()) {
    // At a scale of 1 the box is 22 wide: a glyph of 16 stands 3 pixels in, and the name starts at
    // 25.
    const int32_t box = ScaleDesignPixels(16) + 2 * ScaleDesignPixels(3);
    const platform::TSurface& glyph = FolderGlyph(back);
    const int32_t glyphLeft = rect.Left + (box - glyph.Width()) / 2;
    const int32_t glyphTop = rect.Top + (rect.Height() - glyph.Height()) / 2;
    canvas.CopyFrom({glyphLeft, glyphTop, glyphLeft + glyph.Width(), glyphTop + glyph.Height()}, glyph, {0, 0});
    textLeft = rect.Left + box + ScaleDesignPixels(3);
  }
  Text().Draw(canvas, textLeft, textTop, name, ink, std::max(1, rect.Right - textLeft));
}

void TClipNamePopup::Accept(TDocForm& form) {
  if (Highlight_ < 0 || Highlight_ >= Count()) return;
  // A copy, because OpenFolder replaces Items_ while the item is still in use.
  const TClipMatch item = Items_[size_t(Highlight_)];
  if (item.Path.back() == u'/') {
    if (item.Folder) OpenFolder(form, *item.Folder);
    return;
  }
  const int32_t par = RefPar_, start = RefStart_, end = RefEnd_;
  HideList();
  TDoc& doc = form.Document();
  // The offsets date from the last UpdateFor, so they are checked against the paragraph as it is
  // now before anything is changed.
  if (par < 0 || par >= doc.ParagraphCount() || end > doc.Paragraph(par).Length - 1) return;
  // The reference goes and the clip comes in its place: one step for Undo, under the clip's name.
  const uint32_t before = LastOperationId(doc);
  TReplaceTextArgs args;
  args.Start = TDocPos{par, start};
  args.End = TDocPos{par, end};
  PerformOperation(doc, OpCode::ReplaceTextRange, args);
  // InsertClipIntoDocument is given no position, so the caret must stand where the reference began
  // before it is called.
  doc.Caret = TDocPos{par, start};
  GetOptionsHolder().ClipLib.RecentClip = item.Path;
  InsertClipIntoDocument(doc, item.Path);
  TUndoHistory& history = History(doc);
  // The id was read before the deletion, so the deletion and the insertion are chained together.
  // If no step was recorded there is nothing to name.
  if (LastOperationId(doc) != before && !history.List.empty())
    NameAndChainStepsAfter(doc, before, history.List.back()->UndoName);
  form.AfterEdit();
}

// Esc in "see **Let" leaves "see " with the caret at 4. The list is hidden even when the stored
// range no longer fits and the text stays as it is.
void TClipNamePopup::Dismiss(TDocForm& form) {
  const int32_t par = RefPar_, start = RefStart_, end = RefEnd_;
  HideList();
  TDoc& doc = form.Document();
  if (par < 0 || par >= doc.ParagraphCount() || end > doc.Paragraph(par).Length - 1 || end <= start) return;
  TReplaceTextArgs args;
  args.Start = TDocPos{par, start};
  args.End = TDocPos{par, end};
  PerformOperation(doc, OpCode::ReplaceTextRange, args);
  doc.Caret = TDocPos{par, start};
  form.AfterEdit();
}

// With no items Count is 0, so Accept and PreviewHighlighted do nothing until ShowItems fills the
// list again. The stored reference is kept.
void TClipNamePopup::Forget() {
  Items_.clear();
  Thumbnails_ = false;
}

TClipNamePopup& ClipNamePopup() {
  if (!gClipNamePopup) gClipNamePopup = std::make_unique<TClipNamePopup>();
  return *gClipNamePopup;
}

// Null before the first ClipNamePopup call and after FreeClipNamePopup, so a caller can ask about
// the list without creating it.
TClipNamePopup* ClipNamePopupIfMade() { return gClipNamePopup.get(); }

void FreeClipNamePopup() { gClipNamePopup.reset(); }

}  // namespace qlx
