// Field results: the evaluator of every field type the program computes itself (document
// properties, dates, counts, file name and size, page and section numbers, page and note
// references, style references), the update that writes changed results into the text as
// undoable steps (operation code 41), the per-page update of header and footer fields while
// a page is painted, and the automatic update after pagination. Pages come from the layout
// through IFieldPageInfo; the clock, the user name, the file size and the counts come
// through IFieldSources; the document properties are the document's own, so tests inject a fixed clock.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/DateTime.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qlx {

class TDoc;
class TField;
class TSection;

// Document mode flags the field code reads and writes.
namespace FieldMode {
inline constexpr uint8_t UseCachedCounts = 27;
inline constexpr uint8_t HeaderFooterChanged = 28;
inline constexpr uint8_t KeepTypingLanguage = 47;
inline constexpr uint8_t PaintingPage = 90;
inline constexpr uint8_t RestoreStoredResults = 92;
inline constexpr uint8_t Preview = 93;
inline constexpr uint8_t NeedsFieldUpdate = 115;
}  // namespace FieldMode

// A set of field-type codes 0-95 (96 bits).
struct TFieldTypeSet {
  std::array<uint32_t, 3> Bits{};
  static TFieldTypeSet Of(std::initializer_list<uint8_t> types);
  bool Has(uint8_t type) const { return type < 96 && (Bits[type / 32] >> (type % 32) & 1) != 0; }
  void Add(uint8_t type) {
    if (type < 96) Bits[type / 32] |= 1u << (type % 32);
  }
  bool Meets(const TFieldTypeSet& other) const {
    return (Bits[0] & other.Bits[0]) != 0 || (Bits[1] & other.Bits[1]) != 0 || (Bits[2] & other.Bits[2]) != 0;
  }
};
// What an update pass covers by default, the fields that depend on pagination, and the
// counts of the statistics routine.
const TFieldTypeSet& StandardUpdateSet();
const TFieldTypeSet& PageDependentSet();
const TFieldTypeSet& StatisticsSet();

// What the layout tells fields about pages. Page indexes count from 0; paragraphs are
// indexes in the document's flat list.
class IFieldPageInfo {
 public:
  virtual ~IFieldPageInfo() = default;
  virtual bool IsPaginationComplete() const = 0;
  virtual void PaginateToEnd() = 0;
  // Lays the whole document out again (headers and footers are evaluated per page then).
  virtual void RepaginateAll() = 0;
  virtual int32_t PageCount() const = 0;
  // The page that holds the position's line; -1 when it is not paginated yet.
  virtual int32_t PageOfPos(const TDocPos& pos) const = 0;
  // The top of the position's line in page coordinates (twips), for "above" and "below".
  virtual int32_t LineTopOfPos(const TDocPos& pos) const = 0;
  // The section a page belongs to.
  virtual TSection* SectionOfPage(TDoc& doc, int32_t page) const = 0;
  // The first and last page holding the section's text; false when none is laid out.
  virtual bool SectionPageRange(TDoc& doc, const TSection& section, int32_t& first, int32_t& last) const = 0;
  // The first and last main-text paragraphs with lines on the page; false when it has none.
  virtual bool PageParagraphSpan(int32_t page, int32_t& firstPar, int32_t& lastPar) const = 0;
};

// A page list that stands in for the layout: page i begins with the main-story paragraph
// PageStarts[i] and runs to the next page's start; all lines of a paragraph are on the page
// where it begins, one after another in paragraph order.
class TStandInPageList final : public IFieldPageInfo {
 public:
  explicit TStandInPageList(std::vector<int32_t> pageStarts) : PageStarts(std::move(pageStarts)) {}
  bool IsPaginationComplete() const override { return true; }
  void PaginateToEnd() override {}
  void RepaginateAll() override { ++Repaginations; }
  int32_t PageCount() const override { return static_cast<int32_t>(PageStarts.size()); }
  int32_t PageOfPos(const TDocPos& pos) const override;
  int32_t LineTopOfPos(const TDocPos& pos) const override;
  TSection* SectionOfPage(TDoc& doc, int32_t page) const override;
  bool SectionPageRange(TDoc& doc, const TSection& section, int32_t& first, int32_t& last) const override;
  bool PageParagraphSpan(int32_t page, int32_t& firstPar, int32_t& lastPar) const override;

  std::vector<int32_t> PageStarts;
  int32_t MainParagraphs = 0x7FFFFFFF;  // paragraphs past the main story are on no page
  int32_t Repaginations = 0;
};

// The world outside the document that fields read. The defaults: the system clock, no user
// name, no print date of their own (the document's last printing counts), the size of the document's file, and the quick count of the main
// text's words and characters without spaces.
class IFieldSources {
 public:
  virtual ~IFieldSources() = default;
  virtual platform::TLocalDateTime Now() const;
  virtual String UserName() const { return {}; }
  virtual double PrintDate() const { return 0; }  // days since 1899-12-30; 0 = never printed
  virtual std::optional<uint64_t> FileSize(const TDoc& doc) const;
  virtual void CountWordsAndCharacters(TDoc& doc, int32_t& words, int32_t& characters) const;
};
const IFieldSources& DefaultFieldSources();

// Counts the automatic update caches for header and footer fields.
struct TFieldCounts {
  int32_t Pages = 0;
  int32_t Words = 0;
  int32_t Characters = 0;
  std::vector<int32_t> SectionPages;  // by section index
};

// Everything an evaluation reads besides the document; one per document, kept by its view.
struct TFieldContext {
  IFieldPageInfo* Pages = nullptr;          // null: page-dependent fields keep their results
  const IFieldSources* Sources = nullptr;   // null: DefaultFieldSources
  TFieldCounts Cached;
  // While a header or footer of a page is painted: the page number (1-based) and section.
  int32_t PaintedPageNumber = 0;
  TSection* CurrentSection = nullptr;
  // For the automatic update of long documents.
  int64_t MillisecondsSinceInput = 0;
  bool SpellCheckRunning = false;

  const IFieldSources& Src() const { return Sources ? *Sources : DefaultFieldSources(); }
};

// How a field's result was arrived at. Fields whose results other generators make (tables of
// contents, indexes, index entries, hyperlinks, symbols, list numbers) keep their stored
// results and say so, as do page-dependent fields when no page information is present.
enum class TFieldResultStatus : uint8_t {
  Evaluated,          // Result holds the computed text
  StoredResult,       // restore-stored-results is on: Result is the stored text
  NotEvaluatedHere,   // another generator writes this field's result; left unchanged
  NeedsPageInfo,      // page-dependent and no page information: left unchanged
};

// One evaluated field.
struct TFieldUpdatedValue {
  TObjHandle Field = kNoObject;
  TFieldResultStatus Status = TFieldResultStatus::Evaluated;
  String Result;          // at most 256 characters
  TCharFormat Format;     // properties the result must carry; all undefined unless set
  TDocRange Range{};      // the field's extent when it was evaluated
  bool Fast = false;      // same length, ASCII letters and digits only: replaced in place
};

// The number a page shows (its place in the document unless its section, or the nearest
// earlier one that does not continue from its predecessor, restarts numbering).
int32_t PageNumberOfPage(TDoc& doc, const TFieldContext& context, int32_t pageIndex, TSection* section);

// The result of one field as the document stands.
TFieldUpdatedValue EvaluateField(TDoc& doc, TObjHandle field, TFieldContext& context);
// Cuts the result before its first carriage return, gives "(None)" for an empty result, sets
// the fast flag; true when the field must be rewritten (text or a result property differs).
bool CompareFieldResult(TDoc& doc, TFieldUpdatedValue& info);
// The text between the field's marks (paragraph ends as carriage returns).
String CurrentFieldText(TDoc& doc, const TDocRange& range);

struct TFieldOutcome {
  TObjHandle Field = kNoObject;
  TFieldResultStatus Status = TFieldResultStatus::Evaluated;
  bool Rewritten = false;
};
using TFieldUpdateReport = std::vector<TFieldOutcome>;

// Evaluates the fields of the types that meet the fragment (or the range; the whole document
// when neither is given) and writes every changed result into the text, recorded in the open
// operation. A field inside another rewritten field is left to the outer one.
TFieldUpdateReport UpdateFields(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range,
                                const TFieldTypeSet& types, TFieldContext& context);

// Argument record of operation code 41 ("update fields").
struct TUpdateFieldsArgs final : TOperationArgs {
  const TCompoundFragment* Fragment = nullptr;
  std::optional<TDocRange> Range;
  TFieldTypeSet Types = StandardUpdateSet();
  TFieldContext* Context = nullptr;   // required
  TFieldUpdateReport* Report = nullptr;  // filled when given
};
// Argument record of operation code 50 ("update fields"): new types for listed fields.
struct TChangeFieldTypesArgs final : TOperationArgs {
  std::vector<TObjHandle> Fields;
  uint8_t Type = 0;
  std::vector<String> Arguments;  // one per field; missing ones are empty
  TFieldContext* Context = nullptr;
};
void ChangeFieldTypes(TDoc& doc, const TChangeFieldTypesArgs& args);

// Argument record of operation code 32: a range object's new code text (a field's code, a
// bookmark's name; a bookmark that already has the name goes first). Undo name: the caller's.
struct TSetFieldCodeArgs final : TOperationArgs {
  TObjHandle Object = kNoObject;
  String Text;
};
void SetFieldCode(TDoc& doc, const TSetFieldCodeArgs& args);

// Argument record of operation code 39: a prepared field put at the caret with both marks
// there, inside any object that ends or begins at the caret.
struct TInsertFieldObjectArgs final : TOperationArgs {
  mutable std::unique_ptr<TField> Field;  // taken by the operation
  mutable TObjHandle Inserted = kNoObject;
};
void InsertFieldObjectAtCaret(TDoc& doc, const TInsertFieldObjectArgs& args);

// Argument record of operation code 40: a new field of a type at the caret over a placeholder
// ("a" for a word count, "?" otherwise); the update of code 41 follows as a chained step, so
// one Undo takes field and result away together.
struct TInsertFieldArgs final : TOperationArgs {
  uint8_t Type = 0;
  std::optional<String> Arguments;
  TFieldContext* Context = nullptr;  // required for the chained update
  mutable TObjHandle Inserted = kNoObject;
};
void InsertField(TDoc& doc, const TInsertFieldArgs& args);

// Argument record of operation code 42: range objects chosen in a panel or command (fields,
// hyperlinks, tables of contents, indexes) whose marks go while their text stays. They are
// removed from the last to the first; objects already gone are passed over.
struct TRemoveFieldsArgs final : TOperationArgs {
  std::vector<TObjHandle> Objects;
};
void RemoveFields(TDoc& doc, const TRemoveFieldsArgs& args);

// Registers codes 32, 39, 40, 41, 42 and 50 with the dispatcher (start-up).
void RegisterFieldOperations();

// Paginates, performs code 41 with the standard set, paginates again; nothing when the
// document has no range objects. False when nothing was performed.
bool UpdateFieldsAsOperation(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range,
                             TFieldContext& context);

// Evaluates the standard set inside a header/footer range for one page while it is painted:
// PAGE is that page, the current section is the page's. The changes are not user steps and
// are not kept in the history.
void UpdateHeaderFooterFieldsForPage(TDoc& doc, const TDocRange& range, int32_t page, TFieldContext& context);

// A header or footer holds a field that needs the whole document laid out first (page
// counts, statistics, dates), not just its own page's number and section.
bool HeaderFooterFieldsNeedWholeDocument(TDoc& doc);

enum class TAutoUpdateOutcome : uint8_t {
  NotDue,          // pagination incomplete, nothing flagged, spell check running or no pages
  NothingToDo,     // no header/footer field needs it: the flag was cleared
  Postponed,       // a long document waits for the user to pause
  Updated,         // counts cached, document repaginated
};
// After pagination, from the main window's timer and before printing.
TAutoUpdateOutcome AutoUpdateFields(TDoc& doc, bool force, TFieldContext& context);

}  // namespace qlx
