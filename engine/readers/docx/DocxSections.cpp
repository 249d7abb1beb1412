/*
 * Makes the document's sections and fills each from its w:sectPr. WordprocessingML puts a
 * section's properties at its end, so the nodes are gathered ahead in document order and
 * StartNextSection takes the next one as a section begins. They come from SectionProps, or from
 * SectionSources when the body is streamed, with NextSectionProps as the shared position in
 * either. ReadSectPr writes to the last section appended, so AppendSection has to come first.
 */
#include "engine/readers/docx/DocxReadState.h"

#include <algorithm>

namespace qlx {

// Needs at least one section: back() on an empty vector is undefined.
TSection& TDocxReadState::LastSection() { return *Sections.back(); }

TSection* TDocxReadState::AppendSection() {
  // At the cap nothing is added and the caller gets null, so LastSection still names the earlier
  // section.
  if (SectionsMade >= kMaxDocxSections) return nullptr;
  ++SectionsMade;
  TSection* section = Doc.SectionOf(Doc.AddSection());
  Sections.push_back(section);
  return section;
}

void TDocxReadState::CollectSectionProps(const TXmlNode& container, int depth) {
  for (const auto& child : container.Children) CollectSectionPropsOf(*child, depth, SectionProps);
}

// Looks at paragraphs and the listed wrappers only: a w:sectPr in a table, or one standing
// directly in the container, is not gathered here.
void TDocxReadState::CollectSectionPropsOf(const TXmlNode& node, int depth, std::vector<const TXmlNode*>& found) {
  if (node.Name == "w:p") {
    // The address of a tree node is stored, so the tree must live until StartNextSection has used
    // it.
    if (const TXmlNode& sectPr = node.Descendant({"w:pPr", "w:sectPr"}); !sectPr.IsEmpty()) found.push_back(&sectPr);
  } else if ((node.Name == "w:sdt" || node.Name == "w:customXml" || node.Name == "w:ins" || node.Name == "w:smartTag") &&
             depth < 16) {
    // A w:sdt keeps its blocks one level down in w:sdtContent, while the other wrappers hold them
    // directly. Wrappers at depth 16 or more are skipped, which bounds the recursion.
    const TXmlNode& container = node.Name == "w:sdt" ? node.ChildByName("w:sdtContent") : node;
    for (const auto& child : container.Children) CollectSectionPropsOf(*child, depth + 1, found);
  }
}

void TDocxReadState::StartNextSection() {
  // One entry is used up per call. When none are left ReadSectPr is not called, so the section
  // keeps the values it was created with.
  if (BodyStreamed) {
    if (NextSectionProps < SectionSources.size()) ReadSectPr(SectionPropsOf(SectionSources[NextSectionProps++]));
    return;
  }
  if (NextSectionProps < SectionProps.size()) ReadSectPr(*SectionProps[NextSectionProps++]);
}

void TDocxReadState::ReadSectPr(const TXmlNode& sectPr) {
  TSection& section = LastSection();
  TPageFormat& page = section.PageFormat;
  // The reader's note settings are the starting point; a w:footnotePr or w:endnotePr below then
  // changes this section's copy only.
  section.Footnotes = FootnoteProps;
  section.Endnotes = EndnoteProps;
  TSectColumns& columns = section.Columns;
  int filled = 0;
  const auto number = [](const TXmlNode& node, std::string_view name, int32_t fallback) {
    return DocxInt(node, name).value_or(fallback);
  };
  for (const auto& child : sectPr.Children) {
    const TXmlNode& node = *child;
    switch (DocxElementOf(node)) {
      case TDocxElement::Cols: {
        uint8_t equal = static_cast<uint8_t>(columns.EqualColumns);
        DocxBoolAttr(node, "w:equalWidth", equal);
        columns.EqualColumns = equal;
        // A missing or zero w:num gives one column.
        columns.ColumnCount = std::clamp(number(node, "w:num", 1), 1, kMaxSectionColumns);
        uint8_t separator = static_cast<uint8_t>(columns.SeparatorLine);
        DocxBoolAttr(node, "w:sep", separator);
        columns.SeparatorLine = separator;
        // Measures are in twips, 1440 to the inch: 720 is half an inch and 31680 is 22 inches.
        columns.ColumnSpacing = std::clamp(number(node, "w:space", 720), 0, 31680);
        // Own widths are read only for unequal columns. With w:num 2 and three w:col elements,
        // three widths are stored but ColumnCount stays 2.
        if (columns.EqualColumns == 0)
          for (const auto& col : node.Children) {
            if (col->Name != "w:col" || filled >= kMaxSectionColumns) continue;
            columns.Columns[static_cast<size_t>(filled)].Width = std::clamp(number(*col, "w:w", 0), 0, 31680);
            columns.Columns[static_cast<size_t>(filled)].Gap = std::clamp(number(*col, "w:space", 0), 0, 31680);
            ++filled;
          }
        break;
      }
      case TDocxElement::HeaderReference: ReadHeaderFooter(node, false); break;
      case TDocxElement::FooterReference: ReadHeaderFooter(node, true); break;
      case TDocxElement::FootnotePr: ReadNoteProps(section.Footnotes, node); break;
      case TDocxElement::EndnotePr: ReadNoteProps(section.Endnotes, node); break;
      case TDocxElement::LnNumType: {
        // A value out of range turns into 0 instead of the nearest limit: 150 gives 0, not 100.
        if (const auto countBy = DocxInt(node, "w:countBy"))
          page.LineNumberingCountBy = *countBy >= 0 && *countBy <= 100 ? *countBy : 0;
        if (const auto distance = DocxInt(node, "w:distance"))
          page.LineNumberingDistance = *distance >= 0 && *distance <= 31680 ? *distance : 0;
        if (node.FindAttribute("w:restart")) {
          const Bytes restart = node.AttributeBytes("w:restart");
          page.LineNumberingRestart = restart == "newSection" ? 1 : restart == "continuous" ? 2 : 0;
        }
        if (const auto start = DocxInt(node, "w:start"))
          page.LineNumberingStart = *start + 1 >= 1 && *start < 32767 ? *start + 1 : 1;
        break;
      }
      case TDocxElement::NoEndnote: page.EndnotesNotAtSectionEnd = static_cast<int8_t>(DocxToggle(node, false)); break;
      case TDocxElement::PgMar: {
        // An absent attribute leaves the field alone, and an unreadable one gives the fallback.
        // The sign is dropped, so -1440 becomes 1440. Raising the value to -31680 before std::abs
        // matters, because the smallest int32_t has no positive counterpart.
        const auto margin = [&](std::string_view name, int32_t fallback, int32_t& field) {
          if (node.FindAttribute(name)) field = std::min(std::abs(std::max(number(node, name, fallback), -31680)), 31680);
        };
        margin("w:top", 1440, page.TopMargin);
        margin("w:bottom", 1440, page.BottomMargin);
        margin("w:left", 1440, page.LeftMargin);
        margin("w:right", 1440, page.RightMargin);
        margin("w:header", 720, page.HeaderDistance);
        margin("w:footer", 720, page.FooterDistance);
        break;
      }
      case TDocxElement::PgNumType: {
        if (node.FindAttribute("w:start")) section.PageNumberStart = std::clamp(number(node, "w:start", -1), -1, 32767);
        const Bytes format = node.AttributeBytes("w:fmt");
        // A missing or unlisted format ends as Decimal.
        section.PageNumberFormat = format == "lowerLetter"   ? PageNumberStyle::LowerLetter
                                   : format == "upperLetter" ? PageNumberStyle::UpperLetter
                                   : format == "lowerRoman"  ? PageNumberStyle::LowerRoman
                                   : format == "upperRoman"  ? PageNumberStyle::UpperRoman
                                                             : PageNumberStyle::Decimal;
        break;
      }
      case TDocxElement::PgSz:
        // The fallbacks, 8.5 by 11 inches in twips, serve only when the attribute is there but
        // holds no number.
        if (node.FindAttribute("w:w")) page.PageWidth = std::clamp(number(node, "w:w", 12240), 144, 31680 * 4);
        if (node.FindAttribute("w:h")) page.PageHeight = std::clamp(number(node, "w:h", 15840), 144, 31680 * 4);
        if (node.AttributeBytes("w:orient") == "landscape") page.Landscape = 1;
        break;
      case TDocxElement::TitlePg: page.DifferentFirstPage = static_cast<int8_t>(DocxToggle(node, false)); break;
      case TDocxElement::Type:
        // A break's kind is kept on the section the break ends.
        if (Sections.size() >= 2) {
          // w:type says how its own section starts, so with sections A and B the type read for B
          // is stored on A. The first section has none before it and its type is dropped.
          const Bytes kind = DocxVal(node);
          Sections[Sections.size() - 2]->Columns.BreakKind = kind == "continuous" ? SectionBreak::Continuous
                                                             : kind == "evenPage" ? SectionBreak::EvenPage
                                                             : kind == "oddPage"  ? SectionBreak::OddPage
                                                                                  : SectionBreak::NewPage;
        }
        break;
      default: break;
    }
  }
  // Columns of their own widths keep the count the package gives: a writer may name fewer.
  (void)filled;
}

}  // namespace qlx
