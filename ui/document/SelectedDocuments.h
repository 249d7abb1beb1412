// Commands on the documents chosen in the document bar: the word count over all of them
// (counts summed, pages only from documents in Print Layout, file sizes, and the formats
// named once each with their number when they differ).
#pragma once

#include <string>
#include <vector>

namespace qlx {

class TDoc;

inline constexpr const char* kSelectedStatisticsCaption = "Selected Documents Statistics";

// The text of the statistics message for the documents, in their order.
std::string SelectedDocumentsStatisticsText(const std::vector<TDoc*>& documents);
// Shows it in an information box with its own caption.
void ShowSelectedDocumentsStatistics(const std::vector<TDoc*>& documents);

}  // namespace qlx
