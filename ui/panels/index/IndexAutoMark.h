// Index AutoMark: index entries marked from a concordance document the user opens. The first
// table of that document whose first row has two cells lists, row by row, a text to look for
// and the entry to mark it with; every occurrence of each text gets its entry, all in one
// undo step, and a message says how many entries were added.
#pragma once

#include "platform/Types.h"

#include <vector>

namespace qlx {

class TCommandManager;
class TDoc;

struct TConcordance {
  bool Found = false;          // the document has a table whose first row has two cells
  std::vector<String> Texts;   // the texts to mark, each once
  std::vector<String> Codes;   // the XE code of each text's entry
};

// Reads the concordance table of the main text and notes: the rows of two one-paragraph cells
// whose trimmed texts are both non-empty and whose first text came in no row before.
TConcordance ReadConcordance(TDoc& source);

// Marks the concordance's texts in the document as one step; answers the entries added.
int MarkConcordanceEntries(TDoc& doc, const TConcordance& concordance);

// The command: the Open dialog (one file) chooses the concordance.
void IndexAutoMarkCommand(TDoc& doc);

}  // namespace qlx
