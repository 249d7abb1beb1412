// Smart Space Management: the characters that get a space before them and those that get one
// after them, shown as the characters of the smart-space universe missing from the "no space"
// sets, each set edited as text; and the two spacing switches.
#include "ui/dialogs/proofing/AutocorrectOptionsDialog.h"

#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/symbols/InsertSymbolForm.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

// Every displayable character of the universe, in code order.
std::vector<char16_t> DisplayableRuleChars() {
  std::vector<char16_t> chars;
  for (char32_t c = 0x20; c < 0x2200; ++c)
    if (IsDisplayableRuleChar(static_cast<char16_t>(c))) chars.push_back(static_cast<char16_t>(c));
  return chars;
}

// The characters that do get the space: the displayable ones the "no space" set lacks.
String SpacedCharsText(const std::vector<char16_t>& noSpaceSet) {
  String text;
  for (char16_t c : DisplayableRuleChars()) {
    if (std::binary_search(noSpaceSet.begin(), noSpaceSet.end(), c)) continue;
    if (!text.empty()) text += u' ';
    text += c;
  }
  return text;
}

// The set back from the edited text: its hidden members stay, the displayable ones are those
// the text does not name.
std::vector<char16_t> NoSpaceSetFromText(const std::vector<char16_t>& old, const String& text) {
  std::vector<char16_t> set;
  for (char16_t c : old)
    if (!IsDisplayableRuleChar(c)) set.push_back(c);
  for (char16_t c : DisplayableRuleChars())
    if (text.find(c) == String::npos) set.push_back(c);
  std::sort(set.begin(), set.end());
  return set;
}

// The edit's text with the character appended (after a space) unless it is there already;
// where the character stands in the result, for selecting it.
String WithRuleCharAppended(const String& text, char16_t c, std::size_t& at) {
  at = text.find(c);
  if (at != String::npos) return text;
  String result = text;
  if (!result.empty() && result.back() != u' ') result += u' ';
  at = result.size();
  return result + c;
}

// The dialog with a character map beside each edit that offers the universe's characters.
class TSmartSpaceRulesForm final : public TStdDlgForm {
 public:
  using TStdDlgForm::TStdDlgForm;
  void ControlClick(const std::string& name) override {
    if (name != "RCharBtn" && name != "LCharBtn") return;
    const std::string edit = name == "RCharBtn" ? "REdt" : "LEdt";
    String font = u"Times New Roman";
    const std::vector<char16_t> universe = DisplayableRuleChars();
    const uint16_t code = ExecuteChooseSymbolDialog(font, 0, std::vector<uint16_t>(universe.begin(), universe.end()),
                                                    TSymbolFormMode::ChooseCharacter);
    if (code == 0) return;
    std::size_t at = 0;
    const String text = WithRuleCharAppended(platform::Utf8ToUtf16(Form().Text(edit)), char16_t(code), at);
    Form().SetText(edit, platform::Utf16ToUtf8(text));
    Form().FocusControl(edit);
    Form().SelectTextRange(edit, int32_t(at), 1);
  }
};

}  // namespace

bool EditSmartSpaceRules(TAutocorrectLangOptions& options) {
  platform::TFormSpec spec;
  spec.Name = "AutocorrectRulesForm";
  spec.Caption = "Smart Space Management";
  spec.HelpContext = 20175;
  spec.Controls = {platform::FormControl("RLbl", TControlKind::Label, "Space &BEFORE the following characters:", {}),
                   platform::FormControl("REdt", TControlKind::Edit, "", {}),
                   platform::FormControl("RCharBtn", TControlKind::Button, "\xCE\xA9", {}),
                   platform::FormControl("LLbl", TControlKind::Label, "Space &AFTER the following characters:", {}),
                   platform::FormControl("LEdt", TControlKind::Edit, "", {}),
                   platform::FormControl("LCharBtn", TControlKind::Button, "\xCE\xA9", {}),
                   platform::FormControl("TwoSpacesBox", TControlKind::CheckBox, "Allow double &space between sentences", {}),
                   platform::FormControl("NbspBox", TControlKind::CheckBox, "Use &nonbreaking spaces when required", {})};
  TSmartSpaceRulesForm form(spec);
  form.SetHelpTopic(20175);
  platform::TForm& f = form.Form();
  f.SetHint("RCharBtn", "Character map");
  f.SetHint("LCharBtn", "Character map");
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t width = std::max({ScaleDesignPixels(300), layout.Width("RLbl"), layout.Width("LLbl"),
                                  layout.Width("TwoSpacesBox"), layout.Width("NbspBox")});
  const int32_t charButton = layout.EditHeight() + ScaleDesignPixels(6);  // a square icon button
  int32_t y = layout.PlaceLabel("RLbl", m, m, width);
  layout.Place("RCharBtn", m + width - charButton, y, charButton, layout.EditHeight());
  y = layout.Place("REdt", m, y, width - charButton - gap, layout.EditHeight()).Bottom + gap;
  y = layout.PlaceLabel("LLbl", m, y, width);
  layout.Place("LCharBtn", m + width - charButton, y, charButton, layout.EditHeight());
  y = layout.Place("LEdt", m, y, width - charButton - gap, layout.EditHeight()).Bottom + gap;
  y = layout.Place("TwoSpacesBox", m, y, width).Bottom + gap / 2;
  y = layout.Place("NbspBox", m, y, width).Bottom + gap;
  f.SetClientSize({width + 2 * m, y + layout.ButtonHeight() + m});
  form.DlgButtons().CreateButtons();
  f.SetText("REdt", platform::Utf16ToUtf8(SpacedCharsText(options.NoSpaceBefore)));
  f.SetText("LEdt", platform::Utf16ToUtf8(SpacedCharsText(options.NoSpaceAfter)));
  f.SetValue("TwoSpacesBox", options.TwoSentSpcs ? 1 : 0);
  f.SetValue("NbspBox", options.NonbrSpcs ? 1 : 0);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  options.NoSpaceBefore = NoSpaceSetFromText(options.NoSpaceBefore, platform::Utf8ToUtf16(f.Text("REdt")));
  options.NoSpaceAfter = NoSpaceSetFromText(options.NoSpaceAfter, platform::Utf8ToUtf16(f.Text("LEdt")));
  options.TwoSentSpcs = f.Value("TwoSpacesBox") == 1;
  options.NonbrSpcs = f.Value("NbspBox") == 1;
  ++options.Revision;
  return true;
}

}  // namespace qlx
