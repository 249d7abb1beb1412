// The description of one section in the Sections panel: its breaks, page settings, columns,
// page numbering, line numbers, headers and footers and note options as seven collapsible
// groups of rich-label markup. Every value is a link whose identifier the panel acts on, so
// the text and the actions share the identifiers declared here.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>

namespace qlx {

class TDoc;

namespace SectionLink {
// 0-6 open or close a group.
inline constexpr int32_t BreakBefore = 7, BreakAfter = 8, Columns = 9, Paper = 10, Margins = 11, MirrorMargins = 12,
                         SuppressEndnotes = 13, FootnoteSeparators = 14, EndnoteSeparators = 15, PageNumbering = 16,
                         LineNumbers = 17, HeadersFooters = 18, DifferentFirstPage = 42, DifferentOddEven = 43,
                         Footnotes = 44, Endnotes = 45, Section = 46;
// The four actions on a header or footer kind: link HeadersFooters + 4 × kind + action.
inline constexpr int32_t Create = 0, View = 1, CreateOwnCopy = 2, Delete = 3;
}  // namespace SectionLink

inline constexpr int kSectionGroupCount = 7;

// The kind's name ("Even Page header" ...), kinds in the slot order of sections.
const char* HeaderFooterKindName(int kind);
bool IsFooterKind(int kind);

// What the text asks of the pages: whether some laid-out page shows the container. None:
// the question is not asked (Draft view, where no page is laid out).
using TContainerShown = std::function<bool(TObjHandle container)>;

// The description of section `index` (0-based) of the document with the groups whose bits
// are set expanded; "<No section selected>" for an index of no section.
String BuildSectionText(TDoc& doc, int32_t index, uint8_t expandedGroups, const TContainerShown& shown);

// The section that lends section `index` its header or footer of a kind: the nearest earlier
// one that has its own; -1 when none does, or only the first one, with an empty one.
int32_t ProvidingSection(TDoc& doc, int32_t index, int kind);
// Whether the container holds nothing but one empty paragraph.
bool IsBlankContainer(TDoc& doc, TObjHandle container);

}  // namespace qlx
