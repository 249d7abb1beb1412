// The line formatter's view of inline pictures and horizontal rules: how large each stands in
// its line (the shape's natural size less the cropped parts, at its scales, or fitted to the
// page), and where the formatter keeps the size it worked out for a rule or a fitted picture.
#pragma once

#include "engine/layout/lines/LineFormatter.h"

namespace qlx {

class TDoc;

// Inline pictures and rules for the line formatter. Sizes come from the shape: its natural
// size less the cropped parts, at its scales.
class TDocInlineObjects final : public IInlineObjects {
 public:
  TInlineObjectInfo Describe(const TPar& par, TObjHandle shape) const override;
  // The formatter stores a size right after describing the same shape, so the document is
  // the one last described.
  void StoreSize(TObjHandle shape, int32_t width, int32_t height, int32_t scaleX, int32_t scaleY) override;

 private:
  mutable TDoc* LastDoc = nullptr;
};
TDocInlineObjects& DocInlineObjects();

}  // namespace qlx
