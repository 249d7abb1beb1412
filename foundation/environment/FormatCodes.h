// The document format codes every part of the program shares: the settings store them, the
// loader detects and reads them, the save dispatcher writes them. Codes 0-6 name a format;
// the others ask the loader for something (detection, clipboard HTML) or report an abandoned
// load.
#pragma once

#include <cstdint>

namespace qlx {

enum TFormatCode : int32_t { kFormatRtf = 0, kFormatDoc, kFormatDocx, kFormatOdt, kFormatCod, kFormatWri, kFormatTxt };
inline constexpr int32_t kFormatCount = 7;

// The loader's names for the same codes.
inline constexpr int32_t kFormatEncrypted = kFormatCod;
inline constexpr int32_t kFormatWrite = kFormatWri;
inline constexpr int32_t kFormatPlainText = kFormatTxt;
// Asks the loader to detect the format by content (so does any code above it).
inline constexpr int32_t kFormatDetect = 7;
// HTML from the clipboard, for memory sources.
inline constexpr int32_t kFormatClipboardHtml = 0xF000;
// A web page file, which detection finds and the clipboard's HTML reader reads. Nothing
// writes it back: saving such a document asks for a name and a format.
inline constexpr int32_t kFormatHtmlPage = kFormatClipboardHtml;
// Written back by a load abandoned before a reader ran.
inline constexpr int32_t kFormatAbandoned = -1;

}  // namespace qlx
