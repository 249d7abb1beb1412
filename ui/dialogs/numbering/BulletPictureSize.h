// "Bullet Picture Size": whether a level's picture bullet follows the font size of its
// paragraph's end mark (a variable size) or stands at a fixed size in points, with a preview
// of the bullet at the size chosen. The list dialog's "Picture Size..." button opens it.
#pragma once

#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "ui/dialogs/numbering/ListForm.h"

#include <cstdint>

namespace qlx {

class TAutoList;
class TDoc;

// The point size proposed for a variable-size picture: the smallest from 2 to 2000 at which
// 85% of the pixel height of a font of that size reaches the picture's height in screen
// pixels; the picture's own height in points when no size up to 2000 reaches it.
int32_t ProposedBulletPictureSize(int32_t pictureHeightTwips, int32_t pixelsPerInch);

class TBulPicSizeForm : public TStdDlgForm {
 public:
  TBulPicSizeForm(const TAutoList& list, int level, TDoc& doc);
  // The size the level would take: half-points, or undefined for a variable size.
  int32_t ChosenSize() const;
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 private:
  void Arrange();
  void Changed(const std::string& name);
  void PaintPreview(platform::TCanvas& canvas, TSize size);

  const TAutoList& List;
  int Level;
  TDoc& Doc;
  TValEdit SizeEdit;
  TFormValEdits Bound;
  TListPaintBox Preview;
};

// Runs the dialog on the level of the list; on OK the level's size becomes the one chosen.
bool ExecuteBulletPictureSizeDialog(TAutoList& list, int level, TDoc& doc);

}  // namespace qlx
