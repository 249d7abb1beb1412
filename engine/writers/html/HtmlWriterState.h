// The state of one HTML write, shared by the writer's units: the page, head, shared rule,
// paragraphs and runs (HtmlWriterBody) and tables (HtmlWriterTables). It lives for one write.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/writers/html/HtmlWriter.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace qlx {

class TDoc;
class TField;
class TPar;
class TWriterOutput;
struct TBorder;
struct TSaveContext;

const THtmlPageInfo& CurrentHtmlPageInfo();

// CSS of a paragraph format's defined properties (indents, line height, alignment, page
// break, spaces), declarations joined by ';' without a final one.
std::string ParCss(const TParFormat& format);
// The opening and closing markup of a run in a character format (only its defined
// properties). CSS-only mode returns the declarations in Open.
struct TRunMarkup {
  std::string Open, Close;
};
TRunMarkup RunMarkup(const TCharFormat& format, bool cssOnly, int32_t baseSize);
// One border declaration ("border-left:1pt solid red").
std::string BorderCss(std::string_view name, const TBorder& border);
// "border:..." when the four sides are equal, else the four sides; each ends with ';'.
std::string FourBordersCss(const TBorder& left, const TBorder& right, const TBorder& top, const TBorder& bottom);

class THtmlWriter {
 public:
  THtmlWriter(TSaveContext& context, const THtmlPageInfo& info);
  void Run();

  // --- body (HtmlWriterBody.cpp) ---
  void Write(std::string_view bytes);
  void ComputeSharedRule();
  void WriteHead();
  void WriteStory(int32_t first, int32_t last);
  void WriteParagraph(int32_t index);
  void FlushRun();

  // --- pictures (HtmlWriterPictures.cpp) ---
  // Where picture files go: the page's folder and the prefix of their names in it.
  void PreparePictureFolder();
  void WritePicture(int32_t shapeHandle);

  // --- tables (HtmlWriterTables.cpp) ---
  // Writes the table starting at `first`; returns the first paragraph after it.
  int32_t WriteTable(int32_t first, int32_t last);

  TSaveContext& Context;
  TDoc& Doc;
  TWriterOutput& Out;
  const THtmlPageInfo& Info;

  TParFormat BaseParFormat{};
  TCharFormat BaseCharFormat{};
  std::string BaseCss;
  TCharFormat CurrentFormat{};
  std::string PendingText;
  // The pending run holds characters of a symbol face written as Unicode: the face stays named.
  bool PendingSymbolUnicode = false;

 private:
  void WriteRangeTag(bool begin, int32_t handle);
  void OpenLink(const TField& field);
  void CloseLink();
  void WriteListLabel(TPar& par);
  void WriteTaggedText(const TPar& par, bool objects);
  void AddNoteNumber(const TField& mark, bool& lineStart);
  void AddText(StringView text, bool& lineStart);
  // A special character; `value` is its whole tag value (layout keeps a tab's stop kind and
  // leader in the bits above the code).
  void AddSpecial(int32_t value, bool& lineStart);
  void AddTabFill(int32_t value);
  String RebasedFileTarget(const String& target) const;
  void AddSymbolGlyphs(StringView text);
  void AddSymbolText(StringView text);
  void AddUndrawnSymbols(StringView text);
  TParFormat LaidOutFormat(int32_t index) const;
  uint32_t ResolvedColor(uint32_t color) const;
  int32_t AnchorOf(const TField* field) const;
  void OpenBorderGroup(int32_t index);

  const TField* Link = nullptr;    // the field whose <a> is open
  const TField* NoteMark = nullptr;  // the note reference or own mark whose number is next
  const TField* Note = nullptr;      // the note whose text is being written
  bool InToc = false;
  bool InDropCap = false;
  int32_t CurrentShading = -1;
  int32_t BorderGroup = 0;  // the border set of the open group, 0 for none
  std::string PageFolder;   // UTF-8; empty when pictures cannot be written
  std::string PicturePrefix;  // "<page>_files/" or empty
  int32_t PictureCounter = 0;
  // Where the walk stands, for the tab widths: the paragraph (or list label) and the
  // plain-text position of the item being written.
  const TPar* TextPar = nullptr;
  int32_t TextPos = 0;
  // Symbol-font characters already drawn for this page, by character and format.
  std::map<std::pair<char16_t, std::array<int32_t, 5>>, std::string> Glyphs;
  int32_t GlyphCounter = 0;
  // The picture file's name relative to the page, or empty when it cannot be written.
  std::string SavePictureFile(const Bytes& data, const std::string& stem, const std::string& extension);
  std::string PictureSource(const std::string& name) const;
 public:
  void WriteBackgroundAttribute();
};

}  // namespace qlx
