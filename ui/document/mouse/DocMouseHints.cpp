// What the window hints while the pointer rests over a note reference (the note's text) and
// over the gap between pages (what a double click there does).
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/objects/RangeObjects.h"
#include "foundation/interface/UiTexts.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/mouse/DocMouseGeometry.h"

#include <algorithm>

namespace qlx {

const TField* TDocMouse::NoteReferenceUnder(const TMouseHit& hit) {
  if (!hit.HasPos || !hit.InLine || !hit.InText) return nullptr;
  TDoc& doc = Form.Document();
  const TField* mark = FindFieldOfClassAt(doc, hit.CharUnder, uint8_t(TRangeKind::NoteReference));
  return mark && mark->Linked() ? mark : nullptr;
}

// The note's paragraphs without their final marks; the number mark that opens the note
// (its own range object) is left out.
String TDocMouse::NoteHintText(const TField& reference) {
  TDoc& doc = Form.Document();
  const TField* container = reference.Linked();
  if (!container) return {};
  const TDocRange range = container->Range;
  std::vector<std::u16string> paragraphs;
  for (int32_t p = range.Start.Par; p <= range.End.Par && p < doc.ParagraphCount(); ++p) {
    std::u16string text = doc.Paragraph(p).PlainText();
    if (!text.empty()) text.pop_back();  // the final mark
    if (p == range.Start.Par) {
      const TField* own = FindFieldOfClassAt(doc, {p, 0, 0, 0}, uint8_t(TRangeKind::NoteOwnMark));
      if (own && own->Range.Start.Par == p) {
        const int32_t skip = std::clamp(own->Range.End.Offset - own->Range.Start.Offset, 0, int32_t(text.size()));
        text.erase(0, size_t(skip));
      }
    }
    paragraphs.push_back(std::move(text));
  }
  return NoteHintFromParagraphs(paragraphs);
}

// In Print Layout, a point above, below or between the pages of the view lies in the gap.
bool TDocMouse::InPageGap(TPoint window) {
  TDocView& view = Form.View();
  if (Form.Document().ViewMode != 0 || view.PrintPreview()) return false;
  if (!Form.GetViewRect().Contains(window)) return false;
  const TPoint point = Form.WindowToDocPoint(window);
  bool between = false;
  const bool hidden = view.Options.HideSpaceBetweenPages;
  for (int32_t page = view.FirstVisiblePage(); page >= 0 && page <= view.LastVisiblePage(); ++page) {
    const TRect r = view.PageRect(page);
    const TRect next = view.PageRect(page + 1);
    // Pages 2 pixels apart: the band from 5 pixels above the next page's top to 1 below it,
    // so that the pointer can find it.
    if (hidden && !next.IsEmpty() && point.Y >= next.Top - 5 && point.Y <= next.Top + 1) return true;
    if (r.Contains(point)) return false;
    if (!next.IsEmpty() && point.Y >= r.Bottom && point.Y < next.Top) between = true;
  }
  return between;
}

String TDocMouse::PageGapHint() const {
  const std::string_view text = PageGapHints[Form.View().Options.HideSpaceBetweenPages ? 1 : 0];
  return String(text.begin(), text.end());
}

}  // namespace qlx
