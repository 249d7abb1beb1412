// The clipboard that Cut, Copy and Paste use: one seam, so the program's clipboard manager
// can replace it. The stand-in here puts the selection on the desktop's clipboard as plain
// text and RTF and pastes what the desktop offers of the two.
#pragma once

#include "platform/Types.h"

#include <string>

namespace qlx {

class TDoc;
class IPasteClipboard;

class IEditClipboard {
 public:
  virtual ~IEditClipboard() = default;
  // Puts the document's selection on the clipboard; false when that failed.
  virtual bool CopySelection(TDoc& doc) = 0;
  // What the paste operation reads.
  virtual IPasteClipboard& PasteSource() = 0;
};

// Installs the clipboard (not owned; nullptr puts the desktop stand-in back) and makes it
// the paste operation's source.
void SetEditClipboard(IEditClipboard* clipboard);
IEditClipboard& EditClipboard();

// The selection (its first range) as RTF and as plain text with CR LF line ends.
std::string SelectionAsRtf(TDoc& doc);
String SelectionAsText(TDoc& doc);

}  // namespace qlx
