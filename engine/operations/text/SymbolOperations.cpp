/*
 * Carries out symbol insertion and page numbering by handing the work on: a symbol becomes a
 * one-character paste, a numbering change becomes a single section-format operation. The numbering
 * path first settles which sections are meant, then drops the operation if it would alter nothing.
 */
#include "engine/operations/text/SymbolOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/undo/SubOperation.h"

namespace qlx {

void InsertSymbol(TDoc& doc, int32_t character, const String& fontName) {
  TPasteData data;
  data.SourceKind = PasteSource::Character;
  data.Command = PasteMode::Paste;
  data.Character = character;
  data.FontName = fontName;
  PasteDocument(doc, data);
}

void SetPageNumbers(TDoc& doc, uint8_t format, int32_t start, int32_t section) {
  std::vector<TSection*> sections;
  if (section != 0) {
    TSection* given = doc.SectionOf(section);
    // An unknown handle ends the call here instead of falling back to the selection.
    if (!given) return;
    sections.push_back(given);
  } else if (doc.Selection().GetCount() > 0) sections = doc.GetSectionsInFragment(doc.Selection());
  // Also catches a selection that yielded no sections.
  if (sections.empty())
    if (TSection* s = doc.GetSectionOfParagraph(doc.Caret.Par)) sections.push_back(s);
  SetPageNumbersOfSections(doc, sections, format, start);
}

void SetPageNumbersOfSections(TDoc& doc, const std::vector<TSection*>& sections, uint8_t format, int32_t start) {
  auto op = std::make_unique<TFormatSectOperation>(doc);
  op->PageNumberingOnly = true;
  bool changes = false;
  for (TSection* s : sections) {
    // Sections and Numbering grow together, so entry i of one belongs to entry i of the other.
    op->Sections.push_back(doc.HandleOf(s));
    op->Numbering.push_back({format, start});
    changes = changes || s->PageNumberFormat != format || s->PageNumberStart != start;
  }
  // An empty section list ends here too, since the flag starts false.
  if (!changes) return;
  Execute(std::move(op));
  KeepCaretAfterStep(doc, true);
}

void RegisterSymbolOperations() {
  RegisterOperation<TInsertSymbolArgs>(OpCode::InsertSymbol, [](TDoc& doc, const TInsertSymbolArgs& a) {
    InsertSymbol(doc, a.Character, a.FontName);
  });
  RegisterOperation<TPageNumbersArgs>(OpCode::SetPageNumbers, [](TDoc& doc, const TPageNumbersArgs& a) {
    SetPageNumbers(doc, a.Format, a.Start, a.Section);
  });
}

}  // namespace qlx
