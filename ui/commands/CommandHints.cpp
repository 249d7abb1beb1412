/*
 * Supplies the texts that describe a command (hint, name, hot key, rich hint) and the categories
 * that group commands for lists and toolbars. Texts are looked up by command id in packed resource
 * tables and decoded to UTF-8. GetCommandHint is the base that names and category lists build on;
 * GetRichHint adds the extended text, then either notes on what the command would act on or the
 * reason it is unavailable. That last part depends on the command manager's current state and the
 * target document, so a rich hint holds for the moment it is made.
 */
#include "ui/commands/CommandHints.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/controls/HotKeyEdit.h"
#include "foundation/interface/PackedStrings.h"
#include "foundation/interface/Resources.h"
#include "foundation/interface/UiCommandTexts.h"
#include "platform/CodePages.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/HotKeyManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qlx {
namespace {

// The hint tables stay in the program image and are searched where they lie.
std::string_view HintTable(const char* name) {
  // A table that is not found becomes an empty view, so callers hand the result straight to the
  // lookup without a check of their own.
  const std::optional<std::string_view> data = FindResource("COMMANDHINTS", name);
  return data ? *data : std::string_view{};
}

// The tables hold Windows-1252 bytes while the strings built here are UTF-8, so each looked-up
// text passes through here before anything is appended to it.
std::string AnsiText(std::string_view bytes) {
  return platform::Utf16ToUtf8(platform::DecodeCodePage(1252, bytes));
}

// Commands that share another's hint or hot key.
int32_t HintAlias(int32_t id) {
  // The targets are not aliases themselves, so applying this twice changes nothing; GetRichHint
  // relies on that, as it resolves the id and then calls functions that resolve it again. Hot key
  // and category follow the alias too: 4537 is in no category list, but its hint reports that of
  // 4531.
  if (id == 4537) return 4531;
  if (id == 5301) return 5300;
  return id;
}

// Separate from HintAlias because these commands keep their own hint and borrow the key alone:
// 212200 has its own text but shows the hot key assigned to 12080.
int32_t HotKeyAlias(int32_t id) {
  switch (id) {
    case 291: return 290;
    case 7410: return 7200;
    case 206100: return 6160;
    case 209050: return 9060;
    case 212100: return 12060;
    case 212200: return 12080;
    default: return id;
  }
}

const std::vector<std::vector<int32_t>>& Categories() {
  // The position of a list is its category number, so lists may be emptied but not removed or
  // reordered without changing CategoryOfToolbar and the stored names' order as well. A command
  // may stand in several lists: 3510 is in both 2 and 3.
  static const std::vector<std::vector<int32_t>> lists = {
    /* 0 */ {100, 105, 1000, 1001, 1002, 1006, 1004, 643, 120, 1260, 1270, 125, 15500, 180, 200, 205, 231, 230, 202, 203, 235, 220, 225, 233, 122, 123, 240, 260, 265, 12310, 290, 280, 300, 305, 320, 325, 140, 170, 160, 1311, 1312, 360},
    /* 1 */ {3840, 3860, 3880, 3900, 3340, 3420, 3360, 3380, 3400, 3640, 3641, 3645, 3647, 3646, 3648, 4500, 3820, 4510, 4511, 5065, 5066, 5067, 5068, 5069, 5070, 3200, 3220, 3280, 3240, 3260, 3300, 3320, 3740, 3760, 3785, 3780, 3800, 3805, 3810, 8050, 3500, 3745, 3680, 5250, 4040, 3980, 4000, 4020, 4025, 4030, 3920, 3925, 3930, 3931, 3936, 3935, 3720, 3960, 3940, 6400, 3440, 3445, 3480, 3460, 3485},
    /* 2 */ {212100, 12060, 212200, 12080, 12260, 12280, 12300, 12120, 12140, 12160, 12161, 12162, 12163, 12164, 12167, 12165, 12166, 12168, 12169, 12150, 12170, 12171, 704, 705, 702, 12180, 12200, 12380, 12400, 12215, 12210, 12285, 12360, 12340, 12240, 12220, 12020, 12040, 3510, 3511, 12320, 12000},
    /* 3 */ {209050, 9060, 9310, 9080, 9081, 9082, 9083, 9320, 9321, 9322, 9120, 9100, 9170, 9140, 9160, 9235, 9240, 9243, 9246, 9250, 9251, 9255, 9256, 9180, 9200, 9220, 9300, 9270, 9271, 9272, 9273, 9274, 9280, 9285, 9315, 209150, 9020, 9040, 3510, 3511, 9260, 9000},
    /* 4 */ {3580, 3000, 3001, 3002, 3003, 3007, 3025, 3026, 3027, 3008, 3009, 3010, 3011, 3012, 3014, 3015, 3016, 3017, 3018, 3019, 3020, 3021, 3022, 3080, 3081, 3082, 3083, 3540, 3560, 3520, 3620, 3600, 3590, 3595, 15600, 5050, 5051, 5052, 4540, 4531, 4538, 15900, 4600, 5300, 5303, 5295, 3630, 5000, 15750, 5100},
    /* 5 */ {206100, 6160, 6172, 6173, 6170, 6171, 6174, 6195, 6196, 703, 6200, 8139, 8140, 8141, 8142, 8100, 8102, 8101, 8110, 4220, 6000, 8120, 7000, 6071, 6070, 6072, 6500, 7200, 6060, 6065, 6020, 6080, 6081, 6100, 6140, 701, 8125, 90400, 90000, 90020, 90040, 90060, 90080, 90100, 90105, 90106, 90107, 90108, 90109, 90110, 90111, 90112, 90113},
    /* 6 */ {800, 845, 816, 12440, 12445, 870, 875, 850, 860, 863, 864, 600, 880, 890, 1200, 4120, 660, 620, 645, 642, 644, 641, 640, 647},
    /* 7 */ {},
    /* 8 */ {},
    /* 9 */ {},
    /* 10 */ {4546, 4547, 4548},
    /* 11 */ {4541, 4545, 4550, 4555, 4560, 4561, 4565},
    /* 12 */ {4601, 4620, 4630, 4640, 4645, 4650, 4655},
    /* 13 */ {5330, 5331, 5332, 5333, 5334, 5335},
    /* 14 */ {1311, 1312, 1313, 1314, 1315, 1316},
    /* 15 */ {7400, 7401, 7350, 3570, 3571, 15700, 7340, 7300, 7410},
    /* 16 */ {9560, 9562, 9564, 9370, 9371, 9380, 9340, 9341, 9535, 9530, 9531, 9532},
    /* 17 */ {9561, 9563, 9565, 9372, 9373, 9381, 9342, 9343, 9536, 9350, 9351},
    /* 18 */ {90405, 90401, 90402, 90403, 90406, 90407},
    /* 19 */ {16000, 15950, 16100, 16170, 16180, 16110, 16111, 15940, 16150, 16156, 16155, 16190, 16112, 16160},
    /* 20 */ {15000, 15001, 3700, 15045, 15046, 15049, 15047, 15092, 15093, 15090, 15091},
    /* 21 */ {15110, 15115, 15120},
    /* 22 */ {5074, 5075, 5080, 5085, 5058, 5063},
    /* 23 */ {5074, 5076, 5081, 5086, 5057, 5064},
    /* 24 */ {5074, 5059, 5080, 5085, 5081, 5086, 5062},
    /* 25 */ {15640, 15641, 15642, 15643},
    /* 26 */ {8121, 8122},
    /* 27 */ {8126, 8133, 8127, 8128},
    /* 28 */ {15130, 15131, 15132},
    /* 29 */ {703, 291},
    /* 30 */ {100000, 100070, 101210, 101120, 101121, 101125, 101122, 101123, 101124, 101220, 640},
    /* 31 */ {},
  };
  return lists;
}

constexpr const char* kBrowseObjectNames[] = {"find",    "graphic",  "heading",    "section",  "page",
                                              "field",   "hyperlink", "bookmark",  "footnote", "endnote",
                                              "repetition", "overlong sentence", "table"};

// A category name may hold carriage returns, which would split the hint it is put into; each
// becomes a space.
std::string NameWithoutBreak(int category) {
  std::string name = CategoryName(category);
  std::replace(name.begin(), name.end(), '\r', ' ');
  return name;
}

// The format must hold exactly one %s and no other conversion. The buffer is the length of both
// strings plus 16, which always leaves room for the result and its terminator; the count snprintf
// returns then trims the rest. A 10-character format with a 5-character argument gives 13
// characters in a buffer of 31.
std::string Format1(const char* format, const std::string& a) {
  std::string out(std::strlen(format) + a.size() + 16, '\0');
  out.resize(size_t(std::snprintf(out.data(), out.size(), format, a.c_str())));
  return out;
}

// Properties whose mixed state the rich hint explains, with the sentence.
struct TMixedNote {
  // Both ends belong to the range; a note for a single command repeats its id.
  int32_t First, Last;
  const char* Text;
};
// A row here has an effect only if IsParagraphFormattingCommand accepts its ids as well, because
// AppendStateNotes asks that first. The same holds for the character notes and
// IsCharacterFormattingCommand.
constexpr TMixedNote kParagraphMixedNotes[] = {
    {9080, 9083, "The selected text contains paragraphs with different align."},
    {9180, 9180, "The selected text contains paragraphs with different line spacing."},
    {9200, 9200, "The selected text contains paragraphs with different line spacing."},
    {9220, 9220, "The selected text contains paragraphs with different line spacing."},
    {9270, 9270, "The selected text contains both \"keep with next\" and not \"keep with next\" paragraphs."},
    {9271, 9271, "The selected text contains both \"keep lines together\" and not \"keep lines together\" paragraphs."},
    {9272, 9272, "The selected text contains both \"page break before\" and not \"page break before\" paragraphs."},
    {9273, 9273, "The selected text contains a mix of paragraphs with and without \"widow/orphan control\"."},
    {9274, 9274,
     "The selected text contains a mix of paragraphs with and without \"don't add space between paragraphs of the "
     "same style\"."},
    {9320, 9322, "The selected text contains paragraphs with different bullet and/or numbering formatting."},
    {209050, 209050, "The selected text contains paragraphs associated with different styles."},
};
constexpr TMixedNote kCharacterMixedNotes[] = {
    {12120, 12120, "The selected text contains both bold and non-bold fragments."},
    {12140, 12140, "The current selection contains both italic and non-italic fragments."},
    {12160, 12169, "The selected text contains fragments with different underline formatting."},
    {12170, 12170, "The selected text contains both stroke and non-stroke fragments."},
    {12171, 12171, "The selected text contains both double-stroke and non-double-stroke fragments."},
    {12180, 12180, "The selected text contains both sub-/superscripted and non-sub-/superscripted fragments."},
    {12200, 12200, "The selected text contains both sub-/superscripted and non-sub-/superscripted fragments."},
    {12210, 12210, "The selected text contains both \"small caps\" and non-\"small caps\" fragments."},
    {12215, 12215, "The selected text contains both \"all caps\" and non-\"all caps\" fragments."},
    {12285, 12285, "The selected text contains both shadow and non-shadow fragments."},
    {212100, 212100, "The selected text contains fragments formatted with different fonts."},
    {212200, 212200, "The selected text contains fragments formatted with different font sizes."},
};

bool InList(int32_t id, std::initializer_list<int32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Decides the wording of the rich hint: these commands are said to act on paragraphs, so the note
// speaks of the current paragraph when nothing is selected.
bool IsParagraphFormattingCommand(int32_t id) {
  return InList(id, {9000, 9020, 9040, 9100, 9120, 9170, 9180, 9200, 9220, 9235, 9260, 9285, 9300, 9310, 209050}) ||
         (id >= 9080 && id <= 9083) || (id >= 9270 && id <= 9274) || (id >= 9320 && id <= 9322);
}

bool IsCharacterFormattingCommand(int32_t id) {
  // The range at the end takes in 12170 and 12171 besides the underline commands, which is why
  // those two are not in the list.
  return InList(id, {12000, 12040, 12120, 12140, 12150, 12180, 12200, 12210, 12215, 12220, 12240, 12285, 12320,
                     12340, 12360, 12380, 12400, 212100, 212200}) ||
         (id >= 12160 && id <= 12171);
}

// The first row whose range holds the id wins. Null means the command has no sentence for a mixed
// state, and the caller then adds none.
const char* MixedNoteOf(int32_t id, const TMixedNote* notes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (id >= notes[i].First && id <= notes[i].Last) return notes[i].Text;
  return nullptr;
}

constexpr const char* kBrushSentence = "Since the Format Brush mode is on, this command changes the formatting borne by the Format Brush.";

// Called by GetRichHint for enabled commands only. It appends to the text and leaves it untouched
// for a command that is neither paragraph nor character formatting, except 16190 in a mixed state.
void AppendStateNotes(int32_t id, std::string& text) {
  const THintFormattingContext context = CurrentHintContext();
  TCommandManager* manager = GetCommandManager();
  // Without a command manager nothing counts as mixed. State 2 is the same value the check states
  // use for a selection that holds both.
  const bool mixed = manager && manager->GetCheckState(id) == 2;
  if (IsParagraphFormattingCommand(id)) {
    text += "^p^p";
    // The brush is asked about before the selection: while it is on, the command changes the
    // brush, so a sentence about the selected paragraphs would mislead.
    text += context.FormatBrushOn ? kBrushSentence
            : context.HasSelection ? "Would be applied to the selected paragraphs."
                                   : "Would be applied to the current paragraph.";
    if (const char* note = MixedNoteOf(id, kParagraphMixedNotes, std::size(kParagraphMixedNotes)); note && mixed)
      text += std::string(" ") + note;
  } else if (IsCharacterFormattingCommand(id)) {
    text += "^p^p";
    if (context.FormatBrushOn)
      text += kBrushSentence;
    else if (context.HasSelection)
      text += "Would be applied to the current selection.";
    else if (context.FormatWithoutSelection)
      text += "Would be applied to the current word because the \"Format without selection\" option is checked on the "
              "\"Edit\" tab of the \"Tools | Options...\" dialog.";
    else
      text += "Since there is no selection in the active document, and the \"Format without selection\" option is "
              "unchecked on the \"Edit\" tab of the \"Tools | Options...\" dialog, this command has no immediate "
              "effect. New formatting would be automatically applied to any new text you type at the current "
              "location in the document.";
    if (const char* note = MixedNoteOf(id, kCharacterMixedNotes, std::size(kCharacterMixedNotes)); note && mixed)
      text += std::string(" ") + note;
  } else if (id == 16190 && mixed) {
    text += "^p^pThe table selection contains a mix of header rows and non-header rows.";
  }
}

}  // namespace

// Builds the plain hint with optional parts in a fixed order: text, then the hot key, then the
// category, as in "text (key) (Category: name)". The alias is resolved first so that all three
// describe the same command.
std::string GetCommandHint(int32_t id, uint32_t flags) {
  id = HintAlias(id);
  std::string text;
  if (id == 4225 || id == 4226) {
    const uint8_t object = 0;  // the browse object comes with browsing by object
    text = std::string(id == 4225 ? "Previous " : "Next ") + kBrowseObjectNames[object];
  } else {
    text = AnsiText(LookupPackedString(HintTable("COMMANDHINTS"), uint32_t(id)));
  }
  // Leaves before the suffixes, so an id without a text gets no hot key or category. Callers that
  // need to tell a missing text from a real one pass EmptyWhenUnknown, as GetCommandName does to
  // reach its fallback.
  if (text.empty()) return flags & HintFlag::EmptyWhenUnknown ? std::string() : std::string("Unknown command");
  if (flags & HintFlag::AppendHotKey)
    if (const std::string key = GetHotKeyText(id); !key.empty()) text += " (" + key + ")";
  if (flags & HintFlag::AppendCategory)
    if (const int category = FirstCategoryOf(id); category >= 0) text += " (Category: " + NameWithoutBreak(category) + ")";
  return text;
}

std::string GetCommandName(int32_t id) {
  std::string name = GetCommandHint(id, HintFlag::EmptyWhenUnknown);
  // The fallback looks up the id as given, without HintAlias, so an aliased command can have a
  // caption of its own here. The result is still empty when neither table has the id.
  if (name.empty()) name = AnsiText(LookupPackedString(HintTable("MENUCAPTIONS"), uint32_t(id)));
  return name;
}

std::string GetCommandExtHint(int32_t id) {
  return AnsiText(LookupPackedString(HintTable("COMMANDEXTHINTS"), uint32_t(HintAlias(id))));
}

// A command may have several hot keys; the first one the manager lists is shown. The result is
// empty when there is no manager or no key, which callers take as a sign to leave out the whole
// suffix.
std::string GetHotKeyText(int32_t id) {
  THotKeyManager* hotKeys = GetHotKeyManager();
  if (!hotKeys) return {};
  const std::vector<THotKeyCode> codes = hotKeys->GetCommandHotKeys(HotKeyAlias(id));
  return codes.empty() ? std::string() : HotKeyToText(codes.front());
}

std::string GetRichHint(int32_t id, int32_t& helpContext) {
  id = HintAlias(id);
  std::string text = "^b" + GetCommandHint(id) + "^d";
  if (const std::string key = GetHotKeyText(id); !key.empty()) text += "     ^b^C" + key + "^d";
  // Set before the extended text is read, so the caller gets 0 whenever no number is found.
  helpContext = 0;
  if (std::string ext = GetCommandExtHint(id); !ext.empty()) {
    const size_t hash = ext.rfind('#');
    // An extended text may end in '#' and digits, the help context: "Some text#1234" gives 1234
    // and leaves "Some text". The last '#' counts, and it must be followed by digits up to the
    // end; otherwise it is ordinary text and stays. "#0" is cut off too, but a context of 0 adds
    // no F1 line below.
    if (hash != std::string::npos && hash + 1 < ext.size() &&
        std::all_of(ext.begin() + long(hash) + 1, ext.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      helpContext = std::atoi(ext.c_str() + hash + 1);
      ext.resize(hash);
    }
    // In this one text '%' stands for the decimal separator of the locale, so "10%5" reads "10,5"
    // where the comma is used. Other commands keep their percent signs. The text is rebuilt rather
    // than changed in place because the separator may take more than one byte in UTF-8.
    if (id == 212200) {
      const std::string separator = platform::Utf16ToUtf8(String(1, platform::DecimalSeparator()));
      std::string replaced;
      for (char c : ext) replaced += c == '%' ? separator : std::string(1, c);
      ext = replaced;
    }
    text += "^p^p" + ext;
  }
  TCommandManager* manager = GetCommandManager();
  // LastUnavailableReason takes no id, so it has to be read right after this call has refused the
  // command; another availability check in between could leave a different command's reason. While
  // bars are being customized the sentence is left out.
  if (manager && manager->IsEnabled(id))
    AppendStateNotes(id, text);
  else if (manager && !manager->IsCustomizing())
    text += Format1("^p^p^DThis command is currently unavailable because %s.^A", ReasonText(manager->LastUnavailableReason()));
  if (helpContext != 0) text += "^p^pPress ^bF1^d for more details.";
  return text;
}

// Returns a reference in either case, to lists that live until the program ends. A number out of
// range gives the shared empty list, so callers can loop over the result without checking first.
const std::vector<int32_t>& CategoryCommands(int category) {
  static const std::vector<int32_t> none;
  return category >= 0 && category < kCommandCategoryCount ? Categories()[size_t(category)] : none;
}

std::string CategoryName(int category) {
  if (category < 0 || category >= kCommandCategoryCount) return {};
  return std::string(CommandBarCategoryNames[size_t(category)]);
}

std::vector<int> ListedCommandCategories() {
  std::vector<int> categories;
  // Categories 7 to 9 and 31 are shut out by number as well as being empty, so filling one of
  // those lists would not make it appear until the range here is widened.
  for (int category = 0; category < kCommandCategoryCount; ++category)
    if ((category <= 6 || (category >= 10 && category <= 30)) && !CategoryCommands(category).empty())
      categories.push_back(category);
  return categories;
}

// The lowest category number wins for a command in several lists: 1311 is in 0 and 14 and gives 0.
// The answer is -1 when no list has it, and GetCommandHint then adds no category.
int FirstCategoryOf(int32_t id) {
  for (int category = 0; category < kCommandCategoryCount; ++category) {
    const auto& list = CategoryCommands(category);
    if (std::find(list.begin(), list.end(), id) != list.end()) return category;
  }
  return -1;
}

// Toolbar numbers follow a different order from the categories: 13 gives 12, 28 gives 13, 14 gives
// 14, 21 gives 22 and 25 gives 29. Numbers 1 to 32 each reach a different category from 0 to 31,
// so a change to one line must keep the others from colliding. Anything else gives 255, which is
// no category.
uint8_t CategoryOfToolbar(int number) {
  if (number >= 1 && number <= 13) return uint8_t(number - 1);
  if (number == 28) return 13;
  if (number >= 14 && number <= 20) return uint8_t(number);
  if (number == 29) return 21;
  if (number >= 21 && number <= 24) return uint8_t(number + 1);
  if (number == 30) return 26;
  if (number == 31) return 27;
  if (number == 32) return 28;
  if (number >= 25 && number <= 27) return uint8_t(number + 4);
  return 255;
}

// Bit n of the set asks for category n, so 5 adds categories 0 and 2. Entries already in the list
// stay where they are, and a command is added once even if several chosen categories hold it or
// the caller had put it there before.
void AddCategoryCommands(std::vector<TCommandListEntry>& list, uint32_t categorySet) {
  for (int category = 0; category < kCommandCategoryCount; ++category) {
    if (!(categorySet & (1u << category))) continue;
    for (int32_t id : CategoryCommands(category)) {
      const bool present = std::any_of(list.begin(), list.end(), [id](const auto& e) { return e.Command == id; });
      if (!present) list.push_back({GetCommandHint(id, HintFlag::EmptyWhenUnknown), id});
    }
  }
}

// Callers should pass editing commands only, since any id not named here is captioned as a paste.
std::string GetEditCommandCaption(int32_t id) {
  switch (id) {
    case 3200: return "&Delete";
    case 3340: return "&Copy";
    case 3381: return "Paste As New Rows";
    case 3382: return "Paste As New Columns";
    case 3383: return "Paste Cells";
    case 3420: return "C&ut";
    default: return "&Paste";
  }
}

THintFormattingContext CurrentHintContext() {
  THintFormattingContext context;
  TDoc* doc = GetCommandTargetDoc();
  // Without a target document the defaults are returned and the brush is not asked about, in step
  // with FormatsFor, which also checks the document before the brush.
  if (!doc) return context;
  context.HasDocument = true;
  context.HasSelection = HasSelection(*doc);
  context.FormatBrushOn = MouseToolState().Tool == TMouseTool::FormatBrush;
  return context;
}

}  // namespace qlx
