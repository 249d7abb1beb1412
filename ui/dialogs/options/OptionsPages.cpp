/*
 * Ties check boxes of the Options dialog to single bits in eight option words and moves these bits
 * between the boxes and an option set. A constant table gives the page, word, bit and polarity of
 * a box; reading a box fetches the whole word and tests one bit, and setting it changes that bit
 * and stores the word back. A second table holds, per word, the mask of bits the dialog decides.
 * Clearing these bits has to come before the boxes are set, since it would wipe what they stored.
 */
#include "ui/dialogs/options/OptionsPages.h"

#include <array>
#include <cstring>

namespace qlx {

namespace {

using P = TOptionsPage;
using W = TOptionWord;

// The name is the key for FindOptionFlagBox, which stops at the first match, so names must be
// unique. Page and word are independent: FavOnlyChkBx stands on the Edit page but edits bit 28 of
// the General word. A bit must fit its word, up to 7 for FullScreen and up to 15 for Spelling,
// because WriteOptionWord narrows those two. The bit of a new box also belongs in
// kOwnedOptionBits, or ClearOwnedOptionBits passes it by.
constexpr TOptionFlagBox kOptionFlagBoxTable[] = {
    // General
    {"NewDocChkBx", "Create a &new document at startup", P::General, W::General, 24},
    {"TemplatesWndChkBx", "Always show tem&plates window when creating new documents", P::General, W::General, 25},
    {"ContNumChkBx", "&Continuous numeration for new documents after restart", P::General, W::General, 26},
    {"RemoveObsoleteChkBx", "Automatically remo&ve obsolete files and folders from histories", P::General, W::DefaultOff, 8},
    {"ClrFilesChkBx", "f&iles", P::General, W::DefaultOff, 9},
    {"ClrFoldersChkBx", "fo&lders", P::General, W::DefaultOff, 10},
    {"ClrSearchChkBx", "s&earch", P::General, W::DefaultOff, 11},
    {"FullNamesChkBx", "Show &full filenames including paths", P::General, W::General, 27},
    {"UpdFieldsChkBx", "&Update fields on print", P::General, W::General, 29},
    // View
    {"DotsChkBx", "Display space characters as dots when the \"View | Special S&ymbols\" mode is on", P::View, W::DefaultOn, 2},
    {"ParMarksChkBx",
     "Show para&graph formatting marks (\"Keep with next\", \"Keep lines together\",\n\"Page break before\", and \"Suppress line numbers\")",
     P::View, W::DefaultOn, 3},
    {"PlaceholdersChkBx", "Show placehol&ders instead of pictures for faster display", P::View, W::View, 0},
    {"CenteredDraftChkBx", "Centered Draft &view", P::View, W::View, 1},
    {"CenteredPLChkBx", "Cen&tered Print Layout view", P::View, W::DefaultOn, 6},
    {"OneColumnChkBx", "One column of pages under the &Print Layout view", P::View, W::DefaultOff, 1},
    {"HideSpaceChkBx", "H&ide space between pages under the Print Layout view", P::View, W::View, 3},
    {"DimHFChkBx", "Di&m inactive headers/footers", P::View, W::DefaultOn, 7},
    {"HeavyMarginsChkBx", "He&avier page margin borders", P::View, W::DefaultOff, 2},
    {"TitlePageChkBx", "&Show title page on its own under the \"Two pages\" zoom", P::View, W::DefaultOn, 8},
    {"NavToolChkBx", "Navigation tool in the vertical scrollbar of document &window", P::View, W::DefaultOn, 9},
    {"HideDocBarChkBx", "&Hide Document Bar for single document", P::View, W::View, 8},
    {"FSMenuChkBx", "main m&enu", P::View, W::FullScreen, 0, true},
    {"FSToolbarsChkBx", "too&lbars", P::View, W::FullScreen, 1, true},
    {"FSRulersChkBx", "&rulers", P::View, W::FullScreen, 2, true},
    {"FSScrollbarsChkBx", "scroll&bars", P::View, W::FullScreen, 3, true},
    {"FSBoardChkBx", "&Control Board", P::View, W::FullScreen, 4, true},
    {"FSDocBarChkBx", "Docume&nt Bar", P::View, W::FullScreen, 5, true},
    {"FSStatusChkBx", "stat&us bar", P::View, W::FullScreen, 6, true},
    {"FSTaskbarChkBx", "Windows Tas&kbar", P::View, W::FullScreen, 7, true},
    // Edit
    {"WholeWordsChkBx", "Select &whole words automatically", P::Edit, W::Edit, 4},
    {"DragDropChkBx", "&Drag && Drop", P::Edit, W::Edit, 0},
    {"DiscreteScrollChkBx", "Dis&crete scrolling", P::Edit, W::Edit, 6},
    {"GroupUndoChkBx", "&Group undo", P::Edit, W::Edit, 1},
    {"FmtNoSelChkBx", "F&ormat without selection", P::Edit, W::Edit, 7},
    {"UndoAfterSaveChkBx", "Undo &after save", P::Edit, W::Edit, 2},
    {"AddressesWordsChkBx", "&Treat Internet addresses as words", P::Edit, W::Edit, 8},
    {"FindWordChkBx", "&Find word at cursor", P::Edit, W::Edit, 3},
    {"ListLevelsChkBx", "Tab and &Backspace change list levels", P::Edit, W::Edit, 10},
    {"SmartCutChkBx", "&Smart Cut && Paste", P::Edit, W::Edit, 5},
    {"CtrlClickChkBx", "Us&e Ctrl+Click to follow hyperlink", P::Edit, W::Edit, 15},
    {"ClipHistoryChkBx", "Clipboard &History", P::Edit, W::Edit, 11},
    {"HighlightChkBx", "H&ighlight instances of selected text", P::Edit, W::Edit, 16, true},
    {"FastNavChkBx", "Fast na&vigation", P::Edit, W::Edit, 20, true},
    {"FavOnlyChkBx", "Use M&y Favorite Fonts only", P::Edit, W::General, 28},
    {"ApostropheChkBx", "Always treat apostrophes as punctuation mar&ks", P::Edit, W::DefaultOff, 0},
    {"WrapPointsChkBx",
     "Automatically display wrap points after selecting pictures with\nthe \"tight\" or \"through\" text wrapping sty&le",
     P::Edit, W::DefaultOff, 3},
    {"AdjustPicsChkBx", "Automatically ad&just size of inserted pictures", P::Edit, W::DefaultOn, 16},
    {"ClickBulletsChkBx", "Clickable automatic bullets/&numbers", P::Edit, W::DefaultOn, 10},
    {"SubdocNavChkBx", "Ctrl+Home/Ctrl+End navigate within active subdocument only", P::Edit, W::DefaultOn, 11},
    // Load/Save
    {"ReloadDocsChkBx", "Re&load open documents at startup", P::LoadSave, W::LoadSave, 6},
    {"OpenLinksChkBx", "Open &hyperlinks to supported documents in Quillora", P::LoadSave, W::LoadSave, 8},
    {"DownloadImagesChkBx", "Download i&mages from the Web", P::LoadSave, W::LoadSave, 9},
    {"TxtConversionChkBx", "Always show the \"File &conversion\" dialog when opening plain text files", P::LoadSave, W::DefaultOff, 5},
    {"SuggestNameChkBx", "When saving new documents, su&ggest filename from document text", P::LoadSave, W::LoadSave, 1},
    {"OfferPropsChkBx", "Offer document prop&erties on saving", P::LoadSave, W::LoadSave, 2},
    {"SameFolderChkBx", "\"Sa&ve As\" dialog offers to save in same folder as the original document", P::LoadSave, W::DefaultOn, 15},
    {"SaveCaretChkBx", "Save cursor &position to document files", P::LoadSave, W::LoadSave, 3},
    {"CompactRtfChkBx", "Save compact &RTF documents", P::LoadSave, W::LoadSave, 0},
    {"BinaryPicsChkBx", "Save b&inary graphic data to RTF documents", P::LoadSave, W::DefaultOff, 6},
    {"DocBarSaveChkBx", "Do&uble-click buttons of the Document Bar to save documents", P::LoadSave, W::DefaultOn, 12},
    // Spellcheck
    {"SpellAsYouTypeChkBx", "Spellcheck As-You-&Type", P::Spellcheck, W::Spelling, 7},
    {"UnderlineChkBx", "&Underline misspellings", P::Spellcheck, W::Spelling, 8},
    {"IgnoreCapitalizedChkBx", "Ignore &capitalized words", P::Spellcheck, W::Spelling, 0},
    {"IgnoreMixedChkBx", "Ignore words with &mixed case", P::Spellcheck, W::Spelling, 3},
    {"IgnoreAllCapsChkBx", "Ignore &all-caps words", P::Spellcheck, W::Spelling, 1},
    {"IgnoreAddressesChkBx", "Ignore &Internet and file addresses", P::Spellcheck, W::Spelling, 4},
    {"IgnoreNumbersChkBx", "Ignore words with &numbers", P::Spellcheck, W::Spelling, 2},
    {"DoubledWordsChkBx", "Report &doubled words", P::Spellcheck, W::Spelling, 6},
    // Text Layout
    {"JustifyBreakChkBx", "Justify spaces on line with manual line &break (Shift+Enter)", P::TextLayout, W::DefaultOn, 1},
    {"JustifyNbspChkBx", "Justify &nonbreaking spaces (Ctrl+Shift+Space)", P::TextLayout, W::DefaultOn, 0},
    // Accessibility
    {"ItalicCursorsChkBx", "&Italic cursors and mouse pointers", P::Accessibility, W::DefaultOn, 13},
};

// Bits({0, 1, 3, 8}) gives 1 + 2 + 8 + 256 = 267, or 0x10B. Bit numbers must be from 0 to 31,
// since a wider shift of a 32-bit value is undefined.
constexpr uint32_t Bits(std::initializer_list<int> bits) {
  uint32_t mask = 0;
  for (int bit : bits) mask |= 1u << bit;
  return mask;
}
// Both ends are included: BitRange(24, 29) sets six bits and gives 0x3F000000. With last below
// first the loop does not run and the mask is 0.
constexpr uint32_t BitRange(int first, int last) {
  uint32_t mask = 0;
  for (int bit = first; bit <= last; ++bit) mask |= 1u << bit;
  return mask;
}

// Besides the boxes' bits, the words hold bits set through lists: the search tool (edit bit
// 21) and what the Calculate tool does (default-off bit 4).
constexpr std::array<uint32_t, kOptionWordCount> kOwnedOptionBits = {
    BitRange(24, 29),
    BitRange(0, 3) | BitRange(6, 13) | Bits({15, 16}),
    BitRange(0, 6) | BitRange(8, 11),
    Bits({0, 1, 3, 8}),
    BitRange(0, 8) | Bits({10, 11, 15, 16, 20, 21}),
    BitRange(0, 3) | Bits({6, 8, 9}),
    0xFFFF,
    0xFF,
};

}  // namespace

// A view of the constant table in its own order, not a copy, so it stays valid for the whole run.
std::span<const TOptionFlagBox> OptionFlagBoxes() { return kOptionFlagBoxTable; }

// Searches the table from the start with an exact, case-sensitive comparison; name must not be
// null, as strcmp reads it. The result points into the constant table, so the caller does not free
// it. Null means that no box has this name.
const TOptionFlagBox* FindOptionFlagBox(const char* name) {
  for (const TOptionFlagBox& box : kOptionFlagBoxTable)
    if (std::strcmp(box.Name, name) == 0) return &box;
  return nullptr;
}

// Widens the word to 32 bits, so that callers handle bits the same way whatever the size of the
// field. The General, View, Edit and LoadSave parts are reached through pointers without a test,
// so they must be present in the set.
uint32_t ReadOptionWord(const TGlobalDynamicOptions& set, TOptionWord word) {
  switch (word) {
    case W::General: return set.General->Flags;
    case W::DefaultOn: return set.General->FlagsDOn;
    case W::DefaultOff: return set.General->FlagsDOff;
    case W::View: return set.View->Flags;
    case W::Edit: return set.Edit->Flags;
    case W::LoadSave: return set.LoadSave->Flags;
    case W::Spelling: return set.General->SCFlags;
    case W::FullScreen: return set.View->FS_GUI;
  }
  // Reached only with a value outside the enumeration. The switch covers each enumerator and has
  // no default, which lets a compiler warn when a new word lacks its case.
  return 0;
}

// Replaces the whole word, so a caller that wants to change single bits must start from
// ReadOptionWord, as SetOptionBox does. A value outside the enumeration writes nothing.
void WriteOptionWord(TGlobalDynamicOptions& set, TOptionWord word, uint32_t value) {
  switch (word) {
    case W::General: set.General->Flags = value; break;
    case W::DefaultOn: set.General->FlagsDOn = value; break;
    case W::DefaultOff: set.General->FlagsDOff = value; break;
    case W::View: set.View->Flags = value; break;
    case W::Edit: set.Edit->Flags = value; break;
    case W::LoadSave: set.LoadSave->Flags = value; break;
    // The cast drops bits above 15, and the one for the full-screen word below drops bits above 7.
    case W::Spelling: set.General->SCFlags = static_cast<uint16_t>(value); break;
    case W::FullScreen: set.View->FS_GUI = static_cast<uint8_t>(value); break;
  }
}

bool OptionBoxChecked(const TGlobalDynamicOptions& set, const TOptionFlagBox& box) {
  const bool bitSet = (ReadOptionWord(set, box.Word) >> box.Bit) & 1u;
  // The comparison acts as an exclusive or. FastNavChkBx is inverted on edit bit 20: with the bit
  // set this is true != true, so the box is unchecked, and with the bit clear it is checked.
  return bitSet != box.Inverted;
}

void SetOptionBox(TGlobalDynamicOptions& set, const TOptionFlagBox& box, bool checked) {
  const uint32_t bit = 1u << box.Bit;
  const uint32_t value = ReadOptionWord(set, box.Word);
  // The value of checked != Inverted is the bit to store, the reverse of the test in
  // OptionBoxChecked. Checking HighlightChkBx, inverted on bit 16, gives true != true and clears
  // 0x10000; unchecking it sets that bit. The other bits go back as they were read.
  WriteOptionWord(set, box.Word, checked != box.Inverted ? value | bit : value & ~bit);
}

// The number of the word is the array index, so kOwnedOptionBits must keep the order of
// TOptionWord. Bits missing from a mask survive the dialog, such as default-on bits 4 and 5 and
// edit bits 12 and 13.
uint32_t OptionsDialogOwnedBits(TOptionWord word) { return kOwnedOptionBits[static_cast<size_t>(word)]; }

// Afterwards an inverted box reads as checked and a plain one as unchecked. A caller therefore has
// to set the unchecked boxes too, not just the checked ones.
void ClearOwnedOptionBits(TGlobalDynamicOptions& set) {
  for (int i = 0; i < kOptionWordCount; ++i) {
    const auto word = static_cast<TOptionWord>(i);
    // With the View mask 0x10B a word of 0x11F becomes 0x014: bits 2 and 4 are not owned and stay.
    WriteOptionWord(set, word, ReadOptionWord(set, word) & ~OptionsDialogOwnedBits(word));
  }
  // The spelling mask is 0xFFFF, so the loop has just cleared that word whole. This store has to
  // follow the loop, which would otherwise take bit 5 away again.
  WriteOptionWord(set, W::Spelling, OptionBits::SpellAlwaysSet);
}

}  // namespace qlx
