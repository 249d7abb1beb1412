/*
 * Gathers the registration calls of the editing families into one function, so that start-up code
 * needs this single entry point instead of a header for each family. The function keeps no state
 * and returns nothing; it runs the calls one after another, and what each call sets up lives with
 * its own family.
 */
#include "engine/operations/undo/EditingStartup.h"

#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/text/CaseConversion.h"
#include "engine/operations/formatting/DocumentSettingsOperations.h"
#include "engine/operations/formatting/DropCapOperations.h"
#include "engine/operations/formatting/EnvelopeOperations.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/formatting/FormatStepOperations.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/HeaderFooterOperations.h"
#include "engine/operations/objects/HyperlinkOperations.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/operations/objects/NoteOperations.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/objects/ShapeOperations.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/text/SymbolOperations.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/StructureOperations.h"

namespace qlx {

// Families are not discovered: a new one takes part in this start-up only once its call is added
// to this list, along with the header that declares it.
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
  // This call differs from the ones above: it installs a service that the model calls back into,
  // not a family's operation codes.
  InstallListRenumberer();
}

}  // namespace qlx
