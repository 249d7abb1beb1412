// The small tables that classify files by name and format code: the short format names that
// settings store, which formats can be saved, the document extensions and file-dialog
// filters, the extensions of pictures and of web and media files. Extensions compare
// without regard to case, so "REPORT.RTF" is a document like "report.rtf".
#pragma once

#include "foundation/settings/OptionRecords.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qlx {

// The answer of FormatCodeFromName for a name that is not in the table.
inline constexpr int32_t kUnknownFormatCode = INT32_MIN;  // 0x80000000

// Codes the writers can produce; ODT and Windows Write are read only.
inline constexpr std::array<int32_t, 5> kSavableFormats = {kFormatRtf, kFormatDoc, kFormatDocx, kFormatCod,
                                                           kFormatTxt};
// Extensions by format code 0-6, with their dot.
inline constexpr std::array<std::u16string_view, kFormatCount> kDocumentExtensions = {
    u".rtf", u".doc", u".docx", u".odt", u".cod", u".wri", u".txt"};
// The file patterns that list templates; ODT files are never offered as templates.
inline constexpr std::array<std::u16string_view, 6> kTemplateSearchPatterns = {u"*.rtf", u"*.doc", u"*.docx",
                                                                               u"*.cod", u"*.wri", u"*.txt"};
// Picture extensions by picture type 0-5 (BMP, EMF, WMF, JPEG, GIF, PNG); ".jpeg" is also 3.
inline constexpr std::array<std::u16string_view, 6> kPictureExtensions = {u".bmp", u".emf", u".wmf",
                                                                          u".jpg", u".gif", u".png"};
inline constexpr uint8_t kNoPictureType = 255;
// Files that hyperlinks may hand to the system without the trust warning.
inline constexpr std::array<std::u16string_view, 15> kWebAndMediaExtensions = {
    u".htm", u".html", u".shtml", u".xml", u".cgi", u".pl",  u".php", u".asp",
    u".wav", u".midi", u".wmv",   u".avi", u".mp3", u".mpg", u".mpeg"};

// The code of a short format name, compared exactly (case matters) from the last entry;
// kUnknownFormatCode when absent.
int32_t FormatCodeFromName(std::string_view name);
bool IsSavableFormat(int32_t code);

// The 1-based position of a savable format in the Save As filter: code + 1 less the number of
// formats below it that cannot be saved (RTF 1, DOC 2, DOCX 3, COD 4, TXT 5). Meant for
// savable codes; a code outside 0-6 counts as plain text's position.
int32_t SaveFilterIndexOfFormat(int32_t code);
// The inverse over the savable codes. An index outside 1-5 gives RTF: a dialog answer that
// names no savable format must never reach the plain-text writer, which takes any other code.
int32_t FormatFromSaveFilterIndex(int32_t index);

// The extension of a format code with its dot (".rtf"); empty outside 0-6.
std::u16string_view DocumentExtension(int32_t code);
// The same without the dot ("rtf"), as file dialogs take their default extension.
String DefaultExtensionOfFormat(int32_t code);
// The "Name (*.ext)|*.ext" filter pair of a format code; empty outside 0-6.
std::string_view FormatFilter(int32_t code);
// The Open dialog's filter: every format's pair, then "All Document Types" (format index 7)
// and "All Files (*.*)" (8); filter index less one is the format code to open with.
Bytes OpenDialogFilter();
// The Save As dialog's filter: the pairs of the savable formats, in code order.
Bytes SaveAsDialogFilter();

// True when the name ends with one of the seven document extensions.
bool HasDocumentExtension(StringView name);
// The picture type 0-5 of the name's extension; kNoPictureType without a known one.
uint8_t PictureTypeFromFileName(StringView name);
// True when the name ends with one of the fifteen web and media extensions.
bool IsWebOrMediaFileName(StringView name);

// True when `name` ends with `suffix`, ASCII letters compared without case.
bool EndsWithIgnoringCase(StringView name, StringView suffix);

}  // namespace qlx
