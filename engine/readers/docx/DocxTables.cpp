#include "engine/readers/docx/DocxReadState.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <iterator>

namespace qlx {

namespace {

constexpr size_t kMaxDocxGridColumns = 1000;
// Cells of all rows together, however a package repeats them.
constexpr size_t kMaxDocxTotalCells = 4u << 20;

// The conditional formats a cnfStyle string selects, by the position of its '1' digits.
constexpr std::string_view kDocxConditionalFormats[] = {"firstRow",  "lastRow",   "firstCol",  "lastCol",
                                                        "band1Vert", "band2Vert", "band1Horz", "band2Horz",
                                                        "neCell",    "nwCell",    "seCell",    "swCell"};
// The order they apply in, each over the ones before: banding lies under the first and last
// columns, those under the heading and total rows, and the corner cells go over all.
constexpr size_t kDocxConditionalOrder[] = {4, 5, 6, 7, 2, 3, 0, 1, 8, 9, 10, 11};

bool IsDocxOnAttr(const TXmlNode& node, std::string_view name) {
  const StringView* value = node.FindAttribute(name);
  return value && (*value == u"1" || *value == u"true" || *value == u"on");
}

// Rows of a table and cells of a row (w:tr, w:tc), also those inside content controls.
std::vector<const TXmlNode*> DocxTableChildren(const TXmlNode& parent, TDocxElement kind) {
  std::vector<const TXmlNode*> items;
  items.reserve(parent.Children.size());  // nearly all of them, as a rule: one allocation
  for (const auto& child : parent.Children) {
    if (DocxElementOf(*child) == kind) items.push_back(child);
    else if (child->Name == "w:sdt")
      for (const auto& inner : child->ChildByName("w:sdtContent").Children)
        if (DocxElementOf(*inner) == kind) items.push_back(inner);
  }
  return items;
}

// A border of a table or cell, as the table model keeps it.
void ReadDocxTableBorder(const TXmlNode& border, TBorder& out) {
  static constexpr std::pair<std::string_view, int32_t> kStyles[] = {
      {"single", 1}, {"thick", 2}, {"double", 3}, {"dotted", 6}, {"dashed", 7}, {"triple", 10}, {"wave", 20}};
  // Every cell reads two to four sides, each from one look over its few attributes; the
  // first of each name counts, as a lookup by name finds it.
  const StringView* kind = nullptr;
  const StringView* size = nullptr;
  const StringView* space = nullptr;
  const StringView* color = nullptr;
  for (const TXmlAttr& attribute : border.Attributes) {
    const StringView** slot = attribute.Name == "w:val"     ? &kind
                              : attribute.Name == "w:sz"    ? &size
                              : attribute.Name == "w:space" ? &space
                              : attribute.Name == "w:color" ? &color
                                                            : nullptr;
    if (slot && !*slot) *slot = &attribute.Value;
  }
  out.Style = 1;
  if (kind)
    for (const auto& [name, style] : kStyles)
      if (IsAsciiText(*kind, name)) {
        out.Style = style;
        break;
      }
  // Sizes are in eighths of a point, spaces in points.
  out.Width = std::clamp((size ? ParseXmlInteger(*size) : std::nullopt).value_or(4), 0, 800) * 5 / 2;
  if (const auto points = space ? ParseXmlInteger(*space) : std::nullopt) out.Space = std::clamp(*points, 0, 1584) * 20;
  if (color) {
    const int32_t value = DocxColorAttr(border, "w:color");
    if (value != kDocxNoColor) out.Color = value;
  }
}

// The sides of a borders element (w:tcBorders, w:tblBorders), each the first child of its
// name, found in one pass: every cell asks for four sides of several sources.
struct TDocxBorderNodes {
  const TXmlNode* Top = nullptr;
  const TXmlNode* Left = nullptr;
  const TXmlNode* Start = nullptr;
  const TXmlNode* Bottom = nullptr;
  const TXmlNode* Right = nullptr;
  const TXmlNode* End = nullptr;
  const TXmlNode* InsideH = nullptr;
  const TXmlNode* InsideV = nullptr;
};

void KeepFirstDocxNode(const TXmlNode*& slot, const TXmlNode& node) {
  if (!slot) slot = &node;
}

TDocxBorderNodes DocxBorderNodes(const TXmlNode& borders) {
  TDocxBorderNodes sides;
  for (const TXmlNode* child : borders.Children) switch (DocxElementOf(*child)) {
      case TDocxElement::Top: KeepFirstDocxNode(sides.Top, *child); break;
      case TDocxElement::Left: KeepFirstDocxNode(sides.Left, *child); break;
      case TDocxElement::Start: KeepFirstDocxNode(sides.Start, *child); break;
      case TDocxElement::Bottom: KeepFirstDocxNode(sides.Bottom, *child); break;
      case TDocxElement::Right: KeepFirstDocxNode(sides.Right, *child); break;
      case TDocxElement::End: KeepFirstDocxNode(sides.End, *child); break;
      case TDocxElement::InsideH: KeepFirstDocxNode(sides.InsideH, *child); break;
      case TDocxElement::InsideV: KeepFirstDocxNode(sides.InsideV, *child); break;
      default: break;
    }
  return sides;
}

// The elements of a cell's properties (w:tcPr) the row reader uses, each the first child of
// its name, found in one pass.
struct TDocxCellPropNodes {
  const TXmlNode* VAlign = nullptr;
  const TXmlNode* Shading = nullptr;
  const TXmlNode* Margins = nullptr;
  const TXmlNode* GridSpan = nullptr;
  const TXmlNode* Width = nullptr;
  const TXmlNode* VMerge = nullptr;
  TDocxBorderNodes Borders;
  bool RelativeWidth = false;
};

TDocxCellPropNodes DocxCellPropNodes(const TXmlNode& tcPr) {
  TDocxCellPropNodes found;
  const TXmlNode* borders = nullptr;
  for (const TXmlNode* child : tcPr.Children) switch (DocxElementOf(*child)) {
      case TDocxElement::VAlign: KeepFirstDocxNode(found.VAlign, *child); break;
      case TDocxElement::Shd: KeepFirstDocxNode(found.Shading, *child); break;
      case TDocxElement::TcMar: KeepFirstDocxNode(found.Margins, *child); break;
      case TDocxElement::GridSpan: KeepFirstDocxNode(found.GridSpan, *child); break;
      case TDocxElement::TcW: KeepFirstDocxNode(found.Width, *child); break;
      case TDocxElement::VMerge: KeepFirstDocxNode(found.VMerge, *child); break;
      case TDocxElement::TcBorders: KeepFirstDocxNode(borders, *child); break;
      default:
        if (child->Name == "qlx:tcRelativeWidth") found.RelativeWidth = true;
        break;
    }
  if (borders) found.Borders = DocxBorderNodes(*borders);
  return found;
}

const TXmlNode& DocxNodeOrEmpty(const TXmlNode* node) { return node ? *node : TXmlNode::Empty(); }

// Cell margins (w:tblCellMar, w:tcMar) in the order left, top, right, bottom: the leading
// and trailing sides may be written as "start" and "end", as some writers do; left and
// right win where both are given.
void ReadDocxCellMargins(const TXmlNode& margins, std::array<int32_t, 4>& out) {
  const TDocxBorderNodes pads = DocxBorderNodes(margins);
  const TXmlNode* const sides[] = {pads.Left ? pads.Left : pads.Start, pads.Top, pads.Right ? pads.Right : pads.End,
                                   pads.Bottom};
  for (size_t index = 0; index < std::size(sides); ++index)
    if (const auto w = DocxInt(DocxNodeOrEmpty(sides[index]), "w:w")) out[index] = std::clamp(*w, 0, 31680);
}

int32_t ClampDocxTableTwips(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, -126720, 126720)); }

}  // namespace

std::string TDocxReadState::MergeCnfStyle(std::string inForce, const TXmlNode& props) const {
  const StringView* value = DocxChildOfKind(props, TDocxElement::CnfStyle).FindAttribute("w:val");
  if (!value) return inForce;
  if (inForce.empty()) return platform::Utf16ToUtf8(*value);
  for (size_t i = 0; i < std::min(inForce.size(), value->size()); ++i)
    if ((*value)[i] == u'1') inForce[i] = '1';
  return inForce;
}

// The default table style, then the named style's based-on chain from its top, then the style.
std::vector<const TXmlNode*> TDocxReadState::TableStyleChain(const TXmlNode& tblPr) {
  std::vector<const TXmlNode*> chain;
  if (!StylesPart) return chain;
  const TXmlNode& root = StylesPart->Tree();
  if (!DefaultTableStyle) {
    DefaultTableStyle = nullptr;
    for (const auto& child : root.Children)
      if (child->Name == "w:style" && child->AttributeBytes("w:type") == "table" && IsDocxOnAttr(*child, "w:default")) {
        DefaultTableStyle = child;
        break;
      }
  }
  if (*DefaultTableStyle) chain.push_back(*DefaultTableStyle);
  std::vector<const TXmlNode*> named;
  String id = DocxValW(tblPr.ChildByName("w:tblStyle"));
  // A chain that comes back to a style already met ends there.
  while (!id.empty() && named.size() < 32) {
    const TXmlNode& style = root.ChildWithAttribute("w:style", "w:styleId", id);
    if (style.IsEmpty() || std::find(named.begin(), named.end(), &style) != named.end()) break;
    named.push_back(&style);
    id = DocxValW(style.ChildByName("w:basedOn"));
  }
  for (auto it = named.rbegin(); it != named.rend(); ++it)
    if (std::find(chain.begin(), chain.end(), *it) == chain.end()) chain.push_back(*it);
  return chain;
}

void TDocxReadState::GatherConditionalNodes() {
  for (auto& nodes : ConditionalNodes) nodes.clear();
  for (const TXmlNode* style : TableStyleNodes)
    for (const auto& child : style->Children) {
      if (child->Name != "w:tblStylePr") continue;
      const Bytes type = child->AttributeBytes("w:type");
      for (size_t kind = 0; kind < std::size(kDocxConditionalFormats); ++kind)
        if (type == kDocxConditionalFormats[kind] && ConditionalNodes[kind].size() < kMaxDocxPropertyElements)
          ConditionalNodes[kind].push_back(child);
    }
}

std::vector<const TXmlNode*> TDocxReadState::StyleSources(const std::string& cnf) const {
  std::vector<const TXmlNode*> sources = TableStyleNodes;
  for (const size_t kind : kDocxConditionalOrder)
    if (kind < cnf.size() && cnf[kind] == '1')
      sources.insert(sources.end(), ConditionalNodes[kind].begin(), ConditionalNodes[kind].end());
  return sources;
}

TDocxTableStyleFormats& TDocxReadState::TableStyleFormats(const std::string& cnf) {
  // Only the digits of the conditional formats select anything, so a long or odd cnfStyle
  // shares its entry with the plain one it amounts to.
  uint16_t selected = 0;
  for (size_t kind = 0; kind < std::min(cnf.size(), std::size(kDocxConditionalFormats)); ++kind)
    if (cnf[kind] == '1') selected |= static_cast<uint16_t>(1u << kind);
  if (auto found = TableStyleFormatsByCnf.find(selected); found != TableStyleFormatsByCnf.end()) return found->second;
  TDocxTableStyleFormats formats;
  formats.Sources = StyleSources(cnf);
  // Paragraph properties: each source fills what the later ones leave open.
  MakeParFormatUndefined(formats.Par);
  const TDocxDropCap dropCap = DropCap;  // a style's frame is no drop cap of the paragraph
  for (auto it = formats.Sources.rbegin(); it != formats.Sources.rend(); ++it) {
    TParFormat source;
    MakeParFormatUndefined(source);
    ReadParProps(source, (*it)->ChildByName("w:pPr"), false);
    MergeParFormat(formats.Par, source);
  }
  DropCap = dropCap;
  return TableStyleFormatsByCnf.emplace(selected, std::move(formats)).first->second;
}

const TCharFormat& TDocxReadState::TableStyleCharFormat(TDocxTableStyleFormats& formats) {
  if (formats.Char) return *formats.Char;
  // Character properties: each source goes over the ones before it.
  TCharFormat combined;
  MakeCharFormatUndefined(combined);
  for (const TXmlNode* source : formats.Sources) {
    TCharFormat over;
    MakeCharFormatUndefined(over);
    ReadRunProps(over, source->ChildByName("w:rPr"));
    ApplyDefinedCharProps(combined, over);
  }
  return formats.Char.emplace(combined);
}

// The cell margins, width and shading of a table's properties.
void TDocxReadState::ReadTableRowWords(const TXmlNode& props, TTableRowFormat& row) {
  ReadDocxCellMargins(props.ChildByName("w:tblCellMar"), row.DefaultMargins);
  const TXmlNode& width = props.ChildByName("w:tblW");
  if (width.AttributeIs("w:type", "pct")) {
    if (const auto w = DocxInt(width, "w:w"); w && *w > 0) row.PreferredWidth = std::clamp(*w, 0, 5000);
  } else if (!width.IsEmpty()) {
    row.PreferredWidth = 0;  // automatic: no width of its own
  }
  if (const int32_t fill = DocxColorAttr(props.ChildByName("w:shd"), "w:fill"); fill != kDocxNoColor)
    row.Shading = static_cast<uint32_t>(fill);
}

// A table inside a cell keeps its text as paragraphs of the outer cell, however deep it is
// nested.
void TDocxReadState::FlattenTable(const TXmlNode& tbl) {
  for (const TXmlNode* row : DocxTableChildren(tbl, TDocxElement::Tr))
    for (const TXmlNode* cell : DocxTableChildren(*row, TDocxElement::Tc)) {
      const TXmlNode* savedLast = CellLastParagraph;
      CellLastParagraph = nullptr;
      ReadChildren(*cell);
      CellLastParagraph = savedLast;
    }
}

void TDocxReadState::ReadTable(const TXmlNode& tbl) {
  if (TableDepth > 0 || InParagraph || Side) {
    FlattenTable(tbl);
    return;
  }
  ++TableDepth;
  Grid.clear();
  MergedRightsAbove.clear();
  for (const auto& col : tbl.ChildByName("w:tblGrid").Children)
    if (col->Name == "w:gridCol" && Grid.size() < kMaxDocxGridColumns)
      Grid.push_back(std::clamp(DocxInt(*col, "w:w").value_or(0), 0, 31680));
  const TXmlNode& tblPr = tbl.ChildByName("w:tblPr");
  TableStyleNodes = TableStyleChain(tblPr);
  GatherConditionalNodes();
  TableStyleFormatsByCnf.clear();
  const std::vector<const TXmlNode*> rows = DocxTableChildren(tbl, TDocxElement::Tr);
  for (size_t r = 0; r < rows.size(); ++r) {
    // Each next row is asked for from memory while this one is read (see ReadContainer).
    if (r + 1 < rows.size()) PrefetchXmlSubtree(rows[r + 1], r + 2 < rows.size() ? rows[r + 2] : nullptr);
    ReadTableRow(*rows[r], tblPr, r, rows.size());
  }
  TableStyleNodes.clear();
  GatherConditionalNodes();
  TableStyleFormatsByCnf.clear();
  CellCnf.clear();
  Grid.clear();
  --TableDepth;
}

void TDocxReadState::ReadCellContent(const TXmlNode& tc) {
  // The cell's last paragraph ends it; a cell that ends otherwise gets an empty paragraph.
  const TXmlNode* last = nullptr;
  for (const auto& child : tc.Children)
    if (child->Name == "w:p") last = child;
    else if (child->Name == "w:tbl") last = nullptr;
  const TXmlNode* savedLast = CellLastParagraph;
  CellLastParagraph = last;
  ReadChildren(tc);
  if (!last) {
    TXmlNode empty;
    empty.Name = "w:p";
    CellLastParagraph = &empty;
    ReadParagraph(empty);
  }
  CellLastParagraph = savedLast;
}

void TDocxReadState::ReadTableRow(const TXmlNode& tr, const TXmlNode& tblPr, size_t rowIndex, size_t rowCount) {
  const std::vector<const TXmlNode*> cells = DocxTableChildren(tr, TDocxElement::Tc);
  if (cells.empty()) return;
  const TXmlNode& trPr = DocxChildOfKind(tr, TDocxElement::TrPr);
  auto row = std::make_unique<TTableRow>();
  TTableRowFormat& format = row->Format;
  for (TBorder& border : format.Borders) border.Color = static_cast<int32_t>(kColorAuto);
  format.Shading = kColorAuto;
  format.PatternColor = static_cast<uint32_t>(kUndefined32);
  format.ShadingPercent = kUndefined32;
  format.DefaultMargins[0] = format.DefaultMargins[2] = 108;
  const int32_t left = ClampDocxTableTwips(DocxInt(tblPr.ChildByName("w:tblInd"), "w:w").value_or(0));
  format.LeftEdge = left;
  const TXmlNode& rowProps = tr.ChildByName("w:tblPrEx");
  const StringView* jc = rowProps.ChildByName("w:jc").FindAttribute("w:val");
  if (!jc || jc->empty()) jc = tblPr.ChildByName("w:jc").FindAttribute("w:val");
  for (const TXmlNode* style : TableStyleNodes) ReadTableRowWords(style->ChildByName("w:tblPr"), format);
  ReadTableRowWords(tblPr, format);
  ReadTableRowWords(rowProps, format);
  if (jc && IsAsciiText(*jc, "center")) format.Alignment = 1;
  else if (jc && (IsAsciiText(*jc, "right") || IsAsciiText(*jc, "end"))) format.Alignment = 2;
  if (const auto height = DocxInt(trPr.ChildByName("w:trHeight"), "w:val")) {
    const int32_t h = std::clamp(*height, 0, 31680);
    format.Height = trPr.ChildByName("w:trHeight").AttributeIs("w:hRule", "exact") ? -h : h;
  }
  if (const TXmlNode& header = trPr.ChildByName("w:tblHeader"); !header.IsEmpty() && DocxToggle(header, false))
    format.HeaderRow = 1;
  if (const TXmlNode& keep = trPr.ChildByName("w:cantSplit"); !keep.IsEmpty() && DocxToggle(keep, false))
    format.CannotSplit = 1;

  const TXmlNode* tableBordersNode = &tblPr.ChildByName("w:tblBorders");
  for (auto it = TableStyleNodes.rbegin(); it != TableStyleNodes.rend() && tableBordersNode->IsEmpty(); ++it)
    tableBordersNode = &(*it)->Descendant({"w:tblPr", "w:tblBorders"});
  const TDocxBorderNodes tableBorders = DocxBorderNodes(*tableBordersNode);

  size_t gridIndex = static_cast<size_t>(std::clamp(DocxInt(trPr.ChildByName("w:gridBefore"), "w:val").value_or(0), 0, 1000));
  int64_t edge = left;
  for (size_t g = 0; g < gridIndex && g < Grid.size(); ++g) edge += Grid[g];
  const size_t used = std::min(cells.size(), static_cast<size_t>(kMaxRowCells));
  const std::string rowCnf = MergeCnfStyle(std::string(), trPr);
  std::vector<std::string> cellCnfs;
  cellCnfs.reserve(used);
  // The cell's own properties last, over the conditional formats it selects, over the styles.
  std::vector<TDocxCellPropNodes> cellProps;
  for (size_t c = 0; c < used; ++c) {
    const TXmlNode& tcPr = DocxChildOfKind(*cells[c], TDocxElement::TcPr);
    cellCnfs.push_back(MergeCnfStyle(rowCnf, tcPr));
    cellProps.clear();
    if (!TableStyleNodes.empty())
      for (const TXmlNode* source : StyleSources(cellCnfs.back()))
        cellProps.push_back(DocxCellPropNodes(DocxChildOfKind(*source, TDocxElement::TcPr)));
    cellProps.push_back(DocxCellPropNodes(tcPr));
    const TDocxCellPropNodes& own = cellProps.back();
    const auto lastOf = [&](const TXmlNode* TDocxCellPropNodes::*element) -> const TXmlNode& {
      for (auto it = cellProps.rbegin(); it != cellProps.rend(); ++it)
        if (const TXmlNode* found = (*it).*element) return *found;
      return TXmlNode::Empty();
    };
    TTableCell& cell = format.Cell(static_cast<int32_t>(c));
    cell = TTableCell();
    for (TBorder& border : cell.Borders) border.Color = static_cast<int32_t>(kColorAuto);
    cell.Shading = kColorAuto;
    cell.PatternColor = static_cast<uint32_t>(kUndefined32);
    cell.ShadingPercent = -1;
    if (own.VMerge) {
      cell.Merged = 1;
      if (DocxValIs(*own.VMerge, "restart")) cell.MergeKind = 1;
    }
    const TXmlNode& valign = lastOf(&TDocxCellPropNodes::VAlign);
    if (DocxValIs(valign, "center")) cell.VerticalAlign = 1;
    else if (DocxValIs(valign, "bottom")) cell.VerticalAlign = 2;
    // A side of the cell: the last source that states it (on the left and right, its first
    // or its second name), else the table's outer border at the table's edge, its inner one
    // inside.
    using TSide = const TXmlNode* TDocxBorderNodes::*;
    const auto side = [&](TCellSide target, TSide first, TSide second, TSide outer, TSide alternateOuter, TSide inner,
                          bool atEdge) {
      const TXmlNode* border = nullptr;
      for (auto it = cellProps.rbegin(); it != cellProps.rend() && !border; ++it)
        border = it->Borders.*first ? it->Borders.*first : second ? it->Borders.*second : nullptr;
      if (!border) border = atEdge ? tableBorders.*outer : tableBorders.*inner;
      if (!border && atEdge && alternateOuter) border = tableBorders.*alternateOuter;
      if (!border || DocxValIs(*border, "nil") || DocxValIs(*border, "none")) return;
      ReadDocxTableBorder(*border, cell.Border(target));
    };
    using B = TDocxBorderNodes;
    side(TCellSide::Top, &B::Top, nullptr, &B::Top, nullptr, &B::InsideH, rowIndex == 0);
    side(TCellSide::Left, &B::Left, &B::Start, &B::Left, &B::Start, &B::InsideV, c == 0);
    side(TCellSide::Bottom, &B::Bottom, nullptr, &B::Bottom, nullptr, &B::InsideH, rowIndex + 1 == rowCount);
    side(TCellSide::Right, &B::Right, &B::End, &B::Right, &B::End, &B::InsideV, c + 1 == used);
    if (const int32_t fill = DocxColorAttr(lastOf(&TDocxCellPropNodes::Shading), "w:fill"); fill != kDocxNoColor)
      cell.Shading = static_cast<uint32_t>(fill);
    if (own.Margins) ReadDocxCellMargins(*own.Margins, cell.Margins);
    if (own.RelativeWidth) cell.RelativeWidth = 1;
    const int32_t span = std::clamp(DocxInt(DocxNodeOrEmpty(own.GridSpan), "w:val").value_or(1), 1, 1000);
    int64_t width = 0;
    for (int32_t k = 0; k < span; ++k, ++gridIndex) width += gridIndex < Grid.size() ? Grid[gridIndex] : 0;
    if (width == 0) width = std::clamp(DocxInt(DocxNodeOrEmpty(own.Width), "w:w").value_or(0), 0, 31680);
    if (width == 0) width = 1440;
    edge = ClampDocxTableTwips(edge + width);
    cell.Right = static_cast<int32_t>(edge);
    // A continuation with no merged cell above it (in the first row, or under a plain cell)
    // continues nothing: it is a cell of its own, and its text stays.
    if (cell.IsContinuation() && std::find(MergedRightsAbove.begin(), MergedRightsAbove.end(), cell.Right) == MergedRightsAbove.end())
      cell.Merged = 0;
  }
  format.CellCount = static_cast<int32_t>(used);
  MergedRightsAbove.clear();
  for (size_t c = 0; c < used; ++c)
    if (format.Cell(static_cast<int32_t>(c)).Merged) MergedRightsAbove.push_back(format.Cell(static_cast<int32_t>(c)).Right);

  for (size_t c = 0; c < used; ++c) {
    CellCnf = cellCnfs[c];
    const size_t firstPar = static_cast<size_t>(Doc.MainParagraphCount());
    if (c + 1 == used && cells.size() > used) {
      // Cells past the most a row holds keep their text in the row's last cell.
      const TXmlNode* savedLast = CellLastParagraph;
      CellLastParagraph = nullptr;
      for (size_t extra = c; extra < cells.size(); ++extra) ReadChildren(*cells[extra]);
      TXmlNode empty;
      empty.Name = "w:p";
      CellLastParagraph = &empty;
      ReadParagraph(empty);
      CellLastParagraph = savedLast;
    } else {
      ReadCellContent(*cells[c]);
    }
    (void)firstPar;
  }
  CellCnf.clear();
  if (TotalCells + used > kMaxDocxTotalCells) return;
  TotalCells += used;
  // The row's end: a paragraph that holds only the row's mark, with the format of the last.
  if (TPar* previous = PreviousPar()) CurPar->Format = previous->Format;
  SetParFormatField(CurPar->Format, TParProp::TableLevel, 1);
  CurPar->Text.Clear();
  CurPar->TextChanged();
  CurPar->RecountLength();
  CurPar->AppendTag(TTagKind::RowEnd, static_cast<int32_t>(Doc.AddTableRow(std::move(row))));
  Doc.SetModeFlag(DocMode::ReaderMetTable, true);
  const TParFormat rowFormat = CurPar->Format;
  NewParagraph();
  CurPar->Format = rowFormat;
}

}  // namespace qlx
