// The program's message boxes: questions, warnings, errors and notices all go through this
// one family, which returns the modal result the caller acts on. What shows the box is an
// installable backend: the windowing layer installs the real dialog, tests install a
// headless answerer that records each box and answers from a script.
#pragma once

#include "platform/Types.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

enum class TMsgDlgType : uint8_t { Warning = 0, Error = 1, Information = 2, Confirm = 3 };

// Bit values of the 16-bit button set.
namespace MsgDlgButtons {
inline constexpr uint16_t Yes = 0x001;
inline constexpr uint16_t No = 0x002;
inline constexpr uint16_t OK = 0x004;
inline constexpr uint16_t Cancel = 0x008;
inline constexpr uint16_t Abort = 0x010;
inline constexpr uint16_t Retry = 0x020;
inline constexpr uint16_t Ignore = 0x040;
inline constexpr uint16_t All = 0x080;
inline constexpr uint16_t NoToAll = 0x100;
inline constexpr uint16_t YesToAll = 0x200;
inline constexpr uint16_t Help = 0x400;
}  // namespace MsgDlgButtons

// Modal results.
namespace ModalResult {
inline constexpr int None = 0;
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
inline constexpr int All = 8;
inline constexpr int NoToAll = 9;
inline constexpr int YesToAll = 10;
}  // namespace ModalResult

// One box as the backend receives it. Texts are UTF-8.
struct TMessageBoxRequest {
  std::string Text;
  TMsgDlgType Type = TMsgDlgType::Information;
  uint16_t Buttons = MsgDlgButtons::OK;
  std::string Caption;        // empty: the type's own caption
  uint8_t OptionalMsgId = 255;  // 255: a plain box
};

class IMessageBoxBackend {
 public:
  virtual ~IMessageBoxBackend() = default;
  // Shows the box modally and returns its modal result.
  virtual int Show(const TMessageBoxRequest& request) = 0;
};

// Installs the backend; returns the one it replaces. With none installed, every box answers
// Cancel without showing anything, as while boxes are suppressed.
std::unique_ptr<IMessageBoxBackend> InstallMessageBoxBackend(std::unique_ptr<IMessageBoxBackend> backend);

// Set around loops that must not raise boxes: every box then answers Cancel at once.
extern bool SuppressMessageBoxes;

int MessageDlg(const std::string& text, TMsgDlgType type, uint16_t buttons);
int MessageDlgFmt(const std::string& format, const std::string& argument, TMsgDlgType type, uint16_t buttons);
int MessageDlgFmtW(const std::string& format, StringView argument, TMsgDlgType type, uint16_t buttons);
void ShowInformation(const std::string& text);
void ShowInformationFmt(const std::string& format, const std::string& argument);
void ShowInformationFmtW(const std::string& format, StringView argument);
void ShowInformationFmtInt(const std::string& format, int argument);
void ShowWarning(const std::string& text);
void ShowWarningFmt(const std::string& format, const std::string& argument);
void ShowWarningFmtW(const std::string& format, StringView argument);
void ShowError(const std::string& text);
void ShowErrorFmtW(const std::string& format, StringView argument);

// The headless answerer: records every box and answers from a queue of scripted results
// (OK for a box that offers it, else Cancel, once the script runs out).
class THeadlessMessageBoxes : public IMessageBoxBackend {
 public:
  int Show(const TMessageBoxRequest& request) override;

  std::deque<int> Script;
  std::vector<TMessageBoxRequest> Shown;
};

}  // namespace qlx
