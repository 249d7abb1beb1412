// The "Picture" dialog: text wrapping, position and size of one or more pictures at once, and a
// summary of their graphic data. Each picture's properties are edited on a copy; a value the
// pictures do not share shows blank (a check box grey, a radio group with none checked) and
// stays as each picture has it until the user sets it. The command applies the copies that
// changed as one step for Undo.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/model/shapes/FloatingShapes.h"
#include "engine/model/shapes/ShapeProps.h"
#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "platform/Types.h"
#include "ui/dialogs/format/FormatPreview.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TDoc;
class TShape;

// One picture under edit: the shape, the copy of its properties the dialog changes, and, for
// a floating picture the layout has placed, where it stands on its page and in which frame,
// so that a change of reference keeps it where it is.
struct TPictureFormatEntry {
  TShape* Shape = nullptr;
  TShapeProps Props;
  bool HasPlacement = false;
  TPlacementFrame Frame{};
  double Aspect = 1.0;  // width / height, taken when the dialog opens and when the lock changes
};

// The wrap-style box (0 in line, 1 square, 2 tight, 3 through, 4 top and bottom, 5 behind
// text, 6 in front of text) a picture's properties show.
int PictureWrapBoxOf(const TShapeProps& props);
// Chooses a wrap-style box for one picture: tight and through trace an outline when the
// picture has none; a picture that changes between in line and floating keeps its size.
void ChoosePictureWrapBox(TPictureFormatEntry& entry, int box);
// The size a picture shows at (twips): its floating rectangle, or its natural size at its scales.
TSize PictureShownSize(const TShapeProps& props);
// Typed sizes and scales, with the aspect-lock rule: the other side follows the picture's
// own aspect ratio; an in-line picture's scales never go below 5 %.
void SetPictureWidth(TPictureFormatEntry& entry, int32_t twips);
void SetPictureHeight(TPictureFormatEntry& entry, int32_t twips);
void SetPictureScale(TPictureFormatEntry& entry, bool horizontal, int32_t percent);
// The summary under "Info": the graphic formats, the total size of the picture files and,
// when every picture is a bitmap of one pixel size, that size.
std::string PictureSummaryText(const std::vector<TPictureFormatEntry>& pictures);

class TShpFormatForm : public TStdDlgForm {
 public:
  explicit TShpFormatForm(std::vector<TPictureFormatEntry>& pictures);

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  bool ValidateValEdits() override { return FBound.ValidateValEdits(); }

  // The page shown last, for the rest of the program run.
  static int32_t& RememberedPage();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void ControlChange(const std::string& name);
  bool EditChanged(const std::string& name);
  void ChooseWrapBox(int box);
  void ChoosePosition(bool horizontal, bool aligned);
  void ChooseReference(bool horizontal, bool aligned);
  void Refresh(const std::string& typing = {});
  void RefreshWrapping(const std::string& typing);
  void RefreshPosition(const std::string& typing);
  void RefreshSize(const std::string& typing);
  void PaintWrapBoxes(int chosen);

  std::vector<TPictureFormatEntry>& FPictures;
  // Distances top, left, right, bottom; absolute horizontal and vertical positions; width,
  // height; horizontal and vertical scales.
  std::array<TValEdit, 10> FEdits;
  TFormValEdits FBound;
  std::array<TPreviewBox, 7> FWrapBoxes;
  int FFramedWrapBox = -1;  // the wrapping box drawn as chosen
  bool FUpdating = false;
};

// Runs the dialog on the pictures' copies; true on OK (the copies then hold the result).
bool ExecutePictureFormatDialog(std::vector<TPictureFormatEntry>& pictures);

// The Picture command: the dialog on the pictures (the one at the caret first), then those
// whose copy changed are formatted as one undoable step. True when the document changed.
bool EditPictureFormat(TDoc& doc, const std::vector<TObjHandle>& pictures);

}  // namespace qlx
