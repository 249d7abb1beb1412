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

// Rows of a table and cells of a row, also those inside content controls.
std::vector<const TXmlNode*> DocxTableChildren(const TXmlNode& parent, std::string_view name) {
  std::vector<const TXmlNode*> items;
  for (const auto& child : parent.Children) {
    if (child->Name == name) items.push_back(child);
    else if (child->Name == "w:sdt")
      for (const auto& inner : child->ChildByName("w:sdtContent").Children)
        if (inner->Name == name) items.push_back(inner);
  }
  return items;
}

// A border of a table or cell, as the table model keeps it.
void ReadDocxTableBorder(const TXmlNode& border, TBorder& out) {
  static constexpr std::pair<std::string_view, int32_t> kStyles[] = {
      {"single", 1}, {"thick", 2}, {"double", 3}, {"dotted", 6}, {"dashed", 7}, {"triple", 10}, {"wave", 20}};
  const Bytes kind = DocxVal(border);
  out.Style = 1;
  for (const auto& [name, style] : kStyles)
    if (name == kind) out.Style = style;
  // Sizes are in eighths of a point, spaces in points.
  out.Width = std::clamp(DocxInt(border, "w:sz").value_or(4), 0, 800) * 5 / 2;
  if (const auto space = DocxInt(border, "w:space")) out.Space = std::clamp(*space, 0, 1584) * 20;
  if (const int32_t color = DocxColor(border.AttributeBytes("w:color")); color != kDocxNoColor) out.Color = color;
}

int32_t ClampDocxTableTwips(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, -126720, 126720)); }

}  // namespace

std::string TDocxReadState::MergeCnfStyle(std::string inForce, const TXmlNode& props) const {
  const Bytes value = DocxVal(props.ChildByName("w:cnfStyle"));
  if (inForce.empty()) return value;
  for (size_t i = 0; i < std::min(inForce.size(), value.size()); ++i)
    if (value[i] == '1') inForce[i] = '1';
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

// The cell margins, width and shading of a table's properties.
void TDocxReadState::ReadTableRowWords(const TXmlNode& props, TTableRowFormat& row) {
  static constexpr std::pair<std::string_view, size_t> kMargins[] = {
      {"w:left", 0}, {"w:top", 1}, {"w:right", 2}, {"w:bottom", 3}};
  const TXmlNode& margins = props.ChildByName("w:tblCellMar");
  for (const auto& [side, index] : kMargins)
    if (const auto w = DocxInt(margins.ChildByName(side), "w:w")) row.DefaultMargins[index] = std::clamp(*w, 0, 31680);
  const TXmlNode& width = props.ChildByName("w:tblW");
  if (width.AttributeBytes("w:type") == "pct") {
    if (const auto w = DocxInt(width, "w:w"); w && *w > 0) row.PreferredWidth = std::clamp(*w, 0, 5000);
  } else if (!width.IsEmpty()) {
    row.PreferredWidth = 0;  // automatic: no width of its own
  }
  if (const int32_t fill = DocxColor(props.ChildByName("w:shd").AttributeBytes("w:fill")); fill != kDocxNoColor)
    row.Shading = static_cast<uint32_t>(fill);
}

// A table inside a cell keeps its text as paragraphs of the outer cell, however deep it is
// nested.
void TDocxReadState::FlattenTable(const TXmlNode& tbl) {
  for (const TXmlNode* row : DocxTableChildren(tbl, "w:tr"))
    for (const TXmlNode* cell : DocxTableChildren(*row, "w:tc")) {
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
  const std::vector<const TXmlNode*> rows = DocxTableChildren(tbl, "w:tr");
  for (size_t r = 0; r < rows.size(); ++r) ReadTableRow(*rows[r], tblPr, r, rows.size());
  TableStyleNodes.clear();
  GatherConditionalNodes();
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
  const std::vector<const TXmlNode*> cells = DocxTableChildren(tr, "w:tc");
  if (cells.empty()) return;
  const TXmlNode& trPr = tr.ChildByName("w:trPr");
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
  Bytes jc = DocxVal(rowProps.ChildByName("w:jc"));
  if (jc.empty()) jc = DocxVal(tblPr.ChildByName("w:jc"));
  for (const TXmlNode* style : TableStyleNodes) ReadTableRowWords(style->ChildByName("w:tblPr"), format);
  ReadTableRowWords(tblPr, format);
  ReadTableRowWords(rowProps, format);
  if (jc == "center") format.Alignment = 1;
  else if (jc == "right" || jc == "end") format.Alignment = 2;
  if (const auto height = DocxInt(trPr.ChildByName("w:trHeight"), "w:val")) {
    const int32_t h = std::clamp(*height, 0, 31680);
    format.Height = trPr.ChildByName("w:trHeight").AttributeBytes("w:hRule") == "exact" ? -h : h;
  }
  if (const TXmlNode& header = trPr.ChildByName("w:tblHeader"); !header.IsEmpty() && DocxToggle(header, false))
    format.HeaderRow = 1;
  if (const TXmlNode& keep = trPr.ChildByName("w:cantSplit"); !keep.IsEmpty() && DocxToggle(keep, false))
    format.CannotSplit = 1;

  const TXmlNode* tableBorders = &tblPr.ChildByName("w:tblBorders");
  for (auto it = TableStyleNodes.rbegin(); it != TableStyleNodes.rend() && tableBorders->IsEmpty(); ++it)
    tableBorders = &(*it)->Descendant({"w:tblPr", "w:tblBorders"});

  size_t gridIndex = static_cast<size_t>(std::clamp(DocxInt(trPr.ChildByName("w:gridBefore"), "w:val").value_or(0), 0, 1000));
  int64_t edge = left;
  for (size_t g = 0; g < gridIndex && g < Grid.size(); ++g) edge += Grid[g];
  const size_t used = std::min(cells.size(), static_cast<size_t>(kMaxRowCells));
  const std::string rowCnf = MergeCnfStyle(std::string(), trPr);
  std::vector<std::string> cellCnfs;
  for (size_t c = 0; c < used; ++c) {
    const TXmlNode& tcPr = cells[c]->ChildByName("w:tcPr");
    cellCnfs.push_back(MergeCnfStyle(rowCnf, tcPr));
    // The cell's own properties, over the conditional formats it selects, over the styles.
    std::vector<const TXmlNode*> cellProps;
    for (const TXmlNode* source : StyleSources(cellCnfs.back())) cellProps.push_back(&source->ChildByName("w:tcPr"));
    cellProps.push_back(&tcPr);
    const auto lastOf = [&](std::string_view name) -> const TXmlNode& {
      for (auto it = cellProps.rbegin(); it != cellProps.rend(); ++it)
        if (const TXmlNode& found = (*it)->ChildByName(name); !found.IsEmpty()) return found;
      return TXmlNode::Empty();
    };
    TTableCell& cell = format.Cell(static_cast<int32_t>(c));
    cell = TTableCell();
    for (TBorder& border : cell.Borders) border.Color = static_cast<int32_t>(kColorAuto);
    cell.Shading = kColorAuto;
    cell.PatternColor = static_cast<uint32_t>(kUndefined32);
    cell.ShadingPercent = -1;
    const TXmlNode& vMerge = tcPr.ChildByName("w:vMerge");
    if (!vMerge.IsEmpty()) {
      cell.Merged = 1;
      if (DocxVal(vMerge) == "restart") cell.MergeKind = 1;
    }
    const Bytes valign = DocxVal(lastOf("w:vAlign"));
    if (valign == "center") cell.VerticalAlign = 1;
    else if (valign == "bottom") cell.VerticalAlign = 2;
    // The borders of each source, looked up once for the four sides.
    std::vector<const TXmlNode*> cellBorders;
    cellBorders.reserve(cellProps.size());
    for (const TXmlNode* source : cellProps) cellBorders.push_back(&source->ChildByName("w:tcBorders"));
    const auto side = [&](TCellSide target, std::initializer_list<std::string_view> own, std::string_view outer,
                          std::string_view inner, bool atEdge) {
      const TXmlNode* border = &TXmlNode::Empty();
      for (auto it = cellBorders.rbegin(); it != cellBorders.rend() && border->IsEmpty(); ++it)
        for (std::string_view name : own)
          if (border->IsEmpty()) border = &(*it)->ChildByName(name);
      if (border->IsEmpty()) border = &tableBorders->ChildByName(atEdge ? outer : inner);
      if (border->IsEmpty() && atEdge && outer == "w:left") border = &tableBorders->ChildByName("w:start");
      if (border->IsEmpty() && atEdge && outer == "w:right") border = &tableBorders->ChildByName("w:end");
      if (border->IsEmpty()) return;
      const Bytes kind = DocxVal(*border);
      if (kind == "nil" || kind == "none") return;
      ReadDocxTableBorder(*border, cell.Border(target));
    };
    side(TCellSide::Top, {"w:top"}, "w:top", "w:insideH", rowIndex == 0);
    side(TCellSide::Left, {"w:left", "w:start"}, "w:left", "w:insideV", c == 0);
    side(TCellSide::Bottom, {"w:bottom"}, "w:bottom", "w:insideH", rowIndex + 1 == rowCount);
    side(TCellSide::Right, {"w:right", "w:end"}, "w:right", "w:insideV", c + 1 == used);
    if (const int32_t fill = DocxColor(lastOf("w:shd").AttributeBytes("w:fill")); fill != kDocxNoColor)
      cell.Shading = static_cast<uint32_t>(fill);
    static constexpr std::pair<std::string_view, size_t> kPads[] = {
        {"w:left", 0}, {"w:top", 1}, {"w:right", 2}, {"w:bottom", 3}};
    const TXmlNode& cellMargins = tcPr.ChildByName("w:tcMar");
    for (const auto& [name, index] : kPads)
      if (const auto w = DocxInt(cellMargins.ChildByName(name), "w:w"))
        cell.Margins[index] = std::clamp(*w, 0, 31680);
    if (!tcPr.ChildByName("qlx:tcRelativeWidth").IsEmpty()) cell.RelativeWidth = 1;
    const int32_t span = std::clamp(DocxInt(tcPr.ChildByName("w:gridSpan"), "w:val").value_or(1), 1, 1000);
    int64_t width = 0;
    for (int32_t k = 0; k < span; ++k, ++gridIndex) width += gridIndex < Grid.size() ? Grid[gridIndex] : 0;
    if (width == 0) width = std::clamp(DocxInt(tcPr.ChildByName("w:tcW"), "w:w").value_or(0), 0, 31680);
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
