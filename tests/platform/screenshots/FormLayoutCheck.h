// What a user would see wrong in a form's layout: a shown control outside the form, a
// captioned control cut short of the size its text needs, or two shown controls lying over
// each other. And a scope that makes the interface font larger, as a user's system font
// setting does, so that a layout can be checked at both sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qlx::platform {
class TForm;
}

namespace qlx::test {

enum class TLaidOutKind : uint8_t {
  Caption,  // a label, button, check box or radio button: its text must fit
  Box,      // an edit, list or picture: it must only stay clear of the others
  Group,    // a group box: it may hold the controls that lie wholly inside it
};

struct TLaidOutControl {
  std::string Name;
  TLaidOutKind Kind = TLaidOutKind::Caption;
};

// One line per fault, naming the controls; hidden controls (and those of a hidden group)
// are left out.
std::vector<std::string> FormLayoutFaults(const platform::TForm& form, const std::vector<TLaidOutControl>& controls);
// The same check over every control the form has, each judged by its kind (captions must fit,
// group boxes and pages may hold others, the rest must stay clear), with only what shows when
// the form does: the current page of a page control, not the pages behind it.
std::vector<std::string> WholeFormLayoutFaults(const platform::TForm& form);
// The faults one a line, for a failure message; empty when there are none.
std::string JoinedFaults(const std::vector<std::string>& faults);

// The toolkit's interface font `percent` as large for the scope, and the design scaling
// that follows it; both come back at its end.
class TLargerInterfaceFont {
 public:
  explicit TLargerInterfaceFont(int32_t percent);
  ~TLargerInterfaceFont();
  TLargerInterfaceFont(const TLargerInterfaceFont&) = delete;
  TLargerInterfaceFont& operator=(const TLargerInterfaceFont&) = delete;

 private:
  double PointSize = 0;
  int32_t PixelSize = 0;
  int32_t DesignHeight = 0;
};

}  // namespace qlx::test
