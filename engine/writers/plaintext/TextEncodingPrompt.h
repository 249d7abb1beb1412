// The question a plain-text save asks first: in which encoding and with which line ends to
// write the text, shown on a preview of the text itself. Asked only while the user keeps the
// choice open ("ask each time"); the window lives in the user interface, which installs it.
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;

// What the "File Conversion" dialog works on when it saves.
struct TTextSaveConversion {
  String Preview;        // the text to show, paragraphs ended with CR
  int32_t Encoding = 0;  // proposed on entry (0-11), chosen on OK
  uint8_t LineEnds = 0;  // proposed on entry (0-3), chosen on OK
  String FontName;       // the preview font; empty for the default
};

class ITextSaveConversionDialog {
 public:
  virtual ~ITextSaveConversionDialog() = default;
  // True on OK, with the choice in `conversion`; false on Cancel.
  virtual bool Execute(TTextSaveConversion& conversion) = 0;
};

// Installs the dialog (not owned); returns the one it replaces. Without one, every
// question is answered with the proposal, as a window that was confirmed at once.
ITextSaveConversionDialog* InstallTextSaveConversionDialog(ITextSaveConversionDialog* dialog);

// The preview stops after the paragraph that takes it past this many characters.
inline constexpr size_t kTextSavePreviewLimit = 0x20000;
// The text of `range` (the main story when null), each paragraph followed by CR.
String TextSavePreview(TDoc& doc, const TDocRange* range);

// Asks the encoding and line ends of a plain-text save of `range` (the whole document when
// null) when the "TxtEncoding" option says to ask each time; otherwise true at once. On OK
// the choice is in `encoding` and `lineEnds`; false when the user cancelled.
bool AskTextEncoding(TDoc& doc, const TDocRange* range, int32_t& encoding, uint8_t& lineEnds);

}  // namespace qlx
