// The HTML writer: turns a document into one UTF-8 web page (or a clipboard fragment) with
// inline CSS, one shared paragraph rule for the most common formatting, links, bookmarks,
// notes and tables. It registers with the save dispatcher for the HTML flag. Every text that
// reaches the page is escaped, and a link whose target would run a script is not written.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>

namespace qlx {

struct TSaveContext;

// What the page carries besides the document: the web title, keywords and author, a page
// colour (kNoPageColor for none) and fragment mode for the clipboard's HTML.
inline constexpr uint32_t kNoPageColor = 0x80000000;
struct THtmlPageInfo {
  String Title, Keywords, Author;
  uint32_t PageColor = kNoPageColor;
  bool Fragment = false;
  // Pictures go into a folder named after the page ("<page>_files") beside it, else beside
  // the page itself.
  bool SeparateFolder = true;
  // Where pictures go when the page is written into memory (the clipboard's folder); with
  // none, a page in memory has no pictures.
  String PictureFolder;
  // A picture file tiled behind the page (full path; empty for none). It is copied beside the
  // page as the first picture; a file that no longer exists is left out.
  String BackgroundPicture;
};
// The info the next writes use (kept until changed).
void SetHtmlPageInfo(const THtmlPageInfo& info);

class TDoc;
class TPar;
struct TCharFormat;
struct TDocRange;

// What the page reads from the layout: tab widths, the automatic spacing between paragraphs
// and pictures of symbol-font characters. The engine's start-up installs the layout's
// answers; without them tabs are written as one blank, automatic spaces as none and symbol
// characters as the letters they stand for.
class IHtmlLayoutSource {
 public:
  virtual ~IHtmlLayoutSource() = default;
  // Lays the document out to its end, so that every paragraph has its lines.
  virtual void LayOutToEnd(TDoc& doc) = 0;
  // The space an automatic (-20) space before or after of paragraph `index` takes.
  virtual int32_t AutomaticSpacing(TDoc& doc, int32_t index, bool before) = 0;
  // How many `fill` characters in `format` fill the laid-out width of the tab at plain-text
  // position `position` of the paragraph (or list label); -1 when it has no lines.
  virtual int32_t TabFillCount(TDoc& doc, const TPar& par, int32_t position, const TCharFormat& format,
                               char16_t fill) = 0;
  // The character drawn on white at its size in points, as PNG; empty when it cannot be drawn.
  virtual Bytes GlyphPicture(TDoc& doc, const TCharFormat& format, char16_t code) = 0;
  // Lets go of the document's laid-out pages, for an export that changes the document and
  // undoes the change: the pages are laid out afresh when they are next asked for.
  virtual void DropLayout(TDoc& doc) = 0;
};
void SetHtmlLayoutSource(IHtmlLayoutSource* source);
IHtmlLayoutSource* HtmlLayoutSource();

// The paragraphs of `range` as the clipboard's HTML: a fragment (no doctype, the body's
// content between the fragment comments) whose pictures are files in `pictureFolder`,
// referenced by file:// addresses. Empty when writing failed.
std::string WriteHtmlFragment(TDoc& doc, const TDocRange& range, const String& pictureFolder);

// Writes the context's document as HTML: 0 when written, 2 when writing failed.
uint8_t WriteHtml(TSaveContext& context);

// Makes WriteHtml the dispatcher's writer for the HTML flag.
void RegisterHtmlWriter();

// Text for element content: '&', '<', '>' as entities, the first of two blanks as U+00A0.
std::string HtmlEscape(StringView text);
// Text for an attribute value in double quotes: '&', '<', '>' and '"' as entities.
std::string HtmlAttrText(StringView text);
// A colour (0x00BBGGRR) by its CSS name when it has one of the 16, else "#rrggbb".
std::string HtmlColor(uint32_t color);
// Twips as points ("12pt", "0.5pt"); zero is "0".
std::string PtText(int32_t twips);
// The href of a link target, or empty when the target must not become a link (a scheme
// that runs script or embeds data). Web addresses without a scheme get "http://".
std::string LinkTarget(StringView target);

}  // namespace qlx
