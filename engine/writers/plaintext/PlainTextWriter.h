// Writes a range of a document as plain text in one of the twelve text encodings with one
// of four line-end styles: object characters become their text equivalents, list
// paragraphs in files get their number or a "* " bullet in front, and characters that the
// chosen code page cannot hold are counted and reported, never silently replaced. The
// document is reached through a small source interface, so the writer needs no model.
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TWriterOutput;

enum class TListLabelKind : uint8_t { None, Bullet, Numbered };

// What the writer reads of a document, paragraph by paragraph.
class IPlainTextSource {
 public:
  virtual ~IPlainTextSource() = default;
  virtual int32_t ParagraphCount() = 0;
  // The paragraph's text with its objects as control codes (2 paragraph mark, 3 section
  // end, 4 cell end, 5 row end, 6 column break, 7 line break, 8 page break, 9 tab,
  // 10 inline picture, 11 non-breaking space, 12 non-breaking hyphen, 15 optional hyphen,
  // 16 footnote mark), its final mark included. Valid until the next call.
  virtual StringView ParagraphText(int32_t par) = 0;
  virtual TListLabelKind ListLabelKind(int32_t par) = 0;
  // The number text of a numbered paragraph, with its trailing blank unless the level is
  // followed by nothing. Asked only for numbered paragraphs.
  virtual String ListLabelText(int32_t par) = 0;
  // True for the paragraph that marks the end of a table row.
  virtual bool IsRowEndParagraph(int32_t par) = 0;
};

struct TPlainTextOptions {
  int32_t Encoding = 1;  // TextEncoding index, 0-11
  uint8_t LineEnds = 0;  // LineEnd index, 0-3
};

struct TPlainTextReport {
  uint8_t Result = 0;  // 0 written; 2 the output failed (a cancelled write error) or bad options
  // Characters the encoding cannot hold: written as "?" in a code page, as U+FFFD for a
  // lone surrogate in UTF-8. The caller must tell the user when this is not 0.
  int64_t UnmappableCount = 0;
  int32_t FirstUnmappablePar = -1;
};

// Writes `range` of the source. File output starts with the encoding's byte-order mark,
// puts list labels in front of list paragraphs and leaves out the range's final paragraph
// mark; memory output (the clipboard's text) has none of these.
TPlainTextReport WritePlainText(TWriterOutput& out, IPlainTextSource& source, const TDocRange& range,
                                const TPlainTextOptions& options);

// What the same write would not be able to hold, without writing anything: for asking
// the user before a save rather than after it.
TPlainTextReport FindUnmappableCharacters(IPlainTextSource& source, const TDocRange& range,
                                          const TPlainTextOptions& options, bool toFile = true);

// Asks whether to save although `count` characters cannot be held by the encoding and
// would be replaced. True for Yes (save anyway); false to choose another encoding.
bool ConfirmUnmappableCharacters(StringView documentName, int32_t encoding, int64_t count);

}  // namespace qlx
