// "Optional Messages": which of the questions and notices a user may switch off are shown,
// and for each one switched off, the answer the program assumes in its place. Works on the
// 46 answer bytes of the options: bit 7 set = not shown, bits 0 to 6 the assumed answer.
#pragma once

#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TCheckListBoxControl;

using TOptionalAnswers = std::array<uint8_t, kOptionalMessageCount>;

class TOptionalMessagesForm final : public TStdDlgForm {
 public:
  explicit TOptionalMessagesForm(const TOptionalAnswers& answers);
  ~TOptionalMessagesForm() override;
  const TOptionalAnswers& Answers() const { return Answers_; }
  TCheckListBoxControl& List() { return *List_; }
  // The message of a list row.
  static uint8_t MessageOfRow(int32_t row);

 private:
  void Arrange();
  void ListChanged();
  void AnswerChosen();
  void ShowAnswerOfCurrent();
  std::unique_ptr<TCheckListBoxControl> List_;
  TOptionalAnswers Answers_;
  std::vector<uint8_t> ShownAnswers;  // the answer numbers the answer list offers now
  bool Updating = false;
};

// The list text of a message: one line, "###" for each text and "#" for each number filled in.
std::string OptionalMessageListText(uint8_t message);
// The answers a message may assume in its place, in answer-number order, Cancel left out.
std::vector<uint8_t> AssumableAnswers(uint8_t message);

// Runs the dialog on the answer bytes; true on OK.
bool ExecuteOptionalMessagesDialog(TOptionalAnswers& answers);

}  // namespace qlx
