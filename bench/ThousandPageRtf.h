// Benchmark tool: the long RTF document (about a thousand pages) the RTF and printing
// benchmarks share: headings, body text with runs, a list, a footnote on every page and a
// table every fifth page.
#pragma once

#include <string>

namespace qlx::bench {

inline constexpr int kPages = 1000;

inline std::string BodyParagraph(int page, int n) {
  std::string s = "\\pard\\plain\\s0\\ql\\fi360\\sb60\\sa120\\f0\\fs24 ";
  for (int sentence = 0; sentence < 5; ++sentence) {
    s += "Page " + std::to_string(page) + " paragraph " + std::to_string(n) +
         " tells its story in plain words, with {\\b bold} and {\\i\\cf1 coloured italic} runs, ";
    s += "caf\\'e9 and na\\'efve spelt with escapes, a dash\\u8212?and {\\f1 another face} now and then. ";
  }
  // The caller passes n from 0 to 3, so one paragraph a page carries the footnote.
  if (n == 2) s += "{\\super\\chftn}{\\footnote\\pard\\plain\\s3\\fs20{\\super\\chftn} A note on page " +
                   std::to_string(page) + " with {\\i its own} words.}";
  return s + "\\par\n";
}

inline std::string ListItems(int page) {
  std::string s;
  for (int i = 0; i < 3; ++i)
    s += "\\pard\\plain\\s4\\fi-360\\li720\\ls1\\ilvl0\\f0\\fs24 {\\listtext\\'95\\tab}Item " + std::to_string(i) +
         " of the list on page " + std::to_string(page) + "\\par\n";
  return s;
}

inline std::string Table(int page) {
  std::string s;
  for (int row = 0; row < 4; ++row) {
    // Each \cellx is a cell's right edge in twips, not its width: 3000, 6000 and 9000 make three
    // equal cells. \clcbpat2 shades the last one with colour 2 of the colour table, the light
    // grey.
    s += "\\trowd\\trgaph108\\trleft0\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx3000"
         "\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx6000\\clcbpat2\\cellx9000\n";
    for (int cell = 0; cell < 3; ++cell)
      s += "\\pard\\plain\\intbl\\f0\\fs22 Row " + std::to_string(row) + " cell " + std::to_string(cell) +
           " of page " + std::to_string(page) + "\\cell ";
    s += "\\row\n";
  }
  // A paragraph without \intbl ends the table, so the text after it stays outside.
  return s + "\\pard\\plain\\par\n";
}

// Headings, body text with runs, a list, a footnote on every page and a table every fifth,
// for `pages` pages.
inline std::string GeneratedDocumentOfPages(int pages) {
  // The numbers used in the text are defined here and must stay in step with it: fonts, colours,
  // styles, and \ls1, which leads through the override to list 1 and its bullet.
  std::string s =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
      "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}"
      "{\\colortbl;\\red0\\green0\\blue255;\\red230\\green230\\blue230;}"
      "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sb240\\sa60\\keepn\\b\\f1\\fs32\\sbasedon0\\snext0 heading 1;}"
      "{\\s3\\fs20\\sbasedon0 footnote text;}{\\*\\cs10\\super Footnote Reference;}"
      "{\\s4\\fi-360\\li720\\sbasedon0 List Paragraph;}}"
      "{\\*\\listtable{\\list\\listtemplateid1\\listid1{\\listlevel\\levelnfc23\\levelstartat1\\fi-360\\li720"
      "{\\leveltext\\'01\\'95;}{\\levelnumbers;}\\f2}}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
      "{\\info{\\title A long document}{\\author Bench}}\n";
  // No page break is written: a page here is a batch of text, and the real page count depends on
  // the layout.
  for (int page = 0; page < pages; ++page) {
    s += "\\pard\\plain\\s1\\sb240\\sa60\\keepn\\b\\f1\\fs32 Chapter " + std::to_string(page) + "\\par\n";
    for (int n = 0; n < 4; ++n) s += BodyParagraph(page, n);
    s += ListItems(page);
    // Pages 4, 9, 14 and so on, counted from 0: 1000 pages give 200 tables.
    if (page % 5 == 4) s += Table(page);
  }
  return s + "}";
}

// Built on the first call and kept until the program ends, so callers share one string and may
// hold the reference.
inline const std::string& GeneratedDocument() {
  static const std::string rtf = GeneratedDocumentOfPages(kPages);
  return rtf;
}

}  // namespace qlx::bench
