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
};
// The info the next writes use (kept until changed).
void SetHtmlPageInfo(const THtmlPageInfo& info);

class TDoc;
struct TDocRange;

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
