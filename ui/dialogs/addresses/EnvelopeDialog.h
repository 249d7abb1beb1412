// The "Envelopes" dialog: an envelope for one delivery address typed in (or for several
// addresses chosen from address books), with a return address that may be omitted, the
// envelope's size and the addresses' places in percent of it, the printer feed and the
// address fonts; it prints the envelopes, appends them to the active document as one
// undoable step, or prints the envelope pages selected in the document. Every value goes
// to the program's envelope options as it changes.
#pragma once

#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "foundation/controls/ValEdit.h"
#include "platform/Types.h"
#include "ui/dialogs/format/FormatPreview.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TDoc;
struct TEnvelopeOptions;

inline constexpr int32_t kEnvelopeAddressStyleId = 36;
inline constexpr int32_t kEnvelopeReturnStyleId = 37;

enum class TEnvelopeAddressee : uint8_t { Single, Multiple, SelectedInDocument };

// What the envelopes are made of: the delivery addresses in order and the return address
// (none when omitted).
struct TEnvelopeContent {
  std::vector<String> Deliveries;
  bool HasReturn = false;
  String Return;
};

// Appends one envelope per delivery address at the caret; every envelope after the first is
// chained to the one before, so one Undo removes them all. fresh: the document is an empty
// one made for the envelopes (its first section takes the first envelope). False when
// nothing was added.
bool AddEnvelopesToDocument(TDoc& doc, const TEnvelopeContent& content, bool fresh);

// The paragraphs of the single selection, or of the caret's page, include one in an
// envelope style.
bool DocumentHasSelectedEnvelope(TDoc& doc);

// The envelope pages the third choice prints: from the page of the selection's first
// paragraph to that of its last, else the caret's page.
std::vector<int32_t> SelectedEnvelopePages(TDoc& doc);

// The full preview: the first envelope of the content made in a document of its own and
// painted at the screen's size onto `out` (a grey border around the page). False when
// nothing could be made.
bool PaintEnvelopePreview(const TEnvelopeContent& content, platform::TSurface& out);

// Return addresses are stored with their line breaks as "||".
String ReturnAddressFromSetting(const String& stored);
String ReturnAddressToSetting(const String& text);

class TEnvelopeForm : public TFormEx {
 public:
  // doc: the active document (null without one); the choice of the selected envelope
  // pages is offered only when it has one.
  TEnvelopeForm(TEnvelopeOptions& options, TDoc* doc);
  ~TEnvelopeForm() override;

  TEnvelopeAddressee Addressee() const;
  // The checks of Print and Add to Document; the first failure warns and focuses.
  bool ValidateInput();
  void UpdateControls();
  // The envelopes as the dialog describes them.
  TEnvelopeContent Content() const;
  // The dialog's list of addresses chosen for several addressees.
  std::vector<String>& ChosenAddresses() { return Chosen; }
  const platform::TSurface& PreviewBitmap() { return Preview.Bitmap(); }

  // The three buttons at the bottom. What Print and Add to Document do is the caller's: the
  // form ends with kPrintResult or kAddResult after validation.
  static constexpr int kPrintResult = 100;
  static constexpr int kAddResult = 101;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void ControlChange(const std::string& name);
  void ChooseFeed(uint8_t method);
  void EditAddressFont(int32_t styleId);
  void PaintPreview();
  void PaintFeedPicture(uint8_t method);
  void ArrangeForAddressee();
  // Places every control from its measured text, for the full or the compact form.
  void Arrange();
  void StoreReturnAddress();
  // The address-book buttons: one address into its box, or several into the dialog's list.
  void ChooseFromAddressBook(const std::string& button);
  void ShowPreview();
  void SetupEdits();

  TEnvelopeOptions& Options;
  TDoc* Doc = nullptr;
  TEnvelopeAddressee Choice = TEnvelopeAddressee::Single;
  std::vector<String> Chosen;
  TValEdit WidthEdit, HeightEdit, DeliveryLeftEdit, DeliveryTopEdit, ReturnLeftEdit, ReturnTopEdit;
  TFormValEdits Bound;
  TPreviewBox Preview;
  std::array<TPreviewBox, 6> Feeds;
  bool Updating = false;
  bool CustomSizeShown = false;
};

// Tests answer the dialog instead of showing it; the answer is the form's modal result.
using TEnvelopeFormRunner = std::function<int(TEnvelopeForm& form)>;
void SetEnvelopeFormRunner(TEnvelopeFormRunner runner);

// The "Envelopes" command: runs the dialog on the active document and does what it ends
// with (print the envelopes, add them to the document, or print the selected envelope pages).
void ExecuteEnvelopesDialog();

}  // namespace qlx
