/*
 * Keeps menu trees in step with the commands behind them. Binding gives items their click handler,
 * caption and hot key text; updating asks the command manager for the enabled and checked state
 * and adjusts captions and visibility; rebuilding replaces the favourites, recent-document and
 * window lists that sit between placeholder items. A shared flag word tells the rebuild functions
 * which list has changed and marks a command started from a pop-up. The lists come from callbacks
 * in MenuListSources, and a callback that is not installed counts as an empty list.
 */
#include "ui/commands/CommandMenus.h"

#include "foundation/environment/InstallCopy.h"
#include "foundation/text/LangManager.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "engine/model/document/Doc.h"

#include "platform/CharClass.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"

#include <algorithm>
#include <cstdio>

namespace qlx {
namespace {

// With the list bits set from the start, the first call of each rebuild function does its work.
uint32_t gCommandFlags = 225;  // clipboard and the three lists changed, nothing else

// Both ends belong to the range, so a single command is written with the same number twice.
struct TIdRange {
  int32_t First, Last;
};
// Items whose check mark is the command's check state.
constexpr TIdRange kCheckedItems[] = {
    {290, 291},       {700, 706},       {825, 825},       {828, 828},       {875, 875},       {1500, 1506},
    {3485, 3486},     {3670, 3672},     {3675, 3675},     {4534, 4535},     {5315, 5316},     {5800, 5803},
    {6000, 6000},     {6020, 6020},     {6070, 6072},     {6075, 6079},     {6120, 6125},     {6131, 6132},
    {6141, 6141},     {6170, 6190},     {6420, 6479},     {6500, 6500},     {6505, 6507},     {6510, 6510},
    {6520, 6528},     {7000, 7000},     {7200, 7200},     {7300, 7300},     {7340, 7340},     {8100, 8102},
    {8110, 8110},     {8120, 8120},     {8125, 8125},     {8129, 8132},     {8140, 8142},     {9320, 9322},
    {15088, 15088},   {15095, 15096},   {16100, 16100},   {12120, 12120},   {12140, 12140},   {12160, 12171},
    {12180, 12180},   {12200, 12200},   {9080, 9083},     {9180, 9180},     {9200, 9200},     {9220, 9220},
    {6133, 6135},     {8139, 8139},     {6060, 6060},     {6065, 6065},     {6080, 6081},     {6100, 6100},
    {6140, 6140},
};
// Checked only in the main menu, never in a pop-up.
constexpr int32_t kMainMenuOnlyChecks[] = {6060, 6065, 6080, 6081, 6100, 6140};

bool InRanges(int32_t id, const TIdRange* ranges, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (id >= ranges[i].First && id <= ranges[i].Last) return true;
  return false;
}

bool IsPlaceholder(int32_t id) {
  using namespace MenuPlaceholder;
  return id == FavoritesStart || id == FavoritesEnd || id == RecentStart || id == RecentEnd || id == WindowsStart ||
         id == WindowsEnd;
}

// Without a tab find returns npos, and substr then yields the whole caption.
std::string CaptionBeforeTab(const std::string& caption) { return caption.substr(0, caption.find('\t')); }

// Cutting at the tab first makes the call repeatable: "Copy" plus a tab and an old key becomes
// "Copy" again before the present key is added, so keys never pile up.
std::string WithHotKey(std::string caption, int32_t id) {
  caption = CaptionBeforeTab(caption);
  if (const std::string key = GetHotKeyText(id); !key.empty()) caption += "\t" + key;
  return caption;
}

void BindMenuItems(TMenuNode& item) {
  for (size_t i = item.Items.size(); i-- > 0;) BindMenuItems(*item.Items[i]);
  // Separators and other items without a command stay as they are; their children have been bound
  // by now.
  if (item.Command == 0) return;
  // A handler set earlier is kept, which lets the file entries of the rebuilt lists open their own
  // path. The "?" below must be replaced before the hot key text is added, or the comparison would
  // no longer match.
  if (!item.OnClick) item.OnClick = MenuItemClick;
  // A "?" caption takes the command's name.
  if (item.Caption == "?") item.Caption = GetCommandName(item.Command);
  // These nine identifiers are the numbered entries of the window list; their captions carry no
  // hot key text.
  const bool numberedWindow = item.Command >= 90105 && item.Command <= 90113;
  item.Caption = numberedWindow ? CaptionBeforeTab(item.Caption) : WithHotKey(item.Caption, item.Command);
}

bool IsInPopup(const TMenuNode& item) { return item.Root().IsPopupRoot; }

String MenuFileNameOf(const String& path) {
  const size_t slash = path.find_last_of(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

// Without an installed source the caption is the general one, as if side by side were off and no
// document open.
std::string SideBySideCaptionNow() {
  const TMenuListSources& sources = MenuListSources();
  return sources.SideBySideCaption ? sources.SideBySideCaption() : SideBySideMenuCaption(false, 0, {});
}

// Needs item.Enabled to be up to date, because several rules below turn it into visibility.
// UpdateMenuItems sets it just before the call.
void ApplyItemRule(TMenuNode& item, TCommandManager& manager) {
  const int32_t id = item.Command;
  if (IsPlaceholder(id)) {
    item.Visible = false;
    return;
  }
  if (InRanges(id, kCheckedItems, std::size(kCheckedItems))) {
    const bool mainOnly = std::find(std::begin(kMainMenuOnlyChecks), std::end(kMainMenuOnlyChecks), id) !=
                          std::end(kMainMenuOnlyChecks);
    // A mixed state (2) shows no check mark, and the main-menu-only items stay unchecked in a
    // pop-up whatever their state.
    item.Checked = manager.GetCheckState(id) == 1 && !(mainOnly && IsInPopup(item));
  }
  // An unavailable item of this group disappears instead of being greyed.
  if (id >= 6133 && id <= 6135) item.Visible = item.Enabled;
  if (id == 5800 || id == 5200) item.Default = true;
  if ((id >= 15050 && id <= 15057) || id == 15089 || (id >= 3381 && id <= 3384)) item.Visible = item.Enabled;
  // Of these hundred identifiers 1000 alone becomes the default item, and that only in a pop-up;
  // in the main menu the mark is taken off all of them.
  if (id >= 1000 && id <= 1099) item.Default = IsInPopup(item) && id == 1000;
  switch (id) {
    case 3360: item.Caption = WithHotKey(GetEditCommandCaption(3360), id); break;
    case 3840: item.Caption = WithHotKey("&Undo", id); break;
    case 3860: item.Caption = WithHotKey("&Redo", id); break;
    // The mark is the reverse of the command's state: it shows when the state is 0.
    case 3720: item.Checked = manager.GetCheckState(3720) == 0; break;
    case 6400: item.Caption = WithHotKey(manager.GetCheckState(6400) == 1 ? "&Hide" : "&Show", id); break;
    case 90400: item.Caption = WithHotKey(SideBySideCaptionNow(), id); break;
    // Run from a removable drive, the program installs itself into this computer instead.
    case 660:
      item.Caption = InstallDirection() == TInstallDirection::ToComputer ? "Install to &PC..." : "Install to &Removable Drive...";
      break;
    case 880: item.Visible = manager.IsEnabled(880); break;
    // The separator before the thesaurus goes with it.
    case 150330: item.Visible = manager.IsEnabled(880); break;
    case 811: {
      const std::size_t at = item.Caption.find("%s");
      if (at != std::string::npos && SpellcheckManagerExists())
        item.Caption.replace(at, 2, platform::Utf16ToUtf8(GetLanguageName(GetSpellcheckManager().CaretLanguage)));
      break;
    }
    case 814: {
      // A missing manager, spellchecker or ignore-all lexicon hides the item, as an empty word
      // list does, so the chain is tested link by link before the words are read.
      const TSpellchecker* checker = SpellcheckManagerExists() ? GetSpellcheckManager().CaretSpellchecker : nullptr;
      item.Visible = checker && checker->IgnoreAllLexicon && !checker->IgnoreAllLexicon->List.Words().empty();
      break;
    }
    default: break;
  }
}

void UpdateMenuItems(TMenuNode& item, TCommandManager& manager) {
  for (auto& child : item.Items) UpdateMenuItems(*child, manager);
  // Command 0 marks separators, 1 the favourites folders, and negative numbers the file entries.
  // None of them is a command the manager could judge, so they keep the state their builder gave
  // them.
  if (item.Command == 0 || item.Command == 1 || item.Command < 0) return;
  item.Enabled = manager.IsEnabled(item.Command);
  ApplyItemRule(item, manager);
}

char16_t Upper(char16_t c) {
  // A character whose upper case is not exactly one unit long is returned unchanged, so that
  // access keys can be compared unit by unit.
  const String upper = platform::ToUpper(StringView(&c, 1));
  return upper.size() == 1 ? upper[0] : c;
}

// Builds the items of a list in place of the old one between a start placeholder and its end
// placeholder, on every level of the tree.
using TListBuilder = std::function<void(TMenuNode& parent, size_t at)>;

// Walks each level backwards, so an end placeholder is met before its start, and erasing or
// inserting behind position i does not shift the positions still to be visited. Children are done
// before their level is rebuilt, so newly built items are not searched.
void RebuildMarkers(TMenuNode& item, int32_t start, int32_t end, const TListBuilder& build) {
  for (auto& child : item.Items) RebuildMarkers(*child, start, end, build);
  size_t endIndex = item.Items.size();
  for (size_t i = item.Items.size(); i-- > 0;) {
    const int32_t id = item.Items[i]->Command;
    if (id == end) endIndex = i;
    if (id != start) continue;
    // In [Open, start, a, b, end, Exit] the start is at 1 and the end at 4: items 2-4 go, and the
    // builder inserts at 2. The end placeholder goes as well; a builder adds a new one behind its
    // items, or none for an empty list. Without an end placeholder nothing is erased.
    if (endIndex < item.Items.size())
      item.Items.erase(item.Items.begin() + long(i) + 1, item.Items.begin() + long(endIndex) + 1);
    build(item, i + 1);
    // Forgets the end just used, so that another start further up cannot pair with it.
    endIndex = item.Items.size();
  }
}

// Advances the caller's position past the new item, so consecutive calls place items in reading
// order.
TMenuNode& InsertItem(TMenuNode& parent, size_t& at, std::string caption, int32_t command) {
  auto node = std::make_unique<TMenuNode>();
  node->Caption = std::move(caption);
  node->Command = command;
  return parent.Insert(at++, std::move(node));
}


}  // namespace

uint32_t& CommandUnitFlags() { return gCommandFlags; }

TMenuListSources& MenuListSources() {
  static TMenuListSources sources;
  return sources;
}

// An active side-by-side view wins over the count. With exactly two documents open the partner is
// certain and can be named; with any other number the caption stays general.
std::string SideBySideMenuCaption(bool sideBySideOn, std::size_t openDocuments, const String& otherFileName) {
  if (sideBySideOn) return "Close Side by Side";
  if (openDocuments == 2) return "View Side by Side With \"" + MenuSafeCaption(otherFileName) + "\"";
  return "View Side by Side With ...";
}

std::string MenuSafeCaption(const String& text) {
  std::string out;
  // A single ampersand marks the access key in a menu, so a literal one is doubled: "R&D" becomes
  // "R&&D". Going byte by byte is sound because in UTF-8 no multi-byte character contains the
  // ampersand's byte.
  for (char c : platform::Utf16ToUtf8(text)) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

void BindMenu(TMenuNode* menu) {
  if (menu) BindMenuItems(*menu);
}

void UpdateMenu(TMenuNode& menu) {
  TCommandManager* manager = GetCommandManager();
  if (!manager) return;
  UpdateMenuItems(menu, *manager);
  // Runs after the update because that may change captions. Going from the back, the later of two
  // items with one key gives way and the earlier keeps it; the first item is never changed. Deeper
  // levels are not touched.
  for (size_t i = menu.Items.size(); i-- > 1;) FixAccessKey(*menu.Items[i]);
}

void MenuItemClick(TMenuNode& item) {
  const bool popup = IsInPopup(item);
  // Set just while the command runs, so that it can tell where it was started; the bit is cleared
  // afterwards even if the command was refused.
  if (popup) gCommandFlags |= CommandFlag::FromPopupMenu;
  ExecuteCommand(item.Command);
  gCommandFlags &= ~CommandFlag::FromPopupMenu;
}

// Returns the upper-case character after the first single ampersand, or 0 if there is none. In
// "R&&D &Files" the doubled pair is stepped over and the result is F. An ampersand at the very end
// marks nothing.
char32_t GetAccessKey(const std::string& caption) {
  const String text = platform::Utf8ToUtf16(caption);
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return Upper(text[i + 1]);
  }
  return 0;
}

void FixAccessKey(TMenuNode& item) {
  if (!item.Parent) return;
  std::vector<char32_t> taken;
  // Hidden siblings count too, since the whole list is read without regard to visibility.
  for (const auto& other : item.Parent->Items)
    if (other.get() != &item) taken.push_back(GetAccessKey(other->Caption));
  const char32_t own = GetAccessKey(item.Caption);
  // Without a key, or with one no sibling uses, the caption stays exactly as it is.
  if (own == 0 || std::find(taken.begin(), taken.end(), own) == taken.end()) return;
  const String text = platform::Utf8ToUtf16(item.Caption);
  // Single ampersands go; a doubled one is a literal and stays.
  String plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      plain += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == u'&') {
      plain += u"&&";
      ++i;
    }
  }
  // Takes the first letter or digit whose key is free: "&Save" with S taken was stripped to "Save"
  // and becomes "S&ave". The search stops at the tab, so the hot key text never receives an
  // ampersand, and it steps over doubled ones as a pair. If nothing is free, the item is left
  // without an access key.
  for (size_t i = 0; i < plain.size() && plain[i] != u'\t'; ++i) {
    if (plain[i] == u'&') {
      ++i;
      continue;
    }
    if (platform::IsCharAlphaNumeric(plain[i]) &&
        std::find(taken.begin(), taken.end(), char32_t(Upper(plain[i]))) == taken.end()) {
      plain.insert(i, 1, u'&');
      break;
    }
  }
  item.Caption = platform::Utf16ToUtf8(plain);
}

void RebuildFavoritesMenu(TMenuNode& mainMenu) {
  // One call uses up the change bit for the whole tree it is given, so nothing more happens until
  // the bit is set again.
  if (!(gCommandFlags & CommandFlag::FavoritesChanged)) return;
  const TMenuListSources& sources = MenuListSources();
  const std::vector<String> entries = sources.Favorites ? sources.Favorites() : std::vector<String>{};
  RebuildMarkers(mainMenu, MenuPlaceholder::FavoritesStart, MenuPlaceholder::FavoritesEnd,
                 [&](TMenuNode& parent, size_t at) {
                   if (entries.empty()) return;
                   // A scratch root gathers and sorts the entries apart from the menu's other
                   // items, which must not take part in the sort; its top-level nodes are then
                   // moved into the menu one by one.
                   TMenuNode tree;
                   for (size_t index = 0; index < entries.size(); ++index) {
                     String relative = entries[index];
                     // Removes the folder only where the path starts with it; an entry from
                     // elsewhere keeps its whole path and so gets a sub-menu for each part.
                     if (relative.rfind(sources.FavoritesFolder, 0) == 0) relative.erase(0, sources.FavoritesFolder.size());
                     TMenuNode* level = &tree;
                     size_t from = 0;
                     // Each part before a slash becomes a sub-menu, shared by the entries that
                     // have it in common. "Work/Old/a.doc" goes through Work (from becomes 5) and
                     // Old (from becomes 9), and the rest, "a.doc", is the leaf.
                     for (size_t slash = relative.find(u'/'); slash != String::npos; slash = relative.find(u'/', from)) {
                       const std::string folder = MenuSafeCaption(relative.substr(from, slash - from));
                       from = slash + 1;
                       // Testing for command 1 keeps a file that bears the folder's name from
                       // being taken for the folder.
                       auto found = std::find_if(level->Items.begin(), level->Items.end(), [&](const auto& item) {
                         return item->Command == 1 && item->Caption == folder;
                       });
                       level = found != level->Items.end() ? found->get() : &level->Add(folder, 1);
                     }
                     // An entry that ends in a slash, such as "Work/", has no file part: it stands
                     // for a folder without files and gets a disabled line.
                     if (from == relative.size()) {
                       level->Add("(Empty)", 0).Enabled = false;
                     } else {
                       // The negated index keeps the entry away from real commands; the first
                       // entry gets 0, which updating skips as well.
                       TMenuNode& leaf = level->Add(MenuSafeCaption(relative.substr(from)), -int32_t(index));
                       const String path = entries[index];
                       // The path is captured by value, because the entries list is gone by the
                       // time the item is clicked.
                       leaf.OnClick = [path](TMenuNode&) {
                         if (MenuListSources().OpenFile) MenuListSources().OpenFile(path);
                       };
                     }
                   }
                   // Folders before files, each kind by caption without regard to case.
                   std::function<void(TMenuNode&)> sortLevel = [&](TMenuNode& node) {
                     std::stable_sort(node.Items.begin(), node.Items.end(), [](const auto& a, const auto& b) {
                       const bool aFolder = a->Command == 1, bFolder = b->Command == 1;
                       if (aFolder != bFolder) return aFolder;
                       // Compares the UTF-8 bytes of the upper-cased captions, so the order
                       // follows character codes, not the alphabet of a language. Equal captions
                       // keep the order of the source, as the sort is stable.
                       return platform::Utf16ToUtf8(platform::ToUpper(platform::Utf8ToUtf16(a->Caption))) <
                              platform::Utf16ToUtf8(platform::ToUpper(platform::Utf8ToUtf16(b->Caption)));
                     });
                     for (auto& child : node.Items) sortLevel(*child);
                   };
                   sortLevel(tree);
                   InsertItem(parent, at, "-", 0);
                   while (!tree.Items.empty()) parent.Insert(at++, tree.Remove(0));
                   InsertItem(parent, at, "-", 0);
                   InsertItem(parent, at, "", MenuPlaceholder::FavoritesEnd).Visible = false;
                 });
  gCommandFlags &= ~CommandFlag::FavoritesChanged;
}

bool FullPathsShown() {
  const TMenuListSources& sources = MenuListSources();
  return sources.FullPaths && sources.FullPaths();
}

std::string FileListEntryCaption(const std::vector<String>& entries, size_t index) {
  // The count below includes the entry itself, hence the test for more than one: "/a/x.doc" and
  // "/b/x.doc" are both shown with their full path.
  const String name = MenuFileNameOf(entries[index]);
  // Two entries with one file name are told apart by their folders.
  const bool sameName = std::count_if(entries.begin(), entries.end(),
                                      [&](const String& other) { return MenuFileNameOf(other) == name; }) > 1;
  return MenuSafeCaption(FullPathsShown() || sameName ? entries[index] : name);
}

void RebuildRecentDocumentsMenu(TMenuNode& mainMenu) {
  if (!(gCommandFlags & CommandFlag::RecentChanged)) return;
  const TMenuListSources& sources = MenuListSources();
  const std::vector<String> entries = sources.RecentDocuments ? sources.RecentDocuments() : std::vector<String>{};
  RebuildMarkers(mainMenu, MenuPlaceholder::RecentStart, MenuPlaceholder::RecentEnd, [&](TMenuNode& parent, size_t at) {
    // An empty list leaves the start placeholder alone, without separators or an end; the next
    // rebuild can still fill in behind it.
    if (entries.empty()) return;
    InsertItem(parent, at, "-", 0);
    for (size_t index = 0; index < entries.size(); ++index) {
      TMenuNode& item = InsertItem(parent, at, FileListEntryCaption(entries, index), -int32_t(index));
      const String path = entries[index];
      item.OnClick = [path](TMenuNode&) {
        if (MenuListSources().OpenFile) MenuListSources().OpenFile(path);
      };
    }
    InsertItem(parent, at, "-", 0);
    // Unlike the file entries, these two are real commands and get no handler here; BindMenu gives
    // them one, with their hot key text.
    InsertItem(parent, at, "Remove Obsolete", 340);
    InsertItem(parent, at, "Remove All", 343);
    InsertItem(parent, at, "-", 0);
    InsertItem(parent, at, "", MenuPlaceholder::RecentEnd).Visible = false;
  });
  gCommandFlags &= ~CommandFlag::RecentChanged;
}

void RebuildWindowMenu(TMenuNode& mainMenu) {
  if (!(gCommandFlags & CommandFlag::WindowsChanged)) return;
  const TMenuListSources& sources = MenuListSources();
  const std::vector<TOpenWindowEntry> windows = sources.OpenWindows ? sources.OpenWindows() : std::vector<TOpenWindowEntry>{};
  RebuildMarkers(mainMenu, MenuPlaceholder::WindowsStart, MenuPlaceholder::WindowsEnd, [&](TMenuNode& parent, size_t at) {
    if (windows.empty()) return;
    InsertItem(parent, at, "-", 0);
    bool activeListed = false;
    // The list stops at nine so that a single digit serves as access key. The third window is "&3
    // " plus its name with command 90107, inside the span 90105-90113 that BindMenuItems exempts
    // from hot key text.
    for (size_t i = 0; i < windows.size() && i < 9; ++i) {
      char number[8];
      std::snprintf(number, sizeof number, "&%d ", int(i + 1));
      const String caption = FullPathsShown() ? windows[i].Caption : MenuFileNameOf(windows[i].Caption);
      TMenuNode& item = InsertItem(parent, at, number + MenuSafeCaption(caption), int32_t(90105 + i));
      item.OnClick = MenuItemClick;
      item.Checked = windows[i].Active;
      activeListed = activeListed || windows[i].Active;
    }
    if (windows.size() > 9) {
      TMenuNode& other = InsertItem(parent, at, "O&ther...", 90100);
      other.OnClick = MenuItemClick;
      // Checked when the active window is not among the nine listed, so the mark still shows that
      // it lies behind this item.
      other.Checked = !activeListed;
    }
    InsertItem(parent, at, "-", 0);
    InsertItem(parent, at, "", MenuPlaceholder::WindowsEnd).Visible = false;
  });
  gCommandFlags &= ~CommandFlag::WindowsChanged;
}

}  // namespace qlx
