// The option-group records: the program's settings in memory, one record per settings
// section, each field named after its key. Every subsystem reads them directly; the options
// holder fills them from the settings store at start and writes them back at exit.
// Member initialisers are the defaults used when a key is missing.
#pragma once

#include "foundation/environment/FormatCodes.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

// Short names by format code 0-6, as settings and the RTF reader name formats.
inline constexpr std::array<std::string_view, kFormatCount> kFormatShortNames = {"RTF", "DOC", "DOCX", "ODT",
                                                                               "COD", "WRI", "TXT"};
const char* FormatName(int32_t code);  // "" outside 0..6
// The code of a stored format name; 0 for an unknown name or a format that cannot be written.
int32_t WritableFormatFromName(const std::string& name);

inline constexpr uint32_t kFlagsDOffApostrophePunctuation = 0x1;
// "Always show the "File &conversion" dialog when opening plain text files".
inline constexpr uint32_t kFlagsDOffAlwaysShowFileConversion = 0x20;
inline constexpr uint32_t kFlagsDOffDropMissingEntries = 0x100;
inline constexpr uint32_t kFlagsDOffClearFileHistories = 0x200;
inline constexpr uint32_t kFlagsDOffClearFolderHistories = 0x400;
inline constexpr uint32_t kFlagsDOffClearSearchHistory = 0x800;
// The Calculate tool types its result over the selection; clear, it puts the result on the
// clipboard.
inline constexpr uint32_t kFlagsDOffCalculateReplaces = 0x10;
inline constexpr uint32_t kGeneralFlagsNewDocumentAtStart = 0x01000000;
inline constexpr uint32_t kGeneralFlagsContinueNewDocNumbers = 0x04000000;
inline constexpr uint32_t kGeneralFlagsSaveListGallery = 0x200;
// The last choices of the Insert Cells (cells move down) and Delete Cells (cells move left)
// dialogs.
inline constexpr uint32_t kGeneralFlagsInsertCellsDown = 0x4000;
inline constexpr uint32_t kGeneralFlagsDeleteCellsLeft = 0x2000;
inline constexpr uint32_t kLoadSaveFlagsReopenDocuments = 0x40;
// "&Enable automatic creation of Backup Files".
inline constexpr uint32_t kLoadSaveFlagsBackupFiles = 0x10;
// The Hyperlink dialog offers file paths relative to the document's folder (on by default).
inline constexpr uint32_t kLoadSaveSuggestRelativePaths = 0x80;
// Bookmark name lists (Go To, the bookmark chooser, the Field dialog) go by name rather than
// by place in the document.
inline constexpr uint32_t kLoadSaveSortBookmarksByName = 0x400;
// Insert Horizontal Line takes the default formatting without asking in its dialog.
inline constexpr uint32_t kFlagsDOffHorizontalLinesWithoutDialog = 0x1000;
// The eBook export's switches (load and save flags).
inline constexpr uint32_t kLoadSaveEbookSaveMargins = 0x10000;
inline constexpr uint32_t kLoadSaveEbookContinuousNotes = 0x20000;
inline constexpr uint32_t kLoadSaveEbookNoteBrackets = 0x40000;
inline constexpr uint32_t kLoadSaveEbookManualLists = 0x80000;
inline constexpr uint32_t kLoadSaveEbookLimitSize = 0x100000;
// The batch conversion takes the documents of the source folder's subfolders as well.
inline constexpr uint32_t kLoadSaveBatchSubfolders = 0x200000;
inline constexpr uint32_t kViewFlagsSplitOrientation = 0x1000;
inline constexpr uint32_t kEditFlagsKeepClipboardHistory = 0x800;
inline constexpr uint32_t kEditFlagsAddressesAsWords = 0x100;
inline constexpr int kOptionalMessageCount = 46;

const std::vector<int32_t>& DefaultFontSizes();
const std::vector<String>& DefaultFavouriteFonts();
String DefaultTocFieldCode();
inline constexpr std::array<uint8_t, 8> kDefaultDropCapProps = {1, 3, 0, 0, 0, 0, 0, 0};
inline constexpr const char* kDefaultHRProps = "{\\sp{\\sn fillColor}{\\sv 8421504}}{\\sp{\\sn alignHR}{\\sv 1}}";

// TGeneralOptions::FlagsDOn: "Italic cursors and mouse pointers" (the caret slants in italic text).
inline constexpr uint32_t kFlagsDOnItalicCursors = 1u << 13;

struct TGeneralOptions {
  int32_t RunCount = 0;
  int32_t LastChkForUpd = 0;  // the default is today's day count, set when loading
  uint32_t Flags = 0x250139F0;
  uint32_t FlagsDOn = 0x7FFFFFFF;
  uint32_t FlagsDOff = 0;
  std::array<uint8_t, 2> ODlgData = {1, 2};
  int32_t FileDialogState = 0;  // kept by the file dialogs, not stored
  int32_t DialogWidthPercent = 75;
  int32_t DialogHeightPercent = 75;
  String FavSubfolder;
  int32_t SaveSelAsFmt = kFormatRtf;
  // The file-type choices of the Open Document, Open Picture and Save Picture dialogs, held
  // here for those dialogs, and the fourth "OSDlgData" value.
  std::array<uint8_t, 3> FileDialogTypes = {8, 7, 1};
  int32_t OSDlgData4 = 3;
  Bytes SavePicTmplt = "Picture%s%s";
  String DocTemplate;
  String ImportStylesFile;
  std::array<uint8_t, 2> CBCats = {255, 255};
  String InsSymbol_Font;
  int32_t InsSymbol_Char = 32;
  int32_t FntScale = 200;
  int32_t HiliteCol = 0x00FFFF;
  int32_t FontCol = 0x0000FF;
  String INDEX_Instr = u"INDEX";
  int32_t DefBulList = 0;
  int32_t DefNumList = 0;
  int32_t DefOutlList = 0;
  String LastBulPic;
  uint8_t NoteKind = 1;  // 1 + the stored value
  String Ftn_CustomMarkFont = u"Wingdings";
  int32_t Ftn_CustMarkSymb = 61569;
  int32_t SideBySide_Zoom = 100;
  uint8_t SideBySide_ZoomKind = 2;
  // Documents viewed side by side stand one above the other, and scroll together.
  bool SideBySide_Stacked = false;
  bool SideBySide_Sync = true;
  uint8_t NavObjType = 4;
  int32_t TblData0 = 5;
  int32_t InsTableRows = 5;
  int32_t TblData1 = 2;
  int32_t TblData2 = 1;
  int32_t TableToText_CellSep = 2;
  int32_t WritingTarget = 500;
  uint8_t WritingTargetType = 2;
  Bytes HRProps = kDefaultHRProps;
  std::array<uint8_t, 8> DropCapProps = kDefaultDropCapProps;
  String DropCapFont;
  Bytes SavedSearches;
  uint8_t Measurements = 0;  // resolved from the locale when the key is missing
  int32_t Histories = 10;
  std::vector<int32_t> FontSizes = DefaultFontSizes();
  String UsrName;
  uint16_t SCFlags = 0x01F0;
  std::array<uint8_t, 3> InsPgNum = {1, 2, 1};
  uint8_t TxtRender = 4;
  uint8_t KAccels = 0;
  String TOC = DefaultTocFieldCode();
  String TocTempl;
  std::array<uint8_t, kOptionalMessageCount> OptMsg = {};
  std::vector<String> BFR;  // sorted
  std::vector<String> FavFonts = DefaultFavouriteFonts();  // sorted
  std::vector<String> FavSymbols;  // font name, tab, character code
};

struct TViewOptions {
  uint32_t Flags = 0xA326;
  uint8_t FldShading = 2;
  std::array<uint8_t, 3> Toolbars = {1, 0, 0};
  std::array<uint8_t, 3> DocBar = {1, 2, 1};
  int32_t DocBarWidth = 0;  // the default depends on the tab bar, set when loading
  uint32_t SBarPanels3 = 0x000FC075;
  std::array<uint8_t, 2> ControlBoard = {1, 0};
  int32_t CB_cx = 0;
  // Panel indexes (0-10) and panel sets by index; stored by panel identifier.
  uint8_t CBTabFirst = 0;
  uint8_t CBTabSecond = 0;
  uint16_t DisabledPanels = 0;
  uint16_t SecondBoardPanels = 0;
  int32_t DocMapLvls = 8;
  uint8_t LstManType = 3;
  uint8_t FS_GUI = 128;
  int32_t DefZoom = 0;
  uint16_t Spotlight = 201;
  int32_t SpotlightH = 72;
};

struct TEditOptions {
  uint32_t Flags = 0x2095BF;
  int32_t Unstored = 0;
  // The two defined properties of the hyperlink character format; the engine builds the
  // format from them with every other property undefined.
  int32_t HLinkULine = 0;
  int32_t HLinkColor = 0xFF0000;
  int32_t VuradUrar_SuggAddedLength = 2;
  int32_t CaretFlags0 = 0;
  int32_t CaretFlags1 = 0;
  int32_t CaretCol = 0;
  int32_t CaretFlags2 = 5;
  int32_t CaretOvrCol = 0x0000FF;
  int32_t CaretFlags3 = 1;
  int32_t CaretIndCol = 0x00FF00;
  int32_t ColH = 0;
  int32_t MargBellArea = 720;
};

struct TLoadSaveOptions {
  uint32_t Flags = 0x5AB3;
  int32_t Backup_MaxFiles = 5;
  int32_t Backup_MinDiff = 2;
  int32_t Backup_AutoRemoveAfter = 120;
  int32_t AutoSave = 3;
  uint8_t ReuseEncPass = 0;
  uint8_t EbookMargUnit = 2;
  Bytes EbookMargL = "0.5";
  Bytes EbookMargR = "0.5";
  Bytes EbookMargT = "0.5";
  Bytes EbookMargB = "0.5";
  uint8_t EbookFntSave = 1;
  String EbookFntEmbedEx;
  Bytes kindlegen_cmdline = "\"%1\"";
  String Ebook_LastSavedDoc;
  Bytes BatConv_DestFmt;
  int32_t TxtEncoding = -1;
  uint8_t TxtLineEnd = 0;
};

inline constexpr const char16_t* kDefaultTemplate = u"Normal.rtf";
inline constexpr const char16_t* kDefaultTextTemplate = u"Plain.rtf";

struct TDefDocTemplates {
  int32_t DefDocFmt = kFormatRtf;
  // For RTF, DOC, DOCX, COD and TXT, in this order.
  std::array<String, 5> Templates = {kDefaultTemplate, kDefaultTemplate, kDefaultTemplate, kDefaultTemplate,
                                     kDefaultTextTemplate};
};

// The set of records the options dialog works on; the live set refers to the live records.
struct TGlobalDynamicOptions {
  TGeneralOptions* General = nullptr;
  TDefDocTemplates DefDocTemplates;
  uint8_t Maximize = 1;
  int32_t NewDoc_Index = 0;  // loading makes it 1 unless numbering continues
  uint8_t ViewMode = 0;
  uint8_t ViewModeTXT = 2;
  TViewOptions* View = nullptr;
  TEditOptions* Edit = nullptr;
  TLoadSaveOptions* LoadSave = nullptr;
};

struct TEnvelopeOptions {
  String AddressBooksFolder;  // always the user folder + "Address Books"
  String LastAddrBook;
  String LastAddr;
  std::vector<String> CSVNames;
  Bytes CSVTemplate;
  String RetAddr;
  int32_t Width = 9360;
  int32_t Height = 5220;
  int32_t DA_Left = 4000;
  int32_t DA_Top = 5000;
  int32_t RA_Left = 1000;
  int32_t RA_Top = 1000;
  uint8_t FeedMethod = 5;  // "Flags" b1
  uint8_t FaceUp = 0;      // "Flags" b2
  uint8_t OmitReturnAddress = 0;  // "Flags" b0
  Bytes AddrFont;
};

inline constexpr int32_t kBookletSizeMax = 2147483647;

struct TPrintOptions {
  uint8_t Flags = 5;
  Bytes PrnDuplexInfoEx;
  int32_t BookletSize = kBookletSizeMax;
};

struct TSaveAsWebOptions {
  uint8_t SepFldr = 1;
  int32_t BkClr = static_cast<int32_t>(0x80000000u);
  String BkImg;
};

// Clip names typed after asterisks are replaced by their clips as they are typed.
inline constexpr uint8_t kClipFlagReplaceNamesAsYouType = 0x04;
struct TClipLibraryOptions {
  uint8_t Flags = 3;
  String Folder;  // always the user folder + "Clip Library"
  String RecentClip;
  String AddTextClip_RecentFolder;
  String AddGraphicClip_RecentFolder = u"Images";
};

// Section "MainWnd": the main window's state and its normal rectangle for this screen size.
struct TMainWindowOptions {
  uint8_t State = 2;
  TRect Normal;
};

struct TPreviewOptions {
  int32_t Zoom = 100;
  int32_t ZoomKind = 4;
};

// Four view-control bytes and the mouse mode, one block for normal views, one for Print Preview.
struct TViewBlock {
  std::array<uint8_t, 4> Ctrls = {};
  uint8_t MouseMode = 0;
};

struct TFindReplaceOptions {
  int32_t Size = 0;
  int32_t FindTextFlags = 0;
  std::vector<String> FindHistory;
  std::vector<String> ReplaceHistory;
};

// Section "ColorScheme" as stored; the colour modes interpret it.
inline constexpr std::array<int32_t, 3> kBuiltInModeUIColors = {0xFFFFFF, 0x202020, 0xFFCDA0};
struct TColorSchemeValues {
  std::array<int32_t, 3> ModeUI = kBuiltInModeUIColors;
  std::array<Bytes, 3> ModeCS;  // a scheme's text form; empty: the built-in scheme
  uint8_t SelectedMode = 0;
  uint8_t FollowSystem = 1;  // the desktop's colour scheme can be followed
  Bytes ColPal;              // hex text, "?" for an empty palette; empty: the built-in palette
  int32_t MoreCols = 0;
  std::array<uint8_t, 64> CustomColors = FilledCustomColors();

  static std::array<uint8_t, 64> FilledCustomColors() {
    std::array<uint8_t, 64> colors;
    colors.fill(0xFF);
    return colors;
  }
};

const std::vector<String>& DefaultAutocorrectFileExts();
struct TAutocorrectOptions {
  uint16_t Flags = 0x1BFF;
  std::vector<String> FileExts = DefaultAutocorrectFileExts();
};

struct TDateTimeLanguage {
  int32_t Lang = 0;
  int32_t DefDateFmt = -1;
  int32_t DefTimeFmt = -1;
  std::vector<String> Overrides;  // empty lines: the built-in format
};

struct TDateTimeValues {
  uint8_t LetterCase = 0;
  uint8_t UpdateAutomatically = 0;
  std::vector<TDateTimeLanguage> Languages;
};

struct TOverusedWordsOptions {
  uint8_t Flags = 0x5B;
  int32_t MinDistance = 15;
  int32_t SentSize = 25;
  std::vector<uint8_t> CustomData;  // packed until first use
};

// Values that other components own and write in the middle of section "General"; kept as
// stored so that they survive a save until their owner reads them.
struct TComponentValues {
  Bytes HotKeyOverridesEx;
  std::array<Bytes, 4> ComplexCmdHotKeys;
  Bytes SymbolHotKeys;
  Bytes FormatPalette;
  Bytes ListGallery;
  Bytes Toolbars;
  Bytes ToolbarsClassic;
};

// The live records (program-wide).
TGeneralOptions& GeneralOptions();

// Day count used for update checks: year * 365 + month * 31 + day.
int32_t TodayDayCount();

}  // namespace qlx

namespace qlx {
TViewOptions& ViewOptions();
TEditOptions& EditOptions();
TLoadSaveOptions& LoadSaveOptions();
// Puts every live record back to its defaults (a new holder starts from them).
void ResetOptionRecords();
}  // namespace qlx
