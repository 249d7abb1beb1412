/*
 * Turns the program's message calls into requests for one installed backend. The Fmt variants
 * first put their argument into the format, the W ones after converting it to UTF-8, and the Show
 * functions drop the answer; all of them end in MessageDlg, which alone checks for suppression and
 * a missing backend. THeadlessMessageBoxes is a backend that answers without a window.
 */
#include "foundation/MessageDialogs.h"

#include "platform/Unicode.h"

#include <cstdio>

namespace qlx {

bool SuppressMessageBoxes = false;

namespace {

// A static inside the function is built on first use, so installing a backend doesn't depend on
// the order in which other files' globals are set up.
std::unique_ptr<IMessageBoxBackend>& Backend() {
  static std::unique_ptr<IMessageBoxBackend> backend;
  return backend;
}

// Formats with one "%s" or "%d"; results are cut at 4095 bytes as the boxes' buffer is.
std::string FormatOne(const std::string& format, const std::string& argument) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // The argument is appended without being scanned, so percent signs in it survive. "%%" gives
    // one percent sign, and other sequences are copied: "100%% of %d" with "5" becomes "100% of
    // 5".
    if (format[i] == '%' && i + 1 < format.size()) {
      const char next = format[i + 1];
      if (next == 's' || next == 'd') {
        out += argument;
        ++i;
        continue;
      }
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  if (out.size() > 4095) out.resize(4095);
  return out;
}

}  // namespace

std::unique_ptr<IMessageBoxBackend> InstallMessageBoxBackend(std::unique_ptr<IMessageBoxBackend> backend) {
  // Ownership of the old backend passes to the caller, who can install it again later; a null
  // backend leaves none installed.
  auto old = std::move(Backend());
  Backend() = std::move(backend);
  return old;
}

int MessageDlg(const std::string& text, TMsgDlgType type, uint16_t buttons) {
  // Callers can get Cancel even when buttons doesn't offer it, so they must handle it as an
  // answer.
  if (SuppressMessageBoxes || !Backend()) return ModalResult::Cancel;
  TMessageBoxRequest request;
  request.Text = text;
  request.Type = type;
  request.Buttons = buttons;
  return Backend()->Show(request);
}

int MessageDlgFmt(const std::string& format, const std::string& argument, TMsgDlgType type, uint16_t buttons) {
  return MessageDlg(FormatOne(format, argument), type, buttons);
}

int MessageDlgFmtW(const std::string& format, StringView argument, TMsgDlgType type, uint16_t buttons) {
  return MessageDlg(FormatOne(format, platform::Utf16ToUtf8(argument)), type, buttons);
}

void ShowInformation(const std::string& text) { MessageDlg(text, TMsgDlgType::Information, MsgDlgButtons::OK); }
void ShowInformationFmt(const std::string& format, const std::string& argument) {
  ShowInformation(FormatOne(format, argument));
}
void ShowInformationFmtW(const std::string& format, StringView argument) {
  ShowInformation(FormatOne(format, platform::Utf16ToUtf8(argument)));
}
void ShowInformationFmtInt(const std::string& format, int argument) {
  ShowInformation(FormatOne(format, std::to_string(argument)));
}
void ShowWarning(const std::string& text) { MessageDlg(text, TMsgDlgType::Warning, MsgDlgButtons::OK); }
void ShowWarningFmt(const std::string& format, const std::string& argument) {
  ShowWarning(FormatOne(format, argument));
}
void ShowWarningFmtW(const std::string& format, StringView argument) {
  ShowWarning(FormatOne(format, platform::Utf16ToUtf8(argument)));
}
void ShowError(const std::string& text) { MessageDlg(text, TMsgDlgType::Error, MsgDlgButtons::OK); }
void ShowErrorFmtW(const std::string& format, StringView argument) {
  ShowError(FormatOne(format, platform::Utf16ToUtf8(argument)));
}

// The request is recorded before the answer is chosen. Scripted answers are used front to back and
// aren't checked against the buttons offered.
int THeadlessMessageBoxes::Show(const TMessageBoxRequest& request) {
  Shown.push_back(request);
  if (!Script.empty()) {
    const int answer = Script.front();
    Script.pop_front();
    return answer;
  }
  return (request.Buttons & MsgDlgButtons::OK) ? ModalResult::OK : ModalResult::Cancel;
}

}  // namespace qlx
