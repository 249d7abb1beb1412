// Two open documents viewed side by side for comparison: their windows tiled in the document
// area (beside or above one another), both in the first one's view mode and at the pair's
// zoom, and, with synchronised scrolling, a scroll of one moving the other by the same
// amount. The windows' placements and zooms from before are put back when the view ends.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;

class TSideBySideView {
 public:
  bool On() const { return First != nullptr && Second != nullptr; }
  TDoc* FirstDoc() const { return First; }
  TDoc* SecondDoc() const { return Second; }
  // Both choices are the user's settings and outlast the session.
  bool Synchronized() const;
  bool Stacked() const;

  // Shows the pair; again while on (the same or other documents) only the tiling and zoom
  // are applied anew, the placements saved first stay.
  void Start(TDoc& first, TDoc& second);
  // Puts both windows back as they were; the active document stays active.
  void End();
  // Tiles the pair's windows again and gives both the pair's zoom.
  void Arrange();
  // The two documents change places.
  void Swap();
  // Synchronised scrolling on or off; on keeps the present vertical distance between them.
  void ToggleSynchronized();
  // Windows one above the other (stacked) or beside each other; arranges again.
  void SetStacked(bool stacked);

  // The document's view moved by (dx, dy): with synchronised scrolling the other one of the
  // pair moves to the same vertical position plus the kept offset.
  void Scrolled(TDoc& doc);
  // The zoom command changed the document's zoom: with synchronised scrolling the other one
  // takes it too, and the pair's zoom is remembered for later arrangements.
  void Zoomed(TDoc& doc, int32_t percent, int32_t mode);
  // A document of the pair is closing: the view ends first, and the pair is forgotten.
  void Closing(TDoc& doc);

  // Full Screen rearranges every window: the view ends on entering, and is asked to come
  // back (from the idle pass) on leaving.
  void SuspendForFullScreen();
  void ResumeAfterFullScreen();
  bool RestorePending() const { return RestoreRequested; }
  // The idle pass's step: the pair is arranged again when it is on, or shown again when the
  // last pair is still open; the second window comes to the front when it is the active one.
  void RunRestoreStep();

 private:
  struct TSavedWindow {
    TRect Bounds;
    bool Minimized = false;
    bool Maximized = false;
    int32_t Zoom = 100;
    int32_t ZoomKind = 0;
  };
  TDoc* First = nullptr;
  TDoc* Second = nullptr;
  bool StatesSaved = false;
  bool Following = false;
  bool RestoreRequested = false;
  bool SuspendedByFullScreen = false;
  TDoc* LastFirst = nullptr;  // the last pair shown, while both stay open
  TDoc* LastSecond = nullptr;  // a partner is being scrolled or zoomed: no echo back
  int32_t Offset = 0;      // the second document's vertical origin less the first's
  TSavedWindow Saved[2];

  void SaveStates();
  void ApplyPairZoom(TDoc& doc);
};

// The program's one side-by-side view.
TSideBySideView& SideBySideView();

// The zoom command run for a document as the command target (percentage, or a fit mode).
void ZoomDocument(TDoc& doc, int32_t percent, int32_t mode);

}  // namespace qlx
