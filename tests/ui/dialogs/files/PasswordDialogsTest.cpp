// The saving password's checks in their order, each refusal with its message and what it
// clears; the opening dialog takes any non-empty password; the "suggest" choice fills the
// next saving dialog, and only while it is on.
#include "ui/dialogs/files/PasswordDialogs.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace {

class PasswordDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    Boxes = boxes.get();
    PreviousBoxes = InstallMessageBoxBackend(std::move(boxes));
    SavedReuse = LoadSaveOptions().ReuseEncPass;
    LoadSaveOptions().ReuseEncPass = 0;
  }
  void TearDown() override {
    InstallMessageBoxBackend(std::move(PreviousBoxes));
    LoadSaveOptions().ReuseEncPass = SavedReuse;
  }
  THeadlessMessageBoxes* Boxes = nullptr;
  std::unique_ptr<IMessageBoxBackend> PreviousBoxes;
  uint8_t SavedReuse = 0;
};

TEST_F(PasswordDialogsTest, SavingChecksEachRuleInOrder) {
  const struct {
    const char* First;
    const char* Second;
    bool Accepted;
    const char* Message;       // empty when accepted
    const char* FirstAfter;    // what the entries hold after a refusal
    const char* SecondAfter;
  } cases[] = {
      {"", "", false, "This value cannot be blank.", "", ""},
      {"short77", "short77", false, "The password cannot be shorter than 8 characters.", "", ""},
      {"longenough", "", false, "Please reenter password.", "longenough", ""},
      {"longenough", "LongEnough", false, "Both password entries must match.", "", ""},
      {"longenough", "longenough", true, "", "longenough", "longenough"},
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F",
       true, "", "", ""},  // eight letters, sixteen bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.First) + " / " + c.Second);
    TEncPswdForSavingForm form;
    form.Form().SetText("Edt", c.First);
    form.Form().SetText("Edt2", c.Second);
    Boxes->Shown.clear();
    EXPECT_EQ(form.Validate(), c.Accepted);
    if (c.Accepted) {
      EXPECT_TRUE(Boxes->Shown.empty());
      EXPECT_EQ(std::string(form.Accept().View()), c.First);
      continue;
    }
    ASSERT_EQ(Boxes->Shown.size(), 1u);
    EXPECT_EQ(Boxes->Shown[0].Text, c.Message);
    EXPECT_EQ(form.Form().Text("Edt"), c.FirstAfter);
    EXPECT_EQ(form.Form().Text("Edt2"), c.SecondAfter);
  }
}

TEST_F(PasswordDialogsTest, OpeningTakesAnyPasswordButAnEmptyOne) {
  TEncPswdForOpeningForm form;
  EXPECT_FALSE(form.Validate());
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text, "This value cannot be blank.");
  form.Form().SetText("Edt", "seven77");  // too short to save with, fine to open with
  EXPECT_TRUE(form.Validate());
  form.Form().SetValue("MemChkBx", 1);
  EXPECT_EQ(std::string(form.Accept().View()), "seven77");
  EXPECT_EQ(LoadSaveOptions().ReuseEncPass & kReuseOpeningPassword, kReuseOpeningPassword);
}

TEST_F(PasswordDialogsTest, TheSuggestedPasswordFillsTheNextDialogOnlyWhileChosen) {
  {
    TEncPswdForSavingForm form;
    EXPECT_EQ(form.Form().Text("Edt"), "");
    form.Form().SetText("Edt", "Remember me");
    form.Form().SetText("Edt2", "Remember me");
    form.Form().SetValue("MemChkBx", 1);
    ASSERT_TRUE(form.Validate());
    form.Accept();
  }
  {
    TEncPswdForSavingForm form;
    EXPECT_EQ(form.Form().Value("MemChkBx"), 1);
    EXPECT_EQ(form.Form().Text("Edt"), "Remember me");
    EXPECT_EQ(form.Form().Text("Edt2"), "Remember me");
    form.Form().SetValue("MemChkBx", 0);
    form.Accept();
  }
  // Switched off: the entries start empty, though the password is still remembered.
  TEncPswdForSavingForm form;
  EXPECT_EQ(form.Form().Value("MemChkBx"), 0);
  EXPECT_EQ(form.Form().Text("Edt"), "");
}

// The button beside the password shows what was typed and masks it again; in the saving
// dialog both entries follow it, and clicking it never ends the dialog.
TEST_F(PasswordDialogsTest, ShowPasswordButtonUnmasksAndMasksEveryEntryTogether) {
  TEncPswdForOpeningForm opening;
  TEncPswdForSavingForm saving;
  const struct {
    const char* Name;
    platform::TForm& Form;
    std::vector<std::string> Edits;
  } cases[] = {{"opening", opening.Form(), {"Edt"}}, {"saving", saving.Form(), {"Edt", "Edt2"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(c.Form.HasControl(kShowPasswordButton));
    EXPECT_EQ(c.Form.Text(kShowPasswordButton), kShowPasswordCaption);
    for (const std::string& edit : c.Edits) EXPECT_TRUE(c.Form.TextMasked(edit));
    for (const bool masked : {false, true}) {
      ASSERT_TRUE(c.Form.Click(kShowPasswordButton));
      for (const std::string& edit : c.Edits) EXPECT_EQ(c.Form.TextMasked(edit), masked) << edit;
    }
    EXPECT_EQ(c.Form.Result(), platform::FormResult::None);
    // The button sits right of the first entry, which gives it room.
    const TRect edit = c.Form.ControlBounds("Edt");
    const TRect button = c.Form.ControlBounds(kShowPasswordButton);
    EXPECT_GT(button.Left, edit.Right);
    EXPECT_EQ(button.Top, edit.Top);
  }
}

}  // namespace
}  // namespace qlx
