// The clip-name list: typing one to three asterisks and the start of a clip's name lists the
// matching clips of the clip library (or, after two asterisks, its folders) below the caret.
// Enter puts the highlighted clip in place of the typed reference as one step for Undo, or
// lists the highlighted folder's clips; Esc removes the typed reference; the Preview button
// beside the label shows the highlighted clip enlarged. It shares the completion list's
// window, so it never takes the focus either.
#pragma once

#include "platform/Types.h"
#include "ui/document/clipboard/ClipLibraryTree.h"
#include "ui/document/popups/TypingListPopup.h"

#include <optional>
#include <vector>

namespace qlx {

class TDocForm;

// A typed reference: one asterisk for clips anywhere, two for folders, three for the clips of
// the current folder, then the start of the name.
struct TClipReference {
  TClipMatchMode Mode = TClipMatchMode::Files;
  String Name;
  int32_t Start = 0;  // where the asterisks begin, in the text given
};
// The reference that ends the text (the caret paragraph's text up to the caret); nullopt when
// there is none: no asterisk, four in a row, or a name of two letters or fewer after one or
// two asterisks.
std::optional<TClipReference> ReadClipReference(StringView textBeforeCaret);

class TClipNamePopup final : public TTypingListPopup {
 public:
  TClipNamePopup();
  ~TClipNamePopup() override;

  // Re-reads the reference at the form's caret and shows, refreshes or hides the list.
  void UpdateFor(TDocForm& form);
  // Lists the folder's clips (Enter on a folder); an empty folder hides the list and says so.
  void OpenFolder(TDocForm& form, TClipLibFolder& folder);
  // The listed items: full paths of clips, or folder paths ending in "/".
  const std::vector<TClipMatch>& Items() const { return Items_; }
  bool ThumbnailRows() const { return Thumbnails_; }
  // Enter: inserts the highlighted clip in place of the typed reference, or opens the folder.
  void Accept(TDocForm& form) override;
  // The Preview button (none while folders are listed), in the window's coordinates.
  TRect PreviewButtonRect() const;
  // Shows the highlighted clip in the preview window; the list stays meanwhile.
  void PreviewHighlighted();
  bool PreviewInProgress() const { return PreviewInProgress_; }

 protected:
  int32_t Count() const override { return static_cast<int32_t>(Items_.size()); }
  int32_t ItemHeight() const override;
  int32_t ListTop() const override;
  TColor BackColor() const override;
  void DrawHeader(platform::TCanvas& canvas) override;
  void DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool highlighted) override;
  // Esc: the typed reference goes.
  void Dismiss(TDocForm& form) override;
  void Forget() override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnMouseMove(platform::TShiftState shift, TPoint at) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;

 private:
  void ShowItems(TDocForm& form, std::vector<TClipMatch> items);
  bool ListsFolders() const;

  std::vector<TClipMatch> Items_;
  bool Thumbnails_ = false;
  bool PreviewInProgress_ = false;
  bool PreviewHintShown_ = false;
  // The typed reference: its paragraph and the offsets from the first asterisk to the caret.
  int32_t RefPar_ = -1, RefStart_ = 0, RefEnd_ = 0;
};

// The program's one list, made on first use.
TClipNamePopup& ClipNamePopup();
TClipNamePopup* ClipNamePopupIfMade();
void FreeClipNamePopup();

}  // namespace qlx
