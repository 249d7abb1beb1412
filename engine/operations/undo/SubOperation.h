// TSubOperation: one recorded, reversible change to a document. Most kinds keep the state
// that is not current and exchange it with the document's on every application, so Undo
// and Redo are one action and the first application (when the change is recorded) is the
// same as every later redo. Kinds keep paragraph indexes, object handles and copies, never
// pointers into the model that a later edit could free.
#pragma once

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/DocPos.h"
#include "foundation/text/Memory.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/paragraphs/RareVector.h"
#include "engine/model/sections/PageFormat.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/sections/Section.h"
#include "engine/model/formats/Style.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;
class TOperation;

class TSubOperation {
 public:
  explicit TSubOperation(TDoc& doc) : Doc(doc) {}
  virtual ~TSubOperation() = default;
  TSubOperation(const TSubOperation&) = delete;
  TSubOperation& operator=(const TSubOperation&) = delete;

  virtual void Undo() {}
  virtual void Redo() { Undo(); }

  TDoc& Document() const { return Doc; }

 protected:
  TDoc& Doc;
};

// Applies the change (Redo) and hands it to the open operation of the document; with none
// open it is applied and dropped, so a change outside any operation is not recorded.
void Execute(std::unique_ptr<TSubOperation> sub);

// Asks for pagination from a page and a repaint of the whole view; changes nothing else, in
// either direction.
class TNullOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  int32_t Page = 0;
};

// Switches typing over every range of a multiple selection off, in either direction.
class TDeactivate_OvertypeMulSelection_Operation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
};

// The document's default language.
class TChangeDefLangOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  int32_t Language = 0;
};

// The document's note-separator byte.
class TNoteSeparatorOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  uint8_t Separator = 0;
};

// The document's hyphenation settings.
class TChangeHyphOptionsOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  int32_t Auto = 0;
  int32_t Capitals = 0;
  int32_t Zone = 0;
  int32_t Limit = 0;
};

// Paragraph formats: per paragraph, a list of (property number 0-23, value) items. Each
// application writes the held values and keeps the ones it replaced.
class TFormatParsOperation final : public TSubOperation {
 public:
  struct TItem {
    uint8_t Field = 0;
    int32_t Value = 0;  // kUndefined32 writes the property's undefined marker
  };
  struct TEntry {
    int32_t Par = 0;
    std::vector<TItem> Items;
  };
  using TSubOperation::TSubOperation;
  void Undo() override;
  std::vector<TEntry> Entries;
};

// Same-length replacement of a paragraph's characters from a start character on; tags are
// skipped and keep their places.
class TFastReplaceTextOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  int32_t Par = 0;
  int32_t Start = 0;
  String Text;
};

// Character formatting of a range: every tag inside the range that sets one of the new
// properties goes, one tag per new property goes in at the range start, and at the range
// end the values in force before it are set again, so the text after keeps its format.
// The two directions differ: Redo formats afresh and keeps the affected paragraphs' tagged
// text as it was, Undo puts that text back byte for byte.
class TFormatFontOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  void Redo() override;
  TDocRange Range{};
  TCharFormat NewValues;  // undefined properties stay untouched

 private:
  struct TSaved {
    int32_t Par = 0;
    TMemory Text;
    uint16_t Flags = 0;
    TRareVector<TObjHandle> Shapes;
  };
  void FormatPart(int32_t par, int32_t from, int32_t to);
  std::vector<TSaved> Before;
};

// One object character exchanged in place for another tag (a paragraph mark, column, line
// or page break for codes 2, 6, 7, 8; a cell end, keeping the tag's value, for code 4).
class TFastReplaceTextOperation2 final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  // Builds the tag the code stands for from the document's current object character;
  // other codes hold the current tag, so applying changes nothing.
  void SetCode(uint8_t code);
  void Undo() override;
  int32_t Par = 0;
  int32_t Char = 0;
  uint8_t Kind = 0;
  int32_t Value = 0;
};

// The label character format of one level of a list definition.
class TFormatListLevelOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  TObjHandle List = kNoObject;
  int32_t Level = 0;
  TCharFormat Format;
};

// A whole list definition: the held definition and the document's change places.
class TFormatAutoListOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  ~TFormatAutoListOperation() override;
  void Undo() override;
  TObjHandle List = kNoObject;
  std::unique_ptr<TAutoList> Held;
};

// The lists a step added to the document. Its undo holds them: no part of the document until
// the redo gives them back. A record dropped while it holds them (a redo tail that a new step
// replaces) frees them.
class TAddedListsOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  ~TAddedListsOperation() override;
  void Undo() override;
  std::vector<TObjHandle> Lists;

 private:
  bool Held = false;
};

// Everything of a section that travels with its formatting.
struct TSectFormatting {
  TSectColumns Columns;
  TPageFormat PageFormat;
  std::array<int32_t, kHeaderFooterSlotCount> HeaderFooter{};
  uint8_t PageNumberFormat = 0;
  int32_t PageNumberStart = 0;
  TNoteOptions Footnotes;
  TNoteOptions Endnotes;
};
TSectFormatting GetSectFormatting(const TSection& s);
void SetSectFormatting(TSection& s, const TSectFormatting& f);

class TExchangeSectFormattingOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  TObjHandle Section = kNoObject;
  TSectFormatting Held;
};

// Gives the target section the source's formatting; its own is kept for the way back.
class TAssignSectOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  void Redo() override;
  TObjHandle Target = kNoObject;
  TObjHandle Source = kNoObject;
  TSectFormatting Saved;

 private:
  void MarkBoth();
};

class TChangeSectHeadersOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  TObjHandle Section = kNoObject;
  std::array<int32_t, kHeaderFooterSlotCount> HeaderFooter{};
};

// The break kind of the section that ends at a paragraph.
class TChangeSectBreakOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  int32_t Par = 0;
  int32_t Kind = 0;
};

// Column blocks, or page-numbering settings, of listed sections, one entry per section.
class TFormatSectOperation final : public TSubOperation {
 public:
  struct TNumbering {
    uint8_t Format = 0;
    int32_t Start = 0;
  };
  using TSubOperation::TSubOperation;
  void Undo() override;
  bool PageNumberingOnly = false;
  std::vector<TObjHandle> Sections;
  std::vector<TSectColumns> Columns;      // when PageNumberingOnly is false
  std::vector<TNumbering> Numbering;      // when it is true
};

// Page settings of listed sections. The mirror-margins and facing-pages flags hold for the
// whole document, so every section gets those of the first held format.
class TChangePageParamsOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  std::vector<TObjHandle> Sections;
  std::vector<TPageFormat> Formats;
};

// The default tab width, and a tab table given to the paragraphs of a fragment. The tab
// table is set once through a nested operation of paragraph-format changes, which later
// applications replay.
class TFormatTabsOperation final : public TSubOperation {
 public:
  explicit TFormatTabsOperation(TDoc& doc);
  ~TFormatTabsOperation() override;
  void Undo() override;
  int32_t DefaultTab = 0;
  int16_t TabTable = static_cast<int16_t>(0x8000);  // 0x8000 = leave the tab tables alone
  TPooledFragment Fragment;

 private:
  std::unique_ptr<TOperation> Nested;
  bool FirstRunDone = false;
};

// The working state of a change of the document's styles: a copy of the style list to make
// current, the names of the styles that changed, the style to apply and option bits.
class TFormatStyleListInfo {
 public:
  // Copies the document's style list when a document is given.
  explicit TFormatStyleListInfo(const TDoc* doc);
  // Adds the name of a style of the working list and of every style based on it.
  void AddChangedStyle(int32_t index);
  bool IsChanged(StringView name) const;

  TStyleList Styles;
  std::vector<String> ChangedNames;  // sorted, without duplicates
  int32_t StyleToApply = -1;
  uint8_t Options = 0;  // 1 redefine from the caret, 2 only where the style index changes, 4 in full
};

// After the new style list became current, re-applies changed styles to the paragraphs
// (old list given); the style operations install it. Its changes are recorded into the
// nested operation.
using TStyleReapplier = void (*)(TDoc& doc, const TStyleList& oldStyles, const TFormatStyleListInfo& info);
void SetStyleReapplier(TStyleReapplier reapplier);

// Makes the info's style list the document's and keeps the old one; the first application
// re-applies the changed styles into a nested operation, later ones replay it.
class TFormatStyleListOperation final : public TSubOperation {
 public:
  TFormatStyleListOperation(TDoc& doc, std::unique_ptr<TFormatStyleListInfo> info);
  ~TFormatStyleListOperation() override;
  void Undo() override;
  void Redo() override;

 private:
  void ExchangeLists();
  std::unique_ptr<TFormatStyleListInfo> Info;
  std::unique_ptr<TOperation> Nested;
  bool FirstRunDone = false;
};

// Footnote and endnote numbering of the sections over a paragraph range (one pair per
// section, in document order) and the document's two note-reference formats. The endnote
// placement holds for the whole document, so every section gets the one now in force.
class TFormatNotesOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  int32_t FirstPar = 0;
  int32_t LastPar = 0;
  std::vector<TNoteOptions> Footnotes;
  std::vector<TNoteOptions> Endnotes;
  TCharFormat FootnoteReference;
  TCharFormat EndnoteReference;
};

// Footnotes become endnotes and back.
class TConvertNotesOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  std::vector<TObjHandle> Notes;
};

// A range object's instruction text.
class TEditFieldOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  TObjHandle Field = kNoObject;
  String Text;
};

// A range object's field type and instruction text.
class TChangeFieldPropsOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  TObjHandle Field = kNoObject;
  uint8_t Type = 0;
  String Text;
};

}  // namespace qlx
