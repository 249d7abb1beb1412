// What the engine's view states ask of the document windows: the view's origin (in twips, so
// that a zoom between remembering and restoring does not move it), scrolling to an origin or
// to a fragment (a hover preview shows the previewed text, and the view returns when the
// preview ends), and the split view's other pane drawn anew.
#pragma once

namespace qlx {

class TDocDispatcher;

void InstallViewStateSeams(TDocDispatcher& documents);
void RemoveViewStateSeams();

}  // namespace qlx
