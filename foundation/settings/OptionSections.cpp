/*
 * Moves the program's options between in-memory structures and the named sections of a key/value
 * settings store. LoadAllSections and SaveAllSections call one function per section in a fixed
 * order, because some sections need values from General. The store has a current section, set by
 * OpenKey, and the reads or writes that follow apply to it, so the order of lines within a
 * function matters as well. Loading supplies defaults, limits ranges and accepts older section
 * names, while saving opens the newer names and omits many values that equal their default.
 * OptionsServices supplies live state such as the screen, the window and component data.
 */
#include "foundation/settings/OptionSections.h"
#include "foundation/units/MeasurementUnits.h"

#include "foundation/settings/DocumentDataBlobs.h"
#include "foundation/text/HexBytes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/OptionsServices.h"
#include "foundation/settings/RelocatablePaths.h"
#include "foundation/settings/SettingsVersion.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstring>

namespace qlx {

namespace {

// The largest int32_t. Used as an upper bound it leaves values such as DefBulList limited by 0
// from below and otherwise free.
constexpr int32_t kMaxInt = 2147483647;
// Limits the find and replace histories both when reading and when writing, and is also the
// highest value accepted for the "Histories" setting.
constexpr int kHistoryMax = 30;
constexpr const char16_t* kDefaultSymbolFont = u"Symbol";

// Chooses between old and new section names and keys. This test uses EffectiveSettingsVersion,
// whereas the reopening of a section after a long value uses SettingsVersion, so the two
// conditions are not interchangeable.
bool OldSections() { return EffectiveSettingsVersion() < kVersionNewSections; }

// Keeps the low eight bits. Most callers pass a value already read with a range below 256; for
// unbounded reads such as FS_GUI, higher bits are dropped, so 0x180 becomes 0x80.
uint8_t AsByte(int32_t value) { return static_cast<uint8_t>(value); }

// Packed values: up to four bytes in one integer, each byte checked against its own bounds.
template <size_t N>
void ReadPacked(TSettingsStorage& store, const std::string& name, std::array<uint8_t, N>& bytes, uint32_t min,
                uint32_t max, uint32_t defaultValue) {
  // The store call takes exactly four pointers, so a shorter array leaves the remaining ones null.
  // N must not exceed 4, or the loop would write past this array.
  uint8_t* targets[4] = {};
  for (size_t k = 0; k < N; ++k) targets[k] = &bytes[k];
  store.ReadPackedBytes(name, targets[0], targets[1], targets[2], targets[3], min, max, defaultValue);
}

// Counterpart of ReadPacked. The default passed here has to be the one given to ReadPacked for the
// same key, since a value omitted as default is restored from the reader's default.
template <size_t N>
void WritePacked(TSettingsStorage& store, const std::string& name, const std::array<uint8_t, N>& bytes,
                 uint32_t defaultValue) {
  const uint8_t* sources[4] = {};
  for (size_t k = 0; k < N; ++k) sources[k] = &bytes[k];
  store.WritePackedBytes(name, sources[0], sources[1], sources[2], sources[3], defaultValue);
}

// An empty text gives an empty list, not a list with one empty line, because SplitStoredList
// treats it separately.
std::vector<String> ReadList(TSettingsStorage& store, const std::string& name) {
  return SplitStoredList(store.ReadWideStringOrEmpty(name));
}

// Tests the number of lines, not their content: a list of two empty lines is still written, as
// "||", and keeps its two positions when read back.
void WriteListIfNonEmpty(TSettingsStorage& store, const std::string& name, const std::vector<String>& lines) {
  if (!lines.empty()) store.WriteWideString(name, JoinStoredList(lines));
}

// Before the sections were renamed, a long value opened a section of its own; the reader
// goes back to the section it was reading.
std::string ReadLong(TSettingsStorage& store, const std::string& name, const std::string& section) {
  std::string value = store.ReadLongString(name, {});
  // Without this step the caller's next read would look in the section of the long value. The
  // caller therefore has to pass the name of the section it currently has open.
  if (SettingsVersion() < kVersionNewSections) store.OpenKey(section);
  return value;
}

// Reads four bytes per number, lowest byte first: 10 02 00 00 gives 0x210, which is 528. One to
// three bytes left over at the end are ignored by the division.
std::vector<int32_t> DecodeInt32List(const std::vector<uint8_t>& bytes) {
  std::vector<int32_t> values(bytes.size() / 4);
  for (size_t i = 0; i < values.size(); ++i) {
    uint32_t value = 0;
    // The byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
    // shift into the sign bit of an int.
    for (int k = 0; k < 4; ++k) value |= static_cast<uint32_t>(bytes[4 * i + k]) << (8 * k);
    values[i] = static_cast<int32_t>(value);
  }
  return values;
}

// Writes the byte order DecodeInt32List expects, so 528 becomes 10 02 00 00. The cast to unsigned
// makes negative numbers shift as plain bit patterns, and -1 becomes FF FF FF FF.
std::vector<uint8_t> EncodeInt32List(const std::vector<int32_t>& values) {
  std::vector<uint8_t> bytes;
  for (int32_t value : values)
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k)));
  return bytes;
}

// ---- General ----

// The gallery's RTF goes on one line: each backslash followed by CR becomes a paragraph mark,
// and other line breaks, which RTF ignores, are dropped.
Bytes ListGalleryForSettings(const Bytes& rtf) {
  Bytes out;
  // Only a starting size: a replaced pair grows from two characters to five, so the result can be
  // longer than the input.
  out.reserve(rtf.size());
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\' && i + 1 < rtf.size() && rtf[i + 1] == '\r') {
      // The space ends the control word, so that following text is not read as part of its name.
      // For backslash, CR, LF, the CR is skipped here and the LF is dropped on the next pass,
      // which leaves one paragraph mark.
      out += "\\par ";
      ++i;
    } else if (rtf[i] != '\r' && rtf[i] != '\n') {
      out.push_back(rtf[i]);
    }
  }
  return out;
}

// Fills the general options and also the component texts and document data in h, which share this
// section. In old settings the reads start in "Internal" and move to "General" after BFR, so a key
// moved across that point would be looked up in the wrong old section.
void LoadGeneral(TGeneralOptions& g, TOptionsHolder& h, TSettingsStorage& s) {
  TComponentValues& components = h.Components;
  // Older settings kept the keys up to "BFR" in section "Internal".
  const std::string first = OldSections() ? "Internal" : "General";
  s.OpenKey(first);
  g.RunCount = s.ReadIntegerOrZero("RunCount");
  // A missing entry counts as today, not as day 0.
  g.LastChkForUpd = s.ReadIntegerDef("LastChkForUpd", TodayDayCount());
  // Bit 0 is turned on whatever the file says, so a stored value cannot switch it off.
  g.Flags = static_cast<uint32_t>(s.ReadIntegerDef("Flags", 0x250139F0)) | 1u;
  g.FlagsDOn = static_cast<uint32_t>(s.ReadIntegerDef("FlagsDOn", 0x7FFFFFFF));
  g.FlagsDOff = static_cast<uint32_t>(s.ReadIntegerOrZero("FlagsDOff"));
  // Read into a local array because the four bytes go to different fields: two to ODlgData and two
  // to the dialog percentages, whose default 0x4B is 75 and whose upper bound 0x5F is 95.
  std::array<uint8_t, 4> odlg{};
  ReadPacked(s, "ODlgData", odlg, 0, 0x5F5F0303, 0x4B4B0201);
  g.ODlgData = {odlg[0], odlg[1]};
  g.DialogWidthPercent = odlg[2];
  g.DialogHeightPercent = odlg[3];
  g.FavSubfolder = s.ReadWideStringOrEmpty("FavSubfolder");
  g.SaveSelAsFmt = WritableFormatFromName(s.ReadStringOrEmpty("SaveSelAsFmt"));
  std::array<uint8_t, 4> osdlg{};
  // The lower bound 0x01010101 demands at least 1 in each of the four bytes, unlike ODlgData,
  // where 0 is accepted.
  ReadPacked(s, "OSDlgData", osdlg, 0x01010101, 0x0A060809, 0x03010708);
  g.FileDialogTypes = {osdlg[0], osdlg[1], osdlg[2]};
  g.OSDlgData4 = osdlg[3];
  g.SavePicTmplt = s.ReadString("SavePicTmplt", "Picture%s%s");
  g.DocTemplate = s.ReadWideStringOrEmpty("DocTemplate");
  g.ImportStylesFile = s.ReadRelocatablePath("ImportStylesFile");
  ReadPacked(s, "CBCats", g.CBCats, 0, 0xFFFF, 0xFFFF);
  g.InsSymbol_Font = s.ReadWideStringOrEmpty("InsSymbol_Font");
  g.InsSymbol_Char = s.ReadInteger("InsSymbol_Char", 32, 65535, 32);
  g.FntScale = s.ReadInteger("FntScale", 1, 1000, 200);
  g.HiliteCol = s.ReadIntegerDef("HiliteCol", 0x00FFFF);
  g.FontCol = s.ReadIntegerDef("FontCol", 0x0000FF);
  g.INDEX_Instr = s.ReadWideString("INDEX_Instr", u"INDEX");
  g.DefBulList = s.ReadInteger("DefBulList", 0, kMaxInt, 0);
  g.DefNumList = s.ReadInteger("DefNumList", 0, kMaxInt, 0);
  g.DefOutlList = s.ReadInteger("DefOutlList", 0, kMaxInt, 0);
  g.LastBulPic = s.ReadRelocatablePath("LastBulPic");
  // Stored as a yes/no value but held as 1 or 2: false or missing gives 1, true gives 2.
  // SaveGeneral reverses this by writing true for anything other than 1.
  g.NoteKind = static_cast<uint8_t>(1 + (s.ReadBool("NoteKind", false) ? 1 : 0));
  g.Ftn_CustomMarkFont = s.ReadWideString("Ftn_CustomMarkFont", u"Wingdings");
  g.Ftn_CustMarkSymb = s.ReadInteger("Ftn_CustMarkSymb", 32, 65535, 61569);
  g.SideBySide_Zoom = s.ReadInteger("SideBySide_Zoom", 10, 500, 100);
  g.SideBySide_ZoomKind = AsByte(s.ReadInteger("SideBySide_ZoomKind", 0, 4, 2));
  g.SideBySide_Stacked = s.ReadBool("SideBySide_Stacked", false);
  g.SideBySide_Sync = s.ReadBool("SideBySide_Sync", true);
  g.NavObjType = AsByte(s.ReadInteger("NavObjType", 0, 12, 4));
  std::array<uint8_t, 3> table{};
  // Each of the three bytes may run from 1 to 63 (0x3F), so none of them can be 0 after loading.
  ReadPacked(s, "TblData", table, 0x010101, 0x3F3F3F, 0x010205);
  g.TblData0 = table[0], g.TblData1 = table[1], g.TblData2 = table[2];
  g.InsTableRows = s.ReadInteger("InsTableRows", 1, 16384, 5);
  g.TableToText_CellSep = s.ReadInteger("TableToText_CellSep", 0, 255, 2);
  g.WritingTarget = s.ReadInteger("WritingTarget", 10, 1000000, 500);
  g.WritingTargetType = AsByte(s.ReadInteger("WritingTargetType", 0, 2, 2));
  g.HRProps = s.ReadString("HRProps", kDefaultHRProps);
  s.ReadBinaryFixed("DropCapProps", g.DropCapProps.data(), g.DropCapProps.size(), kDefaultDropCapProps.data());
  g.DropCapFont = s.ReadWideStringOrEmpty("DropCapFont");
  // Passes the section open at this point, which is "Internal" for old settings. Passing "General"
  // would make the following BFR read miss its old place.
  g.SavedSearches = ReadLong(s, "SavedSearches", first);
  g.BFR = ReadList(s, "BFR");
  std::sort(g.BFR.begin(), g.BFR.end());
  // The remaining keys were in "General" in old settings too. New settings have had that section
  // open since the start.
  if (OldSections()) s.OpenKey("General");

  // The default -1 lies outside the accepted range 0 to 4 and so marks a missing value; the
  // program's default unit is then used. SaveGeneral writes the unit unconditionally, so this
  // choice is made once and then kept.
  const int32_t unit = s.ReadInteger("Measurements", 0, 4, -1);
  g.Measurements = unit < 0 ? static_cast<uint8_t>(DefaultMeasurementUnit()) : AsByte(unit);
  g.Histories = s.ReadInteger("Histories", 0, kHistoryMax, 10);
  const std::string sizesText = ReadLong(s, "FontSizes", "General");
  std::vector<int32_t> sizes = DecodeInt32List(HexToBytes(sizesText));
  // Drops sizes outside 2 to 2000 before sorting. A stored list of 24, 12, 24, 1 ends up as 12,
  // 24.
  std::erase_if(sizes, [](int32_t size) { return size < 2 || size > 2000; });
  std::sort(sizes.begin(), sizes.end());
  // std::unique removes only neighbouring duplicates, so it depends on the sort before it.
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  // A missing list, or one whose numbers were all rejected, falls back to the default sizes, so
  // FontSizes does not become empty through a damaged entry.
  g.FontSizes = sizes.empty() ? DefaultFontSizes() : sizes;
  g.UsrName = s.ReadWideString("UsrName", platform::UserName());
  // Bit 0x20 is forced on after the range check. The default 0x01F0 already contains it, so this
  // matters for stored values that lack it.
  g.SCFlags = static_cast<uint16_t>(s.ReadInteger("SCFlags", 0, 65535, 0x01F0) | 0x20);
  ReadPacked(s, "InsPgNum", g.InsPgNum, 0, 0x010401, 0x010201);
  g.TxtRender = AsByte(s.ReadInteger("TxtRender", 0, 4, 4));
  g.KAccels = AsByte(s.ReadInteger("KAccels", 0, 2, 0));
  g.TOC = s.ReadWideString("TOC", DefaultTocFieldCode());
  g.TocTempl = s.ReadWideStringOrEmpty("TocTempl");
  // The stored data names just the messages with a non-zero answer, so the rest have to be cleared
  // first or answers from an earlier load would remain.
  g.OptMsg.fill(0);
  const std::vector<uint8_t> answers = s.ReadBinary("OptMsg");
  // Reopens "General" for the key reads below, as ReadLong does after a long value.
  if (SettingsVersion() < kVersionNewSections) s.OpenKey("General");
  // The bytes come in pairs of message number and answer. The condition ignores an odd byte at the
  // end, the range test keeps unknown numbers from writing outside OptMsg, and if a number occurs
  // twice the later answer wins.
  for (size_t i = 0; i + 1 < answers.size(); i += 2)
    if (answers[i] < kOptionalMessageCount) g.OptMsg[answers[i]] = answers[i + 1];

  components.HotKeyOverridesEx = s.ReadStringOrEmpty("HotKeyOverridesEx");
  // The four texts have keys ending in 0 to 3, matching their array index.
  for (int i = 0; i < 4; ++i)
    components.ComplexCmdHotKeys[i] = s.ReadStringOrEmpty("ComplexCmdHotKeys" + std::to_string(i));
  components.SymbolHotKeys = s.ReadStringOrEmpty("SymbolHotKeys");

  if (OldSections()) {
    const std::string history = ReadLong(s, "FontHistory", "General");
    // Old settings cannot tell a missing list from an empty one here, so both give the default
    // fonts.
    g.FavFonts = history.empty() ? DefaultFavouriteFonts() : SplitStoredList(DecodeSettingsString(history));
  } else {
    // The marker separates "no entry" from an entry that is present but empty. A user who removed
    // all favourites therefore keeps an empty list, where a plain empty default would bring the
    // default fonts back.
    const std::string stored = s.ReadString("FavFonts", TSettingsStorage::MissingMarker());
    g.FavFonts = stored == TSettingsStorage::MissingMarker() ? DefaultFavouriteFonts()
                                                             : SplitStoredList(DecodeSettingsString(stored));
  }
  std::sort(g.FavFonts.begin(), g.FavFonts.end());
  g.FavSymbols = SplitStoredList(DecodeSettingsString(ReadLong(s, "FavSymbols", "General")));

  const std::string ebookMeta = ReadLong(s, "EbookMeta", "General");
  const std::string writingData = ReadLong(s, "WritingData", "General");
  // Both texts are read first and then decoded together into the data that SaveGeneralTail later
  // prunes and packs.
  h.DocumentData = LoadDocumentData(ebookMeta, writingData);
  components.FormatPalette = s.ReadStringOrEmpty("FormatPalette");
  components.ListGallery = s.ReadStringOrEmpty("ListGallery");
  components.Toolbars = s.ReadStringOrEmpty("Toolbars");
  components.ToolbarsClassic = s.ReadStringOrEmpty("ToolbarsClassic");
}

// Writes the first part of "General" and leaves that section open for SaveGeneralTail, which does
// not open it again. The options are not const because the service may bring them up to date
// before anything is written.
void SaveGeneral(TGeneralOptions& g, TIniFile& ini, TSettingsStorage& current) {
  OptionsServices().UpdateGeneralOptionsBeforeSave(g);
  ini.OpenKey("General");
  ini.WriteInteger("LastRunVer", kProgramSettingsVersion);
  // The stored count is one higher than the one loaded, while this line leaves g.RunCount alone,
  // so saving twice in one run does not count twice. LoadView treats a count of 0 as the first
  // run.
  ini.WriteInteger("RunCount", g.RunCount + 1);
  ini.WriteInteger("LastChkForUpd", g.LastChkForUpd);
  ini.WriteInteger("Flags", static_cast<int32_t>(g.Flags));
  // A value equal to the given default is left out and comes back through the default in
  // LoadGeneral, 0x7FFFFFFF in both places. Changing one of the two alone would alter the option
  // for users who have no entry.
  ini.WriteIntegerIfChanged("FlagsDOn", static_cast<int32_t>(g.FlagsDOn), 0x7FFFFFFF);
  ini.WriteIntegerIfNonZero("FlagsDOff", static_cast<int32_t>(g.FlagsDOff));
  WritePacked(ini, "ODlgData",
              std::array<uint8_t, 4>{g.ODlgData[0], g.ODlgData[1], AsByte(g.DialogWidthPercent),
                                     AsByte(g.DialogHeightPercent)},
              0x4B4B0201);
  ini.WriteWideStringIfNonEmpty("FavSubfolder", g.FavSubfolder);
  if (g.SaveSelAsFmt != kFormatRtf) ini.WriteString("SaveSelAsFmt", FormatName(g.SaveSelAsFmt));
  WritePacked(ini, "OSDlgData",
              std::array<uint8_t, 4>{g.FileDialogTypes[0], g.FileDialogTypes[1], g.FileDialogTypes[2],
                                     AsByte(g.OSDlgData4)},
              0x03010708);
  ini.WriteStringIfChanged("SavePicTmplt", g.SavePicTmplt, "Picture%s%s");
  ini.WriteWideStringIfNonEmpty("DocTemplate", g.DocTemplate);
  ini.WriteRelocatablePath("ImportStylesFile", g.ImportStylesFile);
  WritePacked(ini, "CBCats", g.CBCats, 0xFFFF);
  ini.WriteWideStringIfChanged("InsSymbol_Font", g.InsSymbol_Font, kDefaultSymbolFont);
  ini.WriteIntegerIfChanged("InsSymbol_Char", g.InsSymbol_Char, 32);
  ini.WriteIntegerIfChanged("FntScale", g.FntScale, 200);
  ini.WriteIntegerIfChanged("HiliteCol", g.HiliteCol, 0x00FFFF);
  ini.WriteIntegerIfChanged("FontCol", g.FontCol, 0x0000FF);
  ini.WriteWideStringIfChanged("INDEX_Instr", g.INDEX_Instr, u"INDEX");
  ini.WriteIntegerIfNonZero("DefBulList", g.DefBulList);
  ini.WriteIntegerIfNonZero("DefNumList", g.DefNumList);
  ini.WriteIntegerIfNonZero("DefOutlList", g.DefOutlList);
  ini.WriteRelocatablePath("LastBulPic", g.LastBulPic);
  if (g.NoteKind != 1) ini.WriteBool("NoteKind", true);
  ini.WriteWideStringIfChanged("Ftn_CustomMarkFont", g.Ftn_CustomMarkFont, u"Wingdings");
  ini.WriteIntegerIfChanged("Ftn_CustMarkSymb", g.Ftn_CustMarkSymb, 61569);
  ini.WriteIntegerIfChanged("SideBySide_Zoom", g.SideBySide_Zoom, 100);
  ini.WriteIntegerIfChanged("SideBySide_ZoomKind", g.SideBySide_ZoomKind, 2);
  if (g.SideBySide_Stacked) ini.WriteBool("SideBySide_Stacked", true);
  // Written only when false, because a missing entry loads as true. SideBySide_Stacked above has
  // the opposite default and is written only when true.
  if (!g.SideBySide_Sync) ini.WriteBool("SideBySide_Sync", false);
  ini.WriteIntegerIfChanged("NavObjType", g.NavObjType, 4);
  WritePacked(ini, "TblData", std::array<uint8_t, 3>{AsByte(g.TblData0), AsByte(g.TblData1), AsByte(g.TblData2)},
              0x010205);
  ini.WriteIntegerIfChanged("InsTableRows", g.InsTableRows, 5);
  ini.WriteIntegerIfChanged("TableToText_CellSep", g.TableToText_CellSep, 2);
  ini.WriteIntegerIfChanged("WritingTarget", g.WritingTarget, 500);
  ini.WriteIntegerIfChanged("WritingTargetType", g.WritingTargetType, 2);
  ini.WriteStringIfChanged("HRProps", g.HRProps, kDefaultHRProps);
  // The comparison covers the whole array; if any byte differs, the complete eight bytes are
  // written, not just the changed ones.
  if (g.DropCapProps != kDefaultDropCapProps) ini.WriteBinary("DropCapProps", g.DropCapProps.data(), 8);
  ini.WriteWideStringIfNonEmpty("DropCapFont", g.DropCapFont);
  ini.WriteStringIfNonEmpty("SavedSearches", g.SavedSearches);
  WriteListIfNonEmpty(ini, "BFR", g.BFR);
  ini.WriteInteger("Measurements", g.Measurements);
  ini.WriteIntegerIfChanged("Histories", g.Histories, 10);
  // Customised sizes are stored as bytes in the form DecodeInt32List reads. While the list equals
  // the default nothing is written, so such users follow later changes to the default sizes.
  if (g.FontSizes != DefaultFontSizes()) {
    const std::vector<uint8_t> bytes = EncodeInt32List(g.FontSizes);
    ini.WriteBinary("FontSizes", bytes.data(), bytes.size());
  }
  // Written even when it equals the system user name, so once saved it no longer follows a change
  // of the account name.
  ini.WriteWideString("UsrName", g.UsrName);
  ini.WriteIntegerIfChanged("SCFlags", g.SCFlags, 0x01F0);
  WritePacked(ini, "InsPgNum", g.InsPgNum, 0x010201);
  ini.WriteIntegerIfChanged("TxtRender", g.TxtRender, 4);
  ini.WriteIntegerIfNonZero("KAccels", g.KAccels);
  ini.WriteWideStringIfChanged("TOC", g.TOC, DefaultTocFieldCode());
  ini.WriteWideStringIfNonEmpty("TocTempl", g.TocTempl);
  std::vector<uint8_t> answers;
  // Stores a pair for each message with a non-zero answer: if just message 3 has answer 1, the
  // data is 03 01. The number has to fit in one byte, which limits kOptionalMessageCount to 256.
  for (int i = 0; i < kOptionalMessageCount; ++i) {
    if (g.OptMsg[i] == 0) continue;
    answers.push_back(static_cast<uint8_t>(i));
    answers.push_back(g.OptMsg[i]);
  }
  if (!answers.empty()) ini.WriteBinary("OptMsg", answers.data(), answers.size());
  // The writes after this call still belong to "General", so the component has to leave that
  // section open.
  OptionsServices().SaveComponent(TComponentSection::HotKeys, ini, current);
  // An emptied list differs from the defaults and is written as an empty text; LoadGeneral then
  // finds an entry and keeps the list empty.
  if (g.FavFonts != DefaultFavouriteFonts()) ini.WriteWideString("FavFonts", JoinStoredList(g.FavFonts));
  WriteListIfNonEmpty(ini, "FavSymbols", g.FavSymbols);
}

// Continues the "General" section and must run directly after SaveGeneral, before another section
// is opened. The holder is not const because pruning changes its document data.
void SaveGeneralTail(const TGeneralOptions& g, TOptionsHolder& h, TIniFile& ini, TSettingsStorage& current) {
  const TComponentValues& components = h.Components;
  // Pruning comes before the emptiness tests, so data that becomes empty through it leaves no
  // entry behind.
  PruneDocumentData(h.DocumentData, TodayDayCount());
  if (!h.DocumentData.EbookMeta.empty())
    ini.WriteString("EbookMeta", EncodeDocumentDataBlob(PackEbookMeta(h.DocumentData.EbookMeta)));
  if (!h.DocumentData.WritingData.empty())
    ini.WriteString("WritingData", EncodeDocumentDataBlob(PackWritingData(h.DocumentData.WritingData)));
  OptionsServices().SaveComponent(TComponentSection::FormatPalette, ini, current);
  if (g.Flags & kGeneralFlagsSaveListGallery) {
    // The service may have no gallery to give. The text loaded earlier is then written back
    // unchanged, so that saving does not lose the stored gallery.
    std::optional<Bytes> rtf = OptionsServices().ListGalleryRtf();
    ini.WriteString("ListGallery", rtf ? ListGalleryForSettings(*rtf) : components.ListGallery);
  }
  OptionsServices().SaveComponent(TComponentSection::Toolbars, ini, current);
}

// ---- DefDocTemplates ----

constexpr const char* kTemplateKeys[5] = {"Template_RTF", "Template_DOC", "Template_DOCX", "Template_COD",
                                          "Template_TXT"};

// The index is shared with kTemplateKeys and TDefDocTemplates::Templates; 4 is the plain text
// entry, which has a default of its own. Reordering the keys would require changing this test.
String DefaultTemplate(int i) { return i == 4 ? kDefaultTextTemplate : kDefaultTemplate; }

void LoadDefDocTemplates(TDefDocTemplates& t, TSettingsStorage& s) {
  s.OpenKey("DefDocTemplates");
  t.DefDocFmt = WritableFormatFromName(s.ReadStringOrEmpty("DefDocFmt"));
  // Load and save both take the default from DefaultTemplate, so a template omitted by the save
  // comes back as the same text.
  for (int i = 0; i < 5; ++i) t.Templates[i] = s.ReadWideString(kTemplateKeys[i], DefaultTemplate(i));
}

void SaveDefDocTemplates(const TDefDocTemplates& t, TIniFile& ini) {
  ini.OpenKey("DefDocTemplates");
  if (t.DefDocFmt != kFormatRtf) ini.WriteString("DefDocFmt", FormatName(t.DefDocFmt));
  for (int i = 0; i < 5; ++i) ini.WriteWideStringIfChanged(kTemplateKeys[i], t.Templates[i], DefaultTemplate(i));
}

// ---- Envelopes ----

void LoadEnvelopes(TEnvelopeOptions& e, const String& userFolder, TSettingsStorage& s) {
  // Derived from the user folder on each load and not written by SaveEnvelopes, so it follows the
  // user folder when that moves.
  e.AddressBooksFolder = userFolder + u"Address Books";
  // Old settings nested this section under "Internal". SaveEnvelopes opens the new name, so one
  // load and save carries the values over.
  s.OpenKey(OldSections() ? "Internal\\Envelopes" : "Envelopes");
  e.LastAddrBook = s.ReadRelocatablePath("LastAddrBook");
  e.LastAddr = s.ReadWideStringOrEmpty("LastAddr");
  e.CSVNames = ReadList(s, "CSVNames");
  e.CSVTemplate = s.ReadStringOrEmpty("CSVTemplate");
  std::array<uint8_t, 3> flags{};
  ReadPacked(s, "Flags", flags, 0, 0x010501, 0x000500);
  e.OmitReturnAddress = flags[0], e.FeedMethod = flags[1], e.FaceUp = flags[2];
  e.RetAddr = s.ReadWideStringOrEmpty("RetAddr");
  e.Width = s.ReadInteger("Width", 1440, 31680, 9360);
  e.Height = s.ReadInteger("Height", 1440, 31680, 5220);
  e.DA_Left = s.ReadInteger("DA_Left", 0, 8000, 4000);
  // DA_Top starts at 4000 while RA_Top below ends at 2000, so no pair of accepted values can bring
  // the two tops together or swap them.
  e.DA_Top = s.ReadInteger("DA_Top", 4000, 8000, 5000);
  e.RA_Left = s.ReadInteger("RA_Left", 0, 8000, 1000);
  e.RA_Top = s.ReadInteger("RA_Top", 0, 2000, 1000);
  e.AddrFont = s.ReadStringOrEmpty("AddrFont");
}

void SaveEnvelopes(const TEnvelopeOptions& e, TIniFile& ini) {
  ini.OpenKey("Envelopes");
  ini.WriteRelocatablePath("LastAddrBook", e.LastAddrBook);
  ini.WriteWideStringIfNonEmpty("LastAddr", e.LastAddr);
  WriteListIfNonEmpty(ini, "CSVNames", e.CSVNames);
  ini.WriteStringIfNonEmpty("CSVTemplate", e.CSVTemplate);
  WritePacked(ini, "Flags", std::array<uint8_t, 3>{e.OmitReturnAddress, e.FeedMethod, e.FaceUp}, 0x000500);
  ini.WriteWideStringIfNonEmpty("RetAddr", e.RetAddr);
  ini.WriteIntegerIfChanged("Width", e.Width, 9360);
  ini.WriteIntegerIfChanged("Height", e.Height, 5220);
  ini.WriteIntegerIfChanged("DA_Left", e.DA_Left, 4000);
  ini.WriteIntegerIfChanged("DA_Top", e.DA_Top, 5000);
  ini.WriteIntegerIfChanged("RA_Left", e.RA_Left, 1000);
  ini.WriteIntegerIfChanged("RA_Top", e.RA_Top, 1000);
  ini.WriteStringIfNonEmpty("AddrFont", e.AddrFont);
}

// ---- MainWnd ----

std::string ScreenSuffix(TSize screen) {
  // Gives for example "_1920x1080". Position and size are kept under keys with this ending, so
  // each screen resolution remembers its own window.
  return "_" + std::to_string(screen.Width) + "x" + std::to_string(screen.Height);
}

// Centres a window of about two thirds of the screen. For 1920 x 1080, x is 320 and y is 180,
// giving left 320, top 180, right 1600, bottom 900. Pixels lost in the division by 6 add to the
// right and bottom margins.
TRect DefaultMainRect(TSize screen) {
  const int32_t x = screen.Width / 6, y = screen.Height / 6;
  return {x, y, x + 4 * x, y + 4 * y};
}

// Reads the stored window, checks that it can still be seen, and applies it at once through the
// services, so this load has a visible effect beyond filling the structure.
void LoadMainWnd(TMainWindowOptions& m, TSettingsStorage& s) {
  TOptionsServices& services = OptionsServices();
  const TSize screen = services.ScreenSize();
  const TSize minimum = services.MinimumWindowSize();
  const std::string suffix = ScreenSuffix(screen);
  const TRect defaults = DefaultMainRect(screen);
  s.OpenKey("MainWnd");
  int32_t state = s.ReadInteger("State", 0, 2, 2);
  if (state == 1) state = 0;  // a minimised window comes back normal
  // Read without limits because a window on a second monitor can have negative coordinates or lie
  // beyond the main screen. The visibility test further down catches unusable positions.
  const int32_t x = s.ReadIntegerDef("x" + suffix, defaults.Left);
  const int32_t y = s.ReadIntegerDef("y" + suffix, defaults.Top);
  const int32_t cx = s.ReadInteger("cx" + suffix, minimum.Width, screen.Width, defaults.Width());
  const int32_t cy = s.ReadInteger("cy" + suffix, minimum.Height, screen.Height, defaults.Height());
  // Sums in 64 bits: stored positions may be anything.
  auto add = [](int64_t a, int64_t b) {
    // Clamping keeps the cast to 32 bits from wrapping a huge right edge round to a negative one.
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
  };
  TRect stored{x, y, add(x, cx), add(y, cy)};
  // Takes 100 pixels off each side before testing, so a window that shows just a thin edge does
  // not count as visible. On a single 1920-pixel screen, a left edge of 1870 becomes 1970 and the
  // window is rejected.
  const TRect shrunk{add(stored.Left, 100), add(stored.Top, 100), add(stored.Right, -100), add(stored.Bottom, -100)};
  // A rejected window loses its stored size along with its position; both come from the defaults.
  m.Normal = services.MeetsMonitor(shrunk) ? stored : defaults;
  // A state requested for this start takes precedence over the stored one, so it is applied after
  // reading. None leaves the stored state alone.
  switch (services.WindowStateSwitch()) {
    case TWindowStateSwitch::Maximized: state = 2; break;
    case TWindowStateSwitch::Restored: state = 0; break;
    case TWindowStateSwitch::None: break;
  }
  m.State = AsByte(state);
  services.ApplyMainWindow(m.State, m.Normal);
}

void SaveMainWnd(TMainWindowOptions& m, TIniFile& ini) {
  TOptionsServices& services = OptionsServices();
  // Fetches the live state and rectangle first, overwriting what was loaded, so that the values
  // written are those of the window as it is now.
  services.QueryMainWindow(&m.State, &m.Normal);
  const std::string suffix = ScreenSuffix(services.ScreenSize());
  ini.OpenKey("MainWnd");
  ini.WriteIntegerIfChanged("State", m.State, 2);
  // Position and size are written without comparing them to a default, since the default depends
  // on the screen.
  ini.WriteInteger("x" + suffix, m.Normal.Left);
  ini.WriteInteger("y" + suffix, m.Normal.Top);
  ini.WriteInteger("cx" + suffix, m.Normal.Width());
  ini.WriteInteger("cy" + suffix, m.Normal.Height());
}

// ---- NewDocParams, Preview, FindReplace ----

void LoadNewDocParams(TGlobalDynamicOptions& set, TSettingsStorage& s) {
  s.OpenKey("NewDocParams");
  set.Maximize = s.ReadBool("Maximize", true) ? 1 : 0;
  // Needs the General flags, which LoadAllSections loads earlier. Without the flag the stored
  // number is ignored and the one in memory goes up by one on each load; with it, numbering
  // continues from the file.
  if (set.General->Flags & kGeneralFlagsContinueNewDocNumbers)
    set.NewDoc_Index = s.ReadInteger("NewDoc_Index", 1, 99, 1);
  else
    set.NewDoc_Index += 1;
  set.ViewMode = AsByte(s.ReadInteger("ViewMode", 0, 2, 0));
  set.ViewModeTXT = AsByte(s.ReadInteger("ViewModeTXT", 0, 2, 2));
}

void SaveNewDocParams(const TGlobalDynamicOptions& set, TIniFile& ini) {
  ini.OpenKey("NewDocParams");
  if (!set.Maximize) ini.WriteBool("Maximize", false);
  ini.WriteInteger("NewDoc_Index", set.NewDoc_Index);
  ini.WriteIntegerIfNonZero("ViewMode", set.ViewMode);
  ini.WriteIntegerIfChanged("ViewModeTXT", set.ViewModeTXT, 2);
}

void LoadPreview(TOptionsHolder& h, TSettingsStorage& s) {
  s.OpenKey("Preview");
  h.Preview.Zoom = s.ReadInteger("Zoom", 10, 500, 100);
  h.Preview.ZoomKind = s.ReadInteger("ZoomKind", 0, 4, 4);
  // One section serves two targets: the zoom goes to h.Preview, while these bytes and the mouse
  // mode go to PreviewViewBlock. LoadView reads a "Ctrls" key with the same bounds into
  // NormalViewBlock.
  ReadPacked(s, "Ctrls", h.PreviewViewBlock.Ctrls, 0, 0x01030101, 0x01020000);
  h.PreviewViewBlock.MouseMode = AsByte(s.ReadInteger("MouseMode", 0, 6, 3));
}

void SavePreview(const TOptionsHolder& h, TIniFile& ini) {
  ini.OpenKey("Preview");
  ini.WriteIntegerIfChanged("Zoom", h.Preview.Zoom, 100);
  ini.WriteIntegerIfChanged("ZoomKind", h.Preview.ZoomKind, 4);
  WritePacked(ini, "Ctrls", h.PreviewViewBlock.Ctrls, 0x01020000);
  ini.WriteIntegerIfChanged("MouseMode", h.PreviewViewBlock.MouseMode, 3);
}

// Reads numbered entries such as F0, F1, F2 up to the stored count, which is limited to
// kHistoryMax. A missing count gives an empty history.
std::vector<String> ReadHistory(TSettingsStorage& s, const std::string& countName, char prefix) {
  std::vector<String> items;
  const int32_t count = s.ReadInteger(countName, 0, kHistoryMax, 0);
  for (int32_t i = 0; i < count; ++i) {
    // Adding a char to a std::string joins them as text; adding it to the bare number would
    // instead give an integer.
    String item = s.ReadWideStringOrEmpty(prefix + std::to_string(i));
    // Gaps are skipped, not treated as the end, so entries after a missing one survive.
    if (!item.empty()) items.push_back(std::move(item));
  }
  return items;
}

// Filters before writing so that the count matches the numbered keys. The items "a", "" and "b"
// give a count of 2 with F0 holding "a" and F1 holding "b". Beyond kHistoryMax items, those at the
// front are kept.
void WriteHistory(TIniFile& ini, const std::string& countName, char prefix, const std::vector<String>& items) {
  std::vector<String> kept;
  for (const String& item : items)
    if (!item.empty() && kept.size() < static_cast<size_t>(kHistoryMax)) kept.push_back(item);
  ini.WriteInteger(countName, static_cast<int32_t>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) ini.WriteWideString(prefix + std::to_string(i), kept[i]);
}

void LoadFindReplace(TFindReplaceOptions& f, TSettingsStorage& s) {
  s.OpenKey(OldSections() ? "Internal\\FindReplace" : "FindReplace");
  f.Size = s.ReadInteger("Size", 0, 1, 0);
  f.FindTextFlags = s.ReadInteger("FindTextFlags", 0, 255, 0);
  f.FindHistory = ReadHistory(s, "FindCount", 'F');
  f.ReplaceHistory = ReadHistory(s, "ReplaceCount", 'R');
}

void SaveFindReplace(const TFindReplaceOptions& f, uint32_t flagsDOff, TIniFile& ini) {
  ini.OpenKey("FindReplace");
  ini.WriteIntegerIfChanged("Size", f.Size, 0);
  ini.WriteIntegerIfNonZero("FindTextFlags", f.FindTextFlags);
  // When the history is to be cleared, neither counts nor entries are written and the next load
  // finds none. The size and search flags above are still saved, and the lists in memory stay as
  // they are.
  if (flagsDOff & kFlagsDOffClearSearchHistory) return;
  WriteHistory(ini, "FindCount", 'F', f.FindHistory);
  WriteHistory(ini, "ReplaceCount", 'R', f.ReplaceHistory);
}

// ---- View ----

uint32_t DefaultStatusBarPanels(TOptionsServices& services) {
  // Wider screens show more counters by default; the widths are at 96 pixels per inch.
  const int width = services.ScreenSize().Width * 96 / std::max(1, services.ScreenPixelsPerInch());
  uint32_t panels = 0x000FC075;
  // The steps add up. A 1920-pixel screen at 144 pixels per inch counts as 1280, passes this test
  // but not the next, and gives 0xFC27F; from 1400 upwards both sets are added.
  if (width >= 1200) panels |= 0x20A;
  if (width >= 1400) panels |= 0x1800;
  return panels;
}

// Settings store a panel by its identifier, while the program uses its index, so each bit is
// moved. If identifier 3 has index 5, the stored 0x08 becomes 0x20 in the result.
uint16_t PanelSetFromIdentifiers(uint32_t identifiers, TOptionsServices& services) {
  uint16_t set = 0;
  // Panels are stored by keys 0-10; a bit above them names no panel (it would otherwise read
  // as the document map).
  for (int bit = 0; bit < 11; ++bit)
    if (identifiers & (1u << bit)) set |= static_cast<uint16_t>(1u << services.ControlBoardPanelIndex(bit));
  return set;
}

// Reverse of PanelSetFromIdentifiers, used when saving, so that the file keeps identifiers and
// does not depend on the panels' index order.
uint32_t IdentifiersFromPanelSet(uint16_t set, TOptionsServices& services) {
  uint32_t identifiers = 0;
  for (int index = 0; index < 11; ++index)
    if (set & (1u << index)) identifiers |= 1u << (services.ControlBoardPanelIdentifier(index) & 31);
  return identifiers;
}

// Takes the run count from the general options, so it has to run after LoadGeneral. Several ranges
// and defaults depend on the current screen.
void LoadView(TOptionsHolder& h, TViewOptions& v, int32_t runCount, TSettingsStorage& s) {
  TOptionsServices& services = OptionsServices();
  const TSize screen = services.ScreenSize();
  s.OpenKey("View");
  v.Flags = static_cast<uint32_t>(s.ReadIntegerDef("Flags", 0xA326));
  // On the first run a wide screen turns this flag on. The integer division makes the limit a
  // ratio of 1.5: 1920 x 1080 gives 17 and passes, 1280 x 1024 gives 12 and does not. The height
  // test also prevents a division by zero.
  if (runCount == 0 && screen.Height > 0 && screen.Width * 10 / screen.Height > 14) v.Flags |= kViewFlagsSplitOrientation;
  v.FldShading = AsByte(s.ReadInteger("FldShading", 0, 2, 2));
  ReadPacked(s, "Toolbars", v.Toolbars, 0, 0x020102, 0x000001);
  ReadPacked(s, "DocBar", v.DocBar, 0x010000, 0x050401, 0x010201);
  const int minTab = services.MinimumTabBarWidth();
  // On a narrow screen a third of the width can be less than the minimum tab width; the inner
  // maximum keeps the upper bound from falling below the lower one.
  v.DocBarWidth = s.ReadInteger("DocBarWidth", minTab, std::max(minTab, screen.Width / 3), 2 * minTab);
  v.SBarPanels3 = static_cast<uint32_t>(s.ReadIntegerDef("SBarPanels3", static_cast<int32_t>(DefaultStatusBarPanels(services))));
  // Older settings may hold a stored value without this bit, so it is added after reading. The
  // built-in default already includes it.
  if (EffectiveSettingsVersion() < kVersionColorModes) v.SBarPanels3 |= 0x80000;
  if (OldSections()) {
    // Old settings held these as two separate keys. The packed form below has the matching limits,
    // 1 for the first element and 2 for the second.
    v.ControlBoard[0] = s.ReadBool("ControlBoard", true) ? 1 : 0;
    v.ControlBoard[1] = AsByte(s.ReadInteger("CBAlign", 0, 2, 0));
  } else {
    ReadPacked(s, "ControlBoard", v.ControlBoard, 0, 0x0201, 0x0001);
  }
  v.CB_cx = s.ReadIntegerOrZero("CB_cx");
  // Two panel identifiers share one integer, the first in the low 16 bits and the second in the
  // high 16. First 2 and second 5 are stored as 0x00050002. The cast to unsigned makes the right
  // shift below bring in zeros.
  const auto tabs = static_cast<uint32_t>(s.ReadIntegerOrZero("CBTab"));
  v.CBTabFirst = AsByte(services.ControlBoardPanelIndex(static_cast<int>(tabs & 0xFFFF)));
  v.CBTabSecond = AsByte(services.ControlBoardPanelIndex(static_cast<int>(tabs >> 16)));
  v.DisabledPanels = PanelSetFromIdentifiers(static_cast<uint32_t>(s.ReadIntegerOrZero("DisCBTabs")), services);
  v.SecondBoardPanels = PanelSetFromIdentifiers(static_cast<uint32_t>(s.ReadIntegerOrZero("CBTabs2")), services);
  // Runs once both tabs and both panel sets are filled in, since it works on the whole structure.
  NormalizeControlBoardTabs(v);
  v.DocMapLvls = s.ReadInteger("DocMapLvls", 0, 8, 8);
  v.LstManType = AsByte(s.ReadInteger("LstManType", 0, 3, 3));
  v.FS_GUI = AsByte(s.ReadIntegerDef("FS_GUI", 128));
  v.DefZoom = s.ReadInteger("DefZoom", -4, 500, 0);
  // The range read above admits -4 to 500, but 1 to 9 are not kept as zoom values and become 0.
  // Zero and the negative values pass unchanged.
  if (v.DefZoom >= 1 && v.DefZoom <= 9) v.DefZoom = 0;
  v.Spotlight = static_cast<uint16_t>(s.ReadIntegerDef("Spotlight", 201));
  // The height is limited to the current screen, so a value saved on a taller one cannot exceed
  // it. Results from 1 to 15 are then turned into 0.
  v.SpotlightH = std::min(s.ReadIntegerDef("SpotlightH", services.ScaleDesignPixels(72)), screen.Height);
  if (v.SpotlightH >= 1 && v.SpotlightH <= 15) v.SpotlightH = 0;
  ReadPacked(s, "Ctrls", h.NormalViewBlock.Ctrls, 0, 0x01030101, 0x01030000);
}

void SaveView(const TOptionsHolder& h, TViewOptions& v, TIniFile& ini) {
  TOptionsServices& services = OptionsServices();
  const TSize screen = services.ScreenSize();
  // The live check mark decides bit 0x10 when the service can report it; with no answer the flag
  // keeps its present value. The change is made in v itself, so memory and file agree.
  if (const std::optional<bool> checked = services.IsShowHiddenTextChecked())
    v.Flags = *checked ? v.Flags | 0x10u : v.Flags & ~0x10u;
  ini.OpenKey("View");
  ini.WriteInteger("Flags", static_cast<int32_t>(v.Flags));
  ini.WriteIntegerIfChanged("FldShading", v.FldShading, 2);
  WritePacked(ini, "Toolbars", v.Toolbars, 0x000001);
  WritePacked(ini, "DocBar", v.DocBar, 0x010201);
  // The default is computed from the current minimum width, as in LoadView, so a bar left at its
  // default follows that minimum if it changes.
  ini.WriteIntegerIfChanged("DocBarWidth", v.DocBarWidth, 2 * services.MinimumTabBarWidth());
  ini.WriteInteger("SBarPanels3", static_cast<int32_t>(v.SBarPanels3));
  WritePacked(ini, "ControlBoard", v.ControlBoard, 0x0001);
  ini.WriteIntegerIfNonZero("CB_cx", v.CB_cx);
  // Indices are turned back into identifiers and cut to 16 bits, so that neither half can spill
  // into the other when they are joined below.
  const auto first = static_cast<uint32_t>(services.ControlBoardPanelIdentifier(v.CBTabFirst)) & 0xFFFF;
  const auto second = static_cast<uint32_t>(services.ControlBoardPanelIdentifier(v.CBTabSecond)) & 0xFFFF;
  ini.WriteInteger("CBTab", static_cast<int32_t>(first | (second << 16)));
  ini.WriteInteger("DisCBTabs", static_cast<int32_t>(IdentifiersFromPanelSet(v.DisabledPanels, services)));
  ini.WriteInteger("CBTabs2", static_cast<int32_t>(IdentifiersFromPanelSet(v.SecondBoardPanels, services)));
  ini.WriteIntegerIfChanged("DocMapLvls", v.DocMapLvls, 8);
  ini.WriteIntegerIfChanged("LstManType", v.LstManType, 3);
  ini.WriteIntegerIfChanged("FS_GUI", v.FS_GUI, 128);
  ini.WriteIntegerIfNonZero("DefZoom", v.DefZoom);
  ini.WriteIntegerIfChanged("Spotlight", v.Spotlight, 201);
  ini.WriteIntegerIfChanged("SpotlightH", v.SpotlightH, screen.Height);
  WritePacked(ini, "Ctrls", h.NormalViewBlock.Ctrls, 0x01030000);
}

// ---- Edit ----

void LoadEdit(TEditOptions& e, TSettingsStorage& s) {
  s.OpenKey("Edit");
  e.Flags = static_cast<uint32_t>(s.ReadIntegerDef("Flags", 0x2095BF));
  e.HLinkULine = s.ReadIntegerOrZero("HLinkULine");
  e.HLinkColor = s.ReadIntegerDef("HLinkColor", 0xFF0000);
  e.VuradUrar_SuggAddedLength = s.ReadInteger("VuradUrar_SuggAddedLength", 1, 20, 2);
  std::array<uint8_t, 4> caret{};
  // The four bytes have different upper bounds: 9, 20, 20 and 255 from the highest byte down. They
  // land in separate wider fields, which is why SaveEdit narrows them with AsByte before packing.
  ReadPacked(s, "CaretFlags", caret, 0, 0x091414FF, 0x01050000);
  e.CaretFlags0 = caret[0], e.CaretFlags1 = caret[1], e.CaretFlags2 = caret[2], e.CaretFlags3 = caret[3];
  e.CaretCol = s.ReadIntegerOrZero("CaretCol");
  e.CaretOvrCol = s.ReadIntegerDef("CaretOvrCol", 0x0000FF);
  e.CaretIndCol = s.ReadIntegerDef("CaretIndCol", 0x00FF00);
  e.ColH = s.ReadInteger("ColH", 0, 2, 0);
  e.MargBellArea = s.ReadInteger("MargBellArea", 0, 15840, 720);
}

void SaveEdit(const TEditOptions& e, TIniFile& ini) {
  ini.OpenKey("Edit");
  ini.WriteInteger("Flags", static_cast<int32_t>(e.Flags));
  ini.WriteIntegerIfNonZero("HLinkULine", e.HLinkULine);
  ini.WriteIntegerIfChanged("HLinkColor", e.HLinkColor, 0xFF0000);
  ini.WriteIntegerIfChanged("VuradUrar_SuggAddedLength", e.VuradUrar_SuggAddedLength, 2);
  WritePacked(ini, "CaretFlags",
              std::array<uint8_t, 4>{AsByte(e.CaretFlags0), AsByte(e.CaretFlags1), AsByte(e.CaretFlags2),
                                     AsByte(e.CaretFlags3)},
              0x01050000);
  ini.WriteIntegerIfNonZero("CaretCol", e.CaretCol);
  ini.WriteIntegerIfChanged("CaretOvrCol", e.CaretOvrCol, 0x0000FF);
  ini.WriteIntegerIfChanged("CaretIndCol", e.CaretIndCol, 0x00FF00);
  ini.WriteIntegerIfNonZero("ColH", e.ColH);
  ini.WriteIntegerIfChanged("MargBellArea", e.MargBellArea, 720);
}

// ---- LoadSave and the file lists ----

struct TFileListSection {
  // A pointer to the member, so one table can drive loading and saving for whichever holder is
  // passed in.
  TFileList TOptionsHolder::*List;
  // Section name used by current settings and by every save.
  const char* Name;
  // Section name looked up when OldSections is true.
  const char* OldName;
  // Bit of FlagsDOff that keeps this list out of the saved file.
  uint32_t ClearBit;
};

// To add a list, add a row: LoadLoadSave and SaveLoadSave both loop over this table. The two
// folder lists share one clear bit and the three file lists share another.
constexpr TFileListSection kFileLists[] = {
    {&TOptionsHolder::DocPaths, "DocPaths", "OpenDoc_Files", kFlagsDOffClearFolderHistories},
    {&TOptionsHolder::PicPaths, "PicPaths", "InsertPicture_Folders", kFlagsDOffClearFolderHistories},
    {&TOptionsHolder::RecentDocs, "RecentDocs", "RecentDocs", kFlagsDOffClearFileHistories},
    {&TOptionsHolder::InsertDocs, "InsertDocs", "InsertDoc_Files", kFlagsDOffClearFileHistories},
    {&TOptionsHolder::InsertPics, "InsertPics", "InsertPicture_Files", kFlagsDOffClearFileHistories},
};

void LoadLoadSave(TOptionsHolder& h, TLoadSaveOptions& l, TSettingsStorage& s) {
  s.OpenKey("LoadSave");
  l.Flags = static_cast<uint32_t>(s.ReadIntegerDef("Flags", 0x5AB3));
  // The documents to reopen are read only when the option is on, and they are handed to the
  // services without being kept in l.
  if (l.Flags & kLoadSaveFlagsReopenDocuments) {
    TReloadDocuments reload;
    reload.DocsToReload = s.ReadWideStringOrEmpty("DocsToReload");
    reload.ReloadDoc_ToActivate = s.ReadRelocatablePath("ReloadDoc_ToActivate");
    reload.DocWndPlacement = s.ReadStringOrEmpty("DocWndPlacement");
    OptionsServices().SetDocumentsToReload(reload);
  }
  h.FolderHistory = ReadList(s, "Paths");
  const String defaultBackup = h.UserFolder() + u"Backup";
  h.BackupFolder = s.ReadRelocatablePath("BackupFolder");
  // An empty entry means the default folder below the user folder. SaveLoadSave omits the default,
  // so the backup folder moves along with the user folder.
  if (h.BackupFolder.empty()) h.BackupFolder = defaultBackup;
  l.Backup_MaxFiles = s.ReadInteger("Backup_MaxFiles", 0, 9, 5);
  l.Backup_MinDiff = s.ReadInteger("Backup_MinDiff", 0, 16, 2);
  l.Backup_AutoRemoveAfter = s.ReadInteger("Backup_AutoRemoveAfter", 1, 3650, 120);
  l.AutoSave = s.ReadInteger("AutoSave", 0, 120, 3);
  l.ReuseEncPass = AsByte(s.ReadInteger("ReuseEncPass", 0, 3, 0));
  l.EbookMargUnit = AsByte(s.ReadInteger("EbookMargUnit", 0, 5, 2));
  l.EbookMargL = s.ReadString("EbookMargL", "0.5");
  l.EbookMargR = s.ReadString("EbookMargR", "0.5");
  l.EbookMargT = s.ReadString("EbookMargT", "0.5");
  l.EbookMargB = s.ReadString("EbookMargB", "0.5");
  l.EbookFntSave = AsByte(s.ReadInteger("EbookFntSave", 0, 2, 1));
  l.EbookFntEmbedEx = s.ReadWideStringOrEmpty("EbookFntEmbedEx");
  l.kindlegen_cmdline = s.ReadStringOrEmpty("kindlegen_cmdline");
  // Checked after reading so that an entry stored as empty also gets the default, which a default
  // for missing entries alone would not cover.
  if (l.kindlegen_cmdline.empty()) l.kindlegen_cmdline = "\"%1\"";
  l.Ebook_LastSavedDoc = s.ReadRelocatablePath("Ebook_LastSavedDoc");
  l.BatConv_DestFmt = s.ReadStringOrEmpty("BatConv_DestFmt");
  l.TxtEncoding = s.ReadInteger("TxtEncoding", -1, 11, -1);
  l.TxtLineEnd = AsByte(s.ReadInteger("TxtLineEnd", 0, 3, 0));
  // Without a user folder the default would be the relative path "Backup", created in whatever
  // directory is current, so nothing is created then.
  if (!h.UserFolder().empty()) platform::CreateDirectories(h.BackupFolder);
  // Each list opens its own section, so they come last.
  for (const TFileListSection& list : kFileLists)
    (h.*list.List).LoadFromStorage(OldSections() ? list.OldName : list.Name, s);
}

void SaveLoadSave(TOptionsHolder& h, const TGlobalDynamicOptions& set, const TLoadSaveOptions& l, TIniFile& ini) {
  TOptionsServices& services = OptionsServices();
  ini.OpenKey("LoadSave");
  ini.WriteInteger("Flags", static_cast<int32_t>(l.Flags));
  if (l.Flags & kLoadSaveFlagsReopenDocuments) {
    const TReloadDocuments reload = services.DocumentsToReload();
    // A run that only prints from the command line does not write the list of open documents.
    if (!services.IsPrintingFromCommandLine()) ini.WriteWideString("DocsToReload", reload.DocsToReload);
    ini.WriteRelocatablePath("ReloadDoc_ToActivate", reload.ReloadDoc_ToActivate);
    // Individual window placements are written only when documents are not opened maximised.
    if (!set.Maximize) ini.WriteStringIfNonEmpty("DocWndPlacement", reload.DocWndPlacement);
  }
  // A folder that is only the default, or that lies on a removable drive of an installed
  // copy, is stored empty so that the default or a later drive takes its place.
  std::vector<String> paths = h.FolderHistory;
  // Works on a copy, so the holder keeps the real paths. Entries are emptied, not removed, because
  // the position selects the default folder: "a", "", "b" is stored as "a||||b" and splits into
  // the same three positions.
  for (size_t i = 0; i < paths.size(); ++i)
    if (paths[i] == GetDefaultHistoryFolder(static_cast<int>(i)) ||
        (!GetRelocationContext().Portable && IsOnRemovableDrive(paths[i])))
      paths[i].clear();
  ini.WriteWideString("Paths", JoinStoredList(paths));
  if (h.BackupFolder != h.UserFolder() + u"Backup") ini.WriteRelocatablePath("BackupFolder", h.BackupFolder);
  ini.WriteIntegerIfChanged("Backup_MaxFiles", l.Backup_MaxFiles, 5);
  ini.WriteIntegerIfChanged("Backup_MinDiff", l.Backup_MinDiff, 2);
  ini.WriteIntegerIfChanged("Backup_AutoRemoveAfter", l.Backup_AutoRemoveAfter, 120);
  ini.WriteIntegerIfChanged("AutoSave", l.AutoSave, 3);
  ini.WriteIntegerIfNonZero("ReuseEncPass", l.ReuseEncPass);
  ini.WriteIntegerIfChanged("EbookMargUnit", l.EbookMargUnit, 2);
  ini.WriteStringIfChanged("EbookMargL", l.EbookMargL, "0.5");
  ini.WriteStringIfChanged("EbookMargR", l.EbookMargR, "0.5");
  ini.WriteStringIfChanged("EbookMargT", l.EbookMargT, "0.5");
  ini.WriteStringIfChanged("EbookMargB", l.EbookMargB, "0.5");
  ini.WriteIntegerIfChanged("EbookFntSave", l.EbookFntSave, 1);
  ini.WriteWideStringIfNonEmpty("EbookFntEmbedEx", l.EbookFntEmbedEx);
  ini.WriteString("kindlegen_cmdline", l.kindlegen_cmdline);
  ini.WriteRelocatablePath("Ebook_LastSavedDoc", l.Ebook_LastSavedDoc);
  ini.WriteStringIfNonEmpty("BatConv_DestFmt", l.BatConv_DestFmt);
  ini.WriteIntegerIfChanged("TxtEncoding", l.TxtEncoding, -1);
  ini.WriteIntegerIfNonZero("TxtLineEnd", l.TxtLineEnd);
  const uint32_t flagsDOff = set.General->FlagsDOff;
  // Each list is saved under its own section name, so this loop follows the last write to
  // "LoadSave". A list whose clear bit is set is skipped in the file but stays in memory.
  for (const TFileListSection& list : kFileLists)
    if (!(flagsDOff & list.ClearBit)) (h.*list.List).SaveToIni(list.Name, ini);
}

// ---- Print ----

int32_t NormalizeBookletSize(int32_t size) {
  // The print dialog offers 4, 8, ... 64 and Max.
  if (size == kBookletSizeMax) return size;
  // The Max value has already returned above, so this limit applies to ordinary sizes alone.
  if (size > 64) return 64;
  // Rounds down to a multiple of 4, so 30 becomes 28. Sizes below 4 would round to 0 and are
  // raised to 4.
  return std::max(4, size / 4 * 4);
}

void LoadPrint(TPrintOptions& p, TSettingsStorage& s) {
  s.OpenKey("Print");
  p.Flags = AsByte(s.ReadIntegerDef("Flags", 5));
  p.PrnDuplexInfoEx = s.ReadStringOrEmpty("PrnDuplexInfoEx");
  // The range check admits any number from 4 upwards, so a stored 30 passes it; normalising
  // afterwards brings it to a size the dialog offers.
  p.BookletSize = NormalizeBookletSize(s.ReadInteger("BookletSize", 4, kBookletSizeMax, kBookletSizeMax));
}

void SavePrint(const TPrintOptions& p, TIniFile& ini, TSettingsStorage& current) {
  ini.OpenKey("Print");
  ini.WriteInteger("Flags", p.Flags);
  ini.WriteStringIfNonEmpty("PrnDuplexInfoEx", p.PrnDuplexInfoEx);
  ini.WriteIntegerIfChanged("BookletSize", p.BookletSize, kBookletSizeMax);
  // The language registry is saved after this section's own keys, so a section it might open
  // cannot affect them.
  OptionsServices().SaveComponent(TComponentSection::LanguageRegistry, ini, current);
}

// ---- ColorScheme ----

void LoadColorScheme(TColorSchemeValues& c, TSettingsStorage& s) {
  s.OpenKey("ColorScheme");
  if (EffectiveSettingsVersion() >= kVersionColorModes) {
    for (int n = 0; n < 3; ++n) {
      const std::string mode = "Mode" + std::to_string(n);
      c.ModeUI[n] = s.ReadIntegerDef(mode + "UI", kBuiltInModeUIColors[n]);
      c.ModeCS[n] = s.ReadStringOrEmpty(mode + "CS");
    }
    std::array<uint8_t, 2> mode{};
    ReadPacked(s, "ColorMode", mode, 0, 0x0102, 0x0100);
    c.SelectedMode = mode[0], c.FollowSystem = mode[1];
  } else {
    // Settings from before the colour modes have one scheme text, which goes to slot 2. The other
    // slots, the interface colours and the mode selection keep the values they had before this
    // call.
    c.ModeCS[2] = s.ReadStringOrEmpty("Colors2");
  }
  c.ColPal = s.ReadStringOrEmpty("ColPal");
  c.MoreCols = s.ReadIntegerOrZero("MoreCols");
  // The whole array is refilled first because the stored text may cover just its beginning.
  c.CustomColors = TColorSchemeValues::FilledCustomColors();
  const std::string custom = s.ReadStringOrEmpty("ColDlg_CustCols");
  // An odd number of hex digits cannot form whole bytes, and 128 digits are 64 bytes. Text outside
  // these limits is ignored and the fill values remain. This length is the only bound on the copy,
  // so CustomColors must hold at least 64 bytes.
  if (custom.size() % 2 == 0 && custom.size() <= 128) {
    const std::vector<uint8_t> bytes = HexToBytes(custom);
    std::copy(bytes.begin(), bytes.end(), c.CustomColors.begin());
  }
}

void SaveColorScheme(const TColorSchemeValues& c, TIniFile& ini) {
  ini.OpenKey("ColorScheme");
  for (int n = 0; n < 3; ++n) {
    const std::string mode = "Mode" + std::to_string(n);
    ini.WriteIntegerIfChanged(mode + "UI", c.ModeUI[n], kBuiltInModeUIColors[n]);
    ini.WriteStringIfNonEmpty(mode + "CS", c.ModeCS[n]);
  }
  WritePacked(ini, "ColorMode", std::array<uint8_t, 2>{c.SelectedMode, c.FollowSystem}, 0x0100);
  ini.WriteStringIfNonEmpty("ColPal", c.ColPal);
  ini.WriteIntegerIfNonZero("MoreCols", c.MoreCols);
  // Finds the end of the used part by skipping trailing 0xFF bytes; those in the middle are kept.
  // If every byte is 0xFF, no entry is written.
  size_t used = c.CustomColors.size();
  while (used > 0 && c.CustomColors[used - 1] == 0xFF) --used;
  if (used > 0) ini.WriteBinary("ColDlg_CustCols", c.CustomColors.data(), used);
}

// ---- Autocorrect, SaveAsWeb, ClipLib ----

void LoadAutocorrect(TAutocorrectOptions& a, TSettingsStorage& s) {
  s.OpenKey("Autocorrect");
  a.Flags = static_cast<uint16_t>(s.ReadIntegerDef("Flags", 0x1BFF));
  a.FileExts = ReadList(s, "FileExts");
  // An empty list is replaced by the default extensions. This agrees with SaveAutocorrect, which
  // writes nothing for an empty list.
  if (a.FileExts.empty()) a.FileExts = DefaultAutocorrectFileExts();
}

void SaveAutocorrect(const TAutocorrectOptions& a, TIniFile& ini, TSettingsStorage& current) {
  ini.OpenKey("Autocorrect");
  ini.WriteInteger("Flags", a.Flags);
  if (a.FileExts != DefaultAutocorrectFileExts()) WriteListIfNonEmpty(ini, "FileExts", a.FileExts);
  OptionsServices().SaveComponent(TComponentSection::Autocorrect, ini, current);
}

void LoadSaveAsWeb(TSaveAsWebOptions& w, TSettingsStorage& s) {
  s.OpenKey("SaveAsWeb");
  w.SepFldr = s.ReadBool("SepFldr", true) ? 1 : 0;
  // This number is one above the largest positive int32_t, so it is written as unsigned and cast
  // to the negative value with the same bits. SaveSaveAsWeb has to compare with the same
  // expression.
  w.BkClr = s.ReadIntegerDef("BkClr", static_cast<int32_t>(0x80000000u));
  w.BkImg = s.ReadRelocatablePath("BkImg");
}

void SaveSaveAsWeb(const TSaveAsWebOptions& w, TIniFile& ini) {
  ini.OpenKey("SaveAsWeb");
  if (!w.SepFldr) ini.WriteBool("SepFldr", false);
  ini.WriteIntegerIfChanged("BkClr", w.BkClr, static_cast<int32_t>(0x80000000u));
  ini.WriteRelocatablePath("BkImg", w.BkImg);
}

void LoadClipLib(TClipLibraryOptions& c, const String& userFolder, TSettingsStorage& s) {
  c.Folder = userFolder + u"Clip Library";
  s.OpenKey("ClipLib");
  c.Flags = AsByte(s.ReadIntegerDef("Flags", 3));
  c.RecentClip = s.ReadRelocatablePath("RecentClip");
  c.AddTextClip_RecentFolder = s.ReadWideStringOrEmpty("AddTextClip_RecentFolder");
  // Unlike the text clip folder above, a missing entry here means "Images", so an empty folder is
  // a real setting and SaveClipLib writes it.
  c.AddGraphicClip_RecentFolder = s.ReadWideString("AddGraphicClip_RecentFolder", u"Images");
}

void SaveClipLib(const TClipLibraryOptions& c, TIniFile& ini) {
  ini.OpenKey("ClipLib");
  ini.WriteInteger("Flags", c.Flags);
  ini.WriteRelocatablePath("RecentClip", c.RecentClip);
  ini.WriteWideStringIfNonEmpty("AddTextClip_RecentFolder", c.AddTextClip_RecentFolder);
  ini.WriteWideStringIfChanged("AddGraphicClip_RecentFolder", c.AddGraphicClip_RecentFolder, u"Images");
}

// ---- DateTime, OverusedWords ----

void LoadDateTime(TDateTimeValues& d, TSettingsStorage& s) {
  s.OpenKey("DateTime");
  std::array<uint8_t, 2> flags{};
  ReadPacked(s, "Flags", flags, 0, 0x0104, 0);
  d.LetterCase = flags[0], d.UpdateAutomatically = flags[1];
  // Read without an upper limit; a negative count simply skips the loop.
  const int32_t count = s.ReadIntegerOrZero("Count");
  // Cleared so that loading a second time replaces the languages and does not append to them.
  d.Languages.clear();
  // Every customised language has its section; a damaged count ends at the first one missing
  // instead of asking for billions of them.
  for (int32_t i = 0; i < count; ++i) {
    const std::string section = "DateTime\\" + std::to_string(i);
    // Tested before opening, so languages read up to this point are kept and those after a gap are
    // not.
    if (!s.KeyExists(section)) break;
    s.OpenKey(section);
    TDateTimeLanguage language;
    language.Lang = s.ReadIntegerOrZero("Lang");
    language.DefDateFmt = s.ReadIntegerDef("DefDateFmt", -1);
    language.DefTimeFmt = s.ReadIntegerDef("DefTimeFmt", -1);
    language.Overrides = ReadList(s, "Overrides");
    d.Languages.push_back(std::move(language));
  }
}

void SaveDateTime(const TDateTimeValues& d, TIniFile& ini) {
  ini.OpenKey("DateTime");
  WritePacked(ini, "Flags", std::array<uint8_t, 2>{d.LetterCase, d.UpdateAutomatically}, 0);
  ini.WriteIntegerIfNonZero("Count", static_cast<int32_t>(d.Languages.size()));
  for (size_t i = 0; i < d.Languages.size(); ++i) {
    const TDateTimeLanguage& language = d.Languages[i];
    // Sections are numbered from 0 without gaps, which the loader relies on because it stops at
    // the first missing number.
    ini.OpenKey("DateTime\\" + std::to_string(i));
    // Written for every language, even when it is 0, so the section has at least one key when the
    // other settings are all defaults.
    ini.WriteInteger("Lang", language.Lang);
    ini.WriteIntegerIfChanged("DefDateFmt", language.DefDateFmt, -1);
    ini.WriteIntegerIfChanged("DefTimeFmt", language.DefTimeFmt, -1);
    // The position of an override matters, so empty ones are kept between the separators: "", "x",
    // "" is stored as "||x||". A list of nothing but empty texts is left out and loads as an empty
    // list.
    if (std::any_of(language.Overrides.begin(), language.Overrides.end(), [](const String& l) { return !l.empty(); }))
      ini.WriteWideString("Overrides", JoinStoredList(language.Overrides));
  }
}

void LoadOverusedWords(TOverusedWordsOptions& o, TSettingsStorage& s) {
  s.OpenKey("OverusedWords");
  o.Flags = AsByte(s.ReadIntegerDef("Flags", 0x5B));
  o.MinDistance = s.ReadInteger("MinDistance", 1, 500, 15);
  o.SentSize = s.ReadInteger("SentSize", 2, 500, 25);
  // Older settings kept this data under another name, given here with its section path.
  // SaveOverusedWords writes the newer key.
  if (SettingsVersion() >= kVersionNewSections) {
    o.CustomData = s.ReadBinary("CustomData");
  } else {
    o.CustomData = s.ReadBinary("OverusedWords\\LangCustomData");
  }
}

void SaveOverusedWords(const TOverusedWordsOptions& o, TIniFile& ini) {
  ini.OpenKey("OverusedWords");
  ini.WriteInteger("Flags", o.Flags);
  ini.WriteIntegerIfChanged("MinDistance", o.MinDistance, 15);
  ini.WriteIntegerIfChanged("SentSize", o.SentSize, 25);
  if (!o.CustomData.empty()) ini.WriteBinary("CustomData", o.CustomData.data(), o.CustomData.size());
}

}  // namespace

// Splits at each "||" from left to right and keeps empty parts: "a||b||" gives "a", "b" and "". An
// empty text gives no lines at all.
std::vector<String> SplitStoredList(StringView text) {
  std::vector<String> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  while (true) {
    const size_t bar = text.find(u"||", start);
    if (bar == StringView::npos) {
      // After a trailing separator, start equals the length of the text; substr accepts that and
      // returns the empty last line.
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, bar - start));
    start = bar + 2;
  }
}

// Reverse of SplitStoredList for lines that neither contain "||" nor end in a bar. A list with a
// single empty line joins to an empty text and so comes back as no lines.
String JoinStoredList(const std::vector<String>& lines) {
  String text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += u"||";
    text += lines[i];
  }
  return text;
}

// Fills the holder and its live options; the General, View, Edit and LoadSave pointers must
// already be set. General comes first because LoadNewDocParams uses its flags and LoadView its run
// count.
void LoadAllSections(TOptionsHolder& h, TSettingsStorage& s) {
  TGlobalDynamicOptions& set = h.Live;
  LoadGeneral(*set.General, h, s);
  LoadDefDocTemplates(set.DefDocTemplates, s);
  LoadEnvelopes(h.Envelope, h.UserFolder(), s);
  LoadMainWnd(h.MainWnd, s);
  LoadNewDocParams(set, s);
  LoadPreview(h, s);
  LoadFindReplace(h.FindReplace, s);
  LoadView(h, *set.View, set.General->RunCount, s);
  LoadEdit(*set.Edit, s);
  LoadLoadSave(h, *set.LoadSave, s);
  LoadPrint(h.Print, s);
  LoadColorScheme(h.ColorScheme, s);
  LoadAutocorrect(h.Autocorrect, s);
  LoadSaveAsWeb(h.SaveAsWeb, s);
  LoadClipLib(h.ClipLib, h.UserFolder(), s);
  LoadDateTime(h.DateTime, s);
  LoadOverusedWords(h.OverusedWords, s);
  // Derived from the user folder, like the address book and clip library folders, and not read
  // from the store.
  h.FavoritesFolder = h.UserFolder() + u"Favorites";
}

// Writes the options passed in set, which need not be those in h.Live, together with the sections
// kept in h. The current store is passed on to component saves as a second source beside the new
// file.
void SaveAllSections(TOptionsHolder& h, TGlobalDynamicOptions& set, TIniFile& ini, TSettingsStorage& current) {
  SaveGeneral(*set.General, ini, current);
  // Has to stay directly after SaveGeneral, since it goes on writing into the section that call
  // opened.
  SaveGeneralTail(*set.General, h, ini, current);
  SaveDefDocTemplates(set.DefDocTemplates, ini);
  SaveEnvelopes(h.Envelope, ini);
  SaveMainWnd(h.MainWnd, ini);
  SaveNewDocParams(set, ini);
  SavePreview(h, ini);
  SaveFindReplace(h.FindReplace, set.General->FlagsDOff, ini);
  SaveView(h, *set.View, ini);
  SaveEdit(*set.Edit, ini);
  SaveLoadSave(h, set, *set.LoadSave, ini);
  SavePrint(h.Print, ini, current);
  SaveColorScheme(h.ColorScheme, ini);
  SaveAutocorrect(h.Autocorrect, ini, current);
  SaveSaveAsWeb(h.SaveAsWeb, ini);
  SaveClipLib(h.ClipLib, ini);
  SaveDateTime(h.DateTime, ini);
  OptionsServices().SaveComponent(TComponentSection::Hyphenation, ini, current);
  OptionsServices().SaveComponent(TComponentSection::Sounds, ini, current);
  OptionsServices().SaveComponent(TComponentSection::OverusedWords, ini, current);
  // Opens its section itself, so it does not depend on which section the component saves before it
  // left open.
  SaveOverusedWords(h.OverusedWords, ini);
}

}  // namespace qlx
