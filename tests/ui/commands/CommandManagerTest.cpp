/*
 * Sends command identifiers through the global command manager and checks which executor receives
 * them, which are refused and what reason is left behind. The fixture creates a manager before
 * each test and frees it afterwards; Install hands it a recording executor for one range and
 * returns a reference through which the test sets refusals and reads the log. A refusing executor
 * first stores its reason in the manager and then returns false, so tests read the return value,
 * the log and the last reason together.
 */
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace {

// An executor that records what it was asked and refuses the identifiers it is told to.
class TRecordingExecutor final : public ICommandExecutor {
 public:
  // Kept in call order, so a comparison checks the sequence as well as the routing.
  std::vector<int32_t> Executed;
  std::vector<int32_t> Refused;
  uint8_t RefusalReason = Reason::NotSaveRequired;
  // When set, runs at the start of every IsEnabled, which lets a test put a second question to the
  // manager while the first is still being answered.
  std::function<void()> DuringTest;

  void Execute(int32_t id, const TVarCommandParam*) override { Executed.push_back(id); }
  bool IsEnabled(int32_t id) override {
    if (DuringTest) DuringTest();
    for (int32_t refused : Refused)
      if (refused == id) {
        // Stored after DuringTest has returned, so this reason is written later than one left by a
        // nested question.
        GetCommandManager()->SetUnavailableReason(RefusalReason);
        return false;
      }
    return true;
  }
};

class CommandManagerTest : public testing::Test {
 protected:
  void SetUp() override { CreateCommandManager(); }
  void TearDown() override { FreeCommandManager(); }
  TRecordingExecutor& Install(TCommandRange range) {
    auto executor = std::make_unique<TRecordingExecutor>();
    // Taken before the move, which leaves the pointer empty. The manager owns the executor from
    // then on, so the reference must not be used once the manager has let it go.
    TRecordingExecutor& ref = *executor;
    GetCommandManager()->SetExecutor(range, std::move(executor));
    return ref;
  }
};

TEST(CommandRangeTest, IdentifiersFallIntoTheirRanges) {
  // Many identifiers sit on the edges: 2999 and 3000 separate FileTools from EditInsert, while
  // 17999 is still Object and 18000 belongs to no range.
  const struct {
    int32_t Id;
    TCommandRange Range;
  } cases[] = {
      {99, TCommandRange::None},          {100, TCommandRange::FileTools},  {2999, TCommandRange::FileTools},
      {3000, TCommandRange::EditInsert},  {8999, TCommandRange::View},      {9000, TCommandRange::Paragraph},
      {14999, TCommandRange::Font},       {17999, TCommandRange::Object},   {18000, TCommandRange::None},
      {90000, TCommandRange::Window},     {102999, TCommandRange::Help},    {149999, TCommandRange::None},
      {150100, TCommandRange::MenuRoot},  {209050, TCommandRange::Argument}, {218000, TCommandRange::None},
      {-5, TCommandRange::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(CommandRangeOf(c.Id), c.Range);
  }
}

TEST_F(CommandManagerTest, CommandsGoToTheirRangesExecutorOnlyWhenEnabled) {
  TRecordingExecutor& file = Install(TCommandRange::FileTools);
  TRecordingExecutor& view = Install(TCommandRange::View);
  file.Refused = {180};
  EXPECT_TRUE(ExecuteCommand(120));
  EXPECT_FALSE(ExecuteCommand(180));
  // Read before the next command is tested, while 180 is still the latest refusal.
  EXPECT_EQ(GetCommandManager()->LastUnavailableReason(), Reason::NotSaveRequired);
  EXPECT_TRUE(ExecuteCommand(7000));
  EXPECT_EQ(file.Executed, std::vector<int32_t>{120});
  EXPECT_EQ(view.Executed, std::vector<int32_t>{7000});
}

TEST_F(CommandManagerTest, AnAreaNotInThisBuildRefusesWithAReason) {
  TCommandManager& manager = *GetCommandManager();
  // No executor is installed in this test, so the reason has to come from the manager itself.
  EXPECT_FALSE(manager.IsEnabled(12000));
  EXPECT_FALSE(ExecuteCommand(12000));
  EXPECT_EQ(manager.LastUnavailableReason(), Reason::AreaNotAvailable);
  EXPECT_EQ(manager.GetUnavailableReasonText(),
            "This command is currently unavailable because the part of the program that carries it out is not "
            "available in this version.");
}

TEST_F(CommandManagerTest, ArgumentCommandsRunOnlyWithTheirArgumentAndUnclaimedIdsNever) {
  TRecordingExecutor& argument = Install(TCommandRange::Argument);
  TRecordingExecutor& file = Install(TCommandRange::FileTools);
  TVarCommandParam param{u"x", 3};
  // Of these five calls only the second reaches an executor: 209050 needs a parameter, 120 does
  // not accept one although its executor is installed, and 218000 lies in no range.
  EXPECT_FALSE(ExecuteCommand(209050));
  EXPECT_TRUE(ExecuteCommandWithParam(209050, param));
  EXPECT_FALSE(ExecuteCommandWithParam(120, param));
  EXPECT_FALSE(ExecuteCommand(218000));
  EXPECT_FALSE(ExecuteCommandWithParam(218000, param));
  EXPECT_EQ(argument.Executed, std::vector<int32_t>{209050});
  EXPECT_TRUE(file.Executed.empty());
  // Menu roots and unclaimed identifiers are enabled but never run; two roots never are.
  EXPECT_TRUE(GetCommandManager()->IsEnabled(150000));
  EXPECT_FALSE(GetCommandManager()->IsEnabled(150100));
  EXPECT_TRUE(GetCommandManager()->IsEnabled(50));
}

TEST_F(CommandManagerTest, ANestedTestKeepsTheOuterReason) {
  TRecordingExecutor& edit = Install(TCommandRange::EditInsert);
  TRecordingExecutor& file = Install(TCommandRange::FileTools);
  edit.Refused = {3340};
  edit.RefusalReason = 7;
  file.Refused = {180};
  file.RefusalReason = 1;
  // The rule of 3340 asks about 180 (refused with its own reason) before refusing.
  edit.DuringTest = [] { GetCommandManager()->IsEnabled(180); };
  // The file executor stores 1 for 180 during this call, then the edit executor stores 7 for 3340,
  // and the outer 7 must be what remains.
  EXPECT_FALSE(GetCommandManager()->IsEnabled(3340));
  EXPECT_EQ(GetCommandManager()->LastUnavailableReason(), 7);
}

TEST_F(CommandManagerTest, CustomisingTheToolbarsDisablesAllButItsOwnCommands) {
  TRecordingExecutor& file = Install(TCommandRange::FileTools);
  GetCommandManager()->SetCustomizingToolbars(true);
  EXPECT_TRUE(GetCommandManager()->IsEnabled(1503));
  // The executor would accept 180, as its refusal list is empty, so the refusal comes from the
  // customising mode.
  EXPECT_FALSE(ExecuteCommand(180));
  EXPECT_TRUE(file.Executed.empty());
}

TEST_F(CommandManagerTest, TargetDocumentPushesAndPopsNest) {
  // Static because the lambda below captures nothing and can still read it.
  static TDoc* active = nullptr;
  // Made-up addresses that serve only as identities to compare; the test never reads through them.
  auto* a = reinterpret_cast<TDoc*>(0x1000);
  auto* b = reinterpret_cast<TDoc*>(0x2000);
  auto* c = reinterpret_cast<TDoc*>(0x3000);
  active = a;
  SetActiveDocSource([]() { return active; });
  EXPECT_EQ(GetCommandTargetDoc(), a);
  PushCommandTargetDoc(b);
  PushCommandTargetDoc(c);
  EXPECT_EQ(GetCommandTargetDoc(), c);
  PopCommandTargetDoc();
  EXPECT_EQ(GetCommandTargetDoc(), b);
  PopCommandTargetDoc();
  EXPECT_EQ(GetCommandTargetDoc(), a);  // the override is nil again: the active document
  PopCommandTargetDoc();                // an unmatched pop changes nothing
  EXPECT_EQ(GetCommandTargetDoc(), a);
  // The source is set through a free function and not on the fixture's manager, so the test
  // withdraws it itself.
  SetActiveDocSource(nullptr);
}

TEST_F(CommandManagerTest, ClipboardRequestsBecomeEditCommands) {
  TRecordingExecutor& edit = Install(TCommandRange::EditInsert);
  using R = TCommandManager::TEditRequest;
  for (R request : {R::Cut, R::Copy, R::Paste, R::Clear}) EXPECT_TRUE(GetCommandManager()->HandleEditRequest(request));
  // The log follows the order of the requests: Cut gives 3420, Copy 3340, Paste 3360 and Clear
  // 3200.
  EXPECT_EQ(edit.Executed, (std::vector<int32_t>{3420, 3340, 3360, 3200}));
}

// The texts have no capital and no full stop because they continue a sentence after "because"; a
// number without a text, such as 200, gives an empty string and not a null pointer.
TEST(ReasonTextTest, TextsCompleteTheMessage) {
  EXPECT_STREQ(ReasonText(0), "there is no active document");
  EXPECT_STREQ(ReasonText(109), "no documents selected that can be deleted");
  EXPECT_STREQ(ReasonText(200), "");
}

}  // namespace
}  // namespace qlx
