// TDoc: one open document and everything it owns: the paragraphs of its four stories in one
// flat list, sections, styles, list definitions, range objects, the table of its distinct
// character formats, the selection and caret, post-action records and the mode flags with
// their save stack. Paragraph text and format records name the document's objects by
// handle; the document resolves them (IParOwner, IDocObjects). Layout, the window, editing
// operations and undo join in their own units through the hooks noted below.
#pragma once

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/document/DocSpellingState.h"
#include "engine/model/document/DocumentFile.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/ParOwner.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/sections/Section.h"
#include "engine/model/sections/SectionFormatting.h"
#include "engine/model/sections/SectionList.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/formats/Style.h"
#include "engine/model/tables/TableRow.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qlx {

// The largest page over the document's sections, kept for the view's extents.
class TUndoHistory;
// Defined by the editing layer, which owns the history's type.
struct TUndoHistoryDeleter {
  void operator()(TUndoHistory* history) const;
};
class TRangeObjectBook;
struct TRangeObjectBookDeleter {
  void operator()(TRangeObjectBook* book) const;
};
class TTableCaches;
struct TTableCachesDeleter {
  void operator()(TTableCaches* caches) const;
};
class TSelectionState;
struct TSelectionStateDeleter {
  void operator()(TSelectionState* state) const;
};
// Find and replace: the search scope, the last match and the find panel's results.
class TDocSearchState;
struct TDocSearchStateDeleter {
  void operator()(TDocSearchState* state) const;
};
// The Reveal Formatting panel's memory of the document: its compare dialogue, expanded lists.
struct TRevealState;
struct TRevealStateDeleter {
  void operator()(TRevealState* state) const;
};
// The laid-out pages and pagination state; defined by the layout code.
class TDocLayout;
struct TDocLayoutDeleter {
  void operator()(TDocLayout* layout) const;
};

struct TPageExtent {
  int32_t PageWidth = 0;   // twips
  int32_t TextWidth = 0;   // twips
  int32_t PageHeight = 0;  // twips
  int32_t PixWidth = 0;    // screen pixels at 100%
  int32_t PixHeight = 0;
  int32_t ZoomWidth = 0;   // pixels at the zoom
  int32_t ZoomHeight = 0;
  int32_t MaxTextWidth = 0;  // twips
};

class TDoc final : public IParOwner, public IDocObjects {
 public:
  // The document a loader fills, a scratch or preview document: no window. Starts with one
  // empty paragraph as the whole main story and one default section.
  TDoc();
  ~TDoc() override;
  TDoc(const TDoc&) = delete;
  TDoc& operator=(const TDoc&) = delete;

  // Serial number from the engine-wide counter (the first document gets 1).
  int32_t SerialNumber() const { return Serial; }

  // Author and dates, a first empty paragraph gets 10-point text and its mark, the page
  // metrics, the built-in styles, the caret at the start; the document is untitled.
  void InitAsNewDocument();

  // Reads a file or memory source into this empty document through the installed loader;
  // false when nothing could be read (the caller then frees the document).
  bool LoadDocument(TDocOpeningOptions& options);

  // --- paragraphs and stories ---
  // A paragraph owned by no list yet, answering to this document.
  std::unique_ptr<TPar> CreatePar();
  // Inserts at a paragraph index inside story s (from its start to one past its end).
  // Paragraphs of the main story move the section bounds, so they are marked stale.
  TPar& InsertParagraph(TStory story, int32_t index, std::unique_ptr<TPar> par);
  TPar& AppendParagraph(TStory story, std::unique_ptr<TPar> par);
  // Removes paragraph i and hands it back; the story shrinks.
  std::unique_ptr<TPar> RemoveParagraph(int32_t index);
  TPar& Paragraph(int32_t index) const { return *Pars[static_cast<std::size_t>(index)]; }

  int32_t StorySize(TStory s) const { return StorySizes[static_cast<std::size_t>(s)]; }
  int32_t GetStoryStart(TStory s) const;
  int32_t GetStoryEnd(TStory s) const { return GetStoryStart(s) + StorySize(s) - 1; }
  // Indexes past the last story count as story 3.
  TStory GetStoryOfParagraph(int32_t index) const;
  bool IsInNoteStory(int32_t index) const;
  int32_t MainParagraphCount() const { return StorySize(TStory::Main); }

  // --- character formats of the document ---
  int32_t InternCharFormat(const TCharFormat& f);
  const TCharFormat& GetCharFormat(int32_t index) const { return CharFormats[static_cast<std::size_t>(index)]; }
  int32_t CharFormatCount() const { return static_cast<int32_t>(CharFormats.size()); }

  // --- styles ---
  TStyleList Styles;

  // --- list definitions ---
  TObjHandle AddList(std::unique_ptr<TAutoList> list);
  TAutoList* List(TObjHandle handle) const { return ListHandles.Get(handle); }
  int32_t ListCount() const { return static_cast<int32_t>(Lists.size()); }
  // List handles run from 1 to ListHandleCount(); a deleted list's handle resolves to nothing.
  int32_t ListHandleCount() const { return ListHandles.SlotCount(); }
  // Frees a list definition; paragraphs that still name it show no label.
  void DeleteList(TObjHandle handle);
  // A list an undo record keeps while the step that made it is undone (held for redo) is no
  // part of the document: writers, list queries and lookups skip it; its handle resolves.
  bool IsListHeld(TObjHandle handle) const;
  void SetListHeld(TObjHandle handle, bool held);
  // The list when it belongs to the document now: null for a held one.
  TAutoList* ListInDocument(TObjHandle handle) const { return IsListHeld(handle) ? nullptr : List(handle); }
  // Lists added since the editing layer last took them, so that the step they serve records
  // them (and its undo holds them).
  std::vector<TObjHandle> TakeAddedLists() { return std::exchange(AddedLists, {}); }

  // --- range objects ---
  TObjHandle AddRangeObject(std::unique_ptr<TField> field);
  TField* RangeObjectOf(TObjHandle handle) const { return FieldHandles.Get(handle); }
  TObjHandle HandleOf(const TField* field) const;
  // Frees the object; its handle resolves to nothing from now on.
  void DeleteRangeObject(TObjHandle handle);
  const std::vector<std::unique_ptr<TField>>& RangeObjects() const { return Fields; }
  // Which kinds of range object the text holds, so that an edit asks about hyperlinks,
  // note references or drop caps only where there are some: counted again after any range
  // object came, went, was held or released, or changed its field type.
  struct TRangeObjectKinds {
    bool Hyperlinks = false;
    bool NoteReferences = false;
    bool DropCaps = false;
  };
  const TRangeObjectKinds& RangeObjectKinds() const;
  // An object's field type was changed in place (the kinds are counted again).
  void RangeObjectRetyped() { ++RangeObjectChanges; }
  // Range objects whose marks an undo record took out of the text and keeps, to put them
  // back on undo or redo: no part of the document (RangeObjects leaves them out, so saving,
  // listing and finding never see them), but their handles still resolve. Both lists keep
  // handle order, so an object that comes back takes its old place.
  const std::vector<std::unique_ptr<TField>>& HeldRangeObjects() const { return HeldFields; }
  bool IsRangeObjectHeld(TObjHandle handle) const;
  void SetRangeObjectHeld(TObjHandle handle, bool held);
  // Bookmarks by name are looked up through the range-object bookkeeping
  // (FindBookmarkByName), whose lists follow the marks as text is edited.

  // --- table rows ---
  // The document keeps every row it is given until it is freed, since undo records and
  // copied text hold row-end marks by handle.
  TObjHandle AddTableRow(std::unique_ptr<TTableRow> row);
  TTableRow* TableRowOf(TObjHandle handle) const { return TableRowHandles.Get(handle); }
  TObjHandle HandleOf(const TTableRow* row) const { return TableRowHandles.HandleOf(row); }
  // The table queries' caches (editing layer): made on first use.
  std::unique_ptr<TTableCaches, TTableCachesDeleter> TableCaches;

  // --- shapes: pictures, text boxes and horizontal rules ---
  // The document keeps a shape until it is deleted or the document is freed; tags name it by
  // handle, so a stale handle in an undo record resolves to nothing.
  TObjHandle AddShape(std::unique_ptr<TShape> shape);
  TShape* ShapeOf(TObjHandle handle) const { return ShapeHandles.Get(handle); }
  TObjHandle HandleOf(const TShape* shape) const { return ShapeHandles.HandleOf(shape); }
  // Frees the shape (its picture file goes with it); its handle resolves to nothing.
  void DeleteShape(TObjHandle handle);
  int32_t ShapeCount() const { return static_cast<int32_t>(Shapes.size()); }
  // The earliest added shape still held; nullptr when none.
  TShape* FirstShape() const { return Shapes.empty() ? nullptr : Shapes.front().get(); }
  // Handles given so far: every shape handle lies in 1..ShapeHandleCount().
  int32_t ShapeHandleCount() const { return ShapeHandles.SlotCount(); }
  // The selected floating shapes, by handle; the editing layer records its changes.
  std::vector<TObjHandle> SelectedShapes;
  // The shapes in the document's order (the order they were added, or as last sorted).
  std::vector<TShape*> ShapesInOrder() const;
  // Reorders the shapes (a stable sort); handles keep naming the same shapes.
  void SortShapes(const std::function<bool(const TShape&, const TShape&)>& before);

  // --- sections ---
  // Appends a section with the defaults; it ends the main story until a break takes it.
  TObjHandle AddSection();
  // A section placed before the one that ends the document: what a new section break in the
  // text names, while the text after the break stays in the section that held it.
  TObjHandle AddSectionBeforeLast();
  TSection* SectionOf(TObjHandle handle) const { return SectionHandles.Get(handle); }
  TObjHandle HandleOf(const TSection* section) const;
  int32_t SectionCount() const { return static_cast<int32_t>(Sections.size()); }
  // Sections in document order (brings the bounds up to date first).
  const std::vector<TSection*>& SectionsInOrder();
  void MarkSectionBoundsStale() { Mode[DocMode::SectionBoundsStale] = 1; }
  // Paragraphs and lists that come or go, and edits of list formats, change the numbers;
  // label look-ups renumber only after such a change.
  void MarkListNumberingStale() { Mode[DocMode::ListNumberingStale] = 1; }
  // When stale: each main-story paragraph that ends with a section break closes the
  // section its break names; the last section of the list runs to the end of the story.
  void UpdateSectionBounds();
  TSection* GetSectionOfParagraph(int32_t index);
  TSection* GetPageFormatSection(int32_t index);
  TSection* GetSectionOfPage(int32_t page);
  void GetCurrentPageFormat(TPageFormat& out);
  void GetMaxPageExtent(TPageExtent& out);
  // The sections between the range's start and end paragraph within the main story.
  std::vector<TSection*> GetSectionsInRange(const TDocRange& range);
  // The distinct sections any range of the fragment touches, in document order.
  std::vector<TSection*> GetSectionsInFragment(const TCompoundFragment& fragment);
  // The column block common to the selection's sections (the caret's without a selection).
  void GetSelectionSectionFormat(TSectColumns& out);
  void ExpandRangeToSections(const TDocRange& range, TDocRange& out);
  // The scopes a page or section dialog offers and the default among them.
  TApplyScopeChoice FillApplyToList(uint32_t preferredSet);
  // The computed pixel fields of every section's page format, and the largest page extent.
  void UpdateSectionMetrics();
  // Applies page settings, section settings or both to the sections a scope names, for
  // each range of the selection (or the explicit range), inserting the section breaks that
  // make selected text or the text from the caret sections of their own. One undoable
  // operation through the installed editing layer; without one nothing changes. True when
  // anything changed. Mode Notes applies `notes` instead of page or column settings.
  bool ApplySectionFormat(TApplyScope scope, const TDocRange* range, const TSectColumns* columns,
                          const TPageFormat* pageFormat, TSectionApplyMode mode,
                          const TNoteFormatting* notes = nullptr);

  // --- selection, caret, post-actions ---
  TCompoundFragment& Selection() { return *Selection_; }
  std::array<TPooledFragment, 4> RelatedSelections;
  TDocPos Caret{};
  TPostActions OuterPostActions;
  TPostActions NestedPostActions;
  // The typing format: what the next typed character gets. Formatting with only a caret
  // changes it instead of the text, and then it differs from the text at the caret until
  // the caret moves (the selection model clears the flag).
  TCharFormat TypingFormat{};
  bool TypingFormatChanged = false;
  // Anchor, kept base, unfiltered copy and caret formats (the selection model's unit):
  // made on first use.
  std::unique_ptr<TSelectionState, TSelectionStateDeleter> SelectionState;
  // Set by commands for the length of one call: a language that typed text takes whatever
  // else says (0 none), and a language remembered for text inserted under mode flag 46.
  int32_t ForcedTypingLanguage = 0;
  int32_t RememberedLanguage = 0;

  // --- mode flags ---
  uint8_t ModeFlag(uint8_t n) const { return Mode[n]; }
  void SetModeFlag(uint8_t n, bool on) { Mode[n] = on ? 1 : 0; }
  void PushModeFlagOn(uint8_t n) { PushModeFlag(n, 1); }
  void PushModeFlagOff(uint8_t n) { PushModeFlag(n, 0); }
  void PushModeFlagsOn(uint8_t a, uint8_t b) {
    PushModeFlagOn(a);
    PushModeFlagOn(b);
  }
  // Restores the flag of the last push; does nothing on an empty stack.
  void PopModeFlag();
  void PopModeFlags(int count);
  std::size_t ModeStackDepth() const { return ModeStack.size(); }

  // --- guarded operations (engine-wide) ---
  void BeginGuardedOperation();
  void EndGuardedOperation();
  static int32_t GuardedOperationDepth();
  static TDoc* GuardedDocument();

  // --- conversions at the document's zoom ---
  int32_t Zoom() const { return Zoom_; }
  // Stores the zoom and the pixels per inch at it, then refreshes the section metrics.
  // FIXME: fit zooms, scrolling and re-layout join with the view (they need a window).
  void SetZoom(int32_t percent);
  int32_t TwipsToPixelsX(int32_t t) const;
  int32_t TwipsToPixelsY(int32_t t) const;
  int32_t ScaleByZoom(int32_t v) const;
  int32_t ScaleByZoomX(int32_t v) const;
  int32_t PixelsToTwips(int32_t p) const;
  // t scaled by percent as well: t × ppi × percent / 144000, rounded half up.
  int32_t ScaledTwipsToPixelsX(int32_t t, int32_t percent) const;
  int32_t ScaledTwipsToPixelsY(int32_t t, int32_t percent) const;
  TRect TwipsRectToPixels(const TRect& twips) const;
  int32_t FontSizeToPixels(int32_t halfPoints) const;

  // --- saving state ---
  bool Modified() const { return Modified_; }
  // A change of the value asks for the commands' states to be refreshed.
  void SetModified(bool modified);
  bool IsSaveEnabled() const { return Modified_ || Mode[DocMode::Untitled]; }

  // --- properties and settings ---
  String Author;
  String LastSavedBy;
  // The other user texts of the document properties (the author is Author).
  String Title, Subject, Manager, Company, Category, Keywords, Comments;
  double CreationTime = 0;      // days since 1899-12-30
  double ModificationTime = 0;
  double PrintTime = 0;          // when it was last printed; 0: never
  String FileName;
  // An encrypted document's password, scrambled under the run's session key; empty when
  // the document has none.
  Bytes ScrambledPassword;
  // The file the document was loaded from, kept open and locked while the document lives.
  TDocumentFile File;
  int32_t Format = static_cast<int32_t>(TDocFormat::Rtf);  // as the loader's codes
  int32_t TextEncoding = 0;                                // plain text: encoding index
  int32_t DefaultTabInterval = 720;
  int32_t HyphenationCapitals = 1;
  int32_t HyphenationZone = 360;
  int32_t ViewMode = 0;  // 0 print layout, 1 draft, 2 draft wrapped to the window
  // Settings that editing operations exchange for undo.
  int32_t DefaultLanguage = 0;     // language identifier of new text; 0 = the user's
  // Bit 0 draws the bar above footnotes, bit 1 above endnotes.
  uint8_t NoteSeparator = 3;
  int32_t AutoHyphenation = 0;     // 1 = hyphenate automatically
  int32_t HyphenationLimit = 0;    // consecutive hyphenated lines; 0 = no limit
  bool OvertypeMulSelection = false;  // typing overwrites every range of a multiple selection
  // The writing target's three values, carried through files for the writing-target feature.
  std::array<int32_t, 3> WritingTarget{};
  // Background spelling: the scan, its findings and the word being typed.
  TDocSpellingState Spelling;
  // How the view fits the zoom: 0 none, 1 page width, 2 whole page, 3 and 4 text width.
  int32_t ZoomKind = 0;
  // The kind of the table selection a document made from an exported selection holds.
  int32_t TableSelectionKind = 0;
  // The document is the clip bank, or holds the selected floating shapes of a shapes export.
  bool ClipBank = false;
  bool ShapeSelected = false;
  // What the file said of its size; saves write counts of their own where they have them.
  struct TStatistics {
    int32_t CharactersWithSpaces = 0, Characters = 0, Words = 0, Pages = 0;
  };
  TStatistics FileStatistics;
  int32_t SaveCount = 0;  // how often the document was saved, from the file
  // Formats of automatic note reference marks: all undefined but superscript.
  TCharFormat FootnoteReferenceFormat;
  TCharFormat EndnoteReferenceFormat;

  // --- undo history: made by the editing layer on first use ---
  std::unique_ptr<TUndoHistory, TUndoHistoryDeleter> UndoHistory;
  // Range-object bookkeeping: made by the editing layer on first use.
  std::unique_ptr<TRangeObjectBook, TRangeObjectBookDeleter> RangeObjectBook;
  // The find engine's state of the document (engine/find): made on first use.
  std::unique_ptr<TDocSearchState, TDocSearchStateDeleter> SearchState;
  // The Reveal Formatting panel's state of the document: made on first use.
  std::unique_ptr<TRevealState, TRevealStateDeleter> RevealState;
  // Pages and pagination state: made by the layout code on first use. The destructor frees
  // the paragraphs first; their lines leave the boxes as they go.
  std::unique_ptr<TDocLayout, TDocLayoutDeleter> Layout;

  // --- IParOwner ---
  TDoc* Document() override { return this; }
  int32_t ParagraphCount() const override { return static_cast<int32_t>(Pars.size()); }
  const TPar* ParagraphAt(int32_t index) const override;
  IDocObjects& Objects() override { return *this; }
  bool IsSymbolFont(int32_t fontHandle) const override;
  const TStyle* StyleAt(int32_t index) const override { return Styles.At(index); }
  TListLevelInfo ListLevel(TObjHandle list, int32_t level) const override;
  void RefreshListNumbering() override;

  // --- IDocObjects ---
  TRangeObjectInfo RangeObject(TObjHandle field) const override;
  bool IsHorizontalRule(TObjHandle shape) const override;
  void AnchorShape(TObjHandle shape, TPar& par, int32_t position, TObjHandle field) override;
  void ForgetAnchorParagraph(TObjHandle shape, const TPar& par) override;

 private:
  void PushModeFlag(uint8_t n, uint8_t value);
  TParSpan SectionTargetOfScope(TApplyScope scope, const TDocRange& range, ISectionEditing& editing);
  void ApplyToSections(TParSpan target, const TSectColumns* columns, const TPageFormat* pageFormat,
                       const TNoteFormatting* notes, TSectionApplyMode mode, ISectionEditing& editing);
  // The main-story paragraph a note paragraph's section is taken from.
  int32_t ParagraphGoverningNote(int32_t index) const;

  int32_t Serial = 0;
  std::vector<std::unique_ptr<TPar>> Pars;
  std::array<int32_t, kStoryCount> StorySizes{1, 0, 0, 0};
  std::vector<TCharFormat> CharFormats;
  // Index of every interned format: each laid-out line interns the format at its start, so
  // a lookup must not walk the whole list.
  std::unordered_map<TCharFormat, int32_t, TCharFormatHash, TCharFormatEqual> CharFormatIndex;

  std::vector<std::unique_ptr<TSection>> Sections;  // creation order; the last ends the document
  THandleTable<TSection> SectionHandles;
  TObjHandle SectionHandlesGiven = 0;
  std::vector<TSection*> SectionLookup;             // by index, rebuilt with the bounds
  TPageExtent MaxExtent;

  std::vector<std::unique_ptr<TAutoList>> Lists;
  THandleTable<TAutoList> ListHandles;
  std::vector<TObjHandle> HeldLists;   // sorted
  std::vector<TObjHandle> AddedLists;  // since TakeAddedLists
  std::vector<std::unique_ptr<TField>> Fields;
  std::vector<std::unique_ptr<TField>> HeldFields;
  THandleTable<TField> FieldHandles;
  TObjHandle FieldHandlesGiven = 0;
  uint64_t RangeObjectChanges = 0;
  mutable uint64_t KindsCountedAt = ~uint64_t{0};
  mutable TRangeObjectKinds CountedKinds;
  std::vector<std::unique_ptr<TTableRow>> TableRows;
  THandleTable<TTableRow> TableRowHandles;
  std::vector<std::unique_ptr<TShape>> Shapes;  // in the order they were added
  THandleTable<TShape> ShapeHandles;

  TPooledFragment Selection_;
  std::array<uint8_t, kDocModeFlagCount> Mode{};
  std::vector<uint16_t> ModeStack;  // low byte the flag, bit 15 its old value

  bool Modified_ = false;
  int32_t Zoom_ = 100;
  int32_t PpiX = 96;
  int32_t PpiY = 96;
};

// Documents without a window: loading, the clipboard, previews, templates, scratch work.
std::unique_ptr<TDoc> NewDoc();

// The command bars re-query their states when a document's modified flag changes; the
// command layer installs the notice.
using TCommandStateNotifier = void (*)();
void SetCommandStateNotifier(TCommandStateNotifier notifier);

// A file name from text: characters below U+0020 and, unless allowAll, those that file
// names may not hold on any system the documents travel to (\ / : * ? " < > |) become
// blanks; leading and trailing blanks go.
String MakeFileNameSafe(StringView name, bool allowAll);

// "Doc01.rtf" and on in the folder (which ends with a separator), with the extension of
// the format code: the first name no open document has. The number comes from an
// engine-wide counter that wraps from 99 to 1; from the hundredth try on, the try number
// stands in its place.
String MakeUntitledFileName(const String& folder, int32_t format, const std::function<bool(const String&)>& isOpen);
// Sets the counter (tests).
void ResetUntitledCounter();
// The number the next untitled document takes, kept by code that opens documents of its own
// which must use up no numbers.
int32_t UntitledCounter();
void SetUntitledCounter(int32_t next);

// Renumbers a document's lists when paragraphs ask for their labels; the numbering code
// installs it. Without one, labels keep the numbers they have.
using TListRenumberer = void (*)(TDoc& doc);
void SetListRenumberer(TListRenumberer renumberer);
bool ListRenumbererInstalled();

}  // namespace qlx
