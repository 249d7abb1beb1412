// What a paragraph needs of the document that holds it, as a narrow interface: the
// paragraph list (for a paragraph's index), the object tables behind tag values, the font
// registry's symbol-charset test, styles and list levels. The document implements it; tests
// implement it with a few lines, so paragraphs can be built without a whole document.
#pragma once

#include "engine/model/document/DocObjectTable.h"

#include <cstdint>

namespace qlx {

class TDoc;
class TPar;
class TStyle;

// How a list level's number is followed in its label.
enum class TListFollow : uint8_t { Tab = 0, Space = 1, Nothing = 2 };

struct TListLevelInfo {
  bool Exists = false;
  bool Numbered = false;  // numbered or bulleted, as opposed to a level without a label
  TListFollow Follow = TListFollow::Tab;
  int32_t LevelCount = 0;
};

class IParOwner {
 public:
  virtual ~IParOwner() = default;
  // The document itself; nullptr where a stand-in owns the paragraph.
  virtual TDoc* Document() = 0;
  virtual int32_t ParagraphCount() const = 0;
  virtual const TPar* ParagraphAt(int32_t index) const = 0;
  virtual IDocObjects& Objects() = 0;
  // True when the registered font face has the symbol character set.
  virtual bool IsSymbolFont(int32_t fontHandle) const = 0;
  virtual const TStyle* StyleAt(int32_t index) const = 0;
  // The level of a list (level counted from 0); Exists false for an unknown list.
  virtual TListLevelInfo ListLevel(TObjHandle list, int32_t level) const = 0;
  // Renumbers the document's lists when an edit marked the numbering stale.
  virtual void RefreshListNumbering() = 0;
};

}  // namespace qlx
