// Turning the document's end into an envelope (code 48): a section of its own with the
// envelope's page size, no margins and empty headers and footers, holding the return address
// and the delivery address in the built-in envelope styles at their places on the envelope.
// The envelope dialog fills the arguments; without one, the program's envelope options give
// the size and the places.
#pragma once

#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/text/Memory.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>

namespace qlx {

class TDoc;
class TPar;

// The envelope's size (twips) and the addresses' places, in ten-thousandths of the width
// (left) and the height (top).
struct TEnvelopeLayout {
  int32_t Width = 9360;
  int32_t Height = 5220;
  int32_t DeliveryLeft = 4000;
  int32_t DeliveryTop = 5000;
  int32_t ReturnLeft = 1000;
  int32_t ReturnTop = 1000;
};
// The layout the program's envelope options give (the defaults without options).
TEnvelopeLayout EnvelopeLayoutFromOptions();

struct TEnvelopeArgs final : TOperationArgs {
  String Delivery;
  std::optional<String> Return;  // none: no return address
  bool ReuseSection = false;     // an empty first paragraph of its section takes the envelope
  TEnvelopeLayout Layout = EnvelopeLayoutFromOptions();
};

void CreateEnvelope(TDoc& doc, const TEnvelopeArgs& args);

// The address text as its block takes it: a delivery address loses its trailing line ends
// (while it is at least three characters long); a return address ends with exactly one.
String TrimEnvelopeAddress(StringView text, bool delivery);

// Whether the paragraph is in one of the built-in envelope styles (the addresses' blocks);
// the layout counts an attached envelope's pages by them (EnvelopePages.h).
bool IsEnvelopeStyleParagraph(TDoc& doc, const TPar& par);

// Registers code 48 (start-up).
void RegisterEnvelopeOperations();

}  // namespace qlx
