// The "File Conversion" dialog as the plain-text reader sees it: it shows the raw bytes of a
// file with a proposed encoding and lets the user pick another or cancel. The window lives
// in the user interface, which installs it; the headless answerer serves tests and runs
// without a window. Also the choice remembered from the last dialog.
#pragma once

#include "platform/Types.h"

#include <memory>
#include <string_view>
#include <vector>

namespace qlx {

struct TTextConversionOptions {
  std::string_view Bytes;  // the file's first bytes, for the preview
  int Encoding = 0;        // proposed on entry (0-11), chosen on OK
  String FontName;         // the preview font
};

class ITextConversionDialog {
 public:
  virtual ~ITextConversionDialog() = default;
  // True on OK, with the chosen encoding in `options`; false on Cancel.
  virtual bool Execute(TTextConversionOptions& options) = 0;
};

// Answers without a window: accepts the proposal, picks a fixed encoding, or cancels. It
// keeps what it was asked, so a test can see whether and with what the dialog was consulted.
class THeadlessTextConversionDialog : public ITextConversionDialog {
 public:
  enum class TAnswer : uint8_t { AcceptProposal, Choose, Cancel };
  explicit THeadlessTextConversionDialog(TAnswer answer = TAnswer::AcceptProposal, int chosen = 0)
      : Answer(answer), Chosen(chosen) {}
  bool Execute(TTextConversionOptions& options) override;

  std::vector<int> Proposals;  // the proposed encoding of every call, in order

 private:
  TAnswer Answer;
  int Chosen;
};

// The dialog the program shows; headless (accepting every proposal) until the user
// interface installs its own. The installer keeps ownership.
ITextConversionDialog& TextConversionDialog();
void SetTextConversionDialog(ITextConversionDialog* dialog);

// The encoding chosen in the last dialog and the file it was chosen for, kept until the
// program ends so that reopening the file does not ask again.
struct TTextConversionMemory {
  int Encoding = -1;  // none yet, or the last dialog was cancelled
  String FileName;
};
TTextConversionMemory& TextConversionMemory();

}  // namespace qlx
