#include "ui/shell/bars/DropDownMenus.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/LangManager.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/commands/InsertCommands.h"
#include "ui/document/commands/QuickTables.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/CommandMenus.h"
#include "ui/document/files/DocFileCommands.h"
#include "ui/shell/bars/DropDownPickers.h"
#include "ui/shell/commands/CommandAvailability.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/bars/ToolbarManager.h"

#include <algorithm>

namespace qlx {
namespace {

struct TDropDownResource {
  int32_t Command;
  const char* Resource;
};
constexpr TDropDownResource kDropDownResources[] = {
    {100, "NEW"},          {120, "OPEN"},        {200, "SAVEDOCAS"},   {300, "EMAIL"},
    {640, "SETTINGS"},     {850, "AUTOCORRECT"}, {1260, "FAVORITES"},  {3360, "PASTEOPTIONS"},
    {3485, "SCRAPOBANKCOLLECTSDATA"}, {3580, "SYMBOL"}, {3600, "INSPIC"}, {3620, "INSFILE"},
    {3740, "SELECT"},      {4040, "CASE"},       {8127, "SPLITSETTINGS"}, {9235, "SPACEBEFOREAFTER"},
    {15001, "PICLAYOUT"},  {15049, "REDUCEPICTUREQUALITY"}, {15640, "SECTBREAK"}, {15670, "INSSECTBREAK"},
    {15810, "FMTPALEDIT"}, {15940, "INSERTTABLEITEM"}, {15950, "TABLESELECT"}, {16170, "CELLALIGN"},
    {100000, "HELP"},      {101120, "WEB"},      {12440, "LNGHIST"},
};

// The table button drops down the quick tables, read from their folder each time.
constexpr int32_t kInsertTableCommand = 15900;

// Lists that a drop-down shows between its placeholders are built fresh for it.
void FillLists(TMenuNode& menu) {
  uint32_t& flags = CommandUnitFlags();
  const uint32_t kept = flags;
  flags |= CommandFlag::RecentChanged | CommandFlag::FavoritesChanged;
  RebuildRecentDocumentsMenu(menu);
  RebuildFavoritesMenu(menu);
  flags = (flags & ~(CommandFlag::RecentChanged | CommandFlag::FavoritesChanged)) |
          (kept & (CommandFlag::RecentChanged | CommandFlag::FavoritesChanged));
}

constexpr int32_t kLanguageCommand = 12440;

// The selection (the typing format without one) takes the language as its only change.
void ApplyLanguage(int32_t language) {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return;
  TFormatFontArgs args;
  args.Format = UndefinedCharRequest();
  args.Format[TCharProp::Language] = language;
  PerformOperation(*doc, OpCode::FormatFont, args);
  GetLangManager().AddRecentLanguage(language);
  RefreshFormAfterCommand(*doc);
}

// The recently used languages head the language drop-down, most recent first.
void InsertRecentLanguages(TMenuNode& menu) {
  const std::vector<int32_t> recent = GetLangManager().RecentLanguages();
  size_t at = 0;
  for (int32_t language : recent) {
    auto item = std::make_unique<TMenuNode>();
    item->Caption = MenuSafeCaption(GetLanguageName(language));
    item->OnClick = [language](TMenuNode&) { ApplyLanguage(language); };
    menu.Insert(at++, std::move(item));
  }
  if (at > 0) {
    auto separator = std::make_unique<TMenuNode>();
    separator->Caption = "-";
    menu.Insert(at, std::move(separator));
  }
}

constexpr int32_t kPasteCommand = 3360, kClearClipboardHistoryCommand = 355;

// The clipboard history follows the Paste button's options, newest first: a click pastes that
// entry. A tab in a caption would start the hot-key column, so it shows as a blank.
void AppendClipboardHistory(TMenuNode& menu) {
  const TClipboardHistorySource& source = ClipboardHistorySource();
  if (!source.Captions || !source.Paste) return;
  const std::vector<String> captions = source.Captions();
  if (captions.empty()) return;
  // An entry pastes as Paste does, so Paste's place rule holds for it too.
  TDoc* target = GetCommandTargetDoc();
  const bool canPaste = target && !OnlyRowEndsAtSelection(*target);
  menu.Add("-", 0);
  for (size_t index = 0; index < captions.size(); ++index) {
    std::string caption = MenuSafeCaption(captions[index]);
    std::replace(caption.begin(), caption.end(), '\t', ' ');
    TMenuNode& item = menu.Add(std::move(caption), 0);
    item.Enabled = canPaste;
    item.OnClick = [index](TMenuNode&) {
      if (ClipboardHistorySource().Paste) ClipboardHistorySource().Paste(index);
    };
  }
  menu.Add("-", 0);
  menu.Add("Cl&ear Clipboard History", kClearClipboardHistoryCommand);
}

constexpr int32_t kInsertPictureCommand = 3600, kInsertFileCommand = 3620;

// The recently inserted pictures or files follow the button's own items, newest first: a click
// inserts that file again into the command's target document; the list's own commands end it.
void AppendInsertedFiles(TMenuNode& menu, const std::vector<String>& entries, bool (*insert)(TDoc&, const String&),
                         int32_t removeObsolete, int32_t removeAll) {
  if (entries.empty()) return;
  const bool hasTarget = GetCommandTargetDoc() != nullptr;
  menu.Add("-", 0);
  for (size_t index = 0; index < entries.size(); ++index) {
    TMenuNode& item = menu.Add(FileListEntryCaption(entries, index), 0);
    item.Enabled = hasTarget;
    item.OnClick = [path = entries[index], insert](TMenuNode&) {
      TDoc* doc = GetCommandTargetDoc();
      if (doc && insert(*doc, path)) RefreshFormAfterCommand(*doc);
    };
  }
  menu.Add("-", 0);
  menu.Add("Remove &Obsolete", removeObsolete);
  menu.Add("Remove &All", removeAll);
}

// The Picture button lists the recent pictures after its own items; the File button's menu is
// only there with its history, and says "(No history)" while there is none.
void LoadInsertedFilesMenu(TMenuNode& menu, int32_t command) {
  const TOptionsHolder& options = GetOptionsHolder();
  if (command == kInsertPictureCommand) {
    LoadMenuResource(menu, DropDownResourceOf(command));
    AppendInsertedFiles(menu, options.InsertPics.Items, InsertRecentPicture, FileCmd::RemoveObsoletePictures,
                        FileCmd::ClearPictures);
  } else if (!options.InsertDocs.Items.empty()) {
    LoadMenuResource(menu, DropDownResourceOf(command));
    AppendInsertedFiles(menu, options.InsertDocs.Items, InsertRecentFile, FileCmd::RemoveObsoleteInserted,
                        FileCmd::ClearInserted);
  }
  BindMenu(&menu);
}

bool HasVisibleItem(const TMenuNode& menu) {
  for (const auto& item : menu.Items)
    if (item->Command != MenuPlaceholder::RecentStart && item->Command != MenuPlaceholder::RecentEnd &&
        item->Command != MenuPlaceholder::FavoritesStart && item->Command != MenuPlaceholder::FavoritesEnd)
      return true;
  return false;
}

}  // namespace

TClipboardHistorySource& ClipboardHistorySource() {
  static TClipboardHistorySource source;
  return source;
}

std::string_view DropDownResourceOf(int32_t command) {
  for (const TDropDownResource& entry : kDropDownResources)
    if (entry.Command == command) return entry.Resource;
  return {};
}

void BuildDropDownMenu(TMenuNode& menu, int32_t command) {
  menu.Clear();
  menu.IsPopupRoot = true;
  if (TToolbarManager* toolbars = GetToolbarManager()) toolbars->DropDownCommand = command;
  if (command == kInsertTableCommand) {
    BuildQuickTablesMenu(menu);
    BindMenu(&menu);
    return;
  }
  if (command == kInsertPictureCommand || command == kInsertFileCommand) {
    LoadInsertedFilesMenu(menu, command);
  } else if (const std::string_view resource = DropDownResourceOf(command); !resource.empty()) {
    LoadMenuResource(menu, resource);
    if (command == kPasteCommand) AppendClipboardHistory(menu);
    BindMenu(&menu);
    FillLists(menu);
    if (command == kLanguageCommand) InsertRecentLanguages(menu);
  }
  if (!HasVisibleItem(menu)) menu.Add(command == kInsertFileCommand ? "(No history)" : "(Empty)", 0).Enabled = false;
}

void OpenToolbarDropDown(int32_t command, const TRect& buttonScreen) {
  if (TToolbarManager* toolbars = GetToolbarManager()) toolbars->DropDownCommand = command;
  if (OpenPicker(command, buttonScreen)) return;
  ShowDropDownMenu(command, {buttonScreen.Left, buttonScreen.Bottom});
}

bool ShowDropDownMenu(int32_t command, TPoint screenPoint) {
  TMenuNode menu;
  BuildDropDownMenu(menu, command);
  return PopupMenuNode(menu, screenPoint);
}

}  // namespace qlx
