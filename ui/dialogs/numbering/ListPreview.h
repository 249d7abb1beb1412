// The list preview: a list definition drawn as a miniature of numbered or bulleted paragraphs
// (each item a labelled line and a continuation line, text shown as grey bars), or one
// level's bullet or number alone. The labels are laid out in a hidden document and drawn by
// the document's own line painter, so they look as they will in the text. The painter
// reports whether the rectangle cut the preview off and how large it would need to be.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qlx {

namespace platform {
class TCanvas;
}
class TAutoList;
class TDoc;

// What the list preview draws besides a list: nothing chosen, or several lists at once.
enum class TListPreviewSubject : uint8_t { List, NoList, None };

// Filled by the painter: whether the rectangle cut the preview off, the size it would need
// (left and top 0), and how far down the first drawn item starts. ItemIndex is the caller's.
struct TListPreviewMeasure {
  bool Truncated = false;
  TRect Needed{};
  int32_t Offset = 0;
  int32_t ItemIndex = 0;
};

// Mode bits: the default mark ("D" in the kind's colour); only the given level's label,
// centred.
inline constexpr uint32_t kListPreviewDefaultMark = 1;
inline constexpr uint32_t kListPreviewLabelOnly = 2;
// As many items as fit.
inline constexpr int32_t kListPreviewFit = INT32_MIN;
// No current level.
inline constexpr int32_t kListPreviewNoLevel = INT32_MIN;

struct TListPreviewRequest {
  TListPreviewSubject Subject = TListPreviewSubject::List;
  const TAutoList* List = nullptr;
  int32_t Level = kListPreviewNoLevel;  // 0-8: drawn in black in outline lists
  TColor Background = 0xFFFFFF;
  uint32_t Mode = 0;
  int32_t Lines = kListPreviewFit;
  // Style names beside the levels: (name, level) pairs; none drawn when HideLabels.
  std::vector<std::pair<String, int>> Labels;
  bool HideLabels = false;
};

// Paints into the rectangle of the canvas (off screen first, copied in one go). The document
// supplies the language of the sample numbers; measure may be null.
void GenerateListPreview(const TListPreviewRequest& request, TDoc& doc, TListPreviewMeasure* measure, const TRect& rect,
                         platform::TCanvas& canvas);

}  // namespace qlx
