#include "ui/dialogs/proofing/AutocorrectQuestion.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/LangManager.h"
#include "platform/Application.h"
#include "platform/FormControls.h"
#include "platform/Forms.h"
#include "platform/ModalFormHook.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/proofing/AutocorrectOptionsDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/bars/IconStrip.h"
#include "ui/commands/CommandHints.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusBar.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int kAutocorrectQuestionHelp = 20100;
constexpr int32_t kAutocorrectOptionsCommand = 860;
// The options command has no picture of its own: the options button shows the settings'
// picture, the exception button the spelling checker's (the word is left as written).
constexpr int32_t kOptionsPictureCommand = 640;
constexpr int32_t kExceptionPictureCommand = 800;
constexpr int kAddExceptionAnswer = 100;
constexpr std::chrono::milliseconds kBlinkTick{200};
constexpr int kBlinkTicksPerRound = 7;

// The buttons and the answers they give.
struct TQuestionButton {
  const char* Name;
  int Answer;
};
constexpr TQuestionButton kQuestionButtons[] = {
    {"ExceptionBtn", kAddExceptionAnswer},        {"AcceptBtn", AcDecision::Accept},
    {"AcceptAllBtn", AcDecision::AcceptAll},      {"AutoAllBtn", AcDecision::AutoCorrectAll},
    {"RejectBtn", AcDecision::Reject},            {"RejectAllBtn", AcDecision::RejectAll},
};

platform::TFormSpec AutocorrectQuestionSpec(int32_t language) {
  platform::TFormSpec spec;
  spec.Name = "AutocorrectForm";
  spec.Caption = "AutoCorrect: " + platform::Utf16ToUtf8(GetLanguageName(language));
  spec.Buttons = 0;
  spec.HelpContext = kAutocorrectQuestionHelp;
  spec.CancelResult = AcDecision::Cancel;
  auto button = [](const char* name, const char* caption, bool sameRow) {
    platform::TControlSpec b = platform::FormControl(name, platform::TControlKind::Button, caption, {});
    b.SameRow = sameRow;
    return b;
  };
  platform::TControlSpec what = platform::FormControl("Lbl2", platform::TControlKind::Label, "\n", {});
  what.WordWrap = true;
  platform::TControlSpec cancel = button("CancelBtn", "Cancel", true);
  cancel.ModalResult = AcDecision::Cancel;
  // The exception button keeps the word from being corrected again, then rejects this
  // correction; the options button opens the AutoCorrect Options of the language.
  spec.Controls = {platform::FormControl("Lbl1", platform::TControlKind::Label, "Suggested correction:", {}),
                   what,
                   button("ExceptionBtn", "Add to e&xceptions", false),
                   button("OptionsBtn", "&Options...", true),
                   button("AcceptBtn", "&Accept", false),
                   button("AcceptAllBtn", "Accept A&ll", true),
                   button("AutoAllBtn", "A&utoCorrect All", true),
                   button("RejectBtn", "&Reject", false),
                   button("RejectAllBtn", "R&eject All", true),
                   cancel};
  spec.Controls[4].Default = true;
  return spec;
}

// The two small buttons show command pictures, their meaning in their hints; a button whose
// command has no picture keeps its caption and is laid out as wide as the others.
bool GiveQuestionPictures(platform::TForm& form) {
  platform::TSurface exception, options;
  if (!PaintCommandPicture(exception, kExceptionPictureCommand) || !PaintCommandPicture(options, kOptionsPictureCommand))
    return false;
  form.SetButtonPicture("ExceptionBtn", exception);
  form.SetButtonPicture("OptionsBtn", options);
  form.SetHint("OptionsBtn", GetCommandHint(kAutocorrectOptionsCommand));
  return true;
}

// Laid out from the captions: under the description, which has room for its three lines, two
// rows of equal buttons, and left of them the two small picture buttons, one over the other.
void ArrangeQuestion(platform::TForm& form, bool pictures) {
  TMeasuredLayout layout(form);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  // A large toolbar icon makes the rows taller rather than being cut.
  const int32_t h = pictures ? std::max(layout.ButtonHeight(), IconStripCellSize() + gap) : layout.ButtonHeight();
  const int32_t button =
      layout.ButtonWidth({"AcceptBtn", "AcceptAllBtn", "AutoAllBtn", "RejectBtn", "RejectAllBtn", "CancelBtn"});
  const int32_t small = pictures ? h : layout.ButtonWidth({"ExceptionBtn", "OptionsBtn"});
  const int32_t width = small + gap + 3 * button + 2 * gap;
  int32_t y = layout.PlaceLabel("Lbl1", m, m, width);
  y = layout.Place("Lbl2", m, y, width, 3 * layout.Height("Lbl1")).Bottom + gap;
  const char* const rows[2][4] = {{"ExceptionBtn", "AcceptBtn", "AcceptAllBtn", "AutoAllBtn"},
                                  {"OptionsBtn", "RejectBtn", "RejectAllBtn", "CancelBtn"}};
  for (const auto& row : rows) {
    layout.Place(row[0], m, y, small, h);
    for (int column = 1; column < 4; ++column)
      layout.Place(row[column], m + small + gap + (column - 1) * (button + gap), y, button, h);
    y += h + gap;
  }
  form.SetClientSize({width + 2 * m, y - gap + m});
}

// The options dialog may write its own texts into the status bar; the run's progress and
// text come back when it closes.
void ShowOptionsKeepingStatus(int32_t language) {
  TMainForm* main = GetMainForm();
  if (!main) {
    ShowAutocorrectOptions(language);
    return;
  }
  const TStatusBar::TMessageState saved = main->StatusBar().MessageState();
  ShowAutocorrectOptions(language);
  main->StatusBar().RestoreMessageState(saved);
}

}  // namespace

TAutocorrectQuestion::TAutocorrectQuestion() = default;

TAutocorrectQuestion::~TAutocorrectQuestion() = default;

void TAutocorrectQuestion::Create(int32_t language) {
  Language_ = language;
  Form_ = std::make_unique<platform::TForm>(AutocorrectQuestionSpec(language), GetMainForm());
  ArrangeQuestion(*Form_, GiveQuestionPictures(*Form_));
  Form_->OnClick = [this](const std::string& name) {
    if (name == "OptionsBtn") {
      ShowOptionsKeepingStatus(Language_);
      return;
    }
    for (const TQuestionButton& b : kQuestionButtons)
      if (name == b.Name) Answer_ = b.Answer;
  };
}

void TAutocorrectQuestion::PlaceOverMainWindowFoot() {
  TMainForm* main = GetMainForm();
  if (!main) return;
  // Centred over the main window, its foot on the main window's foot (above the status bar).
  const TSize client = main->ClientSize();
  const TSize own = Form_->ClientSize();
  int32_t foot = client.Height;
  if (main->StatusBarVisible()) foot -= main->StatusBar().ClientSize().Height;
  const TPoint at = main->ClientToScreen({(client.Width - own.Width) / 2, foot - own.Height});
  Form_->MoveTo(at);
}

void TAutocorrectQuestion::Setup(const String& description, const String& word, int32_t language, bool reportOnly) {
  if (!reportOnly) {
    Language_ = language;
    Word_ = word;
    String shown = description;
    std::replace(shown.begin(), shown.end(), u'\r', u'\n');
    Form_->SetText("Lbl2", platform::Utf16ToUtf8(shown));
    Form_->SetHint("ExceptionBtn", "Add \"" + platform::Utf16ToUtf8(word) + "\" to the exceptions");
  }
  for (const TQuestionButton& b : kQuestionButtons) Form_->SetEnabled(b.Name, !reportOnly);
  Form_->SetEnabled("OptionsBtn", !reportOnly);
  Form_->SetEnabled("ExceptionBtn", !reportOnly && !word.empty());
  Form_->SetVisible("OptionsBtn", !reportOnly);
  Form_->SetVisible("ExceptionBtn", !reportOnly && !word.empty());
}

void TAutocorrectQuestion::ShowCorrection(TDoc& doc) {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) form->AfterEdit();
}

void TAutocorrectQuestion::Blink(TDoc& doc) {
  BlinkCount_ = (BlinkCount_ + 1) % kBlinkTicksPerRound;
  if (BlinkCount_ == kBlinkTicksPerRound - 1 && !PreviousOnShow_) {
    UndoStep(doc, false);
    PreviousOnShow_ = true;
    ShowCorrection(doc);
  } else if (BlinkCount_ == 0 && PreviousOnShow_) {
    RedoStep(doc);
    PreviousOnShow_ = false;
    ShowCorrection(doc);
  }
}

int TAutocorrectQuestion::Ask(TDoc& doc, const String& description, const String& word, int32_t language,
                              bool reportOnly) {
  // The caption names the language: a correction in another one gets a window of its own.
  if (Form_ && !reportOnly && language != Language_) {
    Form_->EndModal(AcDecision::Cancel);
    Form_.reset();
  }
  if (!Form_) {
    if (reportOnly) return AcDecision::None;
    Create(language);
  }
  Doc_ = &doc;
  Setup(description, word, language, reportOnly);
  if (!Form_->IsOpen()) {
    Form_->OpenBlockingOthers();
    PlaceOverMainWindowFoot();
  }
  Answer_ = AcDecision::None;
  if (reportOnly) {
    // Only Cancel is live: the run looks whether it was pressed meanwhile.
    platform::ProcessPendingEvents();
    return Form_->IsOpen() ? AcDecision::None : AcDecision::Cancel;
  }
  ShowCorrection(doc);
  // Where no user is there to answer (scripted sessions), the modal form hook answers.
  if (platform::ModalFormHookInstalled()) platform::AnswerWithModalFormHook(*Form_);
  BlinkCount_ = 0;
  PreviousOnShow_ = false;
  auto nextTick = std::chrono::steady_clock::now() + kBlinkTick;
  while (Answer_ == AcDecision::None && Form_->IsOpen()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextTick) {
      Blink(doc);
      nextTick = now + kBlinkTick;
    }
    platform::WaitForEvents(int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - now).count()) + 1);
  }
  // The answer acts on the correction, so it must be in place.
  if (PreviousOnShow_) {
    RedoStep(doc);
    PreviousOnShow_ = false;
    ShowCorrection(doc);
  }
  if (!Form_->IsOpen()) return AcDecision::Cancel;
  if (Answer_ == kAddExceptionAnswer) {
    TAutocorrectLangOptions& options = AutocorrectOptionsFor(language);
    options.OtherEx.push_back(word);
    TAutocorrectLangOptions::SortCaseInsensitive(options.OtherEx);
    ++options.Revision;
    return AcDecision::Reject;
  }
  return Answer_;
}

void TAutocorrectQuestion::EndRun(bool) {
  const bool asked = Form_ != nullptr;
  if (Form_ && Form_->IsOpen()) Form_->EndModal(AcDecision::Cancel);
  Form_.reset();
  // The keyboard goes back to the document the run went through.
  if (asked && Doc_)
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
      if (TDocForm* form = dispatcher->FormOf(*Doc_)) form->SetFocus();
}

void TAutocorrectQuestion::Report(int32_t changes) {
  ShowInformationFmtInt("AutoCorrect complete.\r%d change(s) made.", changes);
}

}  // namespace qlx
