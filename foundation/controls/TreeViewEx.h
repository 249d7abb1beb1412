// A tree that renders itself as rich-label markup: one line per shown node, expand boxes for
// nodes with children, the selected node highlighted and its ancestors in bold, with themed
// scroll bars when the lines outgrow the control. TTreeViewEx is toolkit-free (the owner
// forwards size, paint and mouse); TTreeViewWindow hosts it on a window.
#pragma once

#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/controls/ScrollBarEx.h"
#include "platform/Forms.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TTreeNodeEx {
 public:
  TTreeNodeEx* Parent = nullptr;
  std::string Text;  // UTF-8
  bool Collapsed = false;
  int32_t Id = 0;    // unique in the tree, 0 or more
  std::vector<std::unique_ptr<TTreeNodeEx>> Children;

  TTreeNodeEx& Add(std::string text, int32_t id);
  // Depth first over the children from the last to the first, each before its descendants.
  TTreeNodeEx* FindNode(int32_t id);
  const TTreeNodeEx* FindNode(int32_t id) const;
  // Expands every ancestor, so the node shows.
  void ExpandParents();
  bool IsAncestorOf(const TTreeNodeEx* node) const;
};

class TTreeViewEx {
 public:
  explicit TTreeViewEx(int32_t scrollBarSize);

  TTreeNodeEx Root;  // not shown itself
  int32_t SelectedId = -1;
  // The owner's horizontal offset and top line, kept across rebuilds; either may be null.
  int32_t* HorizontalOffsetRef = nullptr;
  int32_t* TopLineRef = nullptr;
  int32_t Width = 200;
  int32_t MaxHeight = 200;
  int32_t Height() const { return FHeight; }

  // The markup of the shown nodes (UTF-8), as RebuildView gives it to the box.
  std::string BuildMarkup();
  // Builds the markup, lays it out and places the box and the bars; the height follows.
  void RebuildView();
  // Scrolls the node's row into view (only with a top-line reference and rows to show).
  void MakeNodeVisible(int32_t id);
  // The node's row among the shown nodes, or -1.
  int32_t VisibleIndexOf(int32_t id);
  // A click on a link: an expand box toggles its node, a caption selects it.
  void LinkClick(int32_t id, bool expandBox, TPoint point, bool doubleClick);

  THyperBox& Box() { return FBox; }
  const TRect& BoxRect() const { return FBoxRect; }
  TScrollBarEx& HorzBar() { return FHorz; }
  TScrollBarEx& VertBar() { return FVert; }
  bool HorzBarShown() const { return FHorzShown; }
  bool VertBarShown() const { return FVertShown; }
  TRect HorzBarRect() const;
  TRect VertBarRect() const;

  // Mouse in the control's coordinates.
  void MouseDown(TPoint point);
  void MouseMove(TPoint point);
  void MouseUp(TPoint point);
  void DoubleClick(TPoint point);
  void TimerTick();
  void Paint(platform::TCanvas& canvas);

  std::function<void(TPoint point)> OnSelectNode;
  std::function<void()> OnNodeDblClick;
  std::function<void()> OnToggleNode;
  std::function<void()> OnInvalidate;
  std::function<void(bool capture)> OnCapture;
  std::function<void(bool run)> OnRepeatTimer;

  static constexpr int32_t kBoxLeftMargin = 8;

 private:
  void EmitNode(const TTreeNodeEx& node, int32_t depth, std::string& out, bool& first);
  int32_t& TopLine() { return TopLineRef ? *TopLineRef : FTopLine; }
  void Invalidate() const;
  TScrollBarEx* BarAt(TPoint point, TPoint& local);

  THyperBox FBox;
  TScrollBarEx FHorz;
  TScrollBarEx FVert;
  bool FHorzShown = false;
  bool FVertShown = false;
  TRect FBoxRect;
  int32_t FHeight = 0;
  int32_t FTopLine = 0;
  TScrollBarEx* FBarWithMouse = nullptr;
};

// The tree on a window: paints it, forwards the mouse and the repeat timer, and takes the
// height the tree asks for. On a form's owner-drawn control Value is the selected node's id
// and Text its caption; selecting and double-clicking are reported to the form.
class TTreeViewWindow : public platform::TWindow, public platform::ICustomControl {
 public:
  TTreeViewWindow();
  TTreeViewEx& Tree() { return FTree; }
  void Attach(platform::TForm& form, const std::string& name);

  int32_t ControlValue() const override { return FTree.SelectedId; }
  void SetControlValue(int32_t id) override;
  std::string ControlText() const override;

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnTimer(uint32_t id) override;

 private:
  TTreeViewEx FTree;
  platform::TForm* Form = nullptr;
  std::string Name;
  int32_t FTopLine = 0;
};

}  // namespace qlx
