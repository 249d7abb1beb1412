// The HTML reader: turns the "HTML Format" item of the clipboard (format code 0xF000), or a
// web page file that detection found, into a document. The markup tree (HtmlTree) is walked once; CSS declarations of the tags, the
// page's style sheet, presentational attributes and inline styles are replayed in order to
// give each element its character and paragraph format. Paragraphs, lists, tables, links,
// bookmarks and pictures come across: embedded (data:) ones, and those the page names by
// address, read as linked pictures are (HtmlPictureSources); scripts are skipped.
#pragma once

#include <cstdint>
#include <string_view>

namespace qlx {

// Said when a pasted page, or an opened one, was longer than the reader takes: what was read
// is kept.
inline constexpr std::string_view kHtmlPasteCut =
    "The copied page is too long to paste whole: only its beginning was pasted.";
inline constexpr std::string_view kHtmlPageCut = "The page is too long to open whole: only its beginning was read.";

struct TLoadContext;

// Reads the context's input (a clipboard item with its header) into the document. An item
// without a usable StartHTML reads as nothing and succeeds.
bool ReadHtmlForLoad(TLoadContext& context);

// Installs the reader for format code 0xF000 (start-up).
void RegisterHtmlFormatReader();

}  // namespace qlx
