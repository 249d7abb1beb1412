// The laid-out state of one document: its page list (each page a box tree), whether
// pagination reached the end, and the working flags of box layout (column balancing, forced
// growth). The document holds it (TDoc::Layout) and it is made on first use; the line
// builder and the floating-shape service it lays out with are installed from outside.
#pragma once

#include "engine/model/document/DocPos.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qlx {

class IFloatingShapes;
class IParagraphLineBuilder;
class ITableSource;
class TDoc;
class TField;
class TPage;
struct TFieldContext;

class TDocLayout {
 public:
  explicit TDocLayout(TDoc& doc);
  ~TDocLayout();
  TDocLayout(const TDocLayout&) = delete;
  TDocLayout& operator=(const TDocLayout&) = delete;

  TDoc& Doc;
  std::vector<TPage*> Pages;  // owned: released through ReleaseBox
  bool Complete = false;      // the text and all notes are placed
  bool Stalled = false;       // pagination stopped because pages stopped taking content
  int32_t CompletePageCount = 0;
  bool Balancing = false;     // column balancing runs: growth is never forced
  bool ForcedGrowth = false;  // every growth request is forced (hidden merged cells)
  int32_t LastVisiblePage = 0;  // the view tells; re-pagination runs a few pages past it
  // Print Layout pages are cut to their text between the top and bottom margins, without
  // headers and footers (the view tells; printing lays the pages out whole).
  bool HideWhiteSpace = false;
  // The header or footer container being edited and the page it is edited on (the view
  // tells): its lines stand in that page's box while other pages are laid out and painted.
  const TField* EditedHeaderFooter = nullptr;
  int32_t EditedHeaderFooterPage = -1;

  IParagraphLineBuilder* LineBuilder = nullptr;  // not owned
  IFloatingShapes* Shapes = nullptr;             // not owned; nullptr: no floating shapes
  std::unique_ptr<IFloatingShapes> OwnShapes;    // the document's own source, when made here
  ITableSource* Tables = nullptr;                // not owned; nullptr: tables flow as text
  // Not owned (the view's, see LayoutFieldPages.h); nullptr: header and footer fields keep
  // their results from page to page.
  TFieldContext* FieldContext = nullptr;
  // Rounds of the shape-wrap loop a page may take; after that its layout stands as it is.
  int32_t MaxShapeRounds = 16;
  int32_t LastShapeRounds = 0;  // rounds the last page laid out took
  bool ShapesFrozen = false;    // no shape is placed any more on the page being laid out
  // Set during a shape retry: the page's body text ends here (before a shape's anchor).
  bool HasLayoutEnd = false;
  TDocPos LayoutEnd{};
  // The first paragraphs of the tables some page part was ever made the start part of. A
  // table whose first paragraph is not marked has no start part on any page, so laying out
  // a new table need not walk every page looking for one. Marks are never taken back: a
  // stale one only costs that walk.
  std::vector<bool> TableStartMarks;
  // What the editing steps since the window last asked re-laid out: when every one of them
  // only laid paragraphs out again in place, the pages standing as they were, the window
  // paints just those paragraphs' lines again; any step that paginated (or left nothing to
  // go by) means the whole view.
  struct TRelaidSince {
    int32_t Steps = 0;
    bool AllInPlace = true;
    TDocRange Paragraphs{};
  } Relaid;

  bool MayHaveTableStart(int32_t firstParagraph) const;
  void MarkTableStart(int32_t firstParagraph);

  int32_t PageCount() const { return static_cast<int32_t>(Pages.size()); }
  TPage* Page(int32_t index) const;
  // Releases the pages from the index on.
  void ReleasePagesFrom(int32_t index);
};

// The document's layout, made on first use with the installed defaults.
TDocLayout& DocLayout(TDoc& doc);
// The paragraphs the steps since the last call laid out again in place (from the first to the
// last; of the first, its lines from the one before the first that changed), when that is all
// they did; none when some step paginated, or no step ran. Forgets them either way.
std::optional<TDocRange> TakeRelaidInPlace(TDoc& doc);

// The builder and shape service a new layout starts with (start-up installs them).
void SetDefaultLineBuilder(IParagraphLineBuilder* builder);
void SetDefaultFloatingShapes(IFloatingShapes* shapes);
// A source made for each new layout over its document; it takes the place of the default.
using TFloatingShapesFactory = std::function<std::unique_ptr<IFloatingShapes>(TDoc&)>;
void SetFloatingShapesFactory(TFloatingShapesFactory factory);
void SetDefaultTableSource(ITableSource* tables);

}  // namespace qlx
