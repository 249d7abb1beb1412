// The decoding half of the plain-text reader: it settles the encoding of the input (marks,
// the UTF-8 check, the code-page guess, the "File Conversion" dialog), decodes it and breaks
// it into paragraphs at line ends, handing each paragraph to a sink. Filling a document is
// then a thin sink that makes one paragraph per call with the template's formatting.
#pragma once

#include "engine/readers/loader/InputBuffer.h"
#include "engine/readers/plaintext/PlainTextEncoding.h"
#include "engine/readers/plaintext/TextConversionDialog.h"
#include "platform/Types.h"

#include <string_view>

namespace qlx {

class IPlainTextSink {
 public:
  virtual ~IPlainTextSink() = default;
  // One paragraph's text, without its line end. Tabs and the other characters that have a
  // special-character code (SpecialCharCode) are kept as they are, for the sink to turn into
  // special characters; other characters below 32 are already dropped. `ended` is false
  // only for the last paragraph, which no line end closed (it may be empty).
  virtual void AddParagraph(StringView text, bool ended) = 0;
};

struct TPlainTextReadOptions {
  // A file source consults the dialog; memory (and clipboard) input never does.
  bool FromFile = false;
  String FileName;
  // Text from the clipboard: always UTF-16 little-endian, never guessed.
  bool Clipboard = false;
  // The preview document reads nothing.
  bool NoContent = false;
  // The option that shows the dialog for every plain-text file, ASCII ones included.
  bool AlwaysAskEncoding = false;
  String PreviewFont;
  // The encoding offered among equal guesses; below 0: DefaultTextEncoding().
  int DefaultEncoding = -1;
  // Null: the installed dialog and the process-wide remembered choice.
  ITextConversionDialog* Dialog = nullptr;
  TTextConversionMemory* Memory = nullptr;
};

struct TPlainTextResult {
  bool Ok = false;
  bool Cancelled = false;   // the user cancelled the encoding choice: no error to show
  bool ReadFailed = false;  // the input failed; what was read before was handed out
  int Encoding = kTextEncodingUndecided;
  TLineEndStyle LineEnd = TLineEndStyle::CrLf;
};

// The encoding of the input whose first bytes are `head`, and how many bytes of a mark to
// skip: steps without the dialog.
struct TEncodingGuess {
  int Encoding = kTextEncodingUndecided;
  size_t Skip = 0;
  bool HighBytes = false;
};
TEncodingGuess GuessPlainTextEncoding(std::string_view head, int defaultEncoding);

// Reads the whole input from its current position.
TPlainTextResult DecodePlainText(TInputBuffer& input, const TPlainTextReadOptions& options, IPlainTextSink& sink);

}  // namespace qlx
