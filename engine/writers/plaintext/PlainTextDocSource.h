// Lets the plain-text writer read a document: each paragraph's plain text with its objects
// as control codes, the list label in front of numbered and bulleted paragraphs, and the
// row-end paragraphs of tables. Also the whole-document save of a document as a text file,
// through the safe save that never loses the user's old file.
#pragma once

#include "engine/model/document/DocPos.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/writers/plaintext/PlainTextWriter.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TField;
class TPar;

class TDoc;
class IKeptOpenFileOwner;

class TDocPlainTextSource : public IPlainTextSource {
 public:
  explicit TDocPlainTextSource(TDoc& doc) : Doc(doc) {}
  int32_t ParagraphCount() override;
  StringView ParagraphText(int32_t par) override;
  TListLabelKind ListLabelKind(int32_t par) override;
  String ListLabelText(int32_t par) override;
  bool IsRowEndParagraph(int32_t par) override;

 private:
  TDoc& Doc;
  String Current;  // the text last handed out
};

// The main story from its first character to the end of its last paragraph.
TDocRange WholeMainStoryRange(const TDoc& doc);
// A range a caller asked to save, inside the document: paragraphs and offsets clamped, the
// end never before the start.
TDocRange ClampedSaveRange(const TDoc& doc, TDocRange range);
// The value of the paragraph's last tag of a kind, else 0.
int32_t ParLastTagValue(const TPar& par, TTagKind kind);
// The drop cap whose begin mark opens the paragraph (before any character or object), else
// null.
const TField* LeadingDropCapField(const TDoc& doc, const TPar& par);

// Writes the document's main story (or `range` when given) to `target` as plain text.
// Result 0 when saved; 2 when the save failed or was cancelled, the old file then untouched.
// Characters the encoding cannot hold are counted in the report: ask the user first
// (FindUnmappableCharacters, ConfirmUnmappableCharacters).
TPlainTextReport SaveDocAsPlainText(TDoc& doc, const String& target, const TPlainTextOptions& options,
                                    IKeptOpenFileOwner* owner, const TDocRange* range = nullptr);

}  // namespace qlx
