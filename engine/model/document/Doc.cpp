/*
 * Owns a document's paragraphs, sections, lists, shapes, fields and table rows, and names the
 * objects through handle tables that do not own them. Paragraphs of all stories share one vector,
 * and StorySizes says where each story begins. Changes mark derived data stale instead of
 * recomputing it: section queries go through UpdateSectionBounds first, and RefreshListNumbering
 * calls the installed renumberer. Other parts keep a stack of mode flags, convert between twips
 * and pixels at the current zoom, and make names for untitled files.
 */
#include "engine/model/document/Doc.h"
#include "platform/HookRegistry.h"

#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/model/paragraphs/ParChangeLog.h"
#include "foundation/settings/DataFile.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace qlx {

namespace {

int32_t gDocCounter = 0;
// The depth and the pointer below are shared by all documents, not kept for each one.
int32_t gGuardDepth = 0;
TDoc* gGuardedDoc = nullptr;
THook<TListRenumberer> gRenumberer{"lists: the renumberer", THookFiller::Engine};
THook<TCommandStateNotifier> gCommandStateNotifier{"documents: the modified state (captions, commands)", THookFiller::Program};
// The number the next untitled name tries first, kept within 1 to 99.
int32_t gUntitledCounter = 1;

// a * b / c rounded half up, the remainder compared with half of c (as the view's
// conversions round).
int32_t MulDivHalfUp(int32_t a, int32_t b, int32_t c) {
  // The product is formed in 64 bits so that it cannot overflow. For 5 * 3 / 10 the quotient is 1
  // and the remainder 5 reaches half of 10, so the result is 2.
  const int64_t q = static_cast<int64_t>(a) * b;
  int64_t r = q / c;
  if (q % c >= (c + 1) / 2) ++r;
  return static_cast<int32_t>(r);
}

int64_t MulDivHalfUp64(int64_t a, int64_t b, int64_t c) {
  const int64_t q = a * b;
  int64_t r = q / c;
  if (q % c >= (c + 1) / 2) ++r;
  return r;
}

// a * b / c rounded to nearest, halves away from zero.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  // A zero divisor gives -1, as the Windows MulDiv function does.
  if (c == 0) return -1;
  const int64_t q = static_cast<int64_t>(a) * b;
  const int64_t half = std::llabs(static_cast<int64_t>(c)) / 2;
  // Rounds the absolute values and puts the sign back afterwards, so -15 / 10 gives -2 just as 15
  // / 10 gives 2.
  const int64_t r = (q >= 0) == (c > 0) ? (std::llabs(q) + half) / std::llabs(static_cast<int64_t>(c))
                                        : -((std::llabs(q) + half) / std::llabs(static_cast<int64_t>(c)));
  return static_cast<int32_t>(r);
}

}  // namespace

void SetListRenumberer(TListRenumberer renumberer) { gRenumberer = renumberer; }
bool ListRenumbererInstalled() { return gRenumberer != nullptr; }
void SetCommandStateNotifier(TCommandStateNotifier notifier) { gCommandStateNotifier = notifier; }

// Replaces unwanted characters with spaces and then trims the ends, so " a:b " becomes "a b". With
// allowAll the reserved characters stay, but control characters are still replaced.
String MakeFileNameSafe(StringView name, bool allowAll) {
  static constexpr StringView kNotInFileNames = u"\\/:*?\"<>|";
  String out(name);
  for (char16_t& c : out)
    if (c < 0x20 || (!allowAll && kNotInFileNames.find(c) != StringView::npos)) c = u' ';
  const std::size_t first = out.find_first_not_of(u' ');
  // Nothing but spaces is left, and the name comes back empty; the caller has to cope with that.
  if (first == String::npos) return {};
  return out.substr(first, out.find_last_not_of(u' ') - first + 1);
}

String MakeUntitledFileName(const String& folder, int32_t format, const std::function<bool(const String&)>& isOpen) {
  static constexpr const char* kExtensions[] = {".rtf", ".doc", ".docx", ".odt", ".cod", ".wri", ".txt", ".rtf"};
  // The format is an index into the table; anything outside 0 to 7 gets the .rtf extension.
  const char* extension = format >= 0 && format <= 7 ? kExtensions[format] : ".rtf";
  for (int32_t attempt = 1;; ++attempt) {
    // The first 99 attempts follow the shared counter, which wraps from 99 to 1 and so tries each
    // two-digit number once. From attempt 100 on the attempt itself is the number, so the search
    // can go past 99.
    const int32_t number = attempt >= 100 ? attempt : gUntitledCounter;
    gUntitledCounter = gUntitledCounter >= 99 ? 1 : gUntitledCounter + 1;
    char digits[16];
    std::snprintf(digits, sizeof digits, "Doc%.2d", number);
    String name = folder + platform::Utf8ToUtf16(digits) + platform::Utf8ToUtf16(extension);
    // Without an isOpen test the first name is taken. Otherwise the loop ends only when isOpen
    // accepts a name as unused.
    if (!isOpen || !isOpen(name)) return name;
  }
}

void ResetUntitledCounter() { gUntitledCounter = 1; }
int32_t UntitledCounter() { return gUntitledCounter; }
// A value outside 1 to 99 starts the count over at 1.
void SetUntitledCounter(int32_t next) { gUntitledCounter = next >= 1 && next <= 99 ? next : 1; }

std::unique_ptr<TDoc> NewDoc() { return std::make_unique<TDoc>(); }

// ---------------------------------------------------------------------------- life

TDoc::TDoc() : Serial(++gDocCounter), Selection_(AcquirePooledFragment()) {
  // Set for the whole constructor body and cleared as its last step.
  Mode[DocMode::Constructing] = 1;
  MarkListNumberingStale();
  for (TPooledFragment& f : RelatedSelections) f = AcquirePooledFragment();
  // A document starts with one paragraph; InitAsNewDocument takes the front one without checking.
  Pars.push_back(CreatePar());
  Pars.back()->Format = DefaultParFormat();
  AddSection();
  MakeCharFormatUndefined(FootnoteReferenceFormat);
  // Script is the one property set after the format is made undefined. The endnote format is a
  // copy, so it has to come after this line.
  FootnoteReferenceFormat[TCharProp::Script] = 1;
  EndnoteReferenceFormat = FootnoteReferenceFormat;
  // The resolver captures this, so it is valid only while the document stays at its address.
  Styles.ListResolver = [this](TObjHandle h) -> const TAutoList* { return List(h); };
  // Comes after AddSection, because setting the zoom also computes the pixel sizes of the sections
  // that exist.
  SetZoom(100);
  Mode[DocMode::Constructing] = 0;
}

TDoc::~TDoc() {
  // Keeps GuardedDocument from returning a destroyed document.
  if (gGuardedDoc == this) gGuardedDoc = nullptr;
  // Undo records free the objects only they still hold, so they go while the document
  // they name is whole.
  UndoHistory.reset();
  // FIXME: the file lock, the temporary file and the window join with the document
  // manager; a document that has none of them frees only what it owns here.
  // Range objects before paragraphs: nothing in a paragraph points into them, but a
  // note container and its mark point at each other and unlink as they go.
  Fields.clear();
  HeldFields.clear();
  Pars.clear();
}

void TDoc::InitAsNewDocument() {
  Author = GeneralOptions().UsrName;
  LastSavedBy = Author;
  CreationTime = CurrentLocalDateTime();
  ModificationTime = CreationTime;
  TPar& first = *Pars.front();
  // Only an empty first paragraph gets the starting tags; one that has text keeps its own.
  if (first.Length == 0) {
    first.AppendTag(static_cast<uint8_t>(TCharProp::Size), 20);
    first.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    first.NormalizeTags();
  }
  UpdateSectionMetrics();
  // With no style manager the document keeps the styles it has.
  if (const TStyleManager* styles = GetStyleManager()) Styles.AssignStyles(styles->DefaultStyles());
  Caret = TDocPos{};
  Selection().SetSingleRange(0, 0, 0, 0);
  Mode[DocMode::Untitled] = 1;
  Mode[DocMode::NoRepaint] = 0;
  Mode[DocMode::NoViewUpdates] = 0;
}

// ---------------------------------------------------------------------------- paragraphs

std::unique_ptr<TPar> TDoc::CreatePar() { return std::make_unique<TPar>(this); }

TPar& TDoc::InsertParagraph(TStory story, int32_t index, std::unique_ptr<TPar> par) {
  const int32_t start = GetStoryStart(story);
  assert(index >= start && index <= start + StorySize(story) && "a paragraph goes inside its story");
  // The assertion speaks up in debug builds only; in a release build the clamp keeps the insertion
  // inside the story.
  index = std::clamp(index, start, start + StorySize(story));
  TPar& ref = *par;
  // A hint only: GetIndex checks it before use, so later insertions may leave it stale.
  ref.CachedIndex = index;
  Pars.insert(Pars.begin() + index, std::move(par));
  // A paragraph put back (an undo record held it) moves in the list as a new one does.
  NoteParChanged(&ref);
  // On a boundary the index alone does not say which story a paragraph joins; the size does. With
  // 3 main paragraphs, index 3 is both the end of Main and the start of the next story, and
  // raising Main's size makes the newcomer its fourth.
  ++StorySizes[static_cast<std::size_t>(story)];
  // Section bounds count main paragraphs only, so changes in other stories leave them valid.
  if (story == TStory::Main) MarkSectionBoundsStale();
  MarkListNumberingStale();
  return ref;
}

TPar& TDoc::AppendParagraph(TStory story, std::unique_ptr<TPar> par) {
  return InsertParagraph(story, GetStoryStart(story) + StorySize(story), std::move(par));
}

std::unique_ptr<TPar> TDoc::RemoveParagraph(int32_t index) {
  if (index < 0 || index >= ParagraphCount()) return nullptr;
  // Looked up before StorySizes changes, since the answer is worked out from those sizes.
  const TStory story = GetStoryOfParagraph(index);
  std::unique_ptr<TPar> par = std::move(Pars[static_cast<std::size_t>(index)]);
  Pars.erase(Pars.begin() + index);
  NoteParChanged(par.get());
  --StorySizes[static_cast<std::size_t>(story)];
  if (story == TStory::Main) MarkSectionBoundsStale();
  MarkListNumberingStale();
  // The caller now owns the paragraph and may put it back later with InsertParagraph.
  return par;
}

const TPar* TDoc::ParagraphAt(int32_t index) const {
  if (index < 0 || index >= ParagraphCount()) return nullptr;
  return Pars[static_cast<std::size_t>(index)].get();
}

int32_t TDoc::GetStoryStart(TStory s) const {
  int32_t start = 0;
  // A story starts where the sizes of all the stories before it add up to.
  for (int k = 0; k < static_cast<int>(s); ++k) start += StorySizes[static_cast<std::size_t>(k)];
  return start;
}

TStory TDoc::GetStoryOfParagraph(int32_t index) const {
  int32_t end = 0;
  for (int k = 0; k < kStoryCount - 1; ++k) {
    end += StorySizes[static_cast<std::size_t>(k)];
    // Compares the index with running totals: with sizes 5 and 2, index 5 is not below 5 but is
    // below 7, so it falls in the second story. An index past these totals is reported as
    // HeadersFooters.
    if (index < end) return static_cast<TStory>(k);
  }
  return TStory::HeadersFooters;
}

bool TDoc::IsInNoteStory(int32_t index) const {
  const TStory s = GetStoryOfParagraph(index);
  return s == TStory::Footnotes || s == TStory::Endnotes;
}

// ---------------------------------------------------------------------------- formats

int32_t TDoc::InternCharFormat(const TCharFormat& f) {
  // Equal formats share one index. The candidate index is the vector's size before the push, which
  // keeps the map and the vector in step.
  const auto [found, added] = CharFormatIndex.try_emplace(f, static_cast<int32_t>(CharFormats.size()));
  if (added) CharFormats.push_back(f);
  return found->second;
}

// ---------------------------------------------------------------------------- objects

bool TDoc::LoadDocument(TDocOpeningOptions& options) { return qlx::LoadDocument(*this, options); }

namespace {

// The document owns each object in its list; the handle table only names it.
template <class T>
TObjHandle AdoptObject(std::vector<std::unique_ptr<T>>& owned, THandleTable<T>& handles, std::unique_ptr<T> object) {
  // The table stores the object's address, which stays the same when the owning vector grows,
  // because only the unique_ptrs move.
  T* raw = object.get();
  owned.push_back(std::move(object));
  return handles.Add(raw);
}

// Frees the object; its handle resolves to nothing from now on.
template <class T>
void FreeObject(std::vector<std::unique_ptr<T>>& owned, THandleTable<T>& handles, TObjHandle handle) {
  T* object = handles.Get(handle);
  if (!object) return;
  // The handle goes first, so the table never names freed memory.
  handles.Remove(handle);
  std::erase_if(owned, [object](const std::unique_ptr<T>& o) { return o.get() == object; });
}

}  // namespace

TObjHandle TDoc::AddList(std::unique_ptr<TAutoList> list) {
  MarkListNumberingStale();
  const TObjHandle handle = AdoptObject(Lists, ListHandles, std::move(list));
  AddedLists.push_back(handle);
  return handle;
}

void TDoc::DeleteList(TObjHandle handle) {
  MarkListNumberingStale();
  // The held mark and the AddedLists entry are cleared as well, or both would keep the handle of a
  // freed list.
  SetListHeld(handle, false);
  std::erase(AddedLists, handle);
  FreeObject(Lists, ListHandles, handle);
}

bool TDoc::IsListHeld(TObjHandle handle) const {
  // Relies on HeldLists being sorted, which SetListHeld keeps up by inserting at the lower bound.
  return std::binary_search(HeldLists.begin(), HeldLists.end(), handle);
}

void TDoc::SetListHeld(TObjHandle handle, bool held) {
  const auto at = std::lower_bound(HeldLists.begin(), HeldLists.end(), handle);
  const bool now = at != HeldLists.end() && *at == handle;
  // Asking for the state it already has changes nothing and does not mark the numbering stale.
  if (now == held) return;
  if (held) HeldLists.insert(at, handle);
  else HeldLists.erase(at);
  MarkListNumberingStale();
}

bool TDoc::IsRangeObjectHeld(TObjHandle handle) const {
  // A held object keeps its handle; being held only means that HeldFields owns it instead of
  // Fields.
  const TField* field = FieldHandles.Get(handle);
  return field && std::any_of(HeldFields.begin(), HeldFields.end(),
                              [field](const std::unique_ptr<TField>& f) { return f.get() == field; });
}

void TDoc::SetRangeObjectHeld(TObjHandle handle, bool held) {
  TField* field = FieldHandles.Get(handle);
  if (!field) return;
  std::vector<std::unique_ptr<TField>>& from = held ? Fields : HeldFields;
  std::vector<std::unique_ptr<TField>>& to = held ? HeldFields : Fields;
  const auto found =
      std::find_if(from.begin(), from.end(), [field](const std::unique_ptr<TField>& f) { return f.get() == field; });
  // Not in the source list means the object is already in the state asked for.
  if (found == from.end()) return;
  std::unique_ptr<TField> moved = std::move(*found);
  from.erase(found);
  // RangeObjectKinds looks at Fields alone, so holding or restoring an object can change its
  // answer and has to raise the counter.
  ++RangeObjectChanges;
  // Handle order: an object that comes back takes the place it had.
  const auto place = std::lower_bound(to.begin(), to.end(), handle, [this](const std::unique_ptr<TField>& f, TObjHandle h) {
    return FieldHandles.HandleOf(f.get()) < h;
  });
  to.insert(place, std::move(moved));
}

TObjHandle TDoc::AddRangeObject(std::unique_ptr<TField> field) {
  TField* raw = field.get();
  Fields.push_back(std::move(field));
  ++RangeObjectChanges;
  FieldHandlesGiven = FieldHandles.Add(raw);
  return FieldHandlesGiven;
}

TObjHandle TDoc::AddTableRow(std::unique_ptr<TTableRow> row) {
  return AdoptObject(TableRows, TableRowHandles, std::move(row));
}

TObjHandle TDoc::HandleOf(const TField* field) const { return FieldHandles.HandleOf(field); }

TObjHandle TDoc::AddShape(std::unique_ptr<TShape> shape) { return AdoptObject(Shapes, ShapeHandles, std::move(shape)); }

void TDoc::DeleteShape(TObjHandle handle) {
  // The anchor paragraph lists the handle too, so it is taken out there before the shape is freed.
  if (const TShape* shape = ShapeHandles.Get(handle); shape && shape->AnchorPar)
    shape->AnchorPar->AnchoredShapes.Remove(handle);
  FreeObject(Shapes, ShapeHandles, handle);
}

std::vector<TShape*> TDoc::ShapesInOrder() const {
  std::vector<TShape*> shapes;
  shapes.reserve(Shapes.size());
  for (const auto& shape : Shapes) shapes.push_back(shape.get());
  return shapes;
}

void TDoc::SortShapes(const std::function<bool(const TShape&, const TShape&)>& before) {
  // Stable, so shapes that compare equal keep their order. Handles still resolve, as the shapes
  // themselves do not move.
  std::stable_sort(Shapes.begin(), Shapes.end(),
                   [&](const std::unique_ptr<TShape>& a, const std::unique_ptr<TShape>& b) { return before(*a, *b); });
}

bool TDoc::IsHorizontalRule(TObjHandle handle) const {
  const TShape* shape = ShapeHandles.Get(handle);
  return shape && shape->IsHorizontalRule();
}

void TDoc::AnchorShape(TObjHandle handle, TPar& par, int32_t position, TObjHandle field) {
  TShape* shape = ShapeHandles.Get(handle);
  if (!shape) return;
  // Each paragraph lists the shapes whose anchor names it, so that freeing it clears them:
  // the anchor is only ever a live paragraph or none.
  if (shape->AnchorPar != &par) {
    // Skipped when the paragraph stays the same, which keeps the handle from being listed twice
    // there.
    if (shape->AnchorPar) shape->AnchorPar->AnchoredShapes.Remove(handle);
    par.AnchoredShapes.push_back(handle);
  }
  shape->AnchorPar = &par;
  shape->AnchorOffset = position;
  shape->AnchorField = field;
}

void TDoc::ForgetAnchorParagraph(TObjHandle handle, const TPar& par) {
  TShape* shape = ShapeHandles.Get(handle);
  // A shape anchored to another paragraph in the meantime keeps its new anchor.
  if (shape && shape->AnchorPar == &par) shape->AnchorPar = nullptr;
}

void TDoc::DeleteRangeObject(TObjHandle handle) {
  TField* field = FieldHandles.Get(handle);
  if (!field) return;
  FieldHandles.Remove(handle);
  // Enclosed objects name this one as their parent.
  for (auto* owned : {&Fields, &HeldFields}) {
    // Children pass to the parent of the deleted object. This has to finish before the erase
    // below, which frees the object whose Parent is read here, and it covers held objects because
    // they can be enclosed too.
    for (auto& other : *owned)
      if (other->Parent == field) other->Parent = field->Parent;
  }
  for (auto* owned : {&Fields, &HeldFields})
    std::erase_if(*owned, [field](const std::unique_ptr<TField>& f) { return f.get() == field; });
  ++RangeObjectChanges;
}

const TDoc::TRangeObjectKinds& TDoc::RangeObjectKinds() const {
  // The counter serves as a version number: while it matches, no range object was added, deleted,
  // held or restored, and the last answer stands.
  if (KindsCountedAt == RangeObjectChanges) return CountedKinds;
  // Cleared first because the flags are only ever or-ed in; otherwise a kind would stay set after
  // its last object went.
  CountedKinds = {};
  for (const auto& f : Fields) {
    CountedKinds.Hyperlinks |= f->Kind == TRangeKind::Field && f->Type == static_cast<uint8_t>(TFieldType::Hyperlink);
    CountedKinds.NoteReferences |= f->Kind == TRangeKind::NoteReference;
    CountedKinds.DropCaps |= f->Kind == TRangeKind::DropCap;
  }
  KindsCountedAt = RangeObjectChanges;
  return CountedKinds;
}

TRangeObjectInfo TDoc::RangeObject(TObjHandle handle) const {
  const TField* f = FieldHandles.Get(handle);
  if (!f) return {};
  return TRangeObjectInfo{true, f->Kind, f->Type, f->Shape};
}

bool TDoc::IsSymbolFont(int32_t fontHandle) const {
  const TFontManager* fonts = GetFontManager();
  const TRegFont* face = fonts ? fonts->Font(fontHandle) : nullptr;
  return face && face->IsSymbol;
}

TListLevelInfo TDoc::ListLevel(TObjHandle handle, int32_t level) const {
  const TAutoList* list = List(handle);
  if (!list || level < 0 || level >= kListLevelCount) return {};
  // A single-level list answers with its first level whatever level is asked for.
  const TListLevel& l = list->Levels[static_cast<std::size_t>(list->IsSingleLevel() ? 0 : level)];
  TListLevelInfo info;
  info.Exists = true;
  info.Numbered = l.Style != NumberStyle::None;  // a level without a label is style 255
  // A stored value above 2 is read as 2.
  info.Follow = static_cast<TListFollow>(std::min<uint8_t>(l.Follow, 2));
  info.LevelCount = list->LevelsInUse();
  return info;
}

void TDoc::RefreshListNumbering() {
  // Does nothing while the numbering is current or no renumberer is installed, so it can be called
  // before any use of the numbers.
  if (Mode[DocMode::ListNumberingStale] && gRenumberer) gRenumberer(*this);
}

// ---------------------------------------------------------------------------- sections

TObjHandle TDoc::AddSection() {
  auto section = std::make_unique<TSection>(this);
  section->SetDefaults();
  TSection* raw = section.get();
  Sections.push_back(std::move(section));
  MarkSectionBoundsStale();
  SectionHandlesGiven = SectionHandles.Add(raw);
  return SectionHandlesGiven;
}

TObjHandle TDoc::AddSectionBeforeLast() {
  auto section = std::make_unique<TSection>(this);
  section->SetDefaults();
  TSection* raw = section.get();
  // The last section must stay last, because UpdateSectionBounds passes Sections.back() on
  // separately from those named by breaks. The new one goes just ahead of it, and an empty list is
  // tested first since end() - 1 would be invalid there.
  Sections.insert(Sections.empty() ? Sections.end() : Sections.end() - 1, std::move(section));
  MarkSectionBoundsStale();
  SectionHandlesGiven = SectionHandles.Add(raw);
  return SectionHandlesGiven;
}

TObjHandle TDoc::HandleOf(const TSection* section) const { return SectionHandles.HandleOf(section); }

const std::vector<TSection*>& TDoc::SectionsInOrder() {
  // The returned reference is to the lookup itself, whose contents are replaced at the next
  // rebuild.
  UpdateSectionBounds();
  return SectionLookup;
}

void TDoc::UpdateSectionBounds() {
  // Rebuilds when marked stale or when no lookup exists yet. Without any section there is nothing
  // to assign, and the stale mark stays.
  if ((!Mode[DocMode::SectionBoundsStale] && !SectionLookup.empty()) || Sections.empty()) return;
  Mode[DocMode::SectionBoundsStale] = 0;
  const int32_t n = MainParagraphCount();
  std::vector<TSectionBreakAt> breaks;
  // A lone section needs no breaks, so the walk over the main paragraphs is skipped.
  if (Sections.size() >= 2) {
    for (int32_t i = 0; i < n; ++i) {
      const TObjHandle h = Pars[static_cast<std::size_t>(i)]->GetSectionBreak();
      if (h != kNoObject) breaks.push_back({i, SectionHandles.Get(h)});
    }
  }
  SectionLookup = AssignSectionBounds(breaks, *Sections.back(), n);
  UpdateSectionMetrics();
}

int32_t TDoc::ParagraphGoverningNote(int32_t index) const {
  const TStory story = GetStoryOfParagraph(index);
  const int32_t lastMain = MainParagraphCount() - 1;
  // In any view mode but 0 the last main paragraph answers for the note.
  if (ViewMode != 0) return lastMain;
  if (story == TStory::Endnotes && !Sections.empty()) {
    // The lookup may not have been built yet, so the owning list serves as a fallback.
    const TSection* first = SectionLookup.empty() ? Sections.front().get() : SectionLookup.front();
    // With Position 3 in the first section, endnotes follow the last main paragraph, wherever
    // their marks stand.
    if (first->Endnotes.Position == 3) return lastMain;
  }
  for (const auto& f : Fields) {
    if (f->Kind != TRangeKind::NoteContainer) continue;
    // Finds the container whose paragraphs enclose the index; the paragraph of its linked mark
    // then governs the note. If no container with a mark is found, the index itself is returned.
    if (index < f->Range.Start.Par || index > f->Range.End.Par) continue;
    if (const TField* mark = f->Linked()) return mark->Range.Start.Par;
  }
  return index;
}

TSection* TDoc::GetSectionOfParagraph(int32_t index) {
  // Bounds come first, as the note lookup and the final search both read SectionLookup.
  UpdateSectionBounds();
  // FIXME: custom column widths marked stale (mode flag 30) are rescaled to the text width
  // by the column layout, which joins with the page layout.
  if (IsInNoteStory(index)) index = ParagraphGoverningNote(index);
  // FIXME: while a header or footer is edited in place, its paragraphs map to the section of
  // the page showing it; that state belongs to the view.
  return FindSectionOfParagraph(SectionLookup, index);
}

TSection* TDoc::GetPageFormatSection(int32_t index) {
  TSection* s = GetSectionOfParagraph(index);
  return s ? FindPageFormatSection(SectionLookup, *s) : nullptr;
}

TSection* TDoc::GetSectionOfPage(int32_t) {
  UpdateSectionBounds();
  // FIXME: laid-out pages record their section; until the page layout keeps pages, a
  // document has none and the answer is the first section, as for an empty page list.
  return SectionLookup.empty() ? nullptr : SectionLookup.front();
}

void TDoc::GetCurrentPageFormat(TPageFormat& out) {
  // When no section is found, out keeps what the caller put in it.
  if (TSection* s = GetPageFormatSection(Caret.Par)) out = s->PageFormat;
}

void TDoc::GetMaxPageExtent(TPageExtent& out) {
  UpdateSectionBounds();
  out = MaxExtent;
}

std::vector<TSection*> TDoc::GetSectionsInRange(const TDocRange& range) {
  UpdateSectionBounds();
  std::vector<TSection*> out;
  const int32_t last = MainParagraphCount() - 1;
  // Paragraph numbers beyond the main story are pulled to its ends. The clamp needs a main story
  // with at least one paragraph, or its upper bound would be -1.
  TSection* a = FindSectionOfParagraph(SectionLookup, std::clamp(range.Start.Par, 0, last));
  TSection* b = FindSectionOfParagraph(SectionLookup, std::clamp(range.End.Par, 0, last));
  if (!a || !b) return out;
  // Taking the smaller and larger index lets the range run backwards.
  for (int32_t i = std::min(a->Index, b->Index); i <= std::max(a->Index, b->Index); ++i)
    if (i >= 0 && i < static_cast<int32_t>(SectionLookup.size())) out.push_back(SectionLookup[static_cast<std::size_t>(i)]);
  return out;
}

std::vector<TSection*> TDoc::GetSectionsInFragment(const TCompoundFragment& fragment) {
  std::vector<TSection*> out;
  auto add = [&out](TSection* s) {
    if (s && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  };
  for (int32_t i = 0; i < fragment.GetCount(); ++i) {
    const TDocRange& r = fragment.GetRange(i);
    // Only a range with both ends in the main story covers every section in between. Otherwise
    // just the sections of its two end paragraphs count, since paragraphs of other stories do not
    // follow one another by section.
    const bool main = GetStoryOfParagraph(r.Start.Par) == TStory::Main && GetStoryOfParagraph(r.End.Par) == TStory::Main;
    if (main) {
      for (TSection* s : GetSectionsInRange(r)) add(s);
    } else {
      add(GetSectionOfParagraph(r.Start.Par));
      add(GetSectionOfParagraph(r.End.Par));
    }
  }
  // The fragment's ranges may come in any order; sorting puts the sections back in document order,
  // and GetSelectionSectionFormat starts from the first.
  std::sort(out.begin(), out.end(), [](const TSection* x, const TSection* y) { return x->Index < y->Index; });
  return out;
}

void TDoc::GetSelectionSectionFormat(TSectColumns& out) {
  // Without a selection the caret's section answers alone.
  if (IsEmpty(Selection_.get())) {
    if (TSection* s = GetSectionOfParagraph(Caret.Par)) out = s->Columns;
    return;
  }
  const std::vector<TSection*> touched = GetSectionsInFragment(*Selection_);
  if (touched.empty()) return;
  out = touched.front()->Columns;
  // The first section's columns are the base, and each further section is merged into them.
  for (std::size_t i = 1; i < touched.size(); ++i) MergeSectColumns(out, touched[i]->Columns);
}

void TDoc::ExpandRangeToSections(const TDocRange& range, TDocRange& out) {
  UpdateSectionBounds();
  const TParSpan span = ExpandToSections(SectionLookup, range.Start.Par, range.End.Par, MainParagraphCount());
  // Copied first, then both ends are widened: the start to the beginning of the first paragraph,
  // the end to the full length of the last.
  out = range;
  MakeParStartPos(span.First, out.Start);
  const TPar* last = ParagraphAt(span.Last);
  MakePos(span.Last, last ? last->Length : 0, out.End);
}

TApplyScopeChoice TDoc::FillApplyToList(uint32_t preferredSet) {
  UpdateSectionBounds();
  TApplyScopeFacts facts;
  facts.SectionCount = static_cast<int32_t>(SectionLookup.size());
  facts.HasSelection = !IsEmpty(Selection_.get());
  if (facts.HasSelection) {
    // The facts about the selection are filled in only when there is one; otherwise they keep
    // their defaults.
    facts.SectionsTouched = static_cast<int32_t>(GetSectionsInFragment(*Selection_).size());
    TDocRange bounds;
    Selection_->GetBoundingRange(bounds);
    facts.SelectionEndsInMainStory = GetStoryOfParagraph(bounds.End.Par) == TStory::Main;
    const int32_t last = MainParagraphCount() - 1;
    // The whole main story means one range from (0, 0) to the end of the last main paragraph;
    // several ranges never count, even if together they cover it.
    facts.SelectionIsWholeMainStory = Selection_->GetCount() == 1 && bounds.Start.Par == 0 && bounds.Start.Offset == 0 &&
                                      bounds.End.Par == last && bounds.End.Offset == Paragraph(last).Length;
  }
  facts.CaretPastDocumentStart = Caret.Par > 0 || Caret.Offset > 0;
  facts.CaretInMainStory = GetStoryOfParagraph(Caret.Par) == TStory::Main;
  return ChooseApplyScopes(facts, preferredSet);
}

void TDoc::UpdateSectionMetrics() {
  // Reset because the loop only raises the maxima; without it a page made smaller would leave the
  // old extent behind.
  MaxExtent = TPageExtent{};
  for (const auto& section : Sections) {
    TPageFormat& p = section->PageFormat;
    p.PixWidth = TwipsToScreenPixels(p.PageWidth);
    p.PixHeight = TwipsToScreenPixels(p.PageHeight);
    p.PixLeft = TwipsToScreenPixels(p.LeftMargin);
    p.PixRight = TwipsToScreenPixels(p.RightMargin);
    p.PixTop = TwipsToScreenPixels(p.TopMargin);
    p.PixBottom = TwipsToScreenPixels(p.BottomMargin);
    // TextHeight is in screen pixels, while TextWidth below is in twips.
    p.TextHeight = p.PixHeight - p.PixTop - p.PixBottom;
    p.ZoomWidth = TwipsToPixelsX(p.PageWidth);
    p.ZoomHeight = TwipsToPixelsY(p.PageHeight);
    // Zoomed margins scale the already rounded screen pixels, while ZoomWidth and ZoomHeight come
    // straight from twips, so their rounding can differ by a pixel.
    p.ZoomLeft = ScaleByZoomX(p.PixLeft);
    p.ZoomRight = ScaleByZoomX(p.PixRight);
    p.ZoomTop = ScaleByZoom(p.PixTop);
    p.ZoomBottom = ScaleByZoom(p.PixBottom);
    p.TextWidth = p.PageWidth - p.LeftMargin - p.RightMargin;
    MaxExtent.PageWidth = std::max(MaxExtent.PageWidth, p.PageWidth);
    MaxExtent.PageHeight = std::max(MaxExtent.PageHeight, p.PageHeight);
    MaxExtent.TextWidth = std::max(MaxExtent.TextWidth, p.TextWidth);
  }
  MaxExtent.MaxTextWidth = MaxExtent.TextWidth;
  // Converted from the largest twip sizes after the loop, when the maxima are final.
  MaxExtent.PixWidth = TwipsToScreenPixels(MaxExtent.PageWidth);
  MaxExtent.PixHeight = TwipsToScreenPixels(MaxExtent.PageHeight);
  MaxExtent.ZoomWidth = TwipsToPixelsX(MaxExtent.PageWidth);
  MaxExtent.ZoomHeight = TwipsToPixelsY(MaxExtent.PageHeight);
}

// ---------------------------------------------------------------------------- mode flags

void TDoc::PushModeFlag(uint8_t n, uint8_t value) {
  // Reserve as the stack has always grown: room for 16, doubled when full.
  if (ModeStack.capacity() == 0) ModeStack.reserve(16);
  if (ModeStack.size() == ModeStack.capacity()) ModeStack.reserve(ModeStack.capacity() * 2);
  // The low byte holds the flag number and the top bit its old state: flag 30, when on, is stored
  // as 0x801E. Only on or off is remembered, so a flag that held another nonzero value comes back
  // as 1.
  ModeStack.push_back(static_cast<uint16_t>(n | (Mode[n] ? 0x8000 : 0)));
  Mode[n] = value;
}

void TDoc::PopModeFlag() {
  // An extra pop is ignored, so PopModeFlags may be given a count larger than the stack.
  if (ModeStack.empty()) return;
  const uint16_t entry = ModeStack.back();
  ModeStack.pop_back();
  Mode[entry & 0xFF] = (entry & 0x8000) ? 1 : 0;
}

void TDoc::PopModeFlags(int count) {
  for (int i = 0; i < count; ++i) PopModeFlag();
}

// ---------------------------------------------------------------------------- guarded operations

void TDoc::BeginGuardedOperation() {
  // Operations nest across documents. The pointer names the last document to begin and is cleared
  // only when the depth is back at 0.
  gGuardedDoc = this;
  ++gGuardDepth;
}

void TDoc::EndGuardedOperation() {
  if (gGuardDepth > 0) --gGuardDepth;
  if (gGuardDepth == 0) gGuardedDoc = nullptr;
}

int32_t TDoc::GuardedOperationDepth() { return gGuardDepth; }
TDoc* TDoc::GuardedDocument() { return gGuardedDoc; }

// ---------------------------------------------------------------------------- conversions

void TDoc::SetZoom(int32_t percent) {
  // Held at 1 or more; at 96 pixels per inch, 1 percent still rounds to a PpiY of 1, which
  // PixelsToTwips divides by.
  Zoom_ = std::max(1, percent);
  PpiX = MulDivRound(ScreenPixelsPerInch(), Zoom_, 100);
  PpiY = PpiX;
  // The sections cache zoomed sizes, so each change of zoom has to recompute them.
  UpdateSectionMetrics();
}

// An inch has 1440 twips, so at 96 pixels per inch 720 twips make 48 pixels.
int32_t TDoc::TwipsToPixelsX(int32_t t) const { return MulDivHalfUp(t, PpiX, 1440); }
int32_t TDoc::TwipsToPixelsY(int32_t t) const { return MulDivHalfUp(t, PpiY, 1440); }

int32_t TDoc::ScaleByZoom(int32_t v) const { return Zoom_ == 100 ? v : MulDivHalfUp(v, Zoom_, 100); }
// Screen pixels are square here, so the horizontal percentage is the zoom itself.
int32_t TDoc::ScaleByZoomX(int32_t v) const { return ScaleByZoom(v); }

int32_t TDoc::ScaledTwipsToPixelsX(int32_t t, int32_t percent) const {
  // 144000 is 1440 twips times 100 percent, so unit and percentage are applied with one rounding:
  // 1440 twips at 96 pixels per inch and 150 percent make 144 pixels. The 64-bit form leaves room
  // for the triple product.
  return static_cast<int32_t>(MulDivHalfUp64(static_cast<int64_t>(t) * PpiX, percent, 144000));
}
int32_t TDoc::ScaledTwipsToPixelsY(int32_t t, int32_t percent) const {
  return static_cast<int32_t>(MulDivHalfUp64(static_cast<int64_t>(t) * PpiY, percent, 144000));
}

TRect TDoc::TwipsRectToPixels(const TRect& r) const {
  return TRect{TwipsToPixelsX(r.Left), TwipsToPixelsY(r.Top), TwipsToPixelsX(r.Right), TwipsToPixelsY(r.Bottom)};
}

void TDoc::SetModified(bool modified) {
  // The notifier runs only on a real change, so setting the same state again costs nothing.
  if (modified == Modified_) return;
  Modified_ = modified;
  if (gCommandStateNotifier) gCommandStateNotifier();
}

// Uses the zoomed resolution, so the same pixel count means fewer twips when zoomed in: one pixel
// is 15 twips at 96 per inch and about 8 at 192.
int32_t TDoc::PixelsToTwips(int32_t p) const { return MulDivRound(p, 1440, PpiY); }

int32_t TDoc::FontSizeToPixels(int32_t halfPoints) const {
  // An inch has 144 half-points, so 24 of them at 96 pixels per inch give -16. The sign follows
  // the Windows convention that a negative font height means character height, and the size never
  // goes below 3 pixels.
  return -std::max(3, MulDivHalfUp(halfPoints, PpiY, 144));
}

}  // namespace qlx
