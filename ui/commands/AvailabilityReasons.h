// The codes of the reasons the program-wide availability rules record when they refuse a
// command (their texts are in the reason table); executors of every room record the same
// codes for the same refusals.
#pragma once

#include <cstdint>

namespace qlx {

// Reasons the rules record, by their codes in the reason table.
namespace Reason {
inline constexpr uint8_t NoDocumentNeedsSaving = 2;
inline constexpr uint8_t NotPrintLayout = 3;
inline constexpr uint8_t SinglePage = 4;
inline constexpr uint8_t NothingSelected = 7;
inline constexpr uint8_t OnlyRowEnds = 8;
inline constexpr uint8_t NoClipboardData = 9;
inline constexpr uint8_t MultipleSelection = 11;
inline constexpr uint8_t SingleParagraph = 12;
inline constexpr uint8_t SelectionHasTables = 13;
inline constexpr uint8_t NoteLastMarkSelected = 14;
inline constexpr uint8_t BreaksSelected = 16;
inline constexpr uint8_t ActiveIsScrapoBank = 17;
inline constexpr uint8_t ScrapoBankEmpty = 18;
inline constexpr uint8_t NoFontFormatCopied = 19;
inline constexpr uint8_t NoParFormatCopied = 20;
inline constexpr uint8_t FormatBrushOn = 21;
inline constexpr uint8_t HeaderFooterEdited = 22;
inline constexpr uint8_t NotesSelected = 23;
inline constexpr uint8_t PrintPreviewOn = 24;
inline constexpr uint8_t HiddenInFullScreen = 25;
inline constexpr uint8_t DraftWrapToWindow = 26;
inline constexpr uint8_t FewerThanTwoDocuments = 27;
inline constexpr uint8_t FirstSection = 29;
inline constexpr uint8_t MultipleNotesSelected = 32;
inline constexpr uint8_t NotMultipleCells = 45;
inline constexpr uint8_t CellsCannotBeMerged = 46;
inline constexpr uint8_t NoBookmarks = 60;
inline constexpr uint8_t NewlyCreated = 73;
inline constexpr uint8_t NoFormatCopied = 74;
inline constexpr uint8_t MixedLanguages = 76;
inline constexpr uint8_t NoTableSelected = 82;
inline constexpr uint8_t NoPictureSelected = 83;
inline constexpr uint8_t TooFewPictureColors = 85;
inline constexpr uint8_t NoSectionBreak = 86;
inline constexpr uint8_t NoHeaderFooterSelected = 89;
inline constexpr uint8_t NoLockedSelection = 96;
inline constexpr uint8_t SelectionAlreadyLocked = 98;
inline constexpr uint8_t SpotlightOff = 100;
inline constexpr uint8_t NoDocumentWithNumber = 101;
inline constexpr uint8_t SplitViewOff = 102;
inline constexpr uint8_t ObjectsSelected = 104;
inline constexpr uint8_t FirstParagraphBlank = 107;
}  // namespace Reason

}  // namespace qlx
