// Whether a document window shows what a fresh open of its saved text shows: the text is
// saved to a scratch file and opened in a second window of the same size beside the first,
// and the two views are captured from the screen, each while the other window is active.
// A model that changed without the window laying out or painting it again shows up here.
#pragma once

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/DocumentRtf.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"

#include <fstream>
#include <string>

namespace qlx::test {

// The view area of a document window as the display shows it (the title strip left out,
// since two windows of one text differ in their titles).
inline bool CaptureDocumentView(TDocForm& form, platform::TSurface& out) {
  platform::TSurface whole;
  if (!CaptureFromScreen(form, whole)) return false;
  const TViewArea& area = form.View().Area;
  if (!out.Allocate(area.Width, area.Height)) return false;
  for (int32_t y = 0; y < area.Height && area.Top + y < whole.Height(); ++y)
    for (int32_t x = 0; x < area.Width && area.Left + x < whole.Width(); ++x)
      out.Row(y)[x] = whole.PixelAt(area.Left + x, area.Top + y);
  return true;
}

inline TRect CaretInDocumentView(TDocForm& form) {
  const TRect caret = form.Caret().Bounds();
  const TViewArea& area = form.View().Area;
  return {caret.Left - area.Left, caret.Top - area.Top, caret.Right - area.Left, caret.Bottom - area.Top};
}

struct TFreshOpenComparison {
  platform::TSurface Edited, Reopened;
  int32_t Differing = -1;  // pixels, the caret of the reopened window left out
};

// Both windows are sized to `size` and show the text from its start. False when the second
// window could not be opened or captured.
inline bool CompareWithFreshOpen(TDocForm& edited, TDoc& doc, TFreshOpenComparison& result,
                                 TSize size = {400, 250}) {
  const Bytes rtf = SavedRtfOf(doc);
  const std::string savedPath = MakeScratchFolder() + "/saved.rtf";
  std::ofstream(savedPath, std::ios::binary) << rtf;
  ClearSelection(doc, 0);
  doc.Caret = TDocPos{0, 0};
  if (!GetDocDispatcher()->OpenDocument(platform::Utf8ToUtf16(savedPath))) return false;
  TDocForm& fresh = *GetDocDispatcher()->FormOf(*GetActiveDoc());
  fresh.SetClientSize(size);
  edited.SetClientSize(size);
  SettleEvents();
  // Side by side from the left edge, so that neither covers the other and both stay on the
  // screen whatever size the main window has.
  const TRect outer = fresh.Bounds();
  edited.SetBounds({0, 0, outer.Width(), outer.Height()});
  fresh.SetBounds({outer.Width() + 8, 0, 2 * outer.Width() + 8, outer.Height()});
  SettleEvents();
  if (!WaitExposed(fresh)) return false;
  WaitForIdle();
  // Each picture is taken while the other window is the active one.
  edited.RepaintView();
  WaitForIdle();
  if (!CaptureDocumentView(edited, result.Edited)) return false;
  edited.Activate();
  WaitForIdle();
  if (!CaptureDocumentView(fresh, result.Reopened)) return false;
  // The caret of a window the user left may stay drawn; it is no part of the text.
  result.Differing = PixelsDiffering(result.Edited, result.Reopened, CaretInDocumentView(fresh));
  return true;
}

}  // namespace qlx::test
