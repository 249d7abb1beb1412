#include "engine/EngineServices.h"

#include "platform/HookRegistry.h"
#include "platform/Process.h"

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
  for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i) {
    for (char16_t c : doc.Paragraph(i).PlainText())
      if (c >= u' ') ++count;
    platform::SlicePoint();
  }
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

// The tables StartEngine fills, asked where they are filled: a reader per format, a writer
// per kind, and one code of each family of editing operations.
const THookCheck kReadersRegistered{"document loader: a reader for RTF, Word binary, DOCX, ODT and Write",
                                    THookFiller::Engine, [] {
                                      for (int32_t format : {int32_t(kFormatRtf), int32_t(kFormatDoc), int32_t(kFormatDocx), int32_t(kFormatOdt), int32_t(kFormatWrite)})
                                        if (!FormatReaderFor(format)) return false;
                                      return true;
                                    }};
const THookCheck kWritersRegistered{"save dispatcher: the RTF, HTML, DOCX and Word binary writers", THookFiller::Engine, [] {
                                      for (TWriterKind kind : {TWriterKind::Rtf, TWriterKind::Html, TWriterKind::Docx,
                                                               TWriterKind::WordBinary})
                                        if (!IsFormatWriterRegistered(kind)) return false;
                                      return true;
                                    }};
const THookCheck kOperationsRegistered{
    "editing operations: formatting, styles, typing, paste, fields, tables and structure", THookFiller::Engine, [] {
      return AllOperationsOfFamilyRegistered({1, 5, 9, 12, 14, 41, 68}) &&
             AllOperationsOfFamilyRegistered({19, 20, 21, 22, 30, 31, 37, 38, 51, 52, 53, 54, 55, 57, 58, 61, 64, 65, 66,
                                              67, 70, 71, 72, 73, 74, 75, 76, 77, 78, 80});
    }};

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

}  // namespace qlx
