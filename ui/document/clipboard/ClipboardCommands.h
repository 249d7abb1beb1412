// Cut, Copy, Paste, the paste variants (as environment, as new rows or columns, cells, as
// cell contents), Paste Special and the Scrapo Bank's commands of the document window, on top of the clipboard manager
// and the paste engine. The edit executor hands these identifiers here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qlx {

class TDoc;

namespace ClipboardCmd {
inline constexpr int32_t Copy = 3340, Paste = 3360, PasteAsEnvironment = 3380, PasteAsNewRows = 3381;
inline constexpr int32_t PasteAsNewColumns = 3382, PasteCells = 3383, PasteAsCellContents = 3384;
inline constexpr int32_t PasteSpecial = 3400, Cut = 3420;
inline constexpr int32_t AppendToScrapoBank = 3440, CutToScrapoBank = 3445, EmptyScrapoBank = 3460;
inline constexpr int32_t PasteFromScrapoBank = 3480, ScrapoBankCollects = 3485, CollectPlainText = 3486;
}  // namespace ClipboardCmd

inline constexpr const char* kClipboardCopyError =
    "Error copying data to the clipboard. This error might be caused by lack of system resources.";

bool IsClipboardCommand(int32_t id);
bool IsClipboardCommandEnabled(TDoc& doc, int32_t id);
void ExecuteClipboardCommand(TDoc& doc, int32_t id);
// 1 while an on/off clipboard command (the bank's collecting) is on, else 0.
int ClipboardCommandCheckState(int32_t id);
// The bank's two switches (collecting the clipboard, and collecting its plain text only) are
// program-wide settings: always available, also with no document open, and either one may be
// set before the other.
bool IsScrapoBankSwitch(int32_t id);
void FlipScrapoBankSwitch(int32_t id);

// The steps themselves, for callers that already know what to do. `format` 0 pastes the
// best format on offer.
bool CopySelectionToClipboard(TDoc& doc);
bool CutSelectionToClipboard(TDoc& doc);
void PasteFromClipboard(TDoc& doc, int32_t command, int32_t format = 0);
// Pastes entry `index` of the clipboard history into the command's target document as Paste
// pastes the clipboard (one step for Undo); the entry becomes the newest.
void PasteClipboardHistoryEntry(size_t index);

}  // namespace qlx
