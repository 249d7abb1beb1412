/*
 * Runs the options holder through complete starts and saves and compares the resulting ini files
 * with a table of keys. AllKeys supplies the table, BuildIni turns it into settings text,
 * LoadAndSave sends that through a fresh holder, and ParseAll with ExpectKey checks what came out.
 * The remaining tests cover old file layouts, missing files, window placement, path rules, the
 * save switches and the services the shell provides. Holder, settings version and relocation
 * context are process-wide, so the fixture clears them around a test, and Start keeps to the order
 * in which they build on one another.
 */
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/MeasurementUnits.h"

#include "foundation/settings/DocumentDataBlobs.h"
#include "foundation/settings/IniFile.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsServices.h"
#include "foundation/settings/RelocatablePaths.h"
#include "foundation/settings/SettingsVersion.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace qlx {
namespace {

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

// Gives a number as the signed 32-bit decimal that the file holds, so flag words can be written in
// hex in the table. A word with its top bit set comes out negative: 0xFFFFFFFF becomes "-1".
std::string D(int64_t value) { return std::to_string(static_cast<int32_t>(value)); }

// One key of the settings file. Sample: a stored value different from the default and
// within bounds; Saved: what a save writes for it (when it differs from Sample). Default:
// what a save writes when nothing was stored (nullopt: nothing, by the key's save rule).
// Odd: a value out of bounds or otherwise normalised on load, and what is saved for it.
struct KeyCase {
  std::string Section;
  std::string Key;
  std::string Sample;
  // An empty Saved means that the sample itself is expected.
  std::optional<std::string> Saved;
  std::optional<std::string> Default;
  // Without an Odd value the key takes its sample in the odd run as well.
  std::optional<std::string> Odd = std::nullopt;
  // With Odd set and this empty, the key must be missing from the saved file. That happens when
  // the corrected value equals the default, so there is nothing to store.
  std::optional<std::string> OddSaved = std::nullopt;
};

// Equal to an empty brace pair in value, but it marks the places where the key must not be
// written, while the braces under Saved mean "same as the sample".
const std::optional<std::string> kAbsent = std::nullopt;

// Built at run time because several expectations depend on the machine: screen size, current day,
// user name and the default measurement unit.
std::vector<KeyCase> AllKeys() {
  const TSize screen = OptionsServices().ScreenSize();
  // The keys for the main window's place carry the screen size, such as "x_1920x1080", so another
  // screen size uses keys of its own.
  const std::string S = "_" + std::to_string(screen.Width) + "x" + std::to_string(screen.Height);
  // The default status bar panels grow with the width, and the two steps add up. At 1920 pixels
  // both apply: 0x0FC075 with 0x20A and 0x1800 gives 0x0FDA7F.
  uint32_t panels = 0x000FC075;
  if (screen.Width >= 1200) panels |= 0x20A;
  if (screen.Width >= 1400) panels |= 0x1800;
  // The ratio is compared in tenths with whole numbers. 1920 by 1080 gives 17, above 14, so the
  // flag 0x1000 is added and the result is 0xB326; 1024 by 768 gives 13 and leaves 0xA326.
  const uint32_t viewFlags = screen.Width * 10 / screen.Height > 14 ? 0xA326 | 0x1000 : 0xA326;
  // Document data survives for the scratch document and for recent statistics only.
  const std::string ebookMeta = EncodeDocumentDataBlob(PackEbookMeta({{kScratchDocumentName, "meta"}}));
  // The second entry names a file that does not exist, so a load and save must bring this text
  // back to exactly the one above.
  const std::string ebookMetaWithMissing =
      EncodeDocumentDataBlob(PackEbookMeta({{kScratchDocumentName, "meta"}, {u"/no/such/file.rtf", "x"}}));
  const std::string writingData =
      EncodeDocumentDataBlob(PackWritingData({{kScratchDocumentName, {60, 2, TodayDayCount()}}}));
  // An entry 400 days old is dropped even for the scratch document, which leaves the list empty
  // and the key unwritten.
  const std::string staleWritingData =
      EncodeDocumentDataBlob(PackWritingData({{kScratchDocumentName, {60, 2, TodayDayCount() - 400}}}));
  // The columns follow KeyCase. FntScale: 150 is saved as it is, nothing is written by default,
  // and a stored 0 is raised to 1. Packed numbers are checked byte by byte: OSDlgData 0x0B060900
  // comes back as 0x03060708, where 00, 09 and 0B were replaced and 06 was kept. A new option
  // needs a row here, or the test for unknown keys fails once it is written.
  return {
      // General
      {"General", "LastRunVer", "40309003", {}, "40309003"},
      {"General", "RunCount", "5", "6", "1"},
      {"General", "LastChkForUpd", "740000", {}, D(TodayDayCount())},
      {"General", "Flags", D(0x25013BF1), {}, D(0x250139F1), D(0x25013BF0), D(0x25013BF1)},
      {"General", "FlagsDOn", D(0x7FFFFFFE), {}, kAbsent},
      {"General", "FlagsDOff", D(0x41), {}, kAbsent},
      {"General", "ODlgData", D(0x3C320102), {}, kAbsent, D(0x3C600104), D(0x3C4B0101)},
      {"General", "FavSubfolder", "Sub \xC3\xA9", {}, kAbsent},
      {"General", "SaveSelAsFmt", "DOCX", {}, kAbsent, "ODT", kAbsent},
      {"General", "OSDlgData", D(0x05040302), {}, kAbsent, D(0x0B060900), D(0x03060708)},
      {"General", "SavePicTmplt", "Pic%s%s", {}, kAbsent},
      {"General", "DocTemplate", "Letter.rtf", {}, kAbsent},
      {"General", "ImportStylesFile", "%Styles/s.rtf", {}, kAbsent},
      {"General", "CBCats", D(0x0302), {}, kAbsent},
      {"General", "InsSymbol_Font", "Wingdings", {}, ""},
      {"General", "InsSymbol_Char", "100", {}, kAbsent, "70000", "65535"},
      {"General", "FntScale", "150", {}, kAbsent, "0", "1"},
      {"General", "HiliteCol", "255", {}, kAbsent},
      {"General", "FontCol", "65280", {}, kAbsent},
      {"General", "INDEX_Instr", "INDEX \\e", {}, kAbsent},
      {"General", "DefBulList", "3", {}, kAbsent, "-5", kAbsent},
      {"General", "DefNumList", "4", {}, kAbsent},
      {"General", "DefOutlList", "5", {}, kAbsent},
      {"General", "LastBulPic", "/pics/b.png", {}, kAbsent},
      {"General", "NoteKind", "1", {}, kAbsent},
      {"General", "Ftn_CustomMarkFont", "Symbol", {}, kAbsent},
      {"General", "Ftn_CustMarkSymb", "65", {}, kAbsent, "20", "32"},
      {"General", "SideBySide_Zoom", "150", {}, kAbsent, "600", "500"},
      {"General", "SideBySide_ZoomKind", "3", {}, kAbsent, "9", "4"},
      {"General", "SideBySide_Stacked", "1", {}, kAbsent},
      {"General", "SideBySide_Sync", "0", {}, kAbsent},
      {"General", "NavObjType", "7", {}, kAbsent, "13", "12"},
      {"General", "TblData", D(0x02030A), {}, kAbsent, D(0x02400A), D(0x02020A)},
      {"General", "InsTableRows", "20", {}, kAbsent, "0", "1"},
      {"General", "TableToText_CellSep", "9", {}, kAbsent, "300", "255"},
      {"General", "WritingTarget", "1000", {}, kAbsent, "5", "10"},
      {"General", "WritingTargetType", "1", {}, kAbsent, "3", kAbsent},
      {"General", "HRProps", "{\\sp}", {}, kAbsent},
      {"General", "DropCapProps", "0204000000000001", {}, kAbsent, "0102", kAbsent},
      {"General", "DropCapFont", "Arial", {}, kAbsent},
      {"General", "SavedSearches", "abc||def", {}, kAbsent},
      {"General", "BFR", "a||b", {}, kAbsent, "z||a", "a||z"},
      {"General", "Measurements", "2", {}, D(static_cast<uint8_t>(DefaultMeasurementUnit())), "7", "4"},
      {"General", "Histories", "20", {}, kAbsent, "31", "30"},
      {"General", "FontSizes", "1400000018000000", {}, kAbsent, "01000000b80b000018000000180000001400000000", "1400000018000000"},
      {"General", "UsrName", "Writer", {}, Utf16ToUtf8(platform::UserName())},
      {"General", "SCFlags", D(0x170), {}, kAbsent, "0", "32"},
      {"General", "InsPgNum", D(0x000400), {}, kAbsent, D(0x010502), kAbsent},
      {"General", "TxtRender", "2", {}, kAbsent, "9", kAbsent},
      {"General", "KAccels", "1", {}, kAbsent, "5", "2"},
      {"General", "TOC", "TOC \\o", {}, kAbsent},
      {"General", "TocTempl", "toc.rtf", {}, kAbsent},
      {"General", "OptMsg", "03012d05", {}, kAbsent, "2e01", kAbsent},
      {"General", "HotKeyOverridesEx", "0a0b", {}, kAbsent},
      {"General", "ComplexCmdHotKeys0", "x", {}, kAbsent},
      {"General", "ComplexCmdHotKeys3", "z", {}, kAbsent},
      {"General", "SymbolHotKeys", "y", {}, kAbsent},
      {"General", "FavFonts", "Arial||DejaVu Sans", {}, kAbsent, "Zeta||Alpha", "Alpha||Zeta"},
      {"General", "FavSymbols", "Symbol\t65||Wingdings\t66", {}, kAbsent},
      {"General", "EbookMeta", ebookMeta, {}, kAbsent, ebookMetaWithMissing, ebookMeta},
      {"General", "WritingData", writingData, {}, kAbsent, staleWritingData, kAbsent},
      {"General", "FormatPalette", "{\\rtf1}", {}, kAbsent},
      {"General", "ListGallery", "{\\rtf1 x}", {}, kAbsent},
      {"General", "Toolbars", "aa", {}, kAbsent},
      {"General", "ToolbarsClassic", "bb", {}, kAbsent},
      // DefDocTemplates
      {"DefDocTemplates", "DefDocFmt", "TXT", {}, kAbsent, "WRI", kAbsent},
      {"DefDocTemplates", "Template_RTF", "A.rtf", {}, kAbsent},
      {"DefDocTemplates", "Template_DOC", "B.rtf", {}, kAbsent},
      {"DefDocTemplates", "Template_DOCX", "C.rtf", {}, kAbsent},
      {"DefDocTemplates", "Template_COD", "D.rtf", {}, kAbsent},
      {"DefDocTemplates", "Template_TXT", "E.rtf", {}, kAbsent},
      // Envelopes
      {"Envelopes", "LastAddrBook", "%Address Books/a.csv", {}, kAbsent},
      {"Envelopes", "LastAddr", "Bob", {}, kAbsent},
      {"Envelopes", "CSVNames", "Name||Street", {}, kAbsent},
      {"Envelopes", "CSVTemplate", "t", {}, kAbsent},
      {"Envelopes", "Flags", D(0x010201), {}, kAbsent, D(0x000600), kAbsent},
      {"Envelopes", "RetAddr", "Me", {}, kAbsent},
      {"Envelopes", "Width", "10000", {}, kAbsent, "100", "1440"},
      {"Envelopes", "Height", "6000", {}, kAbsent, "40000", "31680"},
      {"Envelopes", "DA_Left", "3000", {}, kAbsent, "9000", "8000"},
      {"Envelopes", "DA_Top", "4500", {}, kAbsent, "100", "4000"},
      {"Envelopes", "RA_Left", "500", {}, kAbsent},
      {"Envelopes", "RA_Top", "1500", {}, kAbsent, "3000", "2000"},
      {"Envelopes", "AddrFont", "Arial,12", {}, kAbsent},
      // MainWnd
      {"MainWnd", "State", "0", {}, kAbsent, "1", "0"},
      {"MainWnd", "x" + S, "100", {}, D(screen.Width / 6)},
      {"MainWnd", "y" + S, "50", {}, D(screen.Height / 6)},
      {"MainWnd", "cx" + S, "1000", {}, D(4 * (screen.Width / 6)), "100", "320"},
      {"MainWnd", "cy" + S, "600", {}, D(4 * (screen.Height / 6)), "5000", D(screen.Height)},
      // NewDocParams
      {"NewDocParams", "Maximize", "0", {}, kAbsent},
      {"NewDocParams", "NewDoc_Index", "7", {}, "1", "100", "99"},
      {"NewDocParams", "ViewMode", "1", {}, kAbsent, "3", "2"},
      {"NewDocParams", "ViewModeTXT", "1", {}, kAbsent},
      // Preview
      {"Preview", "Zoom", "200", {}, kAbsent, "5", "10"},
      {"Preview", "ZoomKind", "1", {}, kAbsent},
      {"Preview", "Ctrls", D(0x00030101), {}, kAbsent, D(0x01040000), kAbsent},
      {"Preview", "MouseMode", "5", {}, kAbsent, "7", "6"},
      // FindReplace
      {"FindReplace", "Size", "1", {}, kAbsent},
      {"FindReplace", "FindTextFlags", "12", {}, kAbsent, "300", "255"},
      {"FindReplace", "FindCount", "2", {}, "0"},
      {"FindReplace", "F0", "alpha", {}, kAbsent},
      {"FindReplace", "F1", "b\xC3\xA9ta", {}, kAbsent},
      {"FindReplace", "ReplaceCount", "1", {}, "0"},
      {"FindReplace", "R0", "gamma", {}, kAbsent},
      // View
      {"View", "Flags", D(0xA327), {}, D(viewFlags)},
      {"View", "FldShading", "1", {}, kAbsent},
      {"View", "Toolbars", D(0x010002), {}, kAbsent, D(0x000103), D(0x000101)},
      {"View", "DocBar", D(0x020300), {}, kAbsent, D(0x000300), D(0x010300)},
      {"View", "DocBarWidth", "300", {}, kAbsent, "50", "100"},
      {"View", "SBarPanels3", "255", {}, D(panels)},
      {"View", "ControlBoard", D(0x0201), {}, kAbsent},
      {"View", "CB_cx", "250", {}, kAbsent},
      {"View", "CBTab", D(3 | (5 << 16)), {}, "0"},
      {"View", "DisCBTabs", "2", {}, "0"},
      {"View", "CBTabs2", D((1 << 5) | (1 << 7)), {}, "0"},
      {"View", "DocMapLvls", "4", {}, kAbsent, "9", kAbsent},
      {"View", "LstManType", "1", {}, kAbsent},
      {"View", "FS_GUI", "255", {}, kAbsent},
      {"View", "DefZoom", "150", {}, kAbsent, "5", kAbsent},
      {"View", "Spotlight", "300", {}, kAbsent},
      {"View", "SpotlightH", "200", {}, "72", "10", "0"},
      {"View", "Ctrls", D(0x00020101), {}, kAbsent, D(0x00040000), D(0x00030000)},
      // Edit
      {"Edit", "Flags", D(0x2095BE), {}, D(0x2095BF)},
      {"Edit", "HLinkULine", "1", {}, kAbsent},
      {"Edit", "HLinkColor", "255", {}, kAbsent},
      {"Edit", "VuradUrar_SuggAddedLength", "5", {}, kAbsent, "21", "20"},
      {"Edit", "CaretFlags", D(0x02030405), {}, kAbsent, D(0x0A030405), D(0x01030405)},
      {"Edit", "CaretCol", "16", {}, kAbsent},
      {"Edit", "CaretOvrCol", "17", {}, kAbsent},
      {"Edit", "CaretIndCol", "18", {}, kAbsent},
      {"Edit", "ColH", "1", {}, kAbsent, "3", "2"},
      {"Edit", "MargBellArea", "1440", {}, kAbsent, "20000", "15840"},
      // LoadSave
      {"LoadSave", "Flags", D(0x5AF3), {}, D(0x5AB3)},
      {"LoadSave", "DocsToReload", "%a.rtf;/b.rtf", {}, kAbsent},
      {"LoadSave", "ReloadDoc_ToActivate", "/b.rtf", {}, kAbsent},
      {"LoadSave", "DocWndPlacement", "/b.rtf||1||2||3||4||", {}, kAbsent},
      {"LoadSave", "Paths", "/x/a||/y/b", {}, ""},
      {"LoadSave", "BackupFolder", "%Backups2", {}, kAbsent},
      {"LoadSave", "Backup_MaxFiles", "7", {}, kAbsent, "10", "9"},
      {"LoadSave", "Backup_MinDiff", "3", {}, kAbsent, "17", "16"},
      {"LoadSave", "Backup_AutoRemoveAfter", "30", {}, kAbsent, "0", "1"},
      {"LoadSave", "AutoSave", "10", {}, kAbsent, "121", "120"},
      {"LoadSave", "ReuseEncPass", "2", {}, kAbsent, "4", "3"},
      {"LoadSave", "EbookMargUnit", "1", {}, kAbsent, "6", "5"},
      {"LoadSave", "EbookMargL", "1.0", {}, kAbsent},
      {"LoadSave", "EbookMargR", "1.1", {}, kAbsent},
      {"LoadSave", "EbookMargT", "1.2", {}, kAbsent},
      {"LoadSave", "EbookMargB", "1.3", {}, kAbsent},
      {"LoadSave", "EbookFntSave", "2", {}, kAbsent, "3", "2"},
      {"LoadSave", "EbookFntEmbedEx", "DejaVu", {}, kAbsent},
      {"LoadSave", "kindlegen_cmdline", "-o \"%1\"", {}, "\"%1\""},
      {"LoadSave", "Ebook_LastSavedDoc", "%book.rtf", {}, kAbsent},
      {"LoadSave", "BatConv_DestFmt", "DOCX", {}, kAbsent},
      {"LoadSave", "TxtEncoding", "5", {}, kAbsent, "12", "11"},
      {"LoadSave", "TxtLineEnd", "2", {}, kAbsent, "4", "3"},
      // The five file lists
      {"DocPaths", "1", "%Docs", {}, kAbsent},
      {"DocPaths", "2", "/srv/docs", {}, kAbsent},
      {"DocPaths", "Locked", "1", {}, kAbsent},
      {"PicPaths", "1", "/pics", {}, kAbsent},
      {"RecentDocs", "1", "%a.rtf", {}, kAbsent},
      {"RecentDocs", "2", "/b.rtf", {}, kAbsent},
      {"InsertDocs", "1", "/c.rtf", {}, kAbsent},
      {"InsertPics", "1", "/d.png", {}, kAbsent},
      // Print
      {"Print", "Flags", "7", {}, "5"},
      {"Print", "PrnDuplexInfoEx", "dup", {}, kAbsent},
      {"Print", "BookletSize", "16", {}, kAbsent, "70", "64"},
      // ColorScheme
      {"ColorScheme", "Mode0UI", "1", {}, kAbsent},
      {"ColorScheme", "Mode1UI", "2", {}, kAbsent},
      {"ColorScheme", "Mode2UI", "3", {}, kAbsent},
      {"ColorScheme", "Mode1CS", "scheme", {}, kAbsent},
      {"ColorScheme", "ColorMode", "2", {}, kAbsent, D(0x0003), "0"},
      {"ColorScheme", "ColPal", "00ff00ff", {}, kAbsent},
      {"ColorScheme", "MoreCols", "4", {}, kAbsent},
      {"ColorScheme", "ColDlg_CustCols", "00112233", {}, kAbsent, "001", kAbsent},
      // Autocorrect
      {"Autocorrect", "Flags", "255", {}, D(0x1BFF)},
      {"Autocorrect", "FileExts", "doc||txt", {}, kAbsent},
      // SaveAsWeb
      {"SaveAsWeb", "SepFldr", "0", {}, kAbsent},
      {"SaveAsWeb", "BkClr", "255", {}, kAbsent},
      {"SaveAsWeb", "BkImg", "%img.png", {}, kAbsent},
      // ClipLib
      {"ClipLib", "Flags", "7", {}, "3"},
      {"ClipLib", "RecentClip", "%Clip Library/x", {}, kAbsent},
      {"ClipLib", "AddTextClip_RecentFolder", "Texts", {}, kAbsent},
      {"ClipLib", "AddGraphicClip_RecentFolder", "Pics", {}, kAbsent},
      // DateTime
      {"DateTime", "Flags", D(0x0103), {}, kAbsent, D(0x0105), D(0x0100)},
      {"DateTime", "Count", "1", {}, kAbsent},
      {"DateTime\\0", "Lang", "1033", {}, kAbsent},
      {"DateTime\\0", "DefDateFmt", "2", {}, kAbsent},
      {"DateTime\\0", "DefTimeFmt", "1", {}, kAbsent},
      {"DateTime\\0", "Overrides", "||d MMMM", {}, kAbsent},
      // OverusedWords
      {"OverusedWords", "Flags", "1", {}, D(0x5B)},
      {"OverusedWords", "MinDistance", "20", {}, kAbsent, "0", "1"},
      {"OverusedWords", "SentSize", "30", {}, kAbsent, "1", "2"},
      {"OverusedWords", "CustomData", "0102", {}, kAbsent},
  };
}

// The sections and values of an ini text, for comparing whole files.
using IniMap = std::map<std::string, std::map<std::string, std::string>>;

IniMap ParseAll(const std::string& bytes) {
  IniMap map;
  // The mark appears only in files with non-ASCII text and would otherwise stick to the first
  // header.
  std::string text = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
  std::string section;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // For the last line end is the size of the text, so start moves past it and the loop ends,
    // with or without a final line break.
    start = end + 2;
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line.substr(1, line.size() - 2);
      // Creates the section even if no value follows, so a header left without keys can be noticed
      // with count().
      map[section];
      continue;
    }
    // The name ends at the first equals sign, since values may contain more of them. If a line had
    // none, npos + 1 wraps to 0 and the whole line would become both name and value, which the
    // check for known keys then reports.
    const size_t equals = line.find('=');
    // Checked before storing, because the assignment below would silently replace the first of two
    // equal keys.
    EXPECT_EQ(map[section].count(line.substr(0, equals)), 0u) << "written twice: " << line;
    map[section][line.substr(0, equals)] = line.substr(equals + 1);
  }
  return map;
}

std::string BuildIni(const std::vector<KeyCase>& keys, bool odd) {
  std::string text;
  std::string section;
  for (const KeyCase& key : keys) {
    // A header is written whenever the section changes, so the rows of one section should stand
    // together in the table to get a single header.
    if (key.Section != section) {
      section = key.Section;
      text += "[" + section + "]\r\n";
    }
    text += key.Key + "=" + (odd && key.Odd ? *key.Odd : key.Sample) + "\r\n";
  }
  return text;
}

class OptionsHolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = Utf8ToUtf16(test::MakeScratchFolder()) + u"/";
    // Discards a holder left from earlier, so that the next GetOptionsHolder starts with fresh
    // options.
    FreeOptionsHolder();
    SetSettingsVersion(0);
  }
  void TearDown() override {
    FreeOptionsHolder();
    SetSettingsVersion(0);
    SetRelocationContext({});
  }

  // Starts a holder as the program does: choose the store, read the version, load.
  TOptionsHolder& Start(TStorageChoice choice) {
    // A second Start in the same test replaces the holder, so references from an earlier call must
    // not be used after it.
    FreeOptionsHolder();
    TOptionsHolder& holder = GetOptionsHolder();
    // The folder comes first because a settings file name without a path is looked up in it.
    holder.SetUserFolder(Folder);
    holder.SetStorageChoice(std::move(choice));
    // The version must be known before loading: it decides which section names and stored forms
    // LoadOptions looks for.
    ReadSettingsVersion(holder.GetStorage());
    holder.LoadOptions();
    return holder;
  }

  IniMap LoadAndSave(const std::string& text, const char* name) {
    // Input and output are separate files, so a save cannot hide what was loaded. The given name
    // also keeps the runs of one test apart; "sample.out.ini" is read again later.
    const String input = Folder + Utf8ToUtf16(name) + u".in.ini";
    const String output = Folder + Utf8ToUtf16(name) + u".out.ini";
    EXPECT_TRUE(platform::ReplaceFileAtomically(input, text));
    TOptionsHolder& holder = Start({.SettingsFileName = input});
    holder.SaveOptions(holder.Live, output);
    // If nothing was saved, the map is empty and the keys that should have been written are
    // reported one by one.
    return ParseAll(platform::ReadWholeFile(output).value_or(""));
  }

  // Ends in a slash, so file names are appended directly.
  String Folder;
};

void ExpectKey(const IniMap& saved, const KeyCase& key, const std::optional<std::string>& expected) {
  SCOPED_TRACE("[" + key.Section + "] " + key.Key);
  const auto section = saved.find(key.Section);
  const bool present = section != saved.end() && section->second.count(key.Key);
  if (!expected) {
    // The message is evaluated only when the check fails, and then the key was found. On success
    // section may be the end of the map and must not be followed.
    EXPECT_FALSE(present) << "written: " << section->second.at(key.Key);
    return;
  }
  // Leaves this helper alone, not the calling test, so the remaining keys are still checked and
  // at() below cannot throw.
  ASSERT_TRUE(present);
  EXPECT_EQ(section->second.at(key.Key), *expected);
}

// Every key written must be one the table knows.
void ExpectOnlyKnownKeys(const IniMap& saved, const std::vector<KeyCase>& keys) {
  // Holds pairs of section and key, since names such as "Flags" occur in several sections.
  std::set<std::pair<std::string, std::string>> known;
  for (const KeyCase& key : keys) known.insert({key.Section, key.Key});
  for (const auto& [section, values] : saved)
    for (const auto& [name, value] : values) EXPECT_TRUE(known.count({section, name})) << "[" << section << "] " << name;
}

TEST_F(OptionsHolderTest, EveryKeySurvivesSaveAndReloadWithDefaultsAndBounds) {
  const std::vector<KeyCase> keys = AllKeys();

  // Stored values within bounds come back unchanged, and saving again changes nothing.
  const IniMap saved = LoadAndSave(BuildIni(keys, false), "sample");
  for (const KeyCase& key : keys) ExpectKey(saved, key, key.Saved ? key.Saved : key.Sample);
  ExpectOnlyKnownKeys(saved, keys);
  // Takes up the file that LoadAndSave has just written.
  const String second = Folder + u"sample.out.ini";
  const String third = Folder + u"sample.again.ini";
  {
    TOptionsHolder& holder = Start({.SettingsFileName = second});
    holder.SaveOptions(holder.Live, third);
  }
  const IniMap again = ParseAll(platform::ReadWholeFile(third).value_or(""));
  // RunCount is left out because a save adds one: the sample 5 is saved as 6 and would be 7 here.
  for (const KeyCase& key : keys)
    if (key.Key != "RunCount") ExpectKey(again, key, key.Saved ? key.Saved : key.Sample);

  // Without settings every option has its default, and only the "always" keys are written.
  {
    // A holder told not to load still has to go through the same start, with its options at their
    // defaults.
    TOptionsHolder& holder = Start({.DontLoadSettings = true});
    EXPECT_EQ(SettingsVersion(), 0);
    holder.SaveOptions(holder.Live, Folder + u"defaults.ini");
  }
  const IniMap defaults = ParseAll(platform::ReadWholeFile(Folder + u"defaults.ini").value_or(""));
  for (const KeyCase& key : keys) ExpectKey(defaults, key, key.Default);
  ExpectOnlyKnownKeys(defaults, keys);

  // Values out of bounds are clamped (or fall back to the default) and saved as such.
  const IniMap clamped = LoadAndSave(BuildIni(keys, true), "odd");
  // Rows without an Odd value were stored with their sample, so they are held to the same result
  // as in the first run. This also shows that a bad value does not disturb its neighbours.
  for (const KeyCase& key : keys) {
    if (key.Odd)
      ExpectKey(clamped, key, key.OddSaved);
    else
      ExpectKey(clamped, key, key.Saved ? key.Saved : key.Sample);
  }
}

TEST_F(OptionsHolderTest, LegacyKeyPathPrefixesEverySection) {
  const String file = Folder + u"legacy.ini";
  ASSERT_TRUE(platform::ReplaceFileAtomically(
      file,
      "[\\Software\\Quillora Word Processor\\Internal]\r\nLastRunVer=40300000\r\nRunCount=4\r\n"
      "[\\Software\\Quillora Word Processor\\General]\r\nLastRunVer=40300000\r\nRunCount=9\r\nHistories=12\r\n"
      "[General]\r\nHistories=3\r\n"));
  // The legacy sections make the store put a prefix before the section names. The values tell the
  // places apart: Histories must be 12 from the prefixed section and not 3 from the plain one, and
  // RunCount 9 and not 4, because version 40300000 no longer reads "Internal".
  TOptionsHolder& holder = Start({.SettingsFileName = file});
  EXPECT_EQ(holder.GetStorage().KeyPath(), kLegacyKeyPath);
  EXPECT_EQ(SettingsVersion(), 40300000);
  EXPECT_EQ(GeneralOptions().RunCount, 9);
  EXPECT_EQ(GeneralOptions().Histories, 12);
}

TEST_F(OptionsHolderTest, OldSectionsBeforeVersion40200004) {
  const String file = Folder + u"old.ini";
  ASSERT_TRUE(platform::ReplaceFileAtomically(
      file,
      "[Internal]\r\nLastRunVer=40100000\r\nRunCount=4\r\nFntScale=300\r\n"
      "[General]\r\nHistories=12\r\nFntScale=400\r\n"
      "[Internal\\Envelopes]\r\nWidth=2000\r\n"
      "[OpenDoc_Files]\r\nCount=2\r\nA=/a\r\nB=/b\r\n"
      "[View]\r\nControlBoard=0\r\nCBAlign=1\r\n"));
  // Version 40100000 lies below the limit, so RunCount and FntScale come from "Internal", where
  // 300 wins over the 400 in "General", while Histories is still read from "General". The envelope
  // size and the document list are likewise taken from their old sections.
  Start({.SettingsFileName = file});
  TOptionsHolder& holder = GetOptionsHolder();
  EXPECT_EQ(GeneralOptions().RunCount, 4);
  EXPECT_EQ(GeneralOptions().FntScale, 300);
  EXPECT_EQ(GeneralOptions().Histories, 12);
  EXPECT_EQ(holder.Envelope.Width, 2000);
  EXPECT_EQ(holder.DocPaths.Items, (std::vector<String>{u"/a", u"/b"}));
  // The old file has two keys, ControlBoard and CBAlign, which end up as the first and second byte
  // of one option.
  EXPECT_EQ(ViewOptions().ControlBoard[0], 0);
  EXPECT_EQ(ViewOptions().ControlBoard[1], 1);
  // Settings older than the colour modes show the colour-mode panel.
  EXPECT_TRUE(ViewOptions().SBarPanels3 & 0x80000);
}

TEST_F(OptionsHolderTest, MissingSettingsFileIsReportedOnce) {
  auto owned = std::make_unique<THeadlessMessageBoxes>();
  // Ownership passes to the backend on the next line; this pointer keeps the recorded boxes within
  // reach while that backend is installed.
  THeadlessMessageBoxes* boxes = owned.get();
  auto previous = InstallMessageBoxBackend(std::move(owned));
  TOptionsHolder& holder = Start({.SettingsFileName = u"absent.ini"});
  // Start has already opened the store. Asking for it again must not show the message a second
  // time, so one box is expected.
  holder.GetStorage();
  ASSERT_EQ(boxes->Shown.size(), 1u);
  EXPECT_EQ(boxes->Shown[0].Text, "Cannot open file \"" + Utf16ToUtf8(Folder) + "absent.ini\".");
  EXPECT_EQ(GeneralOptions().Histories, 10);
  // Puts the earlier backend back and discards the headless one, so boxes must not be used after
  // this.
  InstallMessageBoxBackend(std::move(previous));
}

TEST_F(OptionsHolderTest, MainWindowOffAllMonitorsTakesDefaults) {
  const String file = Folder + u"mainwnd.ini";
  const TSize screen = OptionsServices().ScreenSize();
  const std::string S = "_" + std::to_string(screen.Width) + "x" + std::to_string(screen.Height);
  // The right edge is -2000 + 2000 = 0, so no part of the window would be visible.
  ASSERT_TRUE(platform::ReplaceFileAtomically(
      file, "[MainWnd]\r\nx" + S + "=-2000\r\ny" + S + "=10\r\ncx" + S + "=2000\r\ncy" + S + "=500\r\n"));
  TOptionsHolder& holder = Start({.SettingsFileName = file});
  // Shrunk by 100 pixels, the stored rectangle ends left of the screen.
  EXPECT_EQ(holder.MainWnd.Normal.Left, screen.Width / 6);
  // The division by six comes first and rounds down, and the expected width must do the same: 1366
  // / 6 is 227, and four times that is 908, not 910.
  EXPECT_EQ(holder.MainWnd.Normal.Width(), 4 * (screen.Width / 6));
}

TEST_F(OptionsHolderTest, ControlBoardTabsAreNormalised) {
  // Disabled and Second are bit sets in which bit n stands for panel n. The tab fields hold panel
  // numbers, and Mode goes into the second byte of ControlBoard.
  struct Case {
    const char* Label;
    uint16_t Disabled, Second;
    uint8_t First, SecondTab, Mode;
    uint16_t ExpectDisabled, ExpectSecond;
    uint8_t ExpectFirst, ExpectSecondTab, ExpectMode;
  };
  // Traces: 0x408 disables panels 3 and 10, so first tab 3 gives way to 9, the highest one
  // enabled. In mode 2 the set 0x32 holds panels 1, 4 and 5; 1 is the first tab and 4 is disabled,
  // so 0x20 remains and the second tab moves to 5. With 0x12 nothing remains, and mode 2 makes no
  // sense without a set, so the mode becomes 0 and the second tab stays as it was.
  const Case cases[] = {
      {"all disabled enables panel 0", 0x7FF, 0, 3, 0, 0, 0x7FE, 0, 0, 0, 0},
      {"disabled first replaced by highest enabled", 0x408, 0, 3, 0, 0, 0x408, 0, 9, 0, 0},
      {"second set emptied outside mode 2", 0, 0x30, 1, 4, 1, 0, 0, 1, 4, 1},
      {"mode 2 drops disabled and first panel", 0x10, 0x32, 1, 4, 2, 0x10, 0x20, 1, 5, 2},
      {"mode 2 with empty set falls back to mode 0", 0x10, 0x12, 1, 4, 2, 0x10, 0, 1, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    // The function works on a plain record in place, so no holder has to be started.
    TViewOptions view;
    view.DisabledPanels = c.Disabled, view.SecondBoardPanels = c.Second;
    view.CBTabFirst = c.First, view.CBTabSecond = c.SecondTab, view.ControlBoard[1] = c.Mode;
    NormalizeControlBoardTabs(view);
    EXPECT_EQ(view.DisabledPanels, c.ExpectDisabled);
    EXPECT_EQ(view.SecondBoardPanels, c.ExpectSecond);
    EXPECT_EQ(view.CBTabFirst, c.ExpectFirst);
    EXPECT_EQ(view.CBTabSecond, c.ExpectSecondTab);
    EXPECT_EQ(view.ControlBoard[1], c.ExpectMode);
  }
}

TEST_F(OptionsHolderTest, BookletSizesFollowTheDialogSteps) {
  // Sizes go down to a multiple of four and are kept within 4 to 64: 13 gives 12, 3 is raised to
  // 4, and 65 is lowered to 64. The largest 32-bit number is the exception and passes through
  // unchanged.
  const std::pair<int32_t, int32_t> cases[] = {{13, 12}, {4, 4}, {3, 4}, {64, 64}, {65, 64}, {2147483647, 2147483647}};
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(stored);
    const String file = Folder + u"booklet.ini";
    ASSERT_TRUE(platform::ReplaceFileAtomically(file, "[Print]\r\nBookletSize=" + std::to_string(stored) + "\r\n"));
    EXPECT_EQ(Start({.SettingsFileName = file}).Print.BookletSize, expected);
  }
}

TEST_F(OptionsHolderTest, SettingsPathsAndHistoryClearing) {
  GetOptionsHolder().SetUserFolder(Folder);
  // A bare name is placed in the user folder, while an absolute path is taken as it is.
  EXPECT_EQ(ResolveSettingsFileName(u"Other.ini"), Folder + u"Other.ini");
  EXPECT_EQ(ResolveSettingsFileName(u"/etc/q.ini"), u"/etc/q.ini");
  EXPECT_EQ(GetDefaultTableFilePath(), Folder + u"Default Table.rtf");
  // The default depends on the position in the folder history: position 0 stands for the user
  // folder itself, position 1 for its Documents folder.
  EXPECT_EQ(GetDefaultHistoryFolder(0), Folder);
  EXPECT_EQ(GetDefaultHistoryFolder(1), Folder + u"Documents/");

  // With the history options on, the lists and the search history are not saved.
  const String file = Folder + u"clear.ini";
  // 3584 is 0xE00, three bits set in FlagsDOff. The file also holds entries, so their absence
  // after the save comes from the flags and not from empty lists.
  ASSERT_TRUE(platform::ReplaceFileAtomically(
      file, "[General]\r\nFlagsDOff=3584\r\n[FindReplace]\r\nFindCount=1\r\nF0=x\r\n"
            "[RecentDocs]\r\n1=/a\r\n[DocPaths]\r\n1=/b\r\n"));
  TOptionsHolder& holder = Start({.SettingsFileName = file});
  holder.SaveOptions(holder.Live, Folder + u"cleared.ini");
  const IniMap saved = ParseAll(platform::ReadWholeFile(Folder + u"cleared.ini").value_or(""));
  EXPECT_FALSE(saved.count("RecentDocs"));
  EXPECT_FALSE(saved.count("DocPaths"));
  EXPECT_FALSE(saved.count("FindReplace"));  // left without values, the section is dropped

  // Folder history entries that are only the default folder are stored empty.
  const std::string folder = Utf16ToUtf8(Folder);
  ASSERT_TRUE(platform::ReplaceFileAtomically(
      file, "[LoadSave]\r\nPaths=" + folder + "||/x||" + folder + "Documents/||" + folder + "\r\n"));
  TOptionsHolder& again = Start({.SettingsFileName = file});
  again.SaveOptions(again.Live, Folder + u"paths.ini");
  const IniMap paths = ParseAll(platform::ReadWholeFile(Folder + u"paths.ini").value_or(""));
  // An entry is compared with the default of its own position. Positions 0 and 2 match theirs and
  // become empty, "/x" stays, and the user folder at position 3 stays as text because it is not
  // the default there.
  EXPECT_EQ(paths.at("LoadSave").at("Paths"), "||/x||||" + folder);
}

TEST_F(OptionsHolderTest, SaveAtExitHonoursTheSwitches) {
  TOptionsHolder& holder = Start({.DontLoadSettings = true, .DontSaveSettings = true});
  // Must leave the disk alone, which the next check can show because the scratch folder had no
  // such file before.
  holder.SaveOptionsAtExit();
  EXPECT_FALSE(platform::FileExists(Folder + u"Quillora.ini"));
  // Without a settings file name the save goes to Quillora.ini in the user folder.
  TOptionsHolder& saving = Start({.DontLoadSettings = true});
  saving.SaveOptionsAtExit();
  EXPECT_TRUE(platform::FileExists(Folder + u"Quillora.ini"));
  // The next start reads that file from the user folder.
  Start({});
  EXPECT_EQ(SettingsVersion(), kProgramSettingsVersion);
  // The count began at 0, and the save above stored it as 1.
  EXPECT_EQ(GeneralOptions().RunCount, 1);
}

// The settings an installer hands to the copy it installed ("-sfn" with "-lsi" and "-ssr"):
// read from the handed file, saved into the copy's standard file, the handed file untouched.
TEST_F(OptionsHolderTest, HandedSettingsAreSavedWhereTheSwitchesSay) {
  // The first two fields are the switches, the last two say which of the two files the save may
  // touch.
  struct Case {
    bool onlyRead, saveToStandard;
    bool handedRewritten, standardWritten;
  };
  // With no switch the handed file is saved in place. Read-only alone means that nothing is saved.
  // Saving to the standard file sends the output there with or without read-only, and the handed
  // file keeps its content.
  for (const Case c : {Case{false, false, true, false}, Case{true, false, false, false}, Case{false, true, false, true},
                       Case{true, true, false, true}}) {
    SCOPED_TRACE(testing::Message() << "read only " << c.onlyRead << ", to the standard file " << c.saveToStandard);
    const String handed = Folder + u"handed.tmp", standard = Folder + u"Quillora.ini";
    // The round before may have written this file, which would make the existence check below pass
    // or fail for the wrong reason.
    platform::DeleteFileAt(standard);
    const std::string given = "[General]\r\nRunCount=41\r\n";
    ASSERT_TRUE(platform::ReplaceFileAtomically(handed, given));
    TOptionsHolder& holder =
        Start({.SettingsFileName = handed, .SettingsFileOnlyRead = c.onlyRead, .SaveToStandardFile = c.saveToStandard});
    // Loading leaves the count at 41; the save raises it, so the standard file holds 42.
    EXPECT_EQ(GeneralOptions().RunCount, 41);
    holder.SaveOptionsAtExit();
    // Comparing the bytes is enough to detect a rewrite, since a save would change at least
    // RunCount.
    EXPECT_EQ(platform::ReadWholeFile(handed).value_or("") != given, c.handedRewritten);
    EXPECT_EQ(platform::FileExists(standard), c.standardWritten);
    if (c.standardWritten) { EXPECT_EQ(ParseAll(platform::ReadWholeFile(standard).value_or("")).at("General").at("RunCount"), "42"); }
  }
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// Stands in for the shell: reports what the holder asks of it.
class RecordingServices : public TOptionsServices {
 public:
  // Contains both kinds of line break in RTF: a backslash before the break, which means a new
  // paragraph, and a bare break, which means nothing. The saved value must be one line, so the
  // first turns into "\par " and the second disappears.
  std::optional<Bytes> ListGalleryRtf() override { return Bytes("{\\rtf1 a\\\r\nb\r\n}"); }
  void TrimClipboardHistory(int max) override { ClipboardMax = max; }
  void RecentDocumentsChanged() override { ++RecentChanges; }
  // The record passed in is the one about to be written, so this number must turn up in the saved
  // file.
  void UpdateGeneralOptionsBeforeSave(TGeneralOptions& general) override { general.InsSymbol_Char = 9731; }
  // Starts at -1 so that a call with 0 can be told from no call at all.
  int ClipboardMax = -1;
  int RecentChanges = 0;
};

TEST_F(OptionsHolderTest, ServicesOfTheShellAreAskedAtSaveAndTrim) {
  RecordingServices services;
  // Hands over a pointer to a local object, so it must be withdrawn at the end of the test, before
  // the object goes away.
  InstallOptionsServices(&services);
  TOptionsHolder& holder = Start({.DontLoadSettings = true});
  // The list gallery is requested from the shell only if this flag is set when saving; the table
  // above expects no such key by default.
  GeneralOptions().Flags |= kGeneralFlagsSaveListGallery;
  holder.SaveOptions(holder.Live, Folder + u"services.ini");
  const IniMap saved = ParseAll(platform::ReadWholeFile(Folder + u"services.ini").value_or(""));
  EXPECT_EQ(saved.at("General").at("ListGallery"), "{\\rtf1 a\\par b}");
  EXPECT_EQ(saved.at("General").at("InsSymbol_Char"), "9731");

  GeneralOptions().Histories = 2;
  holder.RecentDocs.Items = {u"/a", u"/b", u"/c"};
  EditOptions().Flags |= kEditFlagsKeepClipboardHistory;
  // The list shrinks from three to two, which is reported once, and the clipboard history gets the
  // same limit of 2 while its flag is on.
  TrimFileListsToOptions();
  EXPECT_EQ(holder.RecentDocs.Items.size(), 2u);
  EXPECT_EQ(services.RecentChanges, 1);
  EXPECT_EQ(services.ClipboardMax, 2);
  EditOptions().Flags &= ~kEditFlagsKeepClipboardHistory;
  // Nothing is left to trim, so the shell hears of no further change. With the flag off, the
  // clipboard limit becomes 0.
  TrimFileListsToOptions();
  EXPECT_EQ(services.RecentChanges, 1);
  EXPECT_EQ(services.ClipboardMax, 0);
  InstallOptionsServices(nullptr);
}

TEST_F(OptionsHolderTest, WorkingCopyIsDeepAndCopiesBack) {
  TOptionsHolder& holder = Start({.DontLoadSettings = true});
  TOptionsWorkingSet working;
  // The working set brings its own records for the copy to fill. Changes there, even to a vector
  // such as FontSizes, must not reach the live options until they are copied back.
  CopyOptions(holder.Live, working);
  working.Set.General->FontSizes.push_back(200);
  working.Set.View->Flags = 1;
  working.Set.Maximize = 0;
  EXPECT_EQ(GeneralOptions().FontSizes, DefaultFontSizes());
  EXPECT_NE(ViewOptions().Flags, 1u);
  // Copies into the existing live records, so the global accessors used below see the new values.
  CopyOptionsBack(working.Set, holder.Live);
  EXPECT_EQ(GeneralOptions().FontSizes.back(), 200);
  EXPECT_EQ(ViewOptions().Flags, 1u);
  EXPECT_EQ(holder.Live.Maximize, 0);
}

// Without positioning, a stored choice above 2 falls back to 0, and 0 and 2 stay as they are. With
// it, 4 selects mode 1, while 0 and 3 give mode 2.
TEST(TextRenderMode, StoredChoiceToMode) {
  const struct {
    uint8_t Stored;
    bool Positioned;
    uint8_t Mode;
  } cases[] = {{4, true, 1}, {0, true, 2}, {3, true, 2}, {4, false, 0}, {3, false, 0}, {2, false, 2}, {0, false, 0}};
  for (const auto& c : cases) {
    // The cast makes the message show a number, as an eight-bit value would be printed as a
    // character.
    SCOPED_TRACE(testing::Message() << int(c.Stored) << " " << c.Positioned);
    EXPECT_EQ(EffectiveTextRenderMode(c.Stored, c.Positioned), c.Mode);
  }
}

}  // namespace
}  // namespace qlx
