// "File Conversion": the encoding of a plain-text file being opened, or the encoding and line
// ends of one being saved, chosen on a preview of the text as it would then read. The
// windowed program's start-up installs it for the plain-text reader and writer; without it
// (headless and scripted runs) their questions are answered with the proposal at once.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <cstdint>
#include <string_view>

namespace qlx {

// Every CR or LF becomes CR LF (a CR LF or LF CR pair is one break, two equal ones two),
// and at most the first 64000 characters are kept.
String FileConversionPreviewLines(StringView text);
// What a file's first bytes read as in an encoding (0-11).
String FileConversionOpenPreview(std::string_view bytes, int encoding);
// What text reads as once saved in an encoding: characters a code page cannot hold show as
// it replaces them.
String FileConversionSavePreview(StringView text, int encoding);

class TFileConversionForm final : public TStdDlgForm {
 public:
  // Opening: the file's raw bytes. The preview shows the text in `face`.
  TFileConversionForm(std::string_view bytes, int encoding, StringView face);
  // Saving: the text, with the line ends proposed.
  TFileConversionForm(String text, int encoding, uint8_t lineEnds, StringView face);
  int Encoding() const;
  uint8_t LineEnds() const;

 private:
  TFileConversionForm(bool saving, int encoding, StringView face);
  void Arrange();
  void ShowPreview();

  bool Saving;
  std::string_view Bytes;
  String Text;
};

void InstallFileConversionDialogs();
void RemoveFileConversionDialogs();

}  // namespace qlx
