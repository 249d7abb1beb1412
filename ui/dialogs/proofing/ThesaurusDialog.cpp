/*
 * Looks up words in a loaded thesaurus and gives back the one the user ends on. LookupWord_ is the
 * centre of the form: typing, picking from the list and following a link each set it and then call
 * UpdateLookup, which fills the edit, the list and the definitions from it. Links and list picks
 * also push the word they leave onto History_, which the back link pops. ExecuteThesaurusDialog
 * finds the data first, in the cache or from its file, and opens the form only when there is some.
 */
#include "ui/dialogs/proofing/ThesaurusDialog.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/LangManager.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "proofing/thesaurus/ThesaurusLookup.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kThesaurusHelp = 228050;
constexpr const char* kNoSuggestions = "(No suggestions)";

platform::TFormSpec ThesaurusSpec(int32_t language) {
  platform::TFormSpec spec;
  spec.Name = "ThesForm";
  spec.Caption = "Thesaurus - " + platform::Utf16ToUtf8(GetLanguageName(language));
  spec.HelpContext = kThesaurusHelp;
  spec.Controls = {
      platform::FormControl("LookupEdt", TControlKind::Edit, "", {}),
      platform::FormControl("LookupBx", TControlKind::ListBox, "", {}),
      platform::FormControl("DefLbl", TControlKind::Label, "Definitions:", {}),
      platform::FormControl("DefBox", TControlKind::Custom, "", {}),
  };
  return spec;
}

// Only blanks and tabs at the ends go, so " big house " keeps its inner space. A text of nothing
// else becomes empty.
String TrimThesaurusWord(StringView text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return String(text);
}

}  // namespace

// ---- TThesDefinitionsBox

TThesDefinitionsBox::TThesDefinitionsBox() {
  FBox.OnHotLinkChange = [this] {
    SetCursor(FBox.HotLink() ? platform::TCursorShape::Hand : platform::TCursorShape::Arrow);
    Invalidate();
  };
}

// The position is stored as given, since it can be checked only once the new text has been broken
// into lines; Relayout does that.
void TThesDefinitionsBox::ShowText(const String& text, int32_t topLine) {
  FBox.Text = text;
  FBox.TopLine = topLine;
  Relayout();
}

void TThesDefinitionsBox::Relayout() {
  const TSize size = ClientSize();
  FBox.ScrollBarWidth = 0;
  FBox.LayoutText(std::max(1, size.Width));
  const int32_t inner = size.Height - 2 * (FBox.Border ? 2 : 0) - FBox.TopMargin;
  FBox.VisibleLines = std::max(1, inner / std::max(1, FBox.GetLineHeight()));
  const int32_t lines = static_cast<int32_t>(FBox.Lines().size());
  FBox.TopLine = std::clamp(FBox.TopLine, 0, std::max(0, lines - FBox.VisibleLines));
  Invalidate();
}

void TThesDefinitionsBox::OnPaint(platform::TCanvas& canvas, const TRect&) {
  FBox.Paint(canvas, {0, 0}, ClientSize().Height);
}

void TThesDefinitionsBox::OnResize(TSize) { Relayout(); }

void TThesDefinitionsBox::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) FBox.MouseDown(point);
}

void TThesDefinitionsBox::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) FBox.MouseUp(point);
}

void TThesDefinitionsBox::OnMouseMove(platform::TShiftState, TPoint point) { FBox.MouseMove(point); }

void TThesDefinitionsBox::OnMouseLeave() { FBox.MouseLeave(); }

void TThesDefinitionsBox::OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState, TPoint) {
  const int32_t lines = static_cast<int32_t>(FBox.Lines().size());
  const int32_t step = std::max(1, linesPerNotch) * (delta > 0 ? -1 : 1);
  const int32_t top = std::clamp(FBox.TopLine + step, 0, std::max(0, lines - FBox.VisibleLines));
  if (top == FBox.TopLine) return;
  FBox.TopLine = top;
  Invalidate();
}

// ---- TThesForm

TThesForm::TThesForm(TThesData& data, const String& word, int32_t language)
    : TStdDlgForm(ThesaurusSpec(language)), Data(data), StartWord(word), LookupWord_(word),
      Definitions_(std::make_unique<TThesDefinitionsBox>()) {
  DlgButtons().SetCaption(TDlgButtonKind::OK, "Insert");
  DlgButtons().SetCaption(TDlgButtonKind::Cancel, "Close");
  Form().AttachWindow("DefBox", *Definitions_);
  Definitions_->Box().OnLinkClick = [this](const THyperBoxHLink& link, TPoint, bool) { FollowLink(link.Id); };
  Form().OnChange = [this](const std::string& name) { Changed(name); };
  Arrange();
  UpdateLookup();
  Form().FocusControl("LookupEdt");
}

TThesForm::~TThesForm() = default;

void TThesForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t listWidth = ScaleDesignPixels(160);
  const int32_t definitionsWidth = ScaleDesignPixels(300);
  const int32_t listHeight = ScaleDesignPixels(220);
  const int32_t definitionsLeft = m + listWidth + 2 * gap;
  // The edit and the definitions start together below this label, and the definitions box takes
  // its height from the bottom of the list, so both columns end level.
  const int32_t labelBottom = layout.Place("DefLbl", definitionsLeft, m, definitionsWidth).Bottom + layout.LabelGap();
  const int32_t top = labelBottom;
  const int32_t listTop = layout.Place("LookupEdt", m, top, listWidth, layout.EditHeight()).Bottom + gap;
  const int32_t bottom = layout.Place("LookupBx", m, listTop, listWidth, listHeight).Bottom;
  layout.Place("DefBox", definitionsLeft, top, definitionsWidth, bottom - top);
  f.SetClientSize({definitionsLeft + definitionsWidth + m, bottom + 2 * gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

void TThesForm::UpdateLookup() {
  Updating = true;
  platform::TForm& f = Form();
  // After typing, the edit already holds LookupWord_, so it is not written to under the user's
  // hands. It differs after a link, a list pick or the start, and then the definitions begin at
  // the top instead of keeping their scroll position.
  const bool newWord = platform::Utf8ToUtf16(f.Text("LookupEdt")) != LookupWord_;
  if (newWord) f.SetText("LookupEdt", platform::Utf16ToUtf8(LookupWord_));

  // Row n of the list stands for SuggestionIndexes[n]. The placeholder row has no index behind it,
  // which is why the list is disabled then.
  SuggestionIndexes = ThesaurusSuggestions(Data, LookupWord_);
  std::vector<std::string> items;
  for (std::size_t index : SuggestionIndexes) items.push_back(platform::Utf16ToUtf8(Data.Word(index)));
  if (items.empty()) items.push_back(kNoSuggestions);
  f.SetItems("LookupBx", items);
  f.SetEnabled("LookupBx", !SuggestionIndexes.empty());

  const int32_t keepTop = newWord ? 0 : Definitions_->Box().TopLine;
  Definitions_->ShowText(ThesaurusDefinitionsText(Data, LookupWord_, !History_.empty()), keepTop);
  // Inserting the word the dialog was opened on would change nothing, so the button waits for a
  // different one.
  f.SetEnabled(TDlgButtons::ButtonName(TDlgButtonKind::OK), !LookupWord_.empty() && LookupWord_ != StartWord);
  Updating = false;
}

void TThesForm::LookUp(const String& word, bool remember) {
  // The word is remembered before it is overwritten. Going back passes false, or the word just
  // left would land on the history and the back link would swing between two words.
  if (remember && !LookupWord_.empty()) History_.push_back(LookupWord_);
  LookupWord_ = word;
  UpdateLookup();
}

void TThesForm::FollowLink(int32_t linkId) {
  if (linkId == kThesaurusBackLink) {
    if (History_.empty()) return;
    // A copy is needed, as pop_back destroys the string that a reference would point to.
    const String previous = History_.back();
    History_.pop_back();
    LookUp(previous, false);
    return;
  }
  // Link ids are entry indexes plus one, so id 5 means entry 4. Ids below 1 would wrap to a huge
  // index and are turned away with those past the end.
  const std::size_t entry = static_cast<std::size_t>(linkId - 1);
  if (linkId < 1 || entry >= Data.Count()) return;
  LookUp(String(Data.Word(entry)), true);
}

void TThesForm::Changed(const std::string& name) {
  if (Updating) return;
  if (name == "LookupEdt") {
    // Typing starts a new search, so the way back through followed words ends here.
    History_.clear();
    LookupWord_ = platform::Utf8ToUtf16(Form().Text("LookupEdt"));
    UpdateLookup();
  } else if (name == "LookupBx") {
    const int32_t item = Form().Value("LookupBx");
    if (item >= 0 && static_cast<std::size_t>(item) < SuggestionIndexes.size())
      LookUp(String(Data.Word(SuggestionIndexes[item])), true);
  }
}

void ExecuteThesaurusDialog(const String& word, int32_t language, String& replacement) {
  // Cleared first, so that each early return leaves the caller with no replacement.
  replacement.clear();
  const std::string languageName = platform::Utf16ToUtf8(GetLanguageName(language));
  if (!IsThesaurusLanguage(language)) {
    MessageDlg("Sorry, but the thesaurus tool is not yet available for language " + languageName + ".",
               TMsgDlgType::Warning, MsgDlgButtons::OK);
    return;
  }
  // Proofing modules are never downloaded: a language without its file says so instead.
  const String path = GetThesaurusFileName(language);
  // The cache is asked before the disk. Data read from a file goes into the cache too, and the
  // form only refers to it there.
  TThesData* data = path.empty() ? nullptr : CachedThesaurus(path);
  if (!data && !path.empty() && platform::FileExists(path)) data = &LoadThesaurusIntoCache(path);
  if (!data) {
    MessageDlg("No thesaurus is installed for language " + languageName + ".", TMsgDlgType::Warning,
               MsgDlgButtons::OK);
    return;
  }
  TThesForm form(*data, word, language);
  if (form.ShowModal() == platform::FormResult::OK) replacement = TrimThesaurusWord(form.LookupWord());
}

}  // namespace qlx
