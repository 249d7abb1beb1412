/*
 * Ties the editing units to the program at start-up: one function calls the registration routine
 * of each unit in turn. No document is needed and no result is checked. Lists, table building,
 * contents and indexes, paragraph commands and fragment moves are not called from here one by one
 * but come in through the grouped structure call.
 */
#include "engine/operations/EditingStartup.h"

#include "engine/operations/BookmarkOperations.h"
#include "engine/operations/CaseConversion.h"
#include "engine/operations/DocumentSettingsOperations.h"
#include "engine/operations/DropCapOperations.h"
#include "engine/operations/EnvelopeOperations.h"
#include "engine/operations/FieldEvaluation.h"
#include "engine/operations/FormatStepOperations.h"
#include "engine/operations/FormattingOperations.h"
#include "engine/operations/HeaderFooterOperations.h"
#include "engine/operations/HyperlinkOperations.h"
#include "engine/operations/ListNumbering.h"
#include "engine/operations/NoteOperations.h"
#include "engine/operations/PasteEngine.h"
#include "engine/operations/SectionOperations.h"
#include "engine/operations/ShapeOperations.h"
#include "engine/operations/StyleOperations.h"
#include "engine/operations/SymbolOperations.h"
#include "engine/operations/TableRowFormats.h"
#include "engine/operations/TextEditing.h"
#include "engine/operations/Typing.h"
#include "engine/operations/StructureOperations.h"

namespace qlx {

// Takes no arguments and hands nothing from one call to the next. A new editing unit needs its
// call here or in the structure group, since its own registration routine does not run by itself.
void RegisterEditingOperations() {
  RegisterStructureOperations();
  RegisterDocumentSettingsOperations();
  RegisterFormattingOperations();
  RegisterFormatStepOperations();
  RegisterFieldOperations();
  RegisterTableOperations();
  RegisterTextEditingOperations();
  RegisterTypingOperations();
  RegisterShapeOperations();
  RegisterStyleOperations();
  RegisterPasteOperations();
  RegisterSectionOperations();
  RegisterHeaderFooterOperations();
  RegisterNoteOperations();
  RegisterBookmarkOperations();
  RegisterHyperlinkOperations();
  RegisterDropCapOperations();
  RegisterCaseConversionOperations();
  RegisterSymbolOperations();
  RegisterEnvelopeOperations();
  // An install call rather than an operation registration, made after the whole list of
  // registrations.
  InstallListRenumberer();
}

}  // namespace qlx
