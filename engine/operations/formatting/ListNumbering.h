// List numbering: the pass that counts the items of every list and level in document order
// and rebuilds each listed paragraph's label paragraph (number, bullet or picture, then the
// tab or space that follows), the number-to-text conversion of the list number styles, the
// preview label of a level and the copy and restore of list definitions around a preview.
#pragma once

#include "engine/model/formats/AutoList.h"
#include "engine/model/document/ModelConstants.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qlx {

class TDoc;
class TPar;

// Mode flags the pass reads and clears.
namespace ListMode {
inline constexpr uint8_t KeepSelectionAfterRenumbering = 112;
inline constexpr uint8_t RenumberingNeeded = DocMode::ListNumberingStale;
}  // namespace ListMode

// A number in a list number style (NumberStyle): decimal keeps its sign; Roman numerals and
// letters of numbers below 1 are empty; styles 5-7 write the absolute value in the primary
// language given (language identifier & 0x3FF); 22 gives at least two digits; bullets, 255
// and unknown styles give nothing. Letters and Roman numerals of huge numbers are cut at
// kMaxListNumberTextLength units rather than built in full.
inline constexpr std::size_t kMaxListNumberTextLength = 256;
// A label's text (before its separator) is cut here: a level text from a damaged or hostile
// file may repeat placeholders thousands of times. Nine numbers at their longest still fit.
inline constexpr std::size_t kMaxListLabelTextLength = 4096;
String FormatListNumber(int32_t number, int32_t style, uint16_t primaryLanguage);

// What the pass needs of the line layout: where a centred or right-aligned label moves and
// how tall a bullet picture is. The layout installs it; without one labels are not shifted
// and picture bullets keep their own size.
class IListLabelLayout {
 public:
  virtual ~IListLabelLayout() = default;
  // Lays the label paragraph out and gives its shift in pixels for its alignment (half the
  // text width when centred, the whole width when right-aligned; the separator excluded
  // when it is a tab). Called only for a centred or right-aligned label with text.
  virtual int32_t LabelShift(TPar& label, uint8_t alignment, bool tabSeparator) = 0;
  // The height in pixels of the bullet picture shape; 0 when unknown.
  virtual int32_t PictureHeight(TDoc& doc, int32_t shape) = 0;
  // Whether the paragraph lies in a cell that continues a vertically merged cell above (such
  // a cell shows no text, so its paragraphs get no label and are not counted).
  virtual bool IsContinuationCell(const TPar&) { return false; }
};
// Not owned; null removes it.
void SetListLabelLayout(IListLabelLayout* layout);
IListLabelLayout* ListLabelLayout();

// Renumbers every list of the document and rebuilds the label paragraphs that changed
// (re-layout is requested from their owners). Installed as the document's list renumberer
// by InstallListRenumberer.
void RenumberLists(TDoc& doc);
void InstallListRenumberer();

// The label of a level as its start numbers show it, for the list dialogs and galleries.
// For each placeholder replaced, the piece and its level are appended to pieces when given.
String GetLevelPreviewLabel(const TAutoList& list, int level, uint16_t primaryLanguage,
                            std::vector<std::pair<String, int>>* pieces = nullptr);

// Copies of all list definitions, by document order, and their restoring: each copy is
// assigned back to the definition in the same place (dialogs preview on the real lists).
std::vector<std::unique_ptr<TAutoList>> CopyAutoLists(const TDoc& doc);
void RestoreAutoLists(TDoc& doc, std::vector<std::unique_ptr<TAutoList>> copies);

}  // namespace qlx
