// The style editor: one paragraph style's name, base style, next-paragraph style and hot key,
// with its character, paragraph, tab and border formatting edited through the formatting
// dialogs and described in words as it changes. It works on a copy of the style; the
// document changes only when its caller installs the edited style list as one step.
#pragma once

#include "foundation/controls/HotKeyControl.h"
#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TDoc;
class TStyle;
class TStyleList;

// "Normal + font: Arial, bold": the base style's name and the style's own formatting in
// words; a style without a base describes its resolved formatting whole.
String StyleDescription(const TStyle& style);

// The checks of the editor's OK on a name (the style at `index` may keep its own): the
// message that refuses it, or empty.
std::string StyleNameProblem(const TStyleList& styles, int32_t index, StringView name);

// "%s" markers of a message filled in order (UTF-8 arguments).
std::string FillStyleMessage(std::string format, const std::vector<std::string>& arguments);

class TEditStyleForm : public TStdDlgForm {
 public:
  // `style` belongs to `styles` (a working copy of the document's list) at `index`.
  TEditStyleForm(TDoc& doc, TStyle& style, bool isNew);
  ~TEditStyleForm() override;

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void FillStyleCombos();
  void NameChanged();
  void BaseChanged();
  void NextChanged();
  void RefreshDescription();
  void EditFont();
  void EditParagraph();
  void EditTabs();
  void EditList();
  int32_t ListStartLevel() const;
  void EditBorders();
  bool AcceptHotKey();

  TDoc& Doc;
  TStyle& Style;
  int32_t Index;
  uint32_t OpeningHotKey;
  std::vector<int32_t> BaseChoices;  // style index per item of the base combo (-1 none)
  std::vector<int32_t> NextChoices;
  bool Updating = false;
  THotKeyControl HotKeyBox;
};

// Runs the editor on `style`, a copy in a working list of the document's styles. The list
// definitions are kept aside and put back on Cancel. True on OK (the copy holds the edit).
bool ExecuteEditStyleDialog(TDoc& doc, TStyle& style, bool isNew);

}  // namespace qlx
