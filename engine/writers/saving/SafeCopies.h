// Safe copies: crash-recovery snapshots of modified documents, written as RTF into ".qad"
// files of the program's data folder (not a tmpfs, so they outlive a reboot) and offered at
// the next start. A document holds its safe copy open and locked, so another running
// instance never offers or deletes it, and deletes it when it closes normally.
#pragma once

#include "platform/Types.h"

#include <vector>

namespace qlx {

class TDoc;

inline constexpr const char16_t* kSafeCopyExtension = u".qad";

// The folder safe copies are written to: the user data folder + "SafeCopies" (private,
// mode 0700), without a trailing "/"; empty when it cannot be made. Tests may point it
// elsewhere; an empty override goes back to the default.
String SafeCopyFolder();
void SetSafeCopyFolderForTesting(const String& folder);

// The file a safe copy is written into before it takes the copy's name.
inline constexpr const char16_t* kSafeCopyTemporaryExtension = u".qad-new";

enum class TSafeCopyResult { NotDue, Running, Written, Failed };

// Writes the document's safe copy here and now when one is due: it changed since its last
// safe copy and is modified (or already has one), and it is not the Scrapo Bank.
// `Emergency` writes one for every modified document whether or not it changed since the
// last one (the program is about to end). A copy being written in slices is given up.
enum class TSafeCopyWhen { WhenDue, Emergency };
TSafeCopyResult WriteSafeCopy(TDoc& doc, TSafeCopyWhen when = TSafeCopyWhen::WhenDue);

// The main window's round: when one is due, the safe copy is written in slices between the
// keys (TSnapshotWriteKind::SafeCopy), so a long document never holds up the typing, into a
// file beside it that takes the copy's name when complete; the old copy stays as it was until
// then, and whatever a failed write left goes. Running, or NotDue, Failed. FinishSafeCopy
// asks whether it has ended (NotDue when none runs); the document counts as copied only if it
// is still as it was when the write's last run began.
TSafeCopyResult StartSafeCopy(TDoc& doc);
TSafeCopyResult FinishSafeCopy(TDoc& doc);
bool SafeCopyRunning(const TDoc& doc);
// Whether the next round of safe copies would write one for the document.
bool SafeCopyDue(TDoc& doc);

bool HasSafeCopy(const TDoc& doc);
String SafeCopyFileOf(const TDoc& doc);
// True for a document opened from a safe copy, until it is saved under its own name.
bool IsRestoredDocument(const TDoc& doc);
void ClearRestoredMark(const TDoc& doc);

// A document opened from a safe copy: it takes over the file (already open and locked in
// `doc.File`), keeps it while open and deletes it when it closes.
void AdoptRestoredSafeCopy(TDoc& doc, const String& safeCopyPath);

// What becomes of a closing document's safe copy: a normal close deletes it; an emergency
// close leaves it for the next start's restore offer.
enum class TSafeCopyDisposal { Delete, Keep };
void ReleaseSafeCopy(const TDoc& doc, TSafeCopyDisposal disposal);

// The ".qad" files in `folder` that no running instance holds: empty ones are deleted on
// the way, the others listed by name.
std::vector<String> FindSafeCopies(const String& folder);

// The name the document had when its safe copy was written ("" when the copy names none).
String SafeCopyOriginalName(const String& safeCopyPath);

}  // namespace qlx
