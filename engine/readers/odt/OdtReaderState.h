// The ODT reader's own state and its parts, shared by the units that read the package,
// settings and metadata (OdtReader.cpp), the styles and their properties (OdtStyles.cpp), the
// body (OdtBody.cpp) and the lists, columns and master pages (OdtPageSetup.cpp). Internal to
// the reader. Element and attribute names are compared literally with their usual prefixes;
// namespace declarations are not resolved.
#pragma once

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/sections/Section.h"
#include "engine/model/formats/Style.h"
#include "engine/readers/loader/LoadContext.h"
#include "foundation/text/Memory.h"
#include "foundation/packages/UnpackedZip.h"
#include "foundation/packages/XmlTree.h"
#include "platform/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qlx {

// Thrown when a part of the package is damaged or refused by the parser's caps.
struct TOdtBroken {};

// The parsed parts of one package, read whole before anything reaches the document.
struct TOdtParts {
  TXmlTreePtr Content;
  TXmlTreePtr Styles;
  TXmlTreePtr Settings;
  TXmlTreePtr Meta;
};

// The body's number for an element name, given to the parser (TXmlParseOptions::ClassifyName)
// so the body walk dispatches on the number each element keeps.
uint16_t ClassifyOdtName(std::string_view name);

// Whose text the body is reading: the main text, a note, or a header or footer.
enum class TOdtMode : uint8_t { Main = 0, Footnote = 1, Endnote = 2, HeaderFooter = 3 };

// The prefix of the automatic styles of "styles.xml", kept apart from those of "content.xml".
inline constexpr std::u16string_view kOdtStylePrefix = u"_qlx_";
// The name office suites give their default paragraph style.
inline constexpr std::u16string_view kOdtDefaultParagraphStyle = u"Standard";

// Bounds on what one package can make the reader produce, however its elements repeat.
inline constexpr size_t kMaxOdtSections = 4096;
inline constexpr size_t kMaxOdtLists = 4096;
inline constexpr size_t kMaxOdtStyles = 16384;
inline constexpr uint64_t kMaxOdtSpaceRuns = 16u << 20;  // units that "text:s" may add in all
// Every section may read its master page's headers again: their text is counted, and once
// this much is read the later sections show the headers before them.
inline constexpr uint64_t kMaxOdtHeaderFooterUnits = 16u << 20;
// Each picture becomes a file of its own; a package may name one entry many times.
inline constexpr size_t kMaxOdtPictures = 4096;

class TOdtReader {
 public:
  TOdtReader(TLoadContext& context, TUnpackedZip& zip, TOdtParts& parts);
  ~TOdtReader();
  void Read();

  // --- package (OdtReader.cpp) ---
  // The bytes of a package entry (pictures), within the read's caps; nullopt otherwise.
  std::optional<Bytes> EntryBytes(StringView href);
  // A new inline picture shape from a package entry; kNoObject when it is missing, no
  // picture, or the read made as many pictures as it may.
  TObjHandle PictureFromEntry(StringView href);
  void ReadSettings();
  void ApplyFixups();
  void BindTocLinks();
  void AdjustChapterFields();

  // --- styles (OdtStyles.cpp) ---
  void ReadProperties(const TXmlNode& properties, TParFormat& par, TCharFormat& chr);
  void ReadTabStops(const TXmlNode& tabStops, TParFormat& par);
  int32_t FontOfFace(StringView faceName);
  int32_t FindStyle(const TStyleList& list, bool automatic, StringView name) const;
  void ShiftTabsByIndent(TParFormat& par) const;
  void ReadStyle(const TXmlNode& element, bool automatic, bool prefixed);
  void ReadStyles();
  void ReadNoteConfiguration();
  void ResolveCommonStyles();
  void ResolveAutomaticStyles();
  void ReadOutlineStyle();

  // --- body (OdtBody.cpp) ---
  void ReadBody(const TXmlNode& container);
  void ReadChild(const TXmlNode& child);
  void ReadParagraph(const TXmlNode& element);
  void ApplyListMembership(const TStyle* style);
  void ApplyPendingMasterPage(const TStyle* style);
  void ReadListItem(const TXmlNode& element);
  void ReadListElement(const TXmlNode& element);
  void ReadSpan(const TXmlNode& element);
  void ReadSpaces(const TXmlNode& element);
  void ReadLineBreak();
  void ReadHyperlink(const TXmlNode& element);
  void ReadBookmark(const TXmlNode& element, bool start, bool end);
  void ReadNote(const TXmlNode& element, TOdtMode kind);
  void ReadNoteCitation(const TXmlNode& note, bool automatic);
  void ReadSection(const TXmlNode& element);
  void ReadToc(const TXmlNode& element);
  void ReadFrame(const TXmlNode& element);
  void ReadTablePart(const TXmlNode& element);
  void EmitRunFormat();
  void AppendText(StringView text);
  void AppendSpecial(char16_t code);
  TObjHandle StartField(uint8_t type, StringView code);
  void ReadFieldResult(const TXmlNode& element, TObjHandle field);
  void ReadNumberedField(const TXmlNode& element, uint8_t type);
  void ReadPlainField(const TXmlNode& element, uint8_t type);
  void ReadDateField(const TXmlNode& element, uint8_t type);
  String BuildDateFormat(StringView name) const;
  void EndParagraphHere();
  void ReadDeferred();

  // --- paragraphs and stories ---
  TPar& AppendPar(std::unique_ptr<TPar> par);
  TPar* PreviousPar();
  int32_t ParCountOfStory() const;
  // Turns the paragraph's final mark into the end of `section`, or back.
  static void EndParWithSection(TPar& par, TObjHandle section);
  static void UndoSectionEnd(TPar& par);
  TSection& LastSection();
  // A new last section with the defaults; nullptr once the read made as many as it may.
  TSection* AppendSection();
  void SettlePendingSectionEnd();

  // --- lists, columns and master pages (OdtPageSetup.cpp) ---
  const TXmlNode& FindListStyle(StringView name) const;
  // The definition part of a "text:list": chooses, continues or makes the list.
  void ReadList(const TXmlNode& element);
  void ReadListLevels(const TXmlNode& listStyle, TAutoList& list, TObjHandle handle);
  void ReadListLevel(const TXmlNode& levelElement, TListLevel& level, int levelIndex, TObjHandle handle);
  void ReadListLevelPosition(const TXmlNode& properties, TListLevel& level, int levelIndex, TObjHandle handle);
  TObjHandle AddDocList(std::unique_ptr<TAutoList> list);
  void ReadColumns(const TXmlNode& properties, TSection& section);
  void ReadMasterPage(StringView name, TSection& section);
  void ReadHeaderFooter(const TXmlNode& element, THeaderFooterSlot slot, TSection& section, TSection* previous);
  // The automatic style of "content.xml" of that name (empty when there is none), from an index
  // made on first use: tables and sections look one up per row and cell.
  const TXmlNode& ContentAutomaticStyle(StringView name);

  TLoadContext& C;
  TDoc& Doc;
  TUnpackedZip& Zip;
  const TXmlNode& Content;
  const TXmlNode& StylesRoot;
  const TXmlNode& SettingsRoot;
  const TXmlNode& MetaRoot;
  // What the package has cost, the parts read before the reader was made included; the
  // pictures count on against the same budgets.
  TZipSpending Spending{0};

  std::unordered_map<StringView, const TXmlNode*> ContentAutomaticStyles;
  bool ContentAutomaticStylesIndexed = false;
  bool TabsRelativeToIndent = true;
  TOdtMode Mode = TOdtMode::Main;
  // Automatic paragraph and text styles; common text styles live in C.ImportStyles.
  TStyleList AutoParStyles;
  TStyleList AutoTextStyles;

  // Body state.
  TPar* CurPar = nullptr;
  std::vector<std::unique_ptr<TPar>>* Side = nullptr;  // null: the main story
  TCharFormat RunFmt{};
  TCharFormat BaseFmt{};
  TCharFormat EmittedFmt{};
  bool InsidePar = false;
  bool InSection = false;
  bool InToc = false;
  bool HasChapterField = false;
  bool ProcessingDeferred = false;
  TObjHandle CurList = kNoObject;
  int32_t ListDepth = -1;
  bool FirstParOfItem = false;
  bool ListHeader = false;
  std::vector<const TXmlNode*> Deferred;
  String PendingMasterPage;
  std::optional<TMemory> NotePrefix;
  int32_t TocOutlineLimit = 9;
  uint64_t SpaceRunsAdded = 0;
  uint64_t HeaderFooterUnits = 0;
  size_t PicturesMade = 0;
  // Levels of the older positioning mode: the body adds their indent to the paragraph's.
  std::set<std::pair<TObjHandle, int>> IndentPositionedLevels;
  // The outline limit in force when each table-of-contents link was read.
  std::map<TObjHandle, int32_t> LinkOutlineLimits;
  std::vector<TObjHandle> DocLists;
  size_t SectionsMade = 0;
  // The document's sections in order, as the read makes them; the last one is being filled.
  std::vector<TSection*> Sections;
  std::map<const TSection*, String> MasterPageNames;
  // A "text:section" that ended: its last paragraph and the settings of the section after it.
  struct TPendingSectionEnd {
    TPar* Par = nullptr;
    std::unique_ptr<TSection> Copy;
  };
  TPendingSectionEnd PendingSectionEnd;
  const TPar* TabSeenIn = nullptr;  // the paragraph that received a tab last
  // Lists by identifier and style name, and the list each style name was last used with.
  std::map<TObjHandle, String> ListIds;
  std::map<TObjHandle, String> ListStyleNames;
  std::map<String, TObjHandle> LastListOfStyle;
  TObjHandle LastListOfAnyStyle = kNoObject;
  // Keeps the deferred elements of the paragraph around a note or a header apart from those
  // the note or header meets, for the time of its reading.
  class TDeferredScope {
   public:
    explicit TDeferredScope(TOdtReader& reader) : Reader(reader), Processing(reader.ProcessingDeferred) {
      Saved.swap(Reader.Deferred);
      Reader.ProcessingDeferred = false;
    }
    ~TDeferredScope() {
      Reader.Deferred.swap(Saved);
      Reader.ProcessingDeferred = Processing;
    }
    TDeferredScope(const TDeferredScope&) = delete;
    TDeferredScope& operator=(const TDeferredScope&) = delete;

   private:
    TOdtReader& Reader;
    std::vector<const TXmlNode*> Saved;
    bool Processing;
  };
  // Style lookups by identifier, rebuilt when a list has grown.
  struct TOdtStyleIndex {
    int32_t Count = -1;
    std::map<String, int32_t> ById;
  };
  mutable std::map<const TStyleList*, TOdtStyleIndex> StyleIndexes;
};

}  // namespace qlx
