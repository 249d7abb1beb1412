// The state of one eBook package pass, shared by the exporter's units: the chapter plan
// (EbookChapterPlan), the style sheet (EbookStyleSheet), the chapter files (EbookChapterFiles,
// EbookChapterTables, EbookPictures), the fonts (EbookFontEmbedding) and the package files
// (EbookPackageFiles). A pass builds the whole package in memory, entry by entry.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/writers/epub/EbookExport.h"
#include "engine/writers/epub/EbookStyleSheet.h"
#include "platform/Types.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qlx {

class TDoc;
class TField;
class TPar;
class TShape;

// What the preparation found, kept for every pass of one export.
struct TEbookPrepared {
  TObjHandle CoverShape = 0;  // the package's cover picture, or none
  int32_t CoverPar = -1;
  bool CoverFlagged = false;  // the cover picture also gets a file of its own
  String TocBookmark, TextBookmark;
  String Identifier;
  // The reference texts the laid-out document shows, by note reference mark.
  std::map<const TField*, String> ShownNoteNumbers;
};

// One package entry: a chapter file, a navigation anchor inside one, or the closing sentinel.
struct TEbookEntry {
  std::string Name;  // "001.html", "notes2.html", "003.html#ncx57"; "#" while merging; "" sentinel
  int32_t First = 0;
  int64_t Size = 0;  // UTF-16 units of the entry's paragraphs
  String Title;
};

struct TEbookManifestItem {
  std::string Id, Href, MediaType;
};

class TEbookBuild {
 public:
  TEbookBuild(TDoc& doc, const TSaveDocAsEbook_Options& options, const TEbookSettings& settings,
              const TEbookPrepared& prepared, int32_t limit);

  // The whole pass: plan, style sheet, chapter files, package files.
  void Build();
  // The package as a zip: the stored "mimetype" first, then every entry in path order.
  std::optional<Bytes> Zip() const;

  // --- paragraph predicates and the plan (EbookChapterPlan.cpp) ---
  int32_t HeadingStyleLevel(int32_t par) const;
  int32_t RelativeHeadingLevel(int32_t par) const;
  bool IsSkippedParagraph(int32_t par) const;
  bool StartsWithCoverPicture(int32_t par) const;
  bool IsForcedChapterBreak(int32_t par) const;
  bool IsCoverEntry(size_t entry) const;
  bool IsAnchorEntry(size_t entry) const;
  int32_t LastParagraphOfEntry(size_t entry) const;
  // The chapter file holding paragraph `par` (anchor entries skipped), or empty.
  std::string FileOfParagraph(int32_t par) const;
  // "file#a<n>" of a bookmark's start; without the file name when it is the current file.
  std::string BookmarkHref(StringView name) const;
  std::string FieldTargetHref(const TField& field) const;
  void PlanChapters();

  // --- style sheet (EbookStyleSheet.cpp) ---
  void CollectFormats();
  void PrepareBaseRuns();
  std::string StyleSheetText() const;
  // The run record of a running format in paragraph `par`.
  TEbookRunRecord RunRecordOf(const TCharFormat& format, int32_t par) const;
  TParFormat ParagraphRecordOf(int32_t par, bool coverEntry) const;
  bool IsHtmlListItem(int32_t par) const;
  TEbookListRecord ListRecordOf(int32_t par) const;
  uint32_t AutoTextColor(int32_t par) const;
  uint32_t BackgroundOf(int32_t par) const;

  // --- fonts (EbookFontEmbedding.cpp) ---
  void EmbedFonts();

  // --- chapter files (EbookChapterFiles.cpp, EbookChapterTables.cpp, EbookPictures.cpp) ---
  int64_t WriteChapterFile(size_t entry);

  // --- package (EbookPackageFiles.cpp) ---
  void WritePackageFiles();

  TDoc& Doc;
  const TSaveDocAsEbook_Options& Options;
  const TEbookSettings& Settings;
  const TEbookPrepared& Prepared;
  // The package's entries by path ("Ops/001.html"); font files are copied from their source
  // when the package is zipped.
  std::map<std::string, Bytes> Files;
  std::map<std::string, String> FontSources;
  int32_t Limit;

  int32_t TopHeadingLevel = 0;
  std::string Language = "en";
  int32_t PrimaryLanguage = 9;
  int32_t LastMainPar = -1;
  int32_t LastNotePar = -1;  // the last paragraph of the endnote story
  bool HasNotes = false;
  bool UniformSingleSpacing = true;
  std::vector<TEbookEntry> Entries;  // the sentinel last
  std::set<int32_t> CoverPars;
  std::set<int32_t> AnchorPars;
  int32_t NotesFirst = -1, NotesLast = -1;
  std::string CoverFile;
  std::string CurrentFile;  // the chapter file being written: links into it need no file name
  int32_t ImageCounter = 0;
  std::vector<TEbookManifestItem> Pictures;
  std::vector<std::string> PictureFiles;  // written this pass, for finding duplicates
  std::map<std::pair<char16_t, std::array<int32_t, 5>>, std::string> Glyphs;
  std::vector<std::string> FontFiles;     // copied into "fonts/", in order of use
  std::vector<std::string> FontFaceRules;
  // Continuous note numbers, by note reference mark (counted while the formats are collected).
  std::map<const TField*, int32_t> NoteCounts;
  std::map<int32_t, uint32_t> CellBackgrounds;  // table paragraphs with a shaded cell or row
  std::map<int32_t, bool> SimpleLists;          // by list handle: written as an HTML ordered list
  TEbookStyles Styles;
  std::vector<std::string> CellClasses, RuleClasses;
  int32_t SoftChapterStarts = 0;
  int64_t TotalSize = 0, LargestSize = 0;

 private:
  void FindCellBackgrounds();
  void FindSimpleLists();
  void MergeChapters();
  void PlanNotes();
};

// The shape of the inline picture that is character `n` of a paragraph, or null.
TShape* InlineShapeAt(TDoc& doc, const TPar& par, int32_t n);

}  // namespace qlx
