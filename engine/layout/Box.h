// The part of a layout box that line records rely on: the list of lines placed in it, each
// of which points back to its box and knows its slot. The layout-box unit builds the page
// tree (geometry, children, snapshots) on top of this.
#pragma once

#include <vector>

namespace qlx {

class TLine;

class TBox {
 public:
  virtual ~TBox() = default;
  // Not owned: a paragraph owns its lines. A released line leaves nullptr in its slot.
  std::vector<TLine*> Lines;
};

}  // namespace qlx
