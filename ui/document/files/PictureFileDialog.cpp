/*
 * Runs an open dialog that draws the selected picture into a preview panel and can show it
 * enlarged. The dialog calls the client's Preview, which paints through PaintPicturePreview and
 * remembers the path only on success; ShowEnlargedPreview then loads that path again without a
 * size limit. The client lives on the stack of RunOpenPictureDialog, so it is valid only while the
 * dialog runs.
 */
#include "ui/document/files/PictureFileDialog.h"

#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/PreviewWindow.h"
#include "platform/Surface.h"
#include "ui/dialogs/files/BackupDialogs.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr TColor kPicturePanelColour = 0xFFFFFF;

// Previews pictures for the dialog and shows the last one enlarged on request.
class TPicturePreviewClient final : public platform::IFileDialogClient {
 public:
  bool Preview(const String& path, int32_t, int32_t, TSize area, platform::TSurface& out,
               std::string& caption) override {
    // Cleared before painting, so that after a failed preview the enlarge button does nothing
    // instead of showing the picture selected before.
    LastPath.clear();
    if (!PaintPicturePreview(path, area, out, caption)) return false;
    LastPath = path;
    return true;
  }
  void ShowEnlargedPreview() override {
    platform::TSurface picture;
    TSize natural;
    if (LastPath.empty() || !platform::LoadPictureForDisplay(LastPath, {}, picture, natural)) return;
    platform::ShowPreviewWindow(picture, "Preview (zoom: 100%)", kPicturePanelColour);
  }

 private:
  String LastPath;
};

}  // namespace

bool PaintPicturePreview(const String& path, TSize area, platform::TSurface& out, std::string& caption) {
  if (path.empty() || area.Width <= 0 || area.Height <= 0) return false;
  // A name with wildcards is a filter being typed, not a file.
  if (path.find_first_of(u"*?") != String::npos) return false;
  platform::TSurface picture;
  TSize natural;
  if (!platform::LoadPictureForDisplay(path, area, picture, natural)) return false;
  if (!out.Allocate(area.Width, area.Height)) return false;
  const platform::TPixel background = platform::ColorToPixel(kPicturePanelColour);
  for (int32_t y = 0; y < out.Height(); ++y) std::fill(out.Row(y), out.Row(y) + out.Width(), background);
  // Half of the spare room goes on each side: a 100x150 picture in a 200x150 area starts at left
  // 50, top 0. The row copy below does not clip, so the loaded picture must fit within the area
  // passed to the loader.
  const int32_t left = (area.Width - picture.Width()) / 2;
  const int32_t top = (area.Height - picture.Height()) / 2;
  for (int32_t y = 0; y < picture.Height(); ++y)
    std::copy(picture.Row(y), picture.Row(y) + picture.Width(), out.Row(top + y) + left);
  // The caption gives the natural size, not the size after fitting, such as " (640x480), " before
  // the byte count. A file whose size cannot be read counts as 0 bytes.
  caption = " (" + std::to_string(natural.Width) + "x" + std::to_string(natural.Height) + "), " +
            FormatByteSize(platform::FileSizeOf(path).value_or(0));
  return true;
}

std::optional<String> RunOpenPictureDialog(const std::string& title, const String& folder, const std::string& filter,
                                           const String& fileName) {
  platform::TFileDialogSpec spec;
  spec.Title = title;
  spec.FileName = fileName;
  spec.Filter = filter;
  spec.Folder = folder;
  spec.ShowPreview = true;  // no choice of preview: pictures are always previewed
  TPicturePreviewClient client;
  const platform::TFileDialogResult result = platform::RunFileDialog(spec, &client);
  if (!result.Accepted || result.Files.empty()) return std::nullopt;
  return result.Files.front();
}

}  // namespace qlx
