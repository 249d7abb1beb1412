/*
 * Finds the heading that stands for a place in the document, collects the headings around it in
 * one slot per level, and turns the slots into the lines of the hint. The heading index found by
 * ScrollHintHeading is the input of ScrollHintHeadingPath, whose slots ScrollHintText prints. No
 * state is kept between calls.
 */
#include "ui/document/window/ScrollHint.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/Par.h"

#include <string>

namespace qlx {

namespace {

// The heading level 0-8 of a paragraph whose style is a heading, else -1.
int32_t ScrollHintLevelOf(TDoc& doc, int32_t par) {
  // Lets callers pass a heading index of -1, which then gives an empty path.
  if (par < 0 || par >= doc.MainParagraphCount()) return -1;
  const TStyle* style = doc.Styles.At(GetParFormatField(doc.Paragraph(par).Format, TParProp::Style));
  return style && style->IsHeading() ? style->StyleId - 1 : -1;
}

// The heading as one line: its characters without the marks of tabs, breaks and objects.
String ScrollHintHeadingText(TDoc& doc, int32_t par) {
  String text;
  for (const char16_t c : doc.Paragraph(par).PlainText())
    if (c >= 0x20 || c == u'\t') text.push_back(c == u'\t' ? u' ' : c);
  while (!text.empty() && text.back() == u' ') text.pop_back();
  return text;
}

// Drops characters from the end until the rest fits together with the dots, then trailing spaces,
// so no gap stands before them. If not even the dots fit, they are returned alone.
String CutWithEllipsis(const String& text, int32_t maxWidth, const std::function<int32_t(StringView)>& width) {
  if (width(text) <= maxWidth) return text;
  String cut = text;
  while (!cut.empty() && width(cut + u"...") > maxWidth) cut.pop_back();
  while (!cut.empty() && cut.back() == u' ') cut.pop_back();
  return cut + u"...";
}

}  // namespace

int32_t ScrollHintHeading(TDoc& doc, const std::vector<int32_t>& pageParagraphs,
                          const std::vector<int32_t>& aboveMiddle, bool printLayout) {
  if (printLayout) {
    for (const int32_t par : pageParagraphs)
      if (ScrollHintLevelOf(doc, par) >= 0) return par;
  } else {
    for (auto it = aboveMiddle.rbegin(); it != aboveMiddle.rend(); ++it)
      if (ScrollHintLevelOf(doc, *it) >= 0) return *it;
  }
  // With no page paragraphs the search starts at the document's last paragraph.
  const int32_t first = pageParagraphs.empty() ? doc.MainParagraphCount() : pageParagraphs.front();
  for (int32_t par = std::min(first, doc.MainParagraphCount()) - 1; par >= 0; --par)
    if (ScrollHintLevelOf(doc, par) >= 0) return par;
  return -1;
}

TScrollHintPath ScrollHintHeadingPath(TDoc& doc, int32_t heading, int32_t pageLastPar) {
  TScrollHintPath path;
  const int32_t level = ScrollHintLevelOf(doc, heading);
  if (level < 0) return path;
  path[size_t(level)] = ScrollHintHeadingText(doc, heading);
  // Its parents: the nearest earlier heading of each higher level.
  int32_t above = level;
  for (int32_t par = heading - 1; par >= 0 && above > 0; --par) {
    const int32_t l = ScrollHintLevelOf(doc, par);
    // Only a level above the last one taken counts: from level 2, earlier headings of levels 2, 1,
    // 1, 0 (nearest first) fill slot 1 from the nearer one, then slot 0.
    if (l < 0 || l >= above) continue;
    path[size_t(l)] = ScrollHintHeadingText(doc, par);
    above = l;
  }
  // Deeper headings that follow on the page, while each goes deeper.
  int32_t below = level;
  for (int32_t par = heading + 1; par <= pageLastPar && par < doc.MainParagraphCount(); ++par) {
    const int32_t l = ScrollHintLevelOf(doc, par);
    if (l < 0) continue;
    // After a level 1 heading, levels 2, 3, 2 fill slots 2 and 3, and the second 2 ends the walk.
    if (l <= below) break;
    path[size_t(l)] = ScrollHintHeadingText(doc, par);
    below = l;
  }
  return path;
}

String ScrollHintText(int32_t page, bool printLayout, const TScrollHintPath& path, int32_t maxWidth,
                      const std::function<int32_t(StringView)>& width) {
  String text;
  if (printLayout) {
    const std::string caption = "Page " + std::to_string(page + 1);
    text.assign(caption.begin(), caption.end());
  }
  int32_t lines = 0;
  for (const String& heading : path) {
    if (heading.empty()) continue;
    if (!text.empty()) text.push_back(u'\n');
    // The indent counts printed lines, not levels: headings in slots 0 and 2 get 0 and 7 spaces.
    text += String(size_t(7 * lines), u' ') + CutWithEllipsis(heading, maxWidth, width);
    ++lines;
  }
  return text;
}

}  // namespace qlx
