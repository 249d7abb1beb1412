#include "engine/EngineServices.h"

#include "engine/layout/pagination/DocLayout.h"
#include "engine/writers/html/HtmlPageLayout.h"
#include "engine/layout/pagination/LayoutMeasures.h"
#include "engine/layout/pagination/LayoutStartup.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/Doc.h"
#include "engine/model/tables/DefaultTableTemplate.h"
#include "engine/model/document/EngineStartup.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/SectionFormatting.h"
#include "engine/operations/tables/DefaultTableFile.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/formatting/FormatStepOperations.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/readers/loader/LoadContext.h"
#include "engine/writers/docx/DocxWriter.h"
#include "engine/writers/html/HtmlWriter.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/wordbinary/WordBinaryWriter.h"

namespace qlx {

namespace {

// Characters of the main text with the blanks between words; object characters (codes
// below the space) count as none.
int32_t CountCharactersWithSpaces(TDoc& doc) {
  int32_t count = 0;
  for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i)
    for (char16_t c : doc.Paragraph(i).PlainText())
      if (c >= u' ') ++count;
  return count;
}

// The information group of a saved file: the document's properties, and its statistics as
// they stand now. Pages are known only once the layout has placed the whole text; until then
// the count the file came with is written back.
TRtfDocumentInfo DocumentInfoForSave(const TDoc& constDoc) {
  // Counting reads paragraph text through the document's non-const queries; nothing changes.
  TDoc& doc = const_cast<TDoc&>(constDoc);
  TRtfDocumentInfo info;
  info.Title = doc.Title;
  info.Subject = doc.Subject;
  info.Manager = doc.Manager;
  info.Company = doc.Company;
  info.Category = doc.Category;
  info.Keywords = doc.Keywords;
  info.Comments = doc.Comments;
  DefaultFieldSources().CountWordsAndCharacters(doc, info.Words, info.Chars);
  info.CharsWithSpaces = CountCharactersWithSpaces(doc);
  info.Pages = doc.Layout && doc.Layout->Complete ? doc.Layout->PageCount() : doc.FileStatistics.Pages;
  info.SaveCount = doc.SaveCount;
  return info;
}

bool AllOperationsOfFamilyRegistered(std::initializer_list<uint8_t> codes) {
  for (uint8_t code : codes)
    if (!IsOperationRegistered(code)) return false;
  return true;
}

}  // namespace

void StartEngine() {
  RegisterEngineStartupSteps();
  InstallDocumentLoader();
  RegisterEditingOperations();
  InitLayout();
  RegisterRtfWriter();
  RegisterHtmlWriter();
  SetHtmlLayoutSource(&HtmlPageLayout());
  RegisterDocxWriter();
  RegisterWordBinaryWriter();
  SetRtfDocumentInfoSource(DocumentInfoForSave);
  SetPageCounter(CountPagesAfterFullLayout);
  SetTableRowMeasurer(&LayoutRowMeasurer());
  SetDefaultTableTemplate(&DefaultTableFile());
}

std::vector<TEngineHookState> EngineHookStates() {
  return {
      {"document loader: RTF reader", FormatReaderFor(kFormatRtf) != nullptr},
      {"document loader: Word binary reader", FormatReaderFor(kFormatDoc) != nullptr},
      {"document loader: DOCX reader", FormatReaderFor(kFormatDocx) != nullptr},
      {"document loader: ODT reader", FormatReaderFor(kFormatOdt) != nullptr},
      {"document loader: Windows Write reader", FormatReaderFor(kFormatWrite) != nullptr},
      {"save dispatcher: RTF writer", IsFormatWriterRegistered(TWriterKind::Rtf)},
      {"save dispatcher: HTML writer", IsFormatWriterRegistered(TWriterKind::Html)},
      {"HTML writer: layout (tab widths, spacing, symbol glyphs)", HtmlLayoutSource() != nullptr},
      {"save dispatcher: DOCX writer", IsFormatWriterRegistered(TWriterKind::Docx)},
      // One code of each family of editing operations: formatting, styles, typing, paste, fields, tables.
      {"editing operations", AllOperationsOfFamilyRegistered({1, 5, 9, 12, 14, 41, 68})},
      {"save dispatcher: Word binary writer", IsFormatWriterRegistered(TWriterKind::WordBinary)},
      {"list renumberer", ListRenumbererInstalled()},
      {"section editing (page and section settings of a scope)", SectionEditing() != nullptr},
      {"list label layout", ListLabelLayout() != nullptr},
      {"post-actions handler (re-layout after edits)", PostActionsHandler() != nullptr},
      {"RTF information group source", RtfDocumentInfoSourceInstalled()},
      {"page counter (operation code 5)", PageCounter() != nullptr},
      {"row measurer (operation code 68)", TableRowMeasurer() != nullptr},
      {"default table template", DefaultTableTemplate() != nullptr},
      // Paragraph commands, lists, tables, tables of contents and indexes.
      {"structure operations", AllOperationsOfFamilyRegistered({19, 20, 21, 22, 30, 31, 37, 38, 51, 52, 53, 54, 55, 57, 58, 61, 64, 65, 66, 67,
                                                               70, 71, 72, 73, 74, 75, 76, 77, 78, 80})},
  };
}

}  // namespace qlx
