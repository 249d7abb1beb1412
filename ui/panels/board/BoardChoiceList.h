// The list of the Control Board's object panels (bookmarks, index entries): rows of names of
// objects of the active document, several of which may be chosen at once with Shift and Ctrl.
// A double click runs the panel's go-to command, Delete its delete command, typed letters find
// a row whose text begins with them (shown inverted), and with hover previews on the object
// under the pointer shows in the document. Keys the list does not use reach the program's hot
// keys, as every board list passes them.
#pragma once

#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/ListBoxControl.h"

#include <functional>
#include <memory>
#include <vector>

namespace qlx {

class TListRowHint;
class TDoc;
class TField;

// Hot keys typed while a board list has the keyboard: Ctrl and function-key chords the list
// leaves alone go to the program's hot keys (Ctrl+Z undoes, F-keys run their commands).
bool PassUnusedBoardListKey(const platform::TMappedKey& key, platform::TShiftState shift);
// Makes a list a board list: it hands the keys it does not use to PassUnusedBoardListKey and
// takes the board's colours (dark in dark mode).
void MakeBoardList(TListBoxControl& list);

class TBoardChoiceList final : public TListBoxControl {
 public:
  // `objectAt`: the object a row stands for in the document (null when gone).
  TBoardChoiceList(int32_t goCommand, int32_t deleteCommand, std::function<TField*(TDoc& doc, int32_t row)> objectAt);
  ~TBoardChoiceList() override;

  // Rows too wide for the list show their whole text in a hint over the row; keepOnScreen
  // moves the hint left where it would pass the screen's right edge.
  void EnableRowHints(bool keepOnScreen);
  // The hint shown now; null when none shows.
  const TListRowHint* ShownRowHint() const;

  std::vector<bool> Chosen;
  bool Usable = false;  // false while the list shows its notice of no objects

  void ChooseOnly(int32_t index);
  // The chosen rows in list order, among the first `count` rows.
  std::vector<int32_t> ChosenRows(std::size_t count) const;

  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
  void OnChar(char16_t unit) override;
  void OnFocus(bool focused) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  void OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint point) override;

 private:
  void UpdateRowHint(TPoint point);
  void HideRowHint();
  void ClearPrefix();
  int32_t FindByPrefix() const;
  void ChooseRange(int32_t index);
  void ChooseByClick(int32_t index, platform::TShiftState shift);
  void PreviewItemAt(TPoint point);
  void DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect);

  int32_t GoCommand;
  int32_t DeleteCommand;
  std::function<TField*(TDoc& doc, int32_t row)> ObjectAt;
  String Prefix;
  TControlText Text;
  TRichTextFonts RowFonts{DefaultRichTextFont()};  // measures the rows' bold text
  int32_t Anchor = -1;
  bool RowHints = false;
  bool RowHintKeepsOnScreen = false;
  std::unique_ptr<TListRowHint> RowHint;
};

}  // namespace qlx
