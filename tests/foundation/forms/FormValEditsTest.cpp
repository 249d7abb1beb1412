/*
 * Follows two number edits through one dialog. A value set in code appears as text in its bound
 * edit, typed text comes back through OnChange, and OK runs OnValidate, which can keep the form
 * open.
 */
#include "foundation/forms/FormValEdits.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <memory>

namespace qlx {
namespace {

using platform::TControlKind;

platform::TFormSpec IndentForm() {
  platform::TFormSpec spec;
  spec.Name = "IndentDlg";
  spec.Caption = "Indents";
  spec.Controls = {{"LeftEdt", TControlKind::Edit}, {"RightEdt", TControlKind::Edit},
                   {"NoteEdt", TControlKind::Edit}};
  return spec;
}

TEST(FormValEdits, FormShowsReadsAndValidatesBoundEdits) {
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  // The backend takes ownership, so this pointer is good only until the previous backend returns
  // at the end.
  THeadlessMessageBoxes* shown = boxes.get();
  auto previous = InstallMessageBoxBackend(std::move(boxes));

  platform::TForm form(IndentForm());
  TValEdit left;
  TValEdit right;
  for (TValEdit* edit : {&left, &right}) {
    edit->SetDecimalSeparator(u',');
    // Values are hundredths of the unit shown: 1250 reads "12,5 cm", and 5000 allows up to 50 cm.
    edit->Max = 5000;
    edit->SetTailString(" cm");
  }
  left.SetValue(1250);
  TFormValEdits edits(form);
  edits.Bind("LeftEdt", left);
  edits.Bind("RightEdt", right);
  form.OnChange = [&](const std::string& name) { edits.Changed(name); };
  form.OnValidate = [&] { return edits.ValidateValEdits(); };
  form.Open();
  EXPECT_EQ(form.Text("LeftEdt"), "12,5 cm");

  right.SetValue(250);
  EXPECT_EQ(form.Text("RightEdt"), "2,5 cm");
  form.SetText("LeftEdt", "10,5");  // as typed
  EXPECT_EQ(left.Value(), 1050);
  EXPECT_EQ(form.Text("LeftEdt"), "10,5");  // typing is not rewritten
  EXPECT_FALSE(edits.Changed("NoteEdt"));

  // 51 would be 5100, above Max.
  form.SetText("RightEdt", "51");
  form.FocusControl("NoteEdt");
  // True means only that the click was delivered; the refused form stays open.
  EXPECT_TRUE(form.Click(platform::kOKButton));
  EXPECT_TRUE(form.IsOpen());
  ASSERT_EQ(shown->Shown.size(), 1u);
  EXPECT_EQ(shown->Shown[0].Text, "The number must be between 0 cm and 50 cm.");
  EXPECT_EQ(form.FocusedControl(), "RightEdt");  // the warning points at the culprit

  form.SetText("RightEdt", "5");
  EXPECT_TRUE(form.Click(platform::kOKButton));
  EXPECT_FALSE(form.IsOpen());
  EXPECT_EQ(right.Value(), 500);
  InstallMessageBoxBackend(std::move(previous));
}

}  // namespace
}  // namespace qlx
