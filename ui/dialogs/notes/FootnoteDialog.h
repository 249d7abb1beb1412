// "Footnote & Endnote": the note settings of sections (where notes go, how they are numbered,
// from which number, when numbering starts again), the kind of note and its reference mark,
// and the choice between inserting a note and only applying the settings. The Note options
// command opens it without the insertion part.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/sections/Section.h"
#include "engine/model/sections/SectionList.h"
#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

// The scopes the note settings prefer: the whole document, this section, the selected sections.
inline constexpr uint32_t kNoteOptionScopes = (1u << 0) | (1u << 3) | (1u << 4);

// What the dialog edits beside the two sections' note settings: the document's reference
// formats, the custom mark (with its symbol font, empty for a typed mark) and the note kind.
struct TInsertNote_Options {
  TCharFormat FootnoteReference{};
  TCharFormat EndnoteReference{};
  String CustomMark;
  String CustomMarkFont;
  uint8_t Kind = 1;  // 1 footnote, 2 endnote
};

enum class TNoteDialogResult : uint8_t { Insert = 0, Cancel = 1, Apply = 2 };
enum class TNoteDialogMode : uint8_t { Full, OptionsOnly };

// What the dialog needs to know of the document it works on.
struct TNoteDialogFacts {
  TApplyScopeChoice Scopes;
  bool SelectionInNotes = false;  // no note can be inserted there
  bool HasNotes = false;          // something to convert
};

// The six number formats the dialog offers, in its order.
inline constexpr int32_t kNoteNumberFormats[] = {0, 1, 2, 3, 4, 9};
// A format's item: 1 to 7 written in it, each followed by ", ", then "...".
std::string NoteNumberFormatSample(int32_t numberFormat);
// The numbering choices of a kind: endnotes cannot restart on each page.
std::vector<std::string> NoteNumberingItems(uint8_t kind);

class TFootnoteFrm : public TStdDlgForm {
 public:
  TFootnoteFrm(const TNoteOptions& footnotes, const TNoteOptions& endnotes, const TInsertNote_Options& options,
               const TNoteDialogFacts& facts, TNoteDialogMode mode, TDoc* doc);

  const TNoteOptions& Footnotes() const { return FFootnotes; }
  const TNoteOptions& Endnotes() const { return FEndnotes; }
  const TInsertNote_Options& Options() const { return FOptions; }
  TApplyScope Scope() const;
  TNoteDialogResult Chosen() const { return FChosen; }

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void ControlChange(const std::string& name);
  void Refresh(const std::string& typing = {});
  void RunFontDialog();
  void RunConvertDialog();
  void ChooseMarkSymbol();
  TNoteOptions& Shown() { return FOptions.Kind == 1 ? FFootnotes : FEndnotes; }

  TNoteOptions FFootnotes, FEndnotes;
  TInsertNote_Options FOptions;
  TNoteDialogFacts FFacts;
  TNoteDialogMode FMode;
  TDoc* FDoc;
  TUpDownEdit FStartEdit;
  TFormValEdits FBound;
  int32_t FShownFormat = -1;  // the format the start edit shows its number in
  TNoteDialogResult FChosen = TNoteDialogResult::Cancel;
  bool FUpdating = false;
};

// Runs the dialog; on Insert or Apply the settings, the options and the scope are written
// back. Cancel leaves everything as it was (notes converted meanwhile stay converted).
TNoteDialogResult ExecuteFootnoteDialog(TNoteOptions& footnotes, TNoteOptions& endnotes, TApplyScope& scope,
                                        TNoteDialogMode mode, TInsertNote_Options& options, TDoc& doc);

// The Footnote & endnote and Note options commands: the dialog on the section at the
// selection; Insert and Apply set the note settings of the chosen scope, and Insert then
// puts a note at the caret, the two as one step for Undo. The kind is remembered.
void EditNoteOptions(TDoc& doc, TNoteDialogMode mode);

}  // namespace qlx
