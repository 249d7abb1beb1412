// The List Gallery: the program-wide collection of ready-made list definitions that the
// Bullets, Numbering and Outline commands apply and the list dialog loads from. It lives in a
// hidden document made on first use, is stored in the settings as RTF when the user changed
// it, and otherwise comes from the built-in gallery resource.
#pragma once

#include "foundation/settings/OptionsServices.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qlx {

class TAutoList;
class TDoc;

// Kinds in gallery order: simple bulleted, simple numbered, outline.
inline constexpr int kGalleryKindCount = 3;

// Loads the gallery once per run (nothing when it is loaded): from the "ListGallery" setting
// unless builtInOnly, else, or when the setting cannot be read or lacks a kind, from the
// built-in resource. Stored default indices past their kind's entries become 0.
void LoadListGallery(bool builtInOnly = false);
// The clip library's folder of bullet pictures (with a closing separator).
String GalleryBulletsFolder();
// Frees the gallery (end of the run; tests). The next use loads it again.
void FreeListGallery();
bool IsListGalleryLoaded();

// The hidden document holding the entries (loads the gallery first).
TDoc& ListGalleryDocument();
int32_t GalleryEntryCount(int kind);
// The entry `index` of a kind; null when out of range.
const TAutoList* GalleryEntry(int kind, int32_t index);
// Every entry, kinds in order: what the numbering's "go a level deeper" looks through.
std::vector<const TAutoList*> AllGalleryEntries();
// The kind's default entry (the one the Bullets, Numbering and Outline commands apply) and
// its index, kept in "DefBulList", "DefNumList" and "DefOutlList".
int32_t DefaultGalleryIndex(int kind);
const TAutoList& DefaultGalleryEntry(int kind);
// A copy of a gallery entry for a document: its picture bullets become copies of their
// pictures in that document (a level whose picture cannot be copied keeps its character).
std::unique_ptr<TAutoList> GalleryEntryCopyFor(const TAutoList& entry, TDoc& doc);
// The same for a definition of any document going to another one (the same one: a plain copy).
std::unique_ptr<TAutoList> ListCopyForDocument(const TAutoList& source, TDoc& from, TDoc& to);

// The gallery's entries equal to the definition (same levels in use), as a kind and an index.
struct TGalleryPlace {
  int Kind = 0;
  int32_t Index = -1;
};
std::optional<TGalleryPlace> FindGalleryEntry(const TAutoList& list);

// Edits. Each keeps the entries and the default indices consistent and marks the gallery
// changed, so that the settings save writes it; restoring the built-in gallery clears the mark.
// Add copies the definition to the end of its kind; the pictures of its bullets come from
// `from` (the gallery's own document when null).
TGalleryPlace AddGalleryEntry(const TAutoList& source, TDoc* from = nullptr);
void ReplaceGalleryEntry(const TGalleryPlace& place, const TAutoList& source, TDoc* from = nullptr);
// The default entry of a kind cannot be deleted: false, nothing changed.
bool DeleteGalleryEntry(const TGalleryPlace& place);
// One place towards the start (step -1) or the end (+1) of its kind; the default follows its
// entry. False when the entry is already at that end.
bool MoveGalleryEntry(const TGalleryPlace& place, int step);
void SetDefaultGalleryEntry(const TGalleryPlace& place);
void RestoreListGallery();
// Whether the gallery differs from the built-in one (settings flag 0x200 of "Flags").
bool IsListGalleryChanged();

// The gallery as the settings store it: RTF with every entry in gallery order, none when the
// gallery was not loaded in this run.
std::optional<Bytes> ListGalleryRtf();

}  // namespace qlx
