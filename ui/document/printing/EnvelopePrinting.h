// Printing envelopes: the small "Print Envelopes" dialog (printer, copies, collation) and the
// job that sends envelope pages to the printer, each page on paper of the envelope's size,
// turned and placed on the sheet as the envelope feed method says (portrait or landscape,
// at the left, centre or right edge, at the top or bottom of the sheet).
#pragma once

#include "platform/Types.h"
#include "ui/document/printing/PrintJob.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qlx {

class TDoc;
namespace platform {
class TForm;
}

inline constexpr uint8_t kEnvelopeFeedMethods = 6;

// Where an envelope page of w x h device pixels lies on a physical sheet of PW x PH pixels,
// and the sheet's orientation, by feed method (0-5) and face up or down.
struct TEnvelopeSheetPlace {
  bool Landscape = true;
  int32_t X = 0;
  int32_t Y = 0;
};
bool EnvelopeFeedIsLandscape(uint8_t feedMethod);
TEnvelopeSheetPlace PlaceEnvelopeOnSheet(uint8_t feedMethod, bool faceUp, TSize envelope, TSize sheet);

// The paper a printer is asked for to print an envelope of this size (twips, the paper's
// own portrait orientation): the smallest paper the printer offers that is at most 1 mm
// smaller than needed in either dimension, else the size needed. A landscape feed turns the
// sheet under the envelope, so the envelope's own size is needed (and the PDF printer gives
// exactly that); a portrait feed lays the envelope across an upright sheet, which must be at
// least as wide as the envelope is long.
TSize ChooseEnvelopePaper(StringView printer, int32_t widthTwips, int32_t heightTwips, bool portraitFeed);

struct TEnvelopePrintSettings {
  String Printer;
  String OutputFile;  // the PDF printer's file
  int32_t Copies = 1;
  bool Collate = true;
  uint8_t FeedMethod = 5;
  bool FaceUp = false;
};

// Prints the pages (indices, in order) of the laid-out document as envelopes: with Collate
// every copy prints all pages in turn, else each page prints its copies in a row.
TPrintResult PrintEnvelopePages(TDoc& doc, const std::vector<int32_t>& pages, const TEnvelopePrintSettings& settings);

// The "Print Envelopes" dialog: the printer, "Number of &copies:" and "C&ollate"; no page
// range. The copies box starts at 1.
class TEnvelopePrintForm {
 public:
  TEnvelopePrintForm(const std::vector<String>& printers, const String& printer);
  ~TEnvelopePrintForm();
  platform::TForm& Form() { return *Form_; }
  // The choices as they stand (printer, copies, collation); false when the copies are not a
  // number from 1 to 9999 (the box is then focused after the warning).
  bool Read(TEnvelopePrintSettings& settings, bool warn);

 private:
  std::unique_ptr<platform::TForm> Form_;
  std::vector<String> Printers;
};

// Tests answer the dialog instead of showing it: true for OK.
using TEnvelopePrintFormRunner = std::function<bool(TEnvelopePrintForm& form)>;
void SetEnvelopePrintFormRunner(TEnvelopePrintFormRunner runner);

// Runs the dialog with the printer last confirmed for envelopes; the choices on OK.
std::optional<TEnvelopePrintSettings> ExecuteEnvelopePrintDialog();

}  // namespace qlx
