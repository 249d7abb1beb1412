// The document's editing time, counted from typing in the program's window (keys through the X
// server), kept in the file it is saved to and shown by Document Properties after the file is
// opened again. The fixture's file says it was edited for 42 minutes; the test types until the
// counter has gone on for half a minute more, so that the saved whole minutes show the typing.
#include "engine/model/document/Doc.h"
#include "engine/operations/statistics/EditingTime.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Unicode.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;
constexpr int32_t kSaveCommand = 180, kPropertiesCommand = 240;
constexpr double kFileMinutes = 42;
constexpr double kTypedAtLeastMs = 30000;

class EditingTimeOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  EditingTimeOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/editing_time.rtf") {}
  void TearDown() override {
    platform::SetModalFormHook(nullptr);
    TDialogsOnDisplayTest::TearDown();
  }
};

// The saved \edmins value; -1 without one.
int32_t SavedEditingMinutes(const std::string& rtf) {
  const size_t at = rtf.find("\\edmins");
  if (at == std::string::npos) return -1;
  return std::stoi(rtf.substr(at + 7, 12));
}

TEST_F(EditingTimeOnDisplayTest, TypingIsCountedSavedInTheFileAndShownByPropertiesAfterReopening) {
  TDoc& doc = Doc();
  const String path = doc.FileName;
  ASSERT_EQ(EditingTimeOf(doc).Milliseconds, kFileMinutes * 60000) << "the counter starts from the file's time";
  Input.Key(XKey::End, XModifier::Ctrl);
  test::SettleEvents();

  // Each key is one editing event: the test waits for the counter to take it before the next.
  using Clock = std::chrono::steady_clock;
  const std::string keys = "abcdefghij ";
  double afterFirst = 0;
  Clock::time_point firstSeen{}, lastSent{};
  const double start = EditingTimeOf(doc).Milliseconds;
  for (size_t i = 0; EditingTimeOf(doc).Milliseconds - start < kTypedAtLeastMs; ++i) {
    const TEditingTime before = EditingTimeOf(doc);
    lastSent = Clock::now();
    Input.Type(std::string(1, keys[i % keys.size()]));
    ASSERT_TRUE(test::SettleUntil([&] {
      const TEditingTime& now = EditingTimeOf(doc);
      return now.TypedCharacters > before.TypedCharacters && now.Milliseconds > before.Milliseconds;
    }, 30000)) << "the counter never took typed key " << i;
    if (i == 0) {
      afterFirst = EditingTimeOf(doc).Milliseconds;
      firstSeen = Clock::now();
    }
  }
  // Pauses between keys are short: the counter has gone on at least as long as the test typed.
  const auto typedFor = std::chrono::duration_cast<std::chrono::milliseconds>(lastSent - firstSeen).count();
  EXPECT_GE(EditingTimeOf(doc).Milliseconds - afterFirst + 1, static_cast<double>(typedFor));
  const double counted = EditingTimeOf(doc).Milliseconds;

  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  ASSERT_TRUE(test::SettleUntil([&] { return !doc.Modified(); }, 20000)) << "the save";
  const int32_t savedMinutes = SavedEditingMinutes(platform::ReadWholeFile(path).value_or(""));
  EXPECT_EQ(savedMinutes, static_cast<int32_t>(std::lround(counted / 60000)));
  EXPECT_GE(savedMinutes, kFileMinutes + 1) << "the typed half minute counts in the file";

  // Opened again, Document Properties (from its command) shows the time the file keeps.
  GetDocDispatcher()->CloseDocument(doc);
  test::SettleEvents();
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(path));
  test::SettleEvents();
  ASSERT_EQ(GetActiveDoc()->FileName, path);
  std::string shown = "(not shown)";
  platform::SetModalFormHook([&](platform::TForm& form) {
    if (form.HasControl("EditTimeVal")) shown = form.Text("EditTimeVal");
  });
  TRun run;
  RunDialog(
      run, "DocPropertiesForm", [] { ExecuteCommand(kPropertiesCommand); }, [] {},
      [&] { Input.ClickChild(platform::kCancelButton); });
  ASSERT_TRUE(run.Scripted);
  TEditingTime expected;
  expected.Milliseconds = savedMinutes * 60000.0;
  EXPECT_EQ(shown, EditingTimeText(expected));
}

}  // namespace
}  // namespace qlx
