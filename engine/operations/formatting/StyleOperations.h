// Paragraphs and the document's named styles: applying a style (code 9), installing an edited
// style list and re-applying the styles that changed throughout the document (code 10), and
// redefining a style from the formatting at the caret (code 11). A style-list change is one
// TFormatStyleListOperation whose nested operation holds every paragraph change it caused,
// so one Undo restores both the definitions and the text.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/undo/SubOperation.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;

// Applies the style to the target's paragraphs. Without reset only the style index changes;
// with reset the paragraphs take the style's full formats, except character properties that
// vary between the words of a paragraph and that the style leaves open, a hyperlink's colour
// and underline, and the raised or lowered position of note marks. Overrides, when given,
// replace the style's full formats.
void ApplyStyle(TDoc& doc, const TFormatTarget& target, int32_t styleIndex, bool reset,
                const TCharFormat* charOverride = nullptr, const TParFormat* parOverride = nullptr);

// Installs the info's style list (when not empty) as one recorded change that re-applies the
// changed styles, then applies the info's style to the target with reset. Takes the info.
void FormatDocumentStyles(TDoc& doc, const TFormatTarget& target, std::unique_ptr<TFormatStyleListInfo> info);

// Redefines a style (-1: the caret paragraph's) from the paragraph format and typing format
// at the caret, keeping only what differs from its base. full: re-apply it in full wherever
// it is used; else only to paragraphs whose style index changes.
void UpdateStyleFromSelection(TDoc& doc, int32_t styleIndex, bool full);

// A built-in style of the list: by its id, else by the id's standard name; -1 when none.
int32_t StyleIndexOfId(const TStyleList& styles, int32_t id);
// The other document's styles of the built-in ids go into the document as one style step:
// all it has (replace, same-named ones replaced), or only those the document lacks.
void ImportStylesById(TDoc& doc, const TDoc& source, const std::vector<int32_t>& ids, bool replace);

// Reports the styles an import changed to the style step that installs them.
class TStyleStepSink final : public IStyleChangeSink {
 public:
  explicit TStyleStepSink(TFormatStyleListInfo& info) : Info(info) {}
  void AddChangedStyle(int32_t index) override { Info.AddChangedStyle(index); }

 private:
  TFormatStyleListInfo& Info;
};

// Argument records of codes 9, 10 and 11.
struct TApplyStyleArgs final : TOperationArgs {
  int32_t StyleIndex = 0;
  bool Reset = false;
};
struct TFormatDocumentStylesArgs final : TOperationArgs {
  // Handed over when the code runs; a record is therefore used once.
  mutable std::unique_ptr<TFormatStyleListInfo> Info;
  bool StyleListGiven() const { return Info && Info->Styles.Count() > 0; }
};
struct TUpdateStyleArgs final : TOperationArgs {
  int32_t StyleIndex = -1;
};

// Registers codes 9-11 and installs the style applier and re-applier the formatting and
// style-list sub-operations call (start-up).
void RegisterStyleOperations();

}  // namespace qlx
