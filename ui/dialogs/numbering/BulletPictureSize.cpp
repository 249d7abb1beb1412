/*
 * Edits the size property of one level's number format for a picture bullet, which is either
 * undefined (the picture follows the text) or a fixed number of half-points. The form reads the
 * level once when it is built and never writes to the list itself. Changes in the controls only
 * repaint a preview, drawn from a clone that carries the size chosen so far. The function that
 * runs the form stores that size in the list after OK, so Cancel leaves the list as it was.
 */
#include "ui/dialogs/numbering/BulletPictureSize.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/shapes/Shape.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/numbering/ListPreview.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int32_t kSmallestBulletPoints = 2;
constexpr int32_t kLargestBulletPoints = 2000;
constexpr int32_t kBulletPreviewDesignHeight = 150;

platform::TFormSpec BulletPictureSizeSpec() {
  using platform::TControlKind;
  platform::TFormSpec spec;
  spec.Name = "BulPicSizeFrm";
  spec.Caption = "Bullet Picture Size";
  spec.HelpContext = 15010;  // the page on list formats tells of this dialog too
  spec.Controls = {
      platform::FormControl("VarBtn", TControlKind::RadioButton,
                            "&Variable size (relative to font size of\ncorresponding paragraph end mark)", {0, 0, 1, 1}),
      platform::FormControl("FixedBtn", TControlKind::RadioButton, "&Fixed size:", {0, 0, 1, 1}),
      platform::FormControl("SizeEdt", TControlKind::Edit, "", {0, 0, 1, 1}),
      platform::FormControl("PreviewLbl", TControlKind::Label, "Preview:", {0, 0, 1, 1}),
      platform::FormControl("PaintBox", TControlKind::Custom, "", {0, 0, 1, 1}),
  };
  return spec;
}

const TShape* BulletPictureOf(const TAutoList& list, int level, TDoc& doc) {
  // Handle 0 stands for a level without a picture.
  const int32_t handle = list.Levels[static_cast<size_t>(level)].PictureBullet;
  return handle ? doc.ShapeOf(handle) : nullptr;
}

}  // namespace

int32_t ProposedBulletPictureSize(int32_t pictureHeightTwips, int32_t pixelsPerInch) {
  const int32_t points = std::max(0, pictureHeightTwips) / 20;
  // All heights are compared in whole pixels, rounded down at each step. A picture of 240 twips at
  // 96 pixels per inch is 16 pixels high: size 14 gives a font height of 18 and 85% of that is 15,
  // too small, while size 15 gives 20 and 17, so 15 is returned. A height of zero or less gives 2,
  // the first size tried.
  const int64_t pictureHeight = int64_t{std::max(0, pictureHeightTwips)} * pixelsPerInch / 1440;
  for (int32_t size = kSmallestBulletPoints; size <= kLargestBulletPoints; ++size) {
    const int64_t fontHeight = int64_t{size} * pixelsPerInch / 72;
    if (fontHeight * 85 / 100 >= pictureHeight) return size;
  }
  return points;
}

TBulPicSizeForm::TBulPicSizeForm(const TAutoList& list, int level, TDoc& doc)
    : TStdDlgForm(BulletPictureSizeSpec()), List(list), Level(level), Doc(doc), Bound(Form()) {
  platform::TForm& f = Form();
  SizeEdit.SetSepDigits(0);
  SizeEdit.SetTailString(" pt");
  SizeEdit.Min = kSmallestBulletPoints;
  SizeEdit.Max = kLargestBulletPoints;
  const int32_t stored = list.Levels[static_cast<size_t>(level)].NumberFormat[TCharProp::Size];
  // The stored size is in half-points: 24 shows as 12 pt, and an odd 25 also shows as 12. An
  // undefined size means variable, and the edit then only proposes a size for the case that the
  // user turns to the fixed one.
  const bool variable = stored == kUndefined32;
  if (variable) {
    const TShape* picture = BulletPictureOf(list, level, doc);
    SizeEdit.SetValue(ProposedBulletPictureSize(picture ? picture->Props.NaturalHeight : 0, ScreenPixelsPerInch()));
  } else {
    SizeEdit.SetValue(std::clamp(stored / 2, kSmallestBulletPoints, kLargestBulletPoints));
  }
  Bound.Bind("SizeEdt", SizeEdit);
  f.SetValue("VarBtn", variable ? 1 : 0);
  f.SetValue("FixedBtn", variable ? 0 : 1);
  f.SetEnabled("SizeEdt", !variable);
  Preview.Paint = [this](platform::TCanvas& canvas, TSize size) { PaintPreview(canvas, size); };
  f.AttachWindow("PaintBox", Preview);
  f.OnChange = [this](const std::string& name) { Changed(name); };
  Arrange();
  f.FocusControl(variable ? "VarBtn" : "SizeEdt");
}

void TBulPicSizeForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  // The row with the fixed size needs its button, a gap and the edit; the wider of the two rows
  // sets the width for the preview too.
  const int32_t width = std::max(layout.Width("VarBtn"), layout.Width("FixedBtn") + gap + ScaleDesignPixels(80));
  int32_t y = m;
  y = layout.Place("VarBtn", m, y, width).Bottom + gap;
  const int32_t fixedWidth = layout.Width("FixedBtn");
  layout.Place("FixedBtn", m, y + (layout.EditHeight() - layout.Height("FixedBtn")) / 2, fixedWidth);
  y = layout.Place("SizeEdt", m + fixedWidth + gap, y, ScaleDesignPixels(80), layout.EditHeight()).Bottom + 2 * gap;
  y = layout.PlaceLabel("PreviewLbl", m, y, width);
  y = layout.Place("PaintBox", m, y, width, ScaleDesignPixels(kBulletPreviewDesignHeight)).Bottom + 2 * gap;
  const int32_t rowButtons = 2 * ScaleDesignPixels(DlgButtons().ButtonWidth) + ScaleDesignPixels(DlgButtons().Gap);
  f.SetClientSize({std::max(width + 2 * m, rowButtons + 2 * m), y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

int32_t TBulPicSizeForm::ChosenSize() const {
  // The edit keeps its number while it is disabled, so the radio button decides first. A fixed 12
  // pt gives 24 half-points.
  if (Form().Value("VarBtn") == 1) return kUndefined32;
  return 2 * SizeEdit.Value();
}

void TBulPicSizeForm::Changed(const std::string& name) {
  // The edit has to take the new text before the repaint, because the preview asks for its value.
  Bound.Changed(name);
  if (name == "VarBtn" || name == "FixedBtn") Form().SetEnabled("SizeEdt", Form().Value("FixedBtn") == 1);
  Preview.Invalidate();
}

// The bullet alone at the size the dialog would store, drawn as the list previews draw it.
void TBulPicSizeForm::PaintPreview(platform::TCanvas& canvas, TSize size) {
  canvas.FillRect({0, 0, size.Width, size.Height}, 0xFFFFFF);
  // The list is the caller's and const here, so the trial size goes into a clone that lives for
  // this one painting.
  std::unique_ptr<TAutoList> shown = CloneAutoList(List);
  shown->Levels[static_cast<size_t>(Level)].NumberFormat[TCharProp::Size] = ChosenSize();
  TListPreviewRequest request;
  request.List = shown.get();
  request.Level = Level;
  request.Mode = kListPreviewLabelOnly;
  request.Lines = 1;
  GenerateListPreview(request, Doc, nullptr, {1, 1, size.Width - 1, size.Height - 1}, canvas);
  canvas.FrameRect({0, 0, size.Width, size.Height}, ControlTheme().ButtonShadow);
}

void TBulPicSizeForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  // The base class has already set the modal result, so a fixed size that fails validation takes
  // it back to None and the dialog stays open. With the variable size the edit's content does not
  // matter and is not checked.
  if (Form().Value("FixedBtn") == 1 && !Bound.ValidateValEdits()) SetModalResult(platform::FormResult::None);
}

bool ExecuteBulletPictureSizeDialog(TAutoList& list, int level, TDoc& doc) {
  // The level indexes the list's array without a further check in the form, so a level out of
  // range is refused before the form is built.
  if (level < 0 || level >= kListLevelCount) return false;
  TBulPicSizeForm form(list, level, doc);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  list.Levels[static_cast<size_t>(level)].NumberFormat[TCharProp::Size] = form.ChosenSize();
  return true;
}

}  // namespace qlx
