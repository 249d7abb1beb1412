// The character that separates a table's cells in text, as Convert Text to Table and
// Convert Table to Text let the user choose it: paragraph marks, tabs, commas or another
// character typed in a box, which is enabled only while "Other" is chosen.
#pragma once

#include "platform/Forms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TMeasuredLayout;

// Separator codes as the table operations and the settings keep them.
inline constexpr int32_t kTableSeparatorParagraphs = 2;
inline constexpr int32_t kTableSeparatorTab = 9;
inline constexpr int32_t kTableSeparatorComma = 44;

// The controls' names.
inline constexpr const char* kSeparatorParagraphsButton = "ParBtn";
inline constexpr const char* kSeparatorTabButton = "TabBtn";
inline constexpr const char* kSeparatorCommaButton = "CommaBtn";
inline constexpr const char* kSeparatorOtherButton = "OtherBtn";
inline constexpr const char* kSeparatorOtherBox = "OtherEdt";

struct TSeparatorCaptions {
  const char* Paragraphs;
  const char* Tab;
  const char* Comma;
  const char* Other;
};

// Adds the four radio buttons (in the order of `order`, names from above) and the box to a
// form's description, inside the group box `group`.
void AddSeparatorControls(std::vector<platform::TControlSpec>& controls, const char* group,
                          const std::vector<const char*>& order, const TSeparatorCaptions& captions);

class TSeparatorChoice {
 public:
  TSeparatorChoice(platform::TForm& form, std::vector<const char*> order) : Form(form), Order(std::move(order)) {}

  // Places the buttons one under another from `top` inside their group, the box right of
  // "Other"; returns the size they take.
  TSize Arrange(TMeasuredLayout& layout, int32_t left, int32_t top);
  // Checks the button of a separator: paragraph marks, tab, comma, or "Other" with the
  // character in the box.
  void Show(int32_t separator);
  // The chosen separator; with "Other" the box's first character, or `emptyOther` when the
  // box is empty.
  int32_t Chosen(int32_t emptyOther) const;
  bool OtherChosen() const;
  bool IsButton(const std::string& name) const;
  // After a click on one of the buttons: the box is enabled, and focused, only for "Other".
  void Clicked(const std::string& name);
  // OK's check: "Other" with an empty box is refused, and the box focused. True when it passes.
  bool OtherIsFilled();

 private:
  void EnableOther(bool enabled);

  platform::TForm& Form;
  std::vector<const char*> Order;
};

}  // namespace qlx
