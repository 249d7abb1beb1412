// Dialog layout from measured texts: the width a caption needs and the height of a line of
// text in the font of the forms' controls, in design pixels (the units of a form's control table), so a
// form's columns and rows follow its texts in every language and at every font size.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

class TDialogMeasure {
 public:
  TDialogMeasure();
  // The caption's width without its access-key marks ("&&" counts as one ampersand).
  int32_t Width(std::string_view caption);
  int32_t LineHeight();
  // The widest of the captions.
  int32_t Widest(std::initializer_list<std::string_view> captions);
  int32_t Widest(const std::vector<std::string>& captions);
  // A list that shows `rows` items of one line each, frame included, in scaled pixels; and
  // the height of one item, in scaled pixels too.
  int32_t ListItemHeight();
  int32_t ListHeight(int32_t rows);
  // A button that holds its caption, never narrower than the standard 75.
  int32_t ButtonWidth(std::string_view caption);
  // A check box or radio button: the mark, a gap and the caption.
  int32_t CheckWidth(std::string_view caption);
  // A control row: one line of text with the controls' frame around it, at least 21.
  int32_t RowHeight();

 private:
  int32_t Scale;  // pixels of 100 design pixels
};

}  // namespace qlx
