// The spelling commands: the Spellcheck dialog run (800, and 822 for the word of the pop-up
// menu), ignoring and clearing ignored words (813, 814), the user dictionaries (816, 817),
// the as-you-type and underline switches (825, 828), the dictionaries dialog (831), deleting
// a doubled word (840), the next misspelling (845), and the language commands (12440 mark
// text with a language, 12445 the document's default language).
#pragma once

#include <cstdint>

namespace qlx {

// The command identifiers of spelling and languages, and the undo name of a language change.
namespace SpellingCommand {
inline constexpr int32_t Spellcheck = 800, IgnoreAll = 813, ClearIgnored = 814, AddToDictionary = 816,
                         EditDictionary = 817, AutocorrectMore = 819, SpellcheckDialog = 822, AsYouType = 825,
                         Underline = 828, MoreOptions = 831, DeleteDoubled = 840, NextMisspelling = 845;
inline constexpr int32_t Language = 12440, DefaultLanguage = 12445;
}  // namespace SpellingCommand
inline constexpr uint8_t kChangeLanguageUndoName = 38;

class TCommandManager;
class TDoc;

// Puts the spelling commands in front of the file-and-tools and font areas.
void InstallSpellingCommands(TCommandManager& manager);

// Command 816 and 817 on the spellcheck manager's current word: creates a user dictionary
// when the language has none and the user agrees.
void AddWordToUserDictionary(TDoc& doc, int32_t id);

}  // namespace qlx
