// The window that shows one document: its view area, the conversion between window and
// document pixels, painting through the engine's view painter into an off-screen surface of
// which only the window's update region is copied, pixel scrolling that paints only the
// strip that came into view, the program's own XOR caret (blinking, hidden around painting),
// keys, typed characters and input-method text, the mouse's caret placement and selection,
// the wheel, and closing with the question about unsaved changes.
#pragma once

#include "engine/layout/painting/CaretPainter.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "platform/Surface.h"
#include "ui/document/window/DocumentFrame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TCaretNavigator;
class TDocMouse;
class TRuler;
class TScrollBarExControl;
class TSplitWindow;
enum class TMoveMode : uint8_t;
class TDoc;
class TViewPagePainter;
class TViewPainter;

// The window's flag word (the bits this window sets itself).
namespace DocFormFlag {
inline constexpr uint32_t TextDragPending = 0x1;
inline constexpr uint32_t DragCopy = 0x2;
inline constexpr uint32_t OleDropTarget = 0x4;
inline constexpr uint32_t OleDragSource = 0x8;
inline constexpr uint32_t DragSoundPlayed = 0x10;
inline constexpr uint32_t DragSelecting = 0x20;
inline constexpr uint32_t ColumnBlock = 0x80;
inline constexpr uint32_t ClearOnRelease = 0x100;
inline constexpr uint32_t PictureResize = 0x200;
inline constexpr uint32_t TableDrag = 0x400;
inline constexpr uint32_t DropCaretShown = 0x2000;
inline constexpr uint32_t HandDragging = 0x10000;
inline constexpr uint32_t WheelScrolling = 0x40000;
inline constexpr uint32_t LinkPressed = 0x80000;
inline constexpr uint32_t ShapeMoving = 0x1000000;
inline constexpr uint32_t ShapeResizing = 0x2000000;
inline constexpr uint32_t AnchorMoving = 0x4000000;
inline constexpr uint32_t WrapPointDragging = 0x8000000;
inline constexpr uint32_t KeyExtendingSelection = 0x40;
inline constexpr uint32_t CaretWanted = 0x800;
inline constexpr uint32_t CaretShown = 0x1000;
inline constexpr uint32_t ScrollEventsOff = 0x4000;
inline constexpr uint32_t ScrollHintShown = 0x8000;
inline constexpr uint32_t CapsLockPressed = 0x100000;
inline constexpr uint32_t NumLockPressed = 0x200000;
inline constexpr uint32_t InactiveCaretShown = 0x400000;
}  // namespace DocFormFlag

// The window's timers.
namespace DocFormTimer {
inline constexpr uint32_t CaretBlink = 1;
inline constexpr uint32_t Pagination = 2;
inline constexpr uint32_t AutoScroll = 3;
}  // namespace DocFormTimer

// The caret's blink half-period in milliseconds; 0 keeps it steady (screen tests).
void SetCaretBlinkInterval(uint32_t milliseconds);
uint32_t CaretBlinkInterval();

// The horizontal-ruler switch shared by every document window (on at start).
void SetHorizontalRulerShown(bool shown);
bool HorizontalRulerShown();
// The vertical-ruler switch; the vertical ruler shows in Print Layout only.
void SetVerticalRulerShown(bool shown);
bool VerticalRulerShown();

class TDocDropTarget;

class TDocForm final : public TDocumentFrame, public IDocWindow {
 public:
  TDocForm(platform::TWindow& area, TDoc& doc);
  ~TDocForm() override;

  TDoc& Document() const { return Doc; }
  TDocView& View() { return *View_; }
  TViewPainter& Painter() { return *Painter_; }
  const TCaretPainter& Caret() const { return CaretPainter; }
  uint32_t Flags() const { return FormFlags; }

  // False while the window is closing or no longer belongs to its document: every handler
  // then does nothing.
  bool IsUsable() const;

  // --- layout and coordinates ---
  void ArrangeViewControls();
  const TViewArea& ViewArea() const { return View_->Area; }
  TRect GetViewRect() const;
  TPoint WindowToDocPoint(TPoint window) const;
  TPoint DocToWindowPoint(TPoint document) const;

  // --- caret ---
  bool CaretShouldShow() const;
  bool UpdateCaretState();
  void HideTextCaret();
  void ShowTextCaret();
  // Shape and place of the caret for the document's caret position.
  void RebuildCaret();
  // A tool window that moves the caret (Go To) keeps it in view while it has the keyboard:
  // the caret shows, and blinks, although the window is not focused.
  void SetInactiveCaretShown(bool shown);

  // --- painting and scrolling ---
  // Paints the whole view into the off-screen surface and asks the window to show it.
  void RepaintView();
  // Paints again only the rows of the lines the fragment's ranges touch (and of the selection
  // shown before and now), and shows just those; the whole view when a part cannot do (the
  // Spotlight, a split view, nothing painted yet).
  void RepaintLines(const TCompoundFragment& lines);
  // Scrolls to a document-pixel origin: pixels move, only the strip that came in is painted.
  bool ScrollViewTo(TPoint origin);
  void ScrollByPixels(int32_t dy);

  // --- scroll bars ---
  TScrollBarExControl& VerticalScrollBar() { return *VScroll; }
  TScrollBarExControl& HorizontalScrollBar() { return *HScroll; }
  // The bars follow the view's extent and origin (without telling the window back).
  void SyncScrollBars();

  // --- rulers ---
  // nullptr never; hidden while the switch is off or the view wraps to the window.
  TRuler& HorizontalRuler() { return *HRuler; }
  TRuler& VerticalRuler() { return *VRuler; }
  // Redraws the visible rulers when what they show changed.
  void RefreshRulers();
  // The page whose middle is nearest the middle of a view scrolled to y.
  int32_t PageNearestMiddle(int32_t y) const;

  // --- editing ---
  // After an operation changed the document: caret placed and shown, view repainted, title
  // and commands refreshed.
  void AfterEdit();
  // After the caret or the selection moved without an edit.
  void AfterCaretMove();
  void TypeChar(char16_t unit);
  // Inserts the character a typed code denotes, or with "X" alone converts at the caret.
  void InsertCharByCode(const std::string& code);
  // The caption: the document's file name, with a star while it has unsaved changes.
  String CaptionText() const;
  // The file name without its folder.
  String DocumentName() const;
  void UpdateTitle();

  // --- mouse ---
  // The text position nearest to a window point; false when no page holds a line.
  bool HitTest(TPoint window, TDocPos& out);
  TDocMouse& Mouse() { return *Mouse_; }
  // A mouse move the program sends itself (the pointer stood still while the cursor changed).
  void PointerMovedTo(platform::TShiftState shift, TPoint at) { OnMouseMove(shift, at); }
  // The split of the window into a live pane and a pictured one.
  TSplitWindow& Split() { return *Split_; }
  // Files dropped from the file manager at a window point: the caret goes there and the
  // files' contents (with Ctrl: hyperlinks to them) are inserted as one step for Undo.
  void DropFiles(const std::vector<String>& paths, TPoint at, bool links);

  // A key held down repeats: key presses counted since the last release (2 or more).
  bool KeyRepeating() const { return KeyDownCount >= 2; }

  // Asks about unsaved changes (saving when the user says so); false when the window must
  // stay open.
  bool MayClose() { return OnCloseQuery(); }
  // Asks about unsaved changes and closes the document through the open-documents manager
  // (which frees this window). False when the window stays open.
  bool CloseDocumentWindow();

  // IDocWindow
  void ViewScrolled() override;
  void ViewModeChanged() override;
  void RepaintRequested() override;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  bool OnCloseQuery() override;
  void OnResize(TSize clientSize) override;
  void FrameChanged() override;
  void OnActivate(bool active) override;
  void OnFocus(bool focused) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnMouseMove(platform::TShiftState shift, TPoint at) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint at) override;
  void OnCancelMode() override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
  bool OnKeyUp(const platform::TMappedKey& key, platform::TShiftState shift) override;
  void OnChar(char16_t unit) override;
  bool OnImeCommit(StringView text) override;
  void OnTimer(uint32_t id) override;

 private:
  friend class TDocMouse;  // the mouse works on the caret, the anchor and the flag word
  bool NavigateKey(platform::TVirtualKey key, platform::TShiftState shift);
  bool EscapeKey();
  void TypingWarningSound(char16_t unit);
  void NoteTypedCharacterForSpelling(bool wordCharacter);
  void KeystrokeSound(uint32_t keyCode);
  void PageKey(bool down, TMoveMode mode);
  void ExtendSelectionTo(const TDocPos& pos);
  void ConvertAtCaret();
  void PaginateInIdle();
  void ShowCaretChange(const TRect& before);
  void ScrollBarChanged(bool vertical, int32_t position);
  void ShowScrollHint(int32_t position);
  void HideScrollHint();
  TRect CaretBoundsOnScreen() const;
  TRect ViewRectInWindow() const;
  bool PartRepaintWorks() const;
  void ShowPaintedPart();

  TDoc& Doc;
  std::unique_ptr<TDocView> View_;
  std::unique_ptr<TDocDropTarget> DropTarget;
  std::unique_ptr<TViewPagePainter> Pages;
  std::unique_ptr<TViewPainter> Painter_;
  std::unique_ptr<TCaretNavigator> Navigator;
  std::unique_ptr<TScrollBarExControl> VScroll;
  std::unique_ptr<TScrollBarExControl> HScroll;
  std::unique_ptr<TRuler> HRuler;
  std::unique_ptr<TRuler> VRuler;
  std::unique_ptr<TDocMouse> Mouse_;
  std::unique_ptr<TSplitWindow> Split_;
  int32_t HintPage = -1;
  // The scroll hint shown during one thumb drag, and the widest it has been.
  String HintText;
  int32_t HintWidth = 0;
  TCaretPainter CaretPainter;
  platform::TSurface CaretBitmap;
  uint32_t FormFlags = 0;
  bool Closing = false;
  bool InScroll = false;
  bool PaintedOnce = false;
  uint32_t PaginationBarsTick = 0;  // when background pagination last moved the scroll bars
  TPoint PaintedScroll{};  // the origin the off-screen surface shows
  // The selection the off-screen surface shows tinted: a part repaint covers its lines too,
  // so that none of it stays behind when it moved.
  TCompoundFragment PaintedSelection;
  // What else the whole view was last painted with; a part repaint is only good while it
  // stands (a header being edited dims the body, a selected shape gets its frame ...).
  struct TPaintedView {
    const void* EditedHeaderFooter = nullptr;
    int32_t ViewMode = 0;
    int32_t Zoom = 0;
    bool PrintPreview = false;
    bool HideWhiteSpace = false;
    TSize Extent{};
    std::vector<TObjHandle> SelectedShapes;
    bool operator==(const TPaintedView&) const = default;
  } PaintedView;
  TPaintedView CurrentView() const;
  TDocPos MouseAnchor{};
  uint32_t LastKeyCode = 0;
  int32_t KeyDownCount = 0;
  uint32_t PendingDeadChar = 0;  // non-zero while a dead key waits for its second key
  bool DeferredEnter = false;    // an Enter pressed meanwhile, offered at its release
  platform::TShiftState DeferredEnterShift = 0;
};

// The active document window's caret shown while a tool window (Go To) has the keyboard, and
// hidden again in every window that showed it so.
void ShowInactiveCaret();
void HideInactiveCaret();

}  // namespace qlx
