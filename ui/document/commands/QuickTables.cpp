/*
 * Lists the documents of one folder as menu items, inserts the chosen one and paints small
 * previews. A choice is handed over through CurrentClip(): the path is stored there first and the
 * Insert Clip command runs afterwards. Previews are painted on first request and stay in a static
 * map keyed by path.
 */
#include "ui/document/commands/QuickTables.h"

#include "engine/operations/text/PasteEngine.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/interface/MenuResources.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Unicode.h"
#include "ui/document/commands/InsertCommands.h"
#include "ui/document/files/DocPreviewer.h"
#include "ui/commands/CommandManager.h"

#include <algorithm>
#include <map>

namespace qlx {
namespace {

constexpr int32_t kInsertClipCommand = 5200, kEditQuickTablesCommand = 5260;

// The name shown for a file in a menu: "&" doubled.
std::string QuickTableCaption(const String& path) {
  std::string caption;
  // A file "R&D.rtf" gives "R&&D", which a menu shows with one "&". Going byte by byte is fine in
  // UTF-8, where "&" does not occur inside a longer character.
  for (char c : QuickTableName(path)) {
    caption += c;
    if (c == '&') caption += '&';
  }
  return caption;
}

}  // namespace

std::string QuickTableName(const String& path) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so a bare file name is taken
  // whole.
  String name = path.substr(path.find_last_of(u'/') + 1);
  const size_t dot = name.find_last_of(u'.');
  // Just the last extension goes: "a.b.docx" becomes "a.b". A name that starts with its only dot
  // keeps it, so the caption is not empty.
  if (dot != String::npos && dot > 0) name.resize(dot);
  return platform::Utf16ToUtf8(name);
}

void InsertQuickTable(const String& file) {
  CurrentClip() = file;
  ExecuteCommand(kInsertClipCommand);
}

String QuickTablesFolder() { return GetAppFolder(TAppFolder::UserFolder) + u"Clip Library/Tables/"; }

std::vector<String> QuickTableFiles() {
  std::vector<String> files;
  const String folder = QuickTablesFolder();
  if (!FolderExists(folder)) return files;
  for (const char16_t* mask : {u"*.rtf", u"*.doc", u"*.docx"}) FindFilesRecursive(folder, mask, files, false);
  std::sort(files.begin(), files.end());
  // A path found by two masks would be listed twice; unique drops it because sorting has put equal
  // paths side by side.
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

void BuildQuickTablesMenu(TMenuNode& menu) {
  const std::vector<String> files = QuickTableFiles();
  if (files.empty()) {
    menu.Add("(Empty)", 0).Enabled = false;
    return;
  }
  for (const String& file : files) {
    TMenuNode& item = menu.Add(QuickTableCaption(file), 0);
    // The path is captured by value, since the list of files is gone by the time the item is
    // clicked.
    item.OnClick = [file](TMenuNode&) { InsertQuickTable(file); };
  }
  menu.Add("-", 0);
  menu.Add("Edit Quick Tables...", kEditQuickTablesCommand).Default = true;
}

TSize QuickTablePreviewSize() { return {ScaleDesignPixels(250), ScaleDesignPixels(100)}; }

namespace {

constexpr int32_t kQuickTablePreviewTop = 6, kQuickTableFadeRows = 40;

// The row k rows above the bottom one (k below 40) keeps k / 40 of its difference from the
// window colour.
void FadeQuickTablePreviewBottom(platform::TSurface& picture, TColor window) {
  const platform::TPixel back = platform::ColorToPixel(window);
  const auto channel = [](platform::TPixel p, int shift) { return int32_t((p >> shift) & 0xFF); };
  for (int32_t k = 0; k < kQuickTableFadeRows && k < picture.Height(); ++k) {
    platform::TPixel* row = picture.Row(picture.Height() - 1 - k);
    for (int32_t x = 0; x < picture.Width(); ++x) {
      platform::TPixel faded = 0;
      for (int shift : {0, 8, 16}) {
        const int32_t b = channel(back, shift);
        // The difference can be negative, hence the signed channels. With a window channel of 255
        // and a picture channel of 0, row k = 10 gives 255 - 63 = 192; row 0 is the plain window
        // colour.
        faded |= platform::TPixel(b + (channel(row[x], shift) - b) * k / kQuickTableFadeRows) << shift;
      }
      row[x] = faded;
    }
  }
}

void PaintQuickTablePreview(const String& file, platform::TSurface& picture) {
  const TSize size = QuickTablePreviewSize();
  const TColor window = ControlTheme().Window;
  if (!picture.Allocate(size.Width, size.Height)) return;
  // Filled before the file is loaded, so a file that cannot be read still leaves an allocated
  // picture, and the cache does not try it again until its time or the preview size changes.
  picture.Canvas().FillRect(picture.Bounds(), window);
  TDocPreviewer previewer;
  platform::TSurface page;
  const TColor paper = PaletteColorOr(TPaletteEntry::PageBackground, 0xFFFFFF);
  if (previewer.LoadFile(file, kFormatDetect) && previewer.PaintToBitmap(page, TPreviewFit::NaturalSize)) {
    const TRect ink = TrimToContent(page, paper, 0);
    if (!ink.IsEmpty()) {
      const int32_t width = std::min(ink.Width(), size.Width);
      // Ink that does not fit is cut off, not shrunk: in a picture 100 pixels high, 94 rows remain
      // below the top margin.
      const int32_t height = std::min(ink.Height(), size.Height - kQuickTablePreviewTop);
      picture.Canvas().CopyFrom({0, kQuickTablePreviewTop, width, kQuickTablePreviewTop + height}, page, {ink.Left, ink.Top});
    }
  }
  picture.Flush();
  FadeQuickTablePreviewBottom(picture, window);
  picture.Flush();
}

struct TQuickTablePreviewEntry {
  double Time = 0;
  TSize Size{};
  platform::TSurface Picture;
};

std::map<String, TQuickTablePreviewEntry>& QuickTablePreviews() {
  static std::map<String, TQuickTablePreviewEntry> previews;
  return previews;
}

}  // namespace

const platform::TSurface& QuickTablePreview(const String& file) {
  // Creates an empty entry for a new path. Map entries keep their place when others are added, so
  // references returned earlier stay valid.
  TQuickTablePreviewEntry& entry = QuickTablePreviews()[file];
  const double time = GetFileModifiedTime(file);
  // A changed file, or a changed interface scale, paints it again.
  if (!entry.Picture.IsAllocated() || entry.Time != time || entry.Size != QuickTablePreviewSize()) {
    entry.Time = time;
    entry.Size = QuickTablePreviewSize();
    PaintQuickTablePreview(file, entry.Picture);
  }
  return entry.Picture;
}

String& CurrentClip() {
  static String clip;
  return clip;
}

void InsertClipIntoDocument(TDoc& doc, const String& clip) {
  // The file name alone decides; the content is not looked at.
  if (PictureTypeFromFileName(clip) != kNoPictureType)
    InsertPictureFile(doc, clip);
  else
    InsertFileContent(doc, clip, 7);
}

}  // namespace qlx
