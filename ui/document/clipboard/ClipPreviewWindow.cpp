/*
 * Paints a clip into a surface, then hands that surface to the preview window. Picture clips,
 * recognised by file name, are copied pixel for pixel, while any other file is loaded into a
 * private previewer document, has its fields updated and is painted from there.
 */
#include "ui/document/clipboard/ClipPreviewWindow.h"

#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/environment/FormatCodes.h"
#include "platform/Canvas.h"
#include "platform/PreviewWindow.h"
#include "platform/Unicode.h"
#include "ui/document/files/DocPreviewer.h"

namespace qlx {

bool PaintClipForPreviewWindow(const String& path, platform::TSurface& out) {
  if (path.empty()) return false;
  if (PictureTypeFromFileName(path) != kNoPictureType) {
    platform::TSurface picture;
    TSize natural;
    if (!platform::LoadPictureForDisplay(path, {}, picture, natural) || !out.Allocate(picture.Width(), picture.Height()))
      return false;
    out.Canvas().CopyFrom(out.Bounds(), picture, {0, 0});
    out.Flush();
    return true;
  }
  TDocPreviewer previewer;
  if (!previewer.LoadFile(path, kFormatDetect)) return false;
  TDoc& doc = *previewer.Document();
  {
    // The fields are evaluated before painting, because the bitmap shows whatever results they
    // hold. The inner block ends the field context before the previewer paints.
    TLayoutFieldContext fields(doc);
    const TDocRange main = GetMainTextRange(doc);
    UpdateFieldsAsOperation(doc, nullptr, &main, fields.Context);
  }
  return previewer.PaintToBitmap(out, TPreviewFit::NaturalSize);
}

bool ShowClipInPreviewWindow(const String& path) {
  platform::TSurface picture;
  // Painting comes first, so an unreadable clip returns false before a window opens.
  if (!PaintClipForPreviewWindow(path, picture)) return false;
  platform::ShowPreviewWindow(picture, platform::Utf16ToUtf8(path), ControlTheme().Window);
  return true;
}

}  // namespace qlx
