// Lists, columns and master pages of the ODT reader: list styles turned into the document's
// list definitions, section and page columns, and the page layouts, headers and footers that
// master pages give the sections.
#include "engine/model/fields/Field.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/odt/OdtReaderState.h"
#include "engine/readers/odt/OdtUnits.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

bool IsOdtListLevelElement(std::string_view name) {
  return name == "text:list-level-style-number" || name == "text:list-level-style-bullet" ||
         name == "text:list-level-style-image" || name == "text:outline-level-style";
}

int32_t OdtTwipsAttribute(const TXmlNode& element, std::string_view name, int32_t fallback) {
  const StringView* value = element.FindAttribute(name);
  return value ? std::clamp(OdtMeasureToTwips(*value), -31680, 31680) : fallback;
}

}  // namespace

TObjHandle TOdtReader::AddDocList(std::unique_ptr<TAutoList> list) {
  if (DocLists.size() >= kMaxOdtLists) return kNoObject;
  const TObjHandle handle = Doc.AddList(std::move(list));
  DocLists.push_back(handle);
  return handle;
}

const TXmlNode& TOdtReader::FindListStyle(StringView name) const {
  for (const TXmlNode* holder : {&Content.ChildByName("office:automatic-styles"), &StylesRoot.ChildByName("office:styles")}) {
    const TXmlNode& list = holder->ChildWithAttribute("text:list-style", "style:name", name);
    if (!list.IsEmpty()) return list;
    const TXmlNode& outline = holder->ChildWithAttribute("text:outline-style", "style:name", name);
    if (!outline.IsEmpty()) return outline;
  }
  return TXmlNode::Empty();
}

void TOdtReader::ReadList(const TXmlNode& element) {
  ++ListDepth;
  if (ListDepth != 0) return;  // nested lists continue the list of the outer one
  const String styleName = element.Attribute("text:style-name").value_or(String());
  if (!DocLists.empty() && element.Attribute("text:continue-numbering") == u"true") {
    const auto earlier = LastListOfStyle.find(styleName);
    const TObjHandle continued = !element.FindAttribute("text:style-name") ? LastListOfAnyStyle
                                 : earlier != LastListOfStyle.end()        ? earlier->second
                                                                           : kNoObject;
    // With no earlier list to continue, the list starts numbering of its own.
    if (continued != kNoObject) {
      CurList = continued;
      return;
    }
  }
  const String id = element.Attribute("xml:id").value_or(String());
  if (const StringView* continued = element.FindAttribute("text:continue-list")) {
    CurList = kNoObject;
    for (size_t i = DocLists.size(); i-- > 0;) {
      if (ListIds[DocLists[i]] != *continued) continue;
      CurList = DocLists[i];
      if (!id.empty()) ListIds[CurList] = id;
      break;
    }
    return;
  }
  auto list = NewAutoList();
  TAutoList& raw = *list;
  CurList = AddDocList(std::move(list));
  if (CurList == kNoObject) return;
  ListIds[CurList] = id;
  ListStyleNames[CurList] = styleName;
  ReadListLevels(FindListStyle(styleName), raw, CurList);
}

void TOdtReader::ReadListLevels(const TXmlNode& listStyle, TAutoList& list, TObjHandle handle) {
  for (const auto& child : listStyle.Children) {
    if (!IsOdtListLevelElement(child->Name)) continue;
    const std::optional<int32_t> level = ParseXmlInteger(child->Attribute("text:level").value_or(String()));
    if (!level || *level < 1 || *level > 9) continue;
    ReadListLevel(*child, list.Levels[static_cast<size_t>(*level - 1)], *level - 1, handle);
  }
  list.LevelsRead = kListLevelCount;
}

void TOdtReader::ReadListLevel(const TXmlNode& element, TListLevel& level, int levelIndex, TObjHandle handle) {
  if (const StringView* textStyle = element.FindAttribute("text:style-name")) {
    const TStyle* style = AutoTextStyles.At(FindStyle(AutoTextStyles, true, *textStyle));
    if (!style) style = C.ImportStyles->At(FindStyle(*C.ImportStyles, false, *textStyle));
    if (style) {
      level.LevelFormat = style->ParFormat;
      level.NumberFormat = style->CharFormat;
      if (level.NumberFormat[TCharProp::Color] != kUndefined32 && level.NumberFormat[TCharProp::Highlight] != kUndefined32)
        level.NumberFormat[TCharProp::Color] = kUndefined32;
    }
  }
  const std::string_view kind = element.Name;
  if (kind == "text:list-level-style-bullet") {
    level.LevelText = element.Attribute("text:bullet-char").value_or(String());
    level.Style = NumberStyle::Bullet;
  } else if (kind == "text:list-level-style-image") {
    if (const StringView* href = element.FindAttribute("xlink:href")) {
      {
        const TObjHandle picture = PictureFromEntry(*href);
        if (TShape* shape = Doc.ShapeOf(picture)) {
          level.PictureBullet = picture;
          const int32_t height = shape->Graphic().NaturalPixelSize().Height;
          int32_t size = 4;
          while (size < 4000 && Doc.FontSizeToPixels(size) * 85 / 100 < height) size += 2;
          level.NumberFormat[TCharProp::Size] = size;
        }
      }
    }
    level.LevelText = u"\u00B7";
    level.Style = NumberStyle::Bullet;
  } else {
    const String format = element.Attribute("style:num-format").value_or(String());
    if (!format.empty()) {
      static constexpr std::array<int32_t, 5> kStyles = {NumberStyle::Decimal, NumberStyle::LowerLetter,
                                                         NumberStyle::UpperLetter, NumberStyle::LowerRoman,
                                                         NumberStyle::UpperRoman};
      level.Style = kStyles[static_cast<size_t>(OdtNumFormat(format))];
      level.LevelText = String(1, static_cast<char16_t>(levelIndex));
    } else {
      level.Style = NumberStyle::None;
    }
    if (levelIndex > 0) {
      if (const auto shown = ParseXmlInteger(element.Attribute("text:display-levels").value_or(String()))) {
        for (int higher = levelIndex - 1; higher >= std::max(0, levelIndex - *shown + 1); --higher)
          level.LevelText = String(1, static_cast<char16_t>(higher)) + u"." + level.LevelText;
      }
    }
    level.LevelText = element.Attribute("style:num-prefix").value_or(String()) + level.LevelText +
                      element.Attribute("style:num-suffix").value_or(String());
    if (const StringView* start = element.FindAttribute("text:start-value")) {
      const std::optional<int32_t> n = ParseXmlInteger(*start);
      level.Start = n ? std::clamp(*n, 0, 32767) : 1;
    }
  }
  ReadProperties(element.ChildByName("style:text-properties"), level.LevelFormat, level.NumberFormat);
  const TXmlNode& position = element.ChildByName("style:list-level-properties");
  if (!position.IsEmpty()) ReadListLevelPosition(position, level, levelIndex, handle);
}

void TOdtReader::ReadListLevelPosition(const TXmlNode& properties, TListLevel& level, int levelIndex, TObjHandle handle) {
  if (properties.Attribute("text:list-level-position-and-space-mode") == u"label-alignment") {
    const TXmlNode& alignment = properties.ChildByName("style:list-level-label-alignment");
    const String followedBy = alignment.Attribute("text:label-followed-by").value_or(String());
    level.Follow = followedBy == u"nothing" ? 2 : followedBy == u"space" ? 1 : 0;
    const String align = alignment.Attribute("text:label-alignment").value_or(String());
    if (align == u"center") level.Alignment = 1;
    else if (align == u"right") level.Alignment = 2;
    if (alignment.FindAttribute("fo:margin-left"))
      SetParFormatField(level.LevelFormat, TParProp::LeftIndent, OdtTwipsAttribute(alignment, "fo:margin-left", 0));
    if (alignment.FindAttribute("fo:text-indent"))
      SetParFormatField(level.LevelFormat, TParProp::FirstIndent, OdtTwipsAttribute(alignment, "fo:text-indent", 0));
    return;
  }
  int32_t labelWidth = 0;
  if (properties.Attribute("fo:text-align") == u"end")
    labelWidth = OdtTwipsAttribute(properties, "text:min-label-width", 0) + OdtTwipsAttribute(properties, "text:min-label-distance", 0);
  const int32_t spaceBefore = OdtTwipsAttribute(properties, "text:space-before", 0);
  if (labelWidth != 0 || spaceBefore != 0) {
    SetParFormatField(level.LevelFormat, TParProp::LeftIndent, std::clamp(spaceBefore + labelWidth, -31680, 31680));
    IndentPositionedLevels.insert({handle, levelIndex});
  }
  if (!IsParFormatFieldUndefined(level.LevelFormat, static_cast<int>(TParProp::LeftIndent)))
    level.Follow = 1;
  else
    level.Follow = level.LevelText.empty() || level.LevelText.back() == u' ' ? 2 : 1;
}

void TOdtReader::ReadColumns(const TXmlNode& properties, TSection& section) {
  const TXmlNode& columns = properties.ChildByName("style:columns");
  const StringView* countText = columns.FindAttribute("fo:column-count");
  if (!countText) return;
  TSectColumns& block = section.Columns;
  block.ColumnCount = std::clamp(ParseXmlInteger(*countText).value_or(1), 1, kMaxSectionColumns);
  block.ColumnSpacing = std::clamp(OdtTwipsAttribute(columns, "fo:column-gap", 0), 0, 31680);
  block.EqualColumns = 0;
  std::array<int64_t, kMaxSectionColumns> weights{};
  std::array<int64_t, kMaxSectionColumns> gaps{};
  gaps.fill(block.ColumnSpacing);
  int read = 0;
  for (const auto& child : columns.Children) {
    if (child->Name == "style:column-sep") {
      block.SeparatorLine = child->Attribute("style:style") == u"none" ? 0 : 1;
      continue;
    }
    if (child->Name != "style:column" || read >= kMaxSectionColumns) continue;
    String relative = child->Attribute("style:rel-width").value_or(String());
    if (!relative.empty()) relative.pop_back();
    weights[static_cast<size_t>(read)] = std::clamp(ParseXmlInteger(relative).value_or(0), 0, 1 << 20);
    gaps[static_cast<size_t>(read)] = std::clamp(OdtTwipsAttribute(*child, "fo:end-indent", block.ColumnSpacing), 0, 31680);
    if (read > 0) gaps[static_cast<size_t>(read - 1)] += std::clamp(OdtTwipsAttribute(*child, "fo:start-indent", 0), 0, 31680);
    ++read;
  }
  const int count = block.ColumnCount;
  int64_t total = 0;
  for (int i = 0; i < count; ++i) total += weights[static_cast<size_t>(i)];
  // Columns without weights of their own share the width equally.
  if (read < count || total <= 0) {
    for (int i = 0; i < count; ++i) weights[static_cast<size_t>(i)] = 1;
    total = count;
  }
  const TPageFormat& page = section.PageFormat;
  const int64_t textWidth = std::max<int64_t>(int64_t{page.PageWidth} - page.LeftMargin - page.RightMargin, 0);
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<size_t>(i);
    int64_t width = weights[at] * textWidth / total;
    if (i + 1 < count) width -= gaps[at] / 2;
    if (i > 0) width -= gaps[at - 1] / 2;
    block.Columns[at].Width = static_cast<int32_t>(std::max<int64_t>(width, 0));
    block.Columns[at].Gap = static_cast<int32_t>(i + 1 < count ? gaps[at] : 0);
  }
}

void TOdtReader::ReadMasterPage(StringView name, TSection& section) {
  const auto at = std::find(Sections.begin(), Sections.end(), &section);
  TSection* previous = nullptr;
  if (at != Sections.begin() && at != Sections.end())
    previous = at + 1 == Sections.end() && Sections.size() >= 2 ? Sections[Sections.size() - 2] : Sections.back();
  const TXmlNode& master =
      StylesRoot.ChildByName("office:master-styles").ChildWithAttribute("style:master-page", "style:name", name);
  const std::pair<std::string_view, THeaderFooterSlot> slots[] = {{"style:header", THeaderFooterSlot::Header},
                                                                  {"style:header-left", THeaderFooterSlot::EvenHeader},
                                                                  {"style:footer", THeaderFooterSlot::Footer},
                                                                  {"style:footer-left", THeaderFooterSlot::EvenFooter}};
  for (const auto& [element, slot] : slots) ReadHeaderFooter(master.ChildByName(element), slot, section, previous);
  if (&section == Sections.front())
    section.PageFormat.FacingPages = section.Slot(THeaderFooterSlot::EvenHeader) != 0 ||
                                     section.Slot(THeaderFooterSlot::EvenFooter) != 0;
  const StringView* layoutName = master.FindAttribute("style:page-layout-name");
  if (!layoutName) return;
  const TXmlNode& layout = StylesRoot.ChildByName("office:automatic-styles")
                           .ChildWithAttribute("style:page-layout", "style:name", *layoutName);
  const TXmlNode& properties = layout.ChildByName("style:page-layout-properties");
  TPageFormat& page = section.PageFormat;
  const auto readSize = [&](std::string_view attribute, int32_t& into, int32_t low) {
    if (properties.FindAttribute(attribute)) into = std::clamp(OdtTwipsAttribute(properties, attribute, into), low, 31680);
  };
  readSize("fo:page-width", page.PageWidth, 720);
  readSize("fo:page-height", page.PageHeight, 720);
  readSize("fo:margin-left", page.LeftMargin, 0);
  readSize("fo:margin-right", page.RightMargin, 0);
  readSize("fo:margin-top", page.TopMargin, 0);
  readSize("fo:margin-bottom", page.BottomMargin, 0);
  if (const StringView* orientation = properties.FindAttribute("style:print-orientation"))
    page.Landscape = *orientation == u"portrait" ? 0 : 1;
  if (const StringView* format = properties.FindAttribute("style:num-format")) {
    section.PageNumberFormat = static_cast<uint8_t>(OdtNumFormat(*format));
    if (previous && previous->PageNumberFormat != section.PageNumberFormat) section.PageNumberStart = 1;
  }
  ReadColumns(properties, section);
  const TXmlNode& header = layout.Descendant({"style:header-style", "style:header-footer-properties"});
  if (header.FindAttribute("fo:margin-bottom")) {
    const int32_t space = std::max(OdtTwipsAttribute(header, "fo:margin-bottom", 0), OdtTwipsAttribute(header, "fo:min-height", 0));
    page.HeaderDistance = page.TopMargin;
    page.TopMargin = std::clamp(page.TopMargin + space, 0, 31680);
  }
  const TXmlNode& footer = layout.Descendant({"style:footer-style", "style:header-footer-properties"});
  if (footer.FindAttribute("fo:margin-top")) {
    const int32_t space = std::max(OdtTwipsAttribute(footer, "fo:margin-top", 0), OdtTwipsAttribute(footer, "fo:min-height", 0));
    page.FooterDistance = page.BottomMargin;
    page.BottomMargin = std::clamp(page.BottomMargin + space, 0, 31680);
  }
}

void TOdtReader::ReadHeaderFooter(const TXmlNode& element, THeaderFooterSlot slot, TSection& section, TSection* previous) {
  section.Slot(slot) = 0;
  if (HeaderFooterUnits > kMaxOdtHeaderFooterUnits) return;
  auto& story = C.StoryPars[static_cast<size_t>(TCollectedStory::HeadersFooters)];
  if (element.IsEmpty()) {
    // A page without a header after one with a header shows an empty one, not the old one.
    if (!previous || previous->Slot(slot) == 0) return;
    auto par = Doc.CreatePar();
    par->Format = DefaultParFormat();
    const TObjHandle container = Doc.AddRangeObject(NewField(TRangeKind::HeaderFooter));
    par->AppendTag(TTagKind::RangeBegin, container);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par->AppendTag(TTagKind::RangeEnd, container);
    story.push_back(std::move(par));
    section.Slot(slot) = container;
    return;
  }
  const bool savedInside = InsidePar;
  InsidePar = false;
  Mode = TOdtMode::HeaderFooter;
  std::vector<std::unique_ptr<TPar>> pars;
  TPar* const mainPar = CurPar;
  Side = &pars;
  CurPar = &AppendPar(Doc.CreatePar());
  const TObjHandle container = Doc.AddRangeObject(NewField(TRangeKind::HeaderFooter));
  CurPar->AppendTag(TTagKind::RangeBegin, container);
  {
    TDeferredScope deferred(*this);
    ReadBody(element);
  }
  if (!pars.empty() && pars.back()->Length == 0 && pars.size() > 1) pars.pop_back();
  if (pars.size() == 1 && pars.back()->Length == 0) pars.clear();
  Side = nullptr;
  CurPar = mainPar;
  if (!pars.empty()) {
    pars.back()->AppendTag(TTagKind::RangeEnd, container);
    section.Slot(slot) = container;
    for (auto& par : pars) {
      HeaderFooterUnits += static_cast<uint64_t>(par->Text.Size() / 2);
      story.push_back(std::move(par));
    }
  } else {
    Doc.DeleteRangeObject(container);
  }
  Mode = TOdtMode::Main;
  InsidePar = savedInside;
}

}  // namespace qlx
