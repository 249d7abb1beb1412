// The HTML reader: turns the "HTML Format" item of the clipboard (format code 0xF000), or a
// web page file that detection found, into a document. The markup tree (HtmlTree) is walked once; CSS declarations of the tags, the
// page's style sheet, presentational attributes and inline styles are replayed in order to
// give each element its character and paragraph format. Paragraphs, lists, tables, links,
// bookmarks and pictures come across: embedded (data:) ones, and those the page names by
// address, read as linked pictures are (HtmlPictureSources); scripts are skipped.
#pragma once

#include "engine/model/formats/CharFormat.h"

#include <cstdint>
#include <string_view>

namespace qlx {

// Said when a pasted page, or an opened one, was longer than the reader takes: what was read
// is kept.
inline constexpr std::string_view kHtmlPasteCut =
    "The copied page is too long to paste whole: only its beginning was pasted.";
inline constexpr std::string_view kHtmlPageCut = "The page is too long to open whole: only its beginning was read.";

struct TLoadContext;

// What the paste target tells the reader: the format pasted text starts from, the size "rem"
// refers to (half-points) and the room for pictures and tables (twips). Without one the
// engine's default format and a letter-size page are used.
struct THtmlPasteTarget {
  TCharFormat BaseFormat{};
  int32_t RootHalfPoints = 24;
  int32_t AvailableWidth = 12240;
  int32_t AvailableHeight = 15840;
};
// Set for the time of one paste (not owned); nullptr clears it.
void SetHtmlPasteTarget(const THtmlPasteTarget* target);

// Reads the context's input (a clipboard item with its header) into the document. An item
// without a usable StartHTML reads as nothing and succeeds.
bool ReadHtmlForLoad(TLoadContext& context);

// Installs the reader for format code 0xF000 (start-up).
void RegisterHtmlFormatReader();

}  // namespace qlx
