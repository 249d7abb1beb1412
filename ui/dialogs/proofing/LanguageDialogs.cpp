/*
 * Runs two dialogs in which a language is picked from a list. Each form fills Listed from the
 * language manager and builds the names and pictures from that same vector, so a row number in the
 * control is an index into Listed, and Chosen turns it back into a language id. The Execute
 * functions act on the pick only after OK: one stores it in the caller's variable, the other
 * changes the document through an operation. Both also pass a picked language to the recently used
 * list.
 */
#include "ui/dialogs/proofing/LanguageDialogs.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/DocumentSettingsOperations.h"
#include "foundation/text/LangManager.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/Locale.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/format/TemplateDefaults.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

// The smallest int32_t, which marks "no row selected" and is tested before anything is stored.
constexpr int32_t kUndefinedLanguage = int32_t(0x80000000);

// Gives one name for each id in the same order, which keeps row numbers valid as indexes into the
// id list.
std::vector<std::string> LanguageNames(const std::vector<int32_t>& languages) {
  std::vector<std::string> names;
  for (int32_t language : languages) names.push_back(platform::Utf16ToUtf8(GetLanguageName(language)));
  return names;
}

// Gives -1 for a language not in the list, the row number that stands for no selection. In {1033,
// 1031}, 1031 gives 1.
int32_t IndexOfLanguage(const std::vector<int32_t>& languages, int32_t language) {
  const auto at = std::find(languages.begin(), languages.end(), language);
  return at == languages.end() ? -1 : int32_t(at - languages.begin());
}

bool HasChecker(int32_t language) {
  // The order matters: the manager is fetched only once it is known to exist, so without one a
  // language simply counts as having no checker.
  return language != kNoLanguage && SpellcheckManagerExists() && GetSpellcheckManager().HasSpellchecker(language);
}

platform::TFormSpec ChooseLangSpec(const std::string& caption, int32_t helpContext) {
  platform::TFormSpec spec;
  spec.Name = "ChooseLangForm";
  spec.Caption = caption;
  spec.ClientSize = {260, 300};
  spec.HelpContext = helpContext;
  spec.Controls = {platform::FormControl("LangLstBx", TControlKind::ListBox, "", {})};
  return spec;
}

platform::TFormSpec DefLangSpec() {
  platform::TFormSpec spec;
  spec.Name = "DefLangForm";
  spec.Caption = "Default Language";
  spec.HelpContext = 16000;  // the page on languages tells of this dialog too
  spec.ClientSize = {300, 120};
  spec.Controls = {
      platform::FormControl("ChkBx", TControlKind::CheckBox, "Associate all new text with the following &language:", {}),
      platform::FormControl("CmbBx", TControlKind::ComboBox, "", {}),
      platform::FormControl("DefaultBtn", TControlKind::Button, "&Default...", {}),
  };
  return spec;
}

}  // namespace

std::vector<platform::TSurface> LanguageCheckerPictures(const std::vector<int32_t>& languages, int32_t height) {
  std::vector<platform::TSurface> pictures(languages.size());
  const int32_t size = std::max(height, 8);
  for (size_t i = 0; i < languages.size(); ++i) {
    platform::TSurface& picture = pictures[i];
    picture.Allocate(size, size);
    platform::TCanvas& canvas = picture.Canvas();
    canvas.FillRect({0, 0, size, size}, 0xFFFFFF);
    // A language without a checker keeps its blank white square, so there is still one picture for
    // each row.
    if (!HasChecker(languages[i])) continue;
    // A tick: the mark of a language that can be spellchecked.
    constexpr TColor kTick = 0x208020;
    // The tick is drawn size / 8 times, each a pixel lower, to thicken it. At size 18 that is two
    // passes, the first from (3, 9) down to (7, 13) and up to (15, 4).
    for (int32_t t = 0; t < std::max(1, size / 8); ++t) {
      canvas.DrawLine({size / 6, size / 2 + t}, {size * 2 / 5, size * 3 / 4 + t}, kTick);
      canvas.DrawLine({size * 2 / 5, size * 3 / 4 + t}, {size * 5 / 6, size / 4 + t}, kTick);
    }
  }
  return pictures;
}

TChooseLangForm::TChooseLangForm(int32_t language, uint32_t flags, const std::string& caption, int32_t helpContext)
    : TStdDlgForm(ChooseLangSpec(caption, helpContext)) {
  SetHelpTopic(uint32_t(helpContext));
  platform::TForm& f = Form();
  // Listed has to be filled before the names, the pictures and the selected row below are taken
  // from it.
  GetLangManager().FillLanguageList(Listed, (flags & ChooseLangFlag::RecentFirst) != 0, language);
  f.SetItems("LangLstBx", LanguageNames(Listed));
  TMeasuredLayout layout(f);
  f.SetItemPictures("LangLstBx", LanguageCheckerPictures(Listed, layout.EditHeight() - ScaleDesignPixels(6)));
  f.SetValue("LangLstBx", IndexOfLanguage(Listed, language));
  f.OnDoubleClick = [this](const std::string& name) {
    // A double-click confirms only with a row selected, so one on an empty list does nothing.
    if (name == "LangLstBx" && Form().Value("LangLstBx") >= 0) Confirm();
  };
  int32_t widest = ScaleDesignPixels(220);
  const int32_t m = layout.Margin();
  f.SetControlBounds("LangLstBx", {m, m, m + widest, m + ScaleDesignPixels(260)});
  f.SetClientSize({widest + 2 * m, ScaleDesignPixels(260) + 2 * m + layout.ButtonHeight() + layout.Gap()});
  DlgButtons().CreateButtons();
}

int32_t TChooseLangForm::Chosen() const {
  const int32_t at = Form().Value("LangLstBx");
  // The range test covers both -1 for no selection and a row beyond the list.
  return at >= 0 && at < int32_t(Listed.size()) ? Listed[size_t(at)] : kUndefinedLanguage;
}

bool ExecuteChooseLangDialog(int32_t& language, uint32_t flags, const std::string& caption, int32_t helpContext) {
  TChooseLangForm form(language, flags, caption, helpContext);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  const int32_t chosen = form.Chosen();
  // OK with no row selected counts as no choice and leaves the caller's language as it was.
  if (chosen == kUndefinedLanguage) return false;
  // Done before the test for an unchanged language, so picking the same one again still makes it
  // the most recent, even where the function then returns false.
  GetLangManager().AddRecentLanguage(chosen);
  if (chosen == language && !(flags & ChooseLangFlag::EvenUnchanged)) return false;
  language = chosen;
  return true;
}

TDefLangForm::TDefLangForm(TDoc& doc) : TStdDlgForm(DefLangSpec()), Doc(doc) {
  platform::TForm& f = Form();
  // 0 means that the document has no default language. The box is then unchecked and the list
  // disabled, but the list already stands on the user's system language, which becomes the pick as
  // soon as the box is checked.
  const int32_t current = doc.DefaultLanguage;
  f.SetValue("ChkBx", current != 0 ? 1 : 0);
  f.SetEnabled("CmbBx", current != 0);
  const int32_t shown = current != 0 ? current : platform::UserDefaultLanguageId();
  GetLangManager().FillLanguageList(Listed, true, shown);
  f.SetItems("CmbBx", LanguageNames(Listed));
  TMeasuredLayout layout(f);
  f.SetItemPictures("CmbBx", LanguageCheckerPictures(Listed, layout.EditHeight() - ScaleDesignPixels(6)));
  f.SetValue("CmbBx", IndexOfLanguage(Listed, shown));
  Arrange();
}

void TDefLangForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t width = std::max(layout.Width("ChkBx"), ScaleDesignPixels(240));
  int32_t y = layout.Place("ChkBx", m, m, width).Bottom + gap;
  // The list is indented by 16 design pixels under its check box and narrowed by as much, so the
  // right edges still meet.
  y = layout.Place("CmbBx", m + ScaleDesignPixels(16), y, width - ScaleDesignPixels(16), layout.EditHeight()).Bottom + 2 * gap;
  const int32_t buttonWidth = layout.ButtonWidth({"DefaultBtn"});
  layout.Place("DefaultBtn", m, y, buttonWidth, layout.ButtonHeight());
  // The row of OK and Cancel shares the bottom line with "Default...".
  f.SetClientSize({std::max(width, buttonWidth + 3 * ScaleDesignPixels(80)) + 2 * m, y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

int32_t TDefLangForm::Chosen() const {
  // A row stays selected in the disabled list, so the box has to be asked first; 0 stands for both
  // an unchecked box and no row.
  if (Form().Value("ChkBx") != 1) return 0;
  const int32_t at = Form().Value("CmbBx");
  return at >= 0 && at < int32_t(Listed.size()) ? Listed[size_t(at)] : 0;
}

void TDefLangForm::ControlClick(const std::string& name) {
  if (name == "ChkBx") Form().SetEnabled("CmbBx", Form().Value("ChkBx") == 1);
  if (name == "DefaultBtn") {
    // What goes to the template is the state of the controls now, not the language stored in the
    // document, and it is 0 while the box is unchecked. The callback holds its own copy, so it
    // needs nothing from the form.
    const int32_t language = Chosen();
    ConfirmTemplateDefault("Do you want the current default language to become that of your default document template?",
                           [language](TDoc& templateDoc) {
                             TDefaultLanguageArgs args;
                             args.Language = language;
                             PerformOperation(templateDoc, OpCode::ChangeDefaultLanguage, args);
                           });
  }
}

bool ExecuteDefaultLanguageDialog(TDoc& doc) {
  TDefLangForm form(doc);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  const int32_t language = form.Chosen();
  // OK without a change runs no operation, so it adds no undo step, yet the function still returns
  // true.
  if (language != doc.DefaultLanguage) {
    TDefaultLanguageArgs args;
    args.Language = language;
    PerformOperation(doc, OpCode::ChangeDefaultLanguage, args);
  }
  // 0 is no language and must not enter the recently used list.
  if (language != 0) GetLangManager().AddRecentLanguage(language);
  return true;
}

}  // namespace qlx
