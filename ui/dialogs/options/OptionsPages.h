// What the pages of the Options dialog edit: the check boxes that stand for one bit of an
// option word each, the words themselves read and written in an option set, and the bits the
// dialog owns, which its change handler clears before it sets them again from the boxes.
#pragma once

#include "foundation/settings/OptionRecords.h"

#include <cstdint>
#include <span>

namespace qlx {

// The pages in the order of the category list; a page's number is its place there.
enum class TOptionsPage : uint8_t { General, View, Edit, LoadSave, Colors, Spellcheck, TextLayout, Accessibility };
inline constexpr int kOptionsPageCount = 8;

// The words of the option set that hold the dialog's switches.
enum class TOptionWord : uint8_t {
  General,     // TGeneralOptions.Flags
  DefaultOn,   // TGeneralOptions.FlagsDOn
  DefaultOff,  // TGeneralOptions.FlagsDOff
  View,        // TViewOptions.Flags
  Edit,        // TEditOptions.Flags
  LoadSave,    // TLoadSaveOptions.Flags
  Spelling,    // TGeneralOptions.SCFlags
  FullScreen,  // TViewOptions.FS_GUI: a set bit hides that part of the window
};
inline constexpr int kOptionWordCount = 8;

// A check box that edits one bit; an inverted box is checked while its bit is clear.
struct TOptionFlagBox {
  const char* Name;
  const char* Caption;  // "\n" breaks a long caption into lines
  TOptionsPage Page;
  TOptionWord Word;
  uint8_t Bit;
  bool Inverted = false;
};
std::span<const TOptionFlagBox> OptionFlagBoxes();
const TOptionFlagBox* FindOptionFlagBox(const char* name);

uint32_t ReadOptionWord(const TGlobalDynamicOptions& set, TOptionWord word);
void WriteOptionWord(TGlobalDynamicOptions& set, TOptionWord word, uint32_t value);

bool OptionBoxChecked(const TGlobalDynamicOptions& set, const TOptionFlagBox& box);
void SetOptionBox(TGlobalDynamicOptions& set, const TOptionFlagBox& box, bool checked);

// The bits the dialog's controls decide, per word.
uint32_t OptionsDialogOwnedBits(TOptionWord word);
// Clears every owned bit before the controls set them again: the full-screen parts all
// shown, and of the spelling word only bit 5 (always set) stays.
void ClearOwnedOptionBits(TGlobalDynamicOptions& set);

// The bits of the edit and spelling words the Spellcheck page's exchange with Vurad Urar uses.
namespace OptionBits {
inline constexpr uint16_t SpellAsYouType = 0x0080;
inline constexpr uint16_t UnderlineMisspellings = 0x0100;
inline constexpr uint16_t SpellAlwaysSet = 0x0020;
inline constexpr uint32_t EditVuradUrar = 1u << 12;
inline constexpr uint32_t EditVuradUrarOffWithSpelling = 1u << 13;
inline constexpr uint32_t EditFastNavigationOff = 1u << 20;
inline constexpr uint32_t EditInstanceHighlightOff = 1u << 16;
inline constexpr uint32_t EditDragDrop = 1u << 0;
inline constexpr uint32_t EditSearchPanel = 1u << 21;
inline constexpr uint32_t DefaultOnJustifyBits = 0x3;
inline constexpr uint32_t DefaultOnLastViewFormatted = 1u << 4;
inline constexpr uint32_t DefaultOnLastViewPlainText = 1u << 5;
inline constexpr uint32_t DefaultOffCalculateReplaces = kFlagsDOffCalculateReplaces;
inline constexpr uint32_t DefaultOffBinaryPictures = 1u << 6;
inline constexpr uint32_t LoadSaveCompactRtf = 1u << 0;
}  // namespace OptionBits

}  // namespace qlx
