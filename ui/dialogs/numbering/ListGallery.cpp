/*
 * Keeps the gallery of ready-made list definitions in one hidden document, shared by the whole
 * process, with a vector of list handles per kind that sets the order shown. Most accessors load
 * it on first use: the stored RTF from the options, else the built-in resource, else plain lists
 * made in code. The default index of each kind and the changed flag live in the general options,
 * so edits here update both the document and those options. ListGalleryRtf turns the current state
 * back into RTF, and definitions with picture bullets have their shapes copied whenever they pass
 * between documents.
 */
#include "ui/dialogs/numbering/ListGallery.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/objects/PictureFiles.h"
#include "engine/operations/objects/ShapeEditing.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/interface/Resources.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/text/Memory.h"
#include "platform/DirectoryWalk.h"

#include <algorithm>
#include <array>
#include <memory>

namespace qlx {

namespace {

// "Save compact RTF documents": the gallery is always written compact, whatever the user chose.
constexpr uint32_t kGalleryCompactRtfFlag = 0x1;

// A null Doc means the gallery is not loaded. The handles mean something only within this Doc, so
// the two are filled and cleared together.
struct TListGallery {
  std::unique_ptr<TDoc> Doc;
  // Handles in the gallery document, per kind, in gallery order.
  std::array<std::vector<TObjHandle>, kGalleryKindCount> Entries;
};

TListGallery& Gallery() {
  static TListGallery gallery;
  return gallery;
}

// Returns a reference into the general options, so assigning to the result changes the setting
// itself.
int32_t& DefaultIndexOfKind(int kind) {
  TGeneralOptions& g = GeneralOptions();
  return kind == 0 ? g.DefBulList : kind == 1 ? g.DefNumList : g.DefOutlList;
}

void MarkGalleryChanged(bool changed) {
  uint32_t& flags = GeneralOptions().Flags;
  flags = changed ? (flags | kGeneralFlagsSaveListGallery) : (flags & ~kGeneralFlagsSaveListGallery);
}

int ClampGalleryKind(int kind) { return std::clamp(kind, 0, kGalleryKindCount - 1); }

bool LoadGalleryRtf(TDoc& doc, std::string_view rtf) {
  if (rtf.empty()) return false;
  TDocOpeningOptions opening;
  InitMemoryOpeningOptions(opening, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  return doc.LoadDocument(opening);
}

// Sorts the document's definitions into the kinds; false when a kind has none.
bool FillGalleryKinds(TListGallery& gallery) {
  // Clears first because an earlier load attempt may have left handles that belong to a document
  // since replaced.
  for (auto& entries : gallery.Entries) entries.clear();
  for (TObjHandle handle = 1; handle <= gallery.Doc->ListHandleCount(); ++handle)
    if (const TAutoList* list = gallery.Doc->ListInDocument(handle))
      gallery.Entries[static_cast<size_t>(list->GetListKind())].push_back(handle);
  // With seven bulleted, seven numbered and no outline lists this gives false, and the caller
  // moves on to another source.
  return std::none_of(gallery.Entries.begin(), gallery.Entries.end(), [](const auto& e) { return e.empty(); });
}

// A bullets folder may hold many files: the gallery takes this many at most.
constexpr size_t kMaxGalleryPictureBullets = 64;

// The clip library's bullet pictures: each picture that loads becomes a list after the built-in
// bulleted ones, a copy of the gallery's first list with the picture as its bullet and its
// hanging indent widened in steps of 90 twips until the picture fits.
void AddClipLibraryPictureBullets(TListGallery& gallery) {
  const String folder = GalleryBulletsFolder();
  const TAutoList* model = nullptr;
  // The empty model pointer is part of the loop condition, so the walk ends at the first handle
  // that has a list.
  for (TObjHandle handle = 1; handle <= gallery.Doc->ListHandleCount() && !model; ++handle)
    model = gallery.Doc->ListInDocument(handle);
  if (!model) return;
  size_t added = 0;
  for (const platform::TDirEntry& entry : platform::ListFolder(folder, u"*", platform::DotFiles::Skip)) {
    // The limit counts pictures that became entries, not files tried, so files that fail to load
    // do not use it up.
    if (entry.Kind != platform::EntryKind::File || added == kMaxGalleryPictureBullets) continue;
    const TObjHandle shape =
        CreatePictureShapeFromFile(*gallery.Doc, folder + entry.Name, PictureType::Detect, PictureFlag::Silent);
    if (shape == kNoObject) continue;
    // At 96 pixels to the inch a pixel is 1440 / 96 = 15 twips, so a picture 32 pixels wide gives
    // 480.
    const int32_t width = gallery.Doc->ShapeOf(shape)->GetPictureSize(96).Width * 15;
    std::unique_ptr<TAutoList> list = CloneAutoList(*model);
    TListLevel& level = list->Levels[0];
    level.PictureBullet = shape;
    int32_t first = GetParFormatField(level.LevelFormat, TParProp::FirstIndent);
    int32_t left = GetParFormatField(level.LevelFormat, TParProp::LeftIndent);
    if (first != kUndefined32 && left != kUndefined32) {
      // The hanging part must reach the picture's width plus 5 percent. For a width of 480 that is
      // 504: starting at -360 and 360, two steps give -540 and 540. Moving both values by the same
      // amount leaves their sum, where the bullet starts, unchanged. The bound on the left indent
      // ends the loop for very wide pictures.
      while (-first < width * 105 / 100 && left < 31680) {
        first -= 90;
        left += 90;
      }
      SetParFormatField(level.LevelFormat, TParProp::FirstIndent, first);
      SetParFormatField(level.LevelFormat, TParProp::LeftIndent, left);
    }
    // The handle is appended by hand because FillGalleryKinds has already run; running it later
    // would rebuild the vectors from the document.
    gallery.Entries[0].push_back(gallery.Doc->AddList(std::move(list)));
    ++added;
  }
}

// One load attempt: the stored gallery (unless builtInOnly), else the built-in one.
bool TryLoadGallery(TListGallery& gallery, bool builtInOnly) {
  gallery.Doc = NewDoc();
  const Bytes& stored = GetOptionsHolder().Components.ListGallery;
  if (!builtInOnly) {
    MarkGalleryChanged(true);
    // Stored RTF that loads but lacks a kind returns false here without trying the resource;
    // LoadListGallery then calls again with builtInOnly. Empty or unreadable RTF falls through to
    // the resource at once, on a fresh document.
    if (LoadGalleryRtf(*gallery.Doc, stored)) return FillGalleryKinds(gallery);
    gallery.Doc = NewDoc();
  }
  const std::optional<std::string_view> builtIn = FindResource("LSTGAL", "LSTGAL");
  if (!builtIn || !LoadGalleryRtf(*gallery.Doc, *builtIn)) return false;
  // The built-in gallery counts as unchanged, and so do the clip library pictures added below,
  // which are read again on each built-in load.
  MarkGalleryChanged(false);
  if (!FillGalleryKinds(gallery)) return false;
  AddClipLibraryPictureBullets(gallery);
  return true;
}

TListGallery& LoadedGallery() {
  LoadListGallery();
  return Gallery();
}

std::vector<TObjHandle>& EntriesOf(int kind) { return LoadedGallery().Entries[static_cast<size_t>(ClampGalleryKind(kind))]; }

// The kind is checked before the index because GalleryEntryCount clamps its argument: a kind that
// is too large would otherwise be measured against the last kind's entries.
bool IsGalleryPlace(const TGalleryPlace& place) {
  if (place.Kind < 0 || place.Kind >= kGalleryKindCount) return false;
  return place.Index >= 0 && place.Index < GalleryEntryCount(place.Kind);
}

}  // namespace

// The closing slash matters, since file names are appended directly to this path.
String GalleryBulletsFolder() { return GetAppFolder(TAppFolder::UserFolder) + u"Clip Library/Images/Bullets/"; }

void LoadListGallery(bool builtInOnly) {
  TListGallery& gallery = Gallery();
  // Returns at once when a document exists, whatever builtInOnly says. This also ends the
  // recursion when the accessors used further down call back into this function.
  if (gallery.Doc) return;
  if (!TryLoadGallery(gallery, builtInOnly)) {
    // A stored gallery without an entry of some kind is replaced by the built-in one.
    for (int kind = 0; kind < kGalleryKindCount; ++kind) DefaultIndexOfKind(kind) = 0;
    if (!TryLoadGallery(gallery, true)) {
      // Without its resource the gallery still offers one plain list of each kind.
      gallery.Doc = NewDoc();
      // The three lists differ in the traits that tell the kinds apart: a single bulleted level, a
      // single numbered level, and several levels.
      for (int kind = 0; kind < kGalleryKindCount; ++kind) {
        std::unique_ptr<TAutoList> list = NewAutoList();
        list->SingleLevel = kind == 2 ? 0 : 1;
        if (kind == 0) {
          list->Levels[0].Style = NumberStyle::Bullet;
          list->Levels[0].LevelText = u"\u2022";
        }
        gallery.Doc->AddList(std::move(list));
      }
      FillGalleryKinds(gallery);
    }
  }
  // A remembered index can outlast the gallery it was made for: index 9 with seven entries goes
  // back to 0, because DefaultGalleryEntry dereferences what it finds there.
  for (int kind = 0; kind < kGalleryKindCount; ++kind)
    if (DefaultIndexOfKind(kind) >= GalleryEntryCount(kind)) DefaultIndexOfKind(kind) = 0;
}

// Pointers obtained from GalleryEntry die with the document, and so do edits not yet taken out
// through ListGalleryRtf. The default indexes and the changed flag stay as they are.
void FreeListGallery() {
  TListGallery& gallery = Gallery();
  for (auto& entries : gallery.Entries) entries.clear();
  gallery.Doc.reset();
}

// Asks Gallery rather than LoadedGallery, so that the question does not itself trigger a load.
bool IsListGalleryLoaded() { return Gallery().Doc != nullptr; }

TDoc& ListGalleryDocument() { return *LoadedGallery().Doc; }

int32_t GalleryEntryCount(int kind) { return static_cast<int32_t>(EntriesOf(kind).size()); }

// An index out of range gives null, but a kind out of range is clamped to the nearest one. The
// gallery document keeps ownership of the list.
const TAutoList* GalleryEntry(int kind, int32_t index) {
  const std::vector<TObjHandle>& entries = EntriesOf(kind);
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) return nullptr;
  return LoadedGallery().Doc->List(entries[static_cast<size_t>(index)]);
}

std::vector<const TAutoList*> AllGalleryEntries() {
  std::vector<const TAutoList*> all;
  for (int kind = 0; kind < kGalleryKindCount; ++kind)
    for (int32_t i = 0; i < GalleryEntryCount(kind); ++i) all.push_back(GalleryEntry(kind, i));
  return all;
}

// Loads first because loading may reset the stored index.
int32_t DefaultGalleryIndex(int kind) {
  LoadListGallery();
  return DefaultIndexOfKind(ClampGalleryKind(kind));
}

const TAutoList& DefaultGalleryEntry(int kind) { return *GalleryEntry(kind, DefaultGalleryIndex(kind)); }

// Searches just the kind the list itself reports and returns the first match in gallery order.
std::optional<TGalleryPlace> FindGalleryEntry(const TAutoList& list) {
  const int kind = static_cast<int>(list.GetListKind());
  for (int32_t i = 0; i < GalleryEntryCount(kind); ++i)
    if (GalleryEntry(kind, i)->IsEqualTo(list, 0)) return TGalleryPlace{kind, i};
  return std::nullopt;
}

// Within one document a plain assignment will do, as the picture handles stay valid. Between
// documents each picture bullet's shape is copied into the target and its handle replaced, with 0
// when there is no shape or the copy fails. The returned list is not yet in the target's table;
// the caller adds it or assigns from it.
std::unique_ptr<TAutoList> ListCopyForDocument(const TAutoList& source, TDoc& from, TDoc& to) {
  std::unique_ptr<TAutoList> copy = NewAutoList();
  if (&from == &to) {
    copy->Assign(source);
    return copy;
  }
  copy->AssignIntoDoc(source, [&](int32_t bullet) {
    TShape* shape = from.ShapeOf(bullet);
    const TObjHandle made = shape ? CopyShapeInto(to, *shape) : kNoObject;
    return made == kNoObject ? 0 : made;
  });
  return copy;
}

std::unique_ptr<TAutoList> GalleryEntryCopyFor(const TAutoList& entry, TDoc& doc) {
  return ListCopyForDocument(entry, ListGalleryDocument(), doc);
}

// A null `from` says that the source's picture handles already belong to the gallery document. The
// new entry goes last in its kind, and the returned place holds until entries are moved or
// deleted.
TGalleryPlace AddGalleryEntry(const TAutoList& source, TDoc* from) {
  TListGallery& gallery = LoadedGallery();
  std::unique_ptr<TAutoList> copy = ListCopyForDocument(source, from ? *from : *gallery.Doc, *gallery.Doc);
  const int kind = static_cast<int>(copy->GetListKind());
  std::vector<TObjHandle>& entries = gallery.Entries[static_cast<size_t>(kind)];
  entries.push_back(gallery.Doc->AddList(std::move(copy)));
  MarkGalleryChanged(true);
  return TGalleryPlace{kind, static_cast<int32_t>(entries.size()) - 1};
}

void ReplaceGalleryEntry(const TGalleryPlace& place, const TAutoList& source, TDoc* from) {
  if (!IsGalleryPlace(place)) return;
  TListGallery& gallery = LoadedGallery();
  TAutoList* entry = gallery.Doc->List(gallery.Entries[static_cast<size_t>(place.Kind)][static_cast<size_t>(place.Index)]);
  // An edit that changes the kind would put the entry among the wrong kind: it moves there.
  if (static_cast<int>(source.GetListKind()) != place.Kind) {
    // Deletion is refused for the default entry of a kind, and then nothing is added either, so
    // the old definition stays.
    if (!DeleteGalleryEntry(place)) return;
    AddGalleryEntry(source, from);
    return;
  }
  // Assigning into the existing list keeps its handle, so the entry's position and the default
  // index need no update.
  entry->Assign(*ListCopyForDocument(source, from ? *from : *gallery.Doc, *gallery.Doc));
  MarkGalleryChanged(true);
}

bool DeleteGalleryEntry(const TGalleryPlace& place) {
  // Refusing the default also protects the last entry of a kind, so that DefaultGalleryEntry still
  // has something to return.
  if (!IsGalleryPlace(place) || place.Index == DefaultGalleryIndex(place.Kind)) return false;
  TListGallery& gallery = LoadedGallery();
  std::vector<TObjHandle>& entries = gallery.Entries[static_cast<size_t>(place.Kind)];
  gallery.Doc->DeleteList(entries[static_cast<size_t>(place.Index)]);
  entries.erase(entries.begin() + place.Index);
  // Keeps the default on the same entry: with default 4, deleting entry 2 makes it 3.
  if (DefaultIndexOfKind(place.Kind) > place.Index) --DefaultIndexOfKind(place.Kind);
  MarkGalleryChanged(true);
  return true;
}

// Swaps handles only, leaving the document's own list order alone. Moves past either end are
// refused rather than wrapped.
bool MoveGalleryEntry(const TGalleryPlace& place, int step) {
  if (!IsGalleryPlace(place) || (step != -1 && step != 1)) return false;
  const int32_t other = place.Index + step;
  if (other < 0 || other >= GalleryEntryCount(place.Kind)) return false;
  std::vector<TObjHandle>& entries = EntriesOf(place.Kind);
  std::swap(entries[static_cast<size_t>(place.Index)], entries[static_cast<size_t>(other)]);
  int32_t& defaultIndex = DefaultIndexOfKind(place.Kind);
  // The default follows its entry: moving entry 2 down turns default 2 into 3, and a default of 3
  // into 2.
  if (defaultIndex == place.Index)
    defaultIndex = other;
  else if (defaultIndex == other)
    defaultIndex = place.Index;
  MarkGalleryChanged(true);
  return true;
}

void SetDefaultGalleryEntry(const TGalleryPlace& place) {
  if (!IsGalleryPlace(place)) return;
  DefaultIndexOfKind(place.Kind) = place.Index;
  MarkGalleryChanged(true);
}

// Freeing must come first, as LoadListGallery does nothing while a document exists. Passing true
// skips the stored gallery.
void RestoreListGallery() {
  FreeListGallery();
  for (int kind = 0; kind < kGalleryKindCount; ++kind) DefaultIndexOfKind(kind) = 0;
  LoadListGallery(true);
}

// Also true right after a stored gallery was loaded, since TryLoadGallery sets the flag for it.
bool IsListGalleryChanged() { return (GeneralOptions().Flags & kGeneralFlagsSaveListGallery) != 0; }

// Gives nothing when the gallery was never loaded or the writer fails; it does not load the
// gallery itself.
std::optional<Bytes> ListGalleryRtf() {
  TListGallery& gallery = Gallery();
  if (!gallery.Doc) return std::nullopt;
  // Files keep their definitions in document order: an ordered copy holds the gallery order.
  std::unique_ptr<TDoc> ordered = NewDoc();
  ordered->InitAsNewDocument();
  // Lists are added kind by kind in gallery order, so FillGalleryKinds, which walks handles
  // upwards, finds that order again on the next load.
  for (const auto& entries : gallery.Entries)
    for (const TObjHandle handle : entries) {
      std::unique_ptr<TAutoList> copy = NewAutoList();
      copy->AssignIntoDoc(*gallery.Doc->List(handle), [&](int32_t bullet) {
        TShape* shape = gallery.Doc->ShapeOf(bullet);
        return shape ? CopyShapeInto(*ordered, *shape) : kNoObject;
      });
      ordered->AddList(std::move(copy));
    }
  TMemory out;
  TDocSavingOptions saving;
  saving.ToMemory = true;
  saving.Target = &out;
  saving.Format = 0;
  saving.Flags = SaveFlag::SaveCopy | SaveFlag::AllLists;
  saving.Range = WholeMainStoryRange(*ordered);
  uint32_t& loadSave = LoadSaveOptions().Flags;
  const uint32_t previous = loadSave;
  loadSave |= kGalleryCompactRtfFlag;
  const uint8_t failed = WriteDocument(*ordered, saving);
  // The user's setting is put back before the result is tested, so a failed write restores it too.
  loadSave = previous;
  if (failed != 0) return std::nullopt;
  return Bytes(reinterpret_cast<const char*>(out.Data()), out.Size());
}

}  // namespace qlx
