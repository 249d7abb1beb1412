// The desktop's open and save dialogs, extended as the program's document and picture
// dialogs need: a preview panel beside the file list that the caller paints, a combo box of
// recently used folders below it, and one extra check box ("Open as read-only", "Move file").
// Filters are "Name|*.a;*.b|Other|*.c" strings; the chosen filter is reported 1-based.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qlx::platform {

class TSurface;
class TWindow;

struct TFileDialogSpec {
  bool Save = false;
  std::string Title;
  std::string Filter;
  int32_t FilterIndex = 1;
  String Folder;           // where the dialog starts; empty: the current folder
  String FileName;         // proposed in the name box (a bare name or a full path)
  bool MultiSelect = false;
  bool ChooseFolder = false;  // the dialog picks a folder instead of files
  // A save dialog changes the name's extension to the one of the chosen filter.
  bool ExtensionFollowsType = true;
  bool ShowCheckBox = false;
  std::string CheckBoxCaption;  // "\r" breaks the caption into lines
  bool ShowPreview = true;
  // The choice combo above the preview; empty hides it (pictures are always previewed).
  std::vector<std::string> PreviewChoices;
  int32_t PreviewChoice = 0;
  // The dialog's size in percent of the screen it opens on (0: its natural size).
  int32_t WidthPercent = 0;
  int32_t HeightPercent = 0;
};

struct TFileDialogResult {
  bool Accepted = false;
  std::vector<String> Files;
  int32_t FilterIndex = 1;
  bool CheckBoxChecked = false;
  int32_t PreviewChoice = 0;
  // The size the user left the dialog at, in percent of the screen.
  int32_t WidthPercent = 0;
  int32_t HeightPercent = 0;
};

// What the dialog asks its caller while it is shown.
class IFileDialogClient {
 public:
  virtual ~IFileDialogClient() = default;
  // Paints the preview of `path` (read as the filter's type) into `out`, allocated by the
  // client to at most `area`; false shows "(None)". A caption for the panel may be set.
  virtual bool Preview(const String& /*path*/, int32_t /*filterIndex*/, int32_t /*choice*/, TSize /*area*/,
                       TSurface& /*out*/, std::string& /*caption*/) {
    return false;
  }
  // The enlarged preview of the file last previewed (the panel's button or a double click).
  virtual void ShowEnlargedPreview() {}
  // The items of the folder combo box, and what a click on item `index` does: a folder to
  // move to (non-empty), or nothing (the client may have changed the items: they are read
  // again).
  virtual std::vector<String> FolderItems(int32_t /*widthPixels*/) { return {}; }
  virtual String FolderItemClicked(int32_t /*index*/) { return {}; }
  // The folder the dialog shows changed.
  virtual void FolderChanged(const String& /*folder*/) {}
};

// Runs the dialog modally over the owner (or the active window).
TFileDialogResult RunFileDialog(const TFileDialogSpec& spec, IFileDialogClient* client, TWindow* owner = nullptr);

// Where no user is there to answer (scripted sessions and tests), an answerer takes the
// dialog's place: RunFileDialog hands it the dialog's description and returns its answer. Null removes it.
using TFileDialogAnswerer = std::function<TFileDialogResult(const TFileDialogSpec& spec)>;
void SetFileDialogAnswerer(TFileDialogAnswerer answerer);

}  // namespace qlx::platform
