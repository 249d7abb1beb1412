/*
 * Keeps the fonts of the envelope addresses as styles of a small RTF document and lets the user
 * edit one of them. The text in the options is parsed into a temporary TDoc, the Font dialog
 * changes the character format of one style, and the document is written back as text.
 */
#include "ui/dialogs/addresses/EnvelopeAddressFonts.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/text/Memory.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/interface/Resources.h"
#include "ui/dialogs/addresses/EnvelopeDialog.h"
#include "ui/dialogs/format/FontFormatDialog.h"

namespace qlx {

namespace {

constexpr uint32_t kEnvelopeFontHelp = 9000;

std::unique_ptr<TDoc> ReadEnvelopeFontText(const Bytes& text) {
  // Empty text means nothing has been stored yet and sends the caller to the template.
  if (text.empty()) return nullptr;
  auto doc = NewDoc();
  TDocOpeningOptions opening;
  InitMemoryOpeningOptions(opening, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  opening.Format = kFormatRtf;
  if (!doc->LoadDocument(opening)) return nullptr;
  if (StyleIndexOfId(doc->Styles, kEnvelopeAddressStyleId) < 0 || StyleIndexOfId(doc->Styles, kEnvelopeReturnStyleId) < 0)
    return nullptr;
  return doc;
}

}  // namespace

std::unique_ptr<TDoc> LoadEnvelopeFontDocument(TEnvelopeOptions& options) {
  if (auto doc = ReadEnvelopeFontText(options.AddrFont)) return doc;
  const std::optional<std::string_view> own = FindResource("DOCTEMPLATE", "ENVADDRFNT");
  if (!own) return nullptr;
  // The options take the template before it is parsed, so they hold it even if the parse then
  // fails.
  options.AddrFont.assign(own->data(), own->size());
  return ReadEnvelopeFontText(options.AddrFont);
}

bool EditEnvelopeAddressFont(TEnvelopeOptions& options, int32_t styleId) {
  std::unique_ptr<TDoc> doc = LoadEnvelopeFontDocument(options);
  if (!doc) return false;
  const int32_t index = StyleIndexOfId(doc->Styles, styleId);
  if (index < 0) return false;
  TStyle& style = doc->Styles[index];
  TCharFormat format{};
  // The dialog starts from the resolved format, not just from what the style itself sets.
  ResolveStyleFormats(style, &format, nullptr, 0);
  if (!ExecuteFontFormatDialog(format, 0, kEnvelopeFontHelp)) return false;
  // The change lives in the temporary document until the text is moved below, so a failed write
  // leaves AddrFont as loading left it.
  style.CharFormat = format;
  TMemory memory;
  if (WriteMainStoryToMemory(*doc, memory, kFormatRtf) != 0) return false;
  Bytes text;
  for (size_t i = 0; i < memory.Size(); ++i) {
    const char c = static_cast<char>(memory.Data()[i]);
    if (c != '\r' && c != '\n') text += c;
  }
  options.AddrFont = std::move(text);
  return true;
}

}  // namespace qlx
