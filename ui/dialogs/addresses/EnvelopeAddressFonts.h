// The fonts of the two envelope addresses: they are the character formats of the styles
// "envelope address" (36) and "envelope return" (37) of a small RTF document kept in the
// envelope options, or of the program's own template when that text is missing or unusable.
#pragma once

#include <cstdint>
#include <memory>

namespace qlx {

class TDoc;
struct TEnvelopeOptions;

// The address-font document: the options' text when it reads and holds both styles, else
// the built-in template (whose text then replaces the options' text). Null when neither reads.
std::unique_ptr<TDoc> LoadEnvelopeFontDocument(TEnvelopeOptions& options);

// The Font dialog on the style of the id; on OK the document goes back into the options as
// RTF text without line ends. True when the font changed.
bool EditEnvelopeAddressFont(TEnvelopeOptions& options, int32_t styleId);

}  // namespace qlx
