/*
 * Applies requests to change document-wide settings as undoable steps. Each function first
 * compares the request with the current value and leaves without a step if they agree; otherwise
 * it fills an operation object with the new value, passes its ownership to Execute and then
 * settles the caret. The settings are not assigned here directly.
 */
#include "engine/operations/formatting/DocumentSettingsOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/PostActions.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/SubOperation.h"

namespace qlx {

void ChangeDefaultLanguage(TDoc& doc, const TDefaultLanguageArgs& args) {
  // Unlike its neighbours, this one also needs an operation already open in the history, and does
  // nothing without one.
  if (args.Language == doc.DefaultLanguage || History(doc).OpenOperation() == nullptr) return;
  auto op = std::make_unique<TChangeDefLangOperation>(doc);
  op->Language = args.Language;
  Execute(std::move(op));
  KeepCaretAfterStep(doc, true);
}

void ChangeSectionBreak(TDoc& doc, const TSectionBreakArgs& args) {
  if (args.Par < 0 || args.Par >= doc.ParagraphCount()) return;
  // Bounds are refreshed before the section is looked up. A paragraph whose break leads to no
  // section ends the call below.
  doc.UpdateSectionBounds();
  TSection* s = doc.SectionOf(doc.Paragraph(args.Par).GetSectionBreak());
  if (s == nullptr || s->Columns.BreakKind == args.Kind) return;
  auto op = std::make_unique<TChangeSectBreakOperation>(doc);
  op->Par = args.Par;
  op->Kind = args.Kind;
  Execute(std::move(op));
  KeepCaretAfterStep(doc, false);
}

void ChangeDocumentProperties(TDoc& doc, const TDocPropertiesArgs& args) {
  // Texts alone decides whether anything changed, though the whole Props record goes into the
  // operation.
  if (GetDocProps(doc).Texts == args.Props.Texts) return;
  auto op = std::make_unique<TChangeDocPropsOperation>(doc);
  op->Props = args.Props;
  Execute(std::move(op));
  KeepCaretAfterStep(doc, true);
}

void ChangeHyphenationOptions(TDoc& doc, const THyphenationArgs& args) {
  // The four values travel together: one difference records them all, so a caller must fill in the
  // current values of those it does not mean to change, since the argument fields start at 0.
  if (args.Auto == doc.AutoHyphenation && args.Capitals == doc.HyphenationCapitals &&
      args.Zone == doc.HyphenationZone && args.Limit == doc.HyphenationLimit)
    return;
  auto op = std::make_unique<TChangeHyphOptionsOperation>(doc);
  op->Auto = args.Auto;
  op->Capitals = args.Capitals;
  op->Zone = args.Zone;
  op->Limit = args.Limit;
  Execute(std::move(op));
  KeepCaretAfterStep(doc, true);
}

void SetNoteSeparator(TDoc& doc, const TNoteSeparatorArgs& args) {
  if (args.Separator == doc.NoteSeparator) return;
  auto op = std::make_unique<TNoteSeparatorOperation>(doc);
  op->Separator = args.Separator;
  Execute(std::move(op));
  KeepCaretAfterStep(doc, true);
}

// Each code is tied to the argument type its handler takes, so the two must be changed together.
void RegisterDocumentSettingsOperations() {
  RegisterOperation<TDefaultLanguageArgs>(OpCode::ChangeDefaultLanguage, ChangeDefaultLanguage);
  RegisterOperation<TSectionBreakArgs>(OpCode::ChangeSectionBreak, ChangeSectionBreak);
  RegisterOperation<THyphenationArgs>(OpCode::ChangeHyphenationOptions, ChangeHyphenationOptions);
  RegisterOperation<TNoteSeparatorArgs>(OpCode::SetNoteSeparator, SetNoteSeparator);
  RegisterOperation<TDocPropertiesArgs>(OpCode::ChangeDocumentProperties, ChangeDocumentProperties);
}

}  // namespace qlx
