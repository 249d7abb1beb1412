// Hiding the white space between pages in Print Layout: a program-wide view option under
// which each page shows only its text between the top and bottom margins (no headers and
// footers) and the pages stand 2 pixels apart. Switching it lays every open document out
// again with its first visible page kept where it stands on the screen.
#pragma once

namespace qlx {

class TDocForm;
class TDoc;

bool& WhiteSpaceHiddenOption();
// Whether the window's pages are cut now: the option, in Print Layout, outside print preview.
bool WhiteSpaceHiddenIn(TDocForm& form);
// Brings the window's layout in line with the option (after the option or the view mode
// changed); nothing when it already is.
void ApplyWhiteSpaceOption(TDocForm& form);
// Command 8110: flips the option for every open document.
void ToggleWhiteSpace();

// After the document's layout was freed, its window (if any) arranges and lays out the pages
// it shows again.
void LayOutWindowAgain(TDoc& doc);

// Printing lays the pages out whole: while one of these lives the document's pages are not
// cut, and the view's own layout comes back afterwards.
class TWhiteSpaceShownForPrint {
 public:
  explicit TWhiteSpaceShownForPrint(TDoc& doc);
  ~TWhiteSpaceShownForPrint();
  TWhiteSpaceShownForPrint(const TWhiteSpaceShownForPrint&) = delete;
  TWhiteSpaceShownForPrint& operator=(const TWhiteSpaceShownForPrint&) = delete;

 private:
  TDoc& Doc;
  bool WasHidden = false;
};

}  // namespace qlx
