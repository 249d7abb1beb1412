// The Hyperlink dialog: the target of a link (an Internet address, a file, a file with a
// bookmark, or "#" and a bookmark of this document), its screen tip and the text it shows.
// It inserts a link over the selection or edits the link at the caret, each as one undo
// step. Targets are typed or picked with the file dialog or the bookmark chooser, of this
// document or another; a "#" inside what looks like a file name and "%xx" escapes in a file
// name are questioned before the link is made.
#pragma once

#include "platform/Forms.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qlx {

class TDoc;
class TField;

class THyperlinkForm {
 public:
  // `editing`: the Edit Hyperlink command (4541); otherwise Insert Hyperlink (4540).
  THyperlinkForm(TDoc& doc, bool editing);
  ~THyperlinkForm();
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec(bool editing);
  // Runs the form; true when the document changed.
  bool Run();

 private:
  void Open();
  void ControlClick(const std::string& name);
  void ChooseFile();
  void ChooseBookmarkHere();
  void ChooseBookmarkElsewhere();
  bool CheckAndApply();
  void Apply(const String& target, const String& bookmark, const String& text);

  TDoc& Doc;
  TField* Link = nullptr;          // the edited link, none when inserting
  std::unique_ptr<platform::TForm> Form_;
  bool HadSelection = false;
  bool SelectedAddress = false;    // the dialog itself selected the address at the caret
  bool TextLocked = false;         // the selection itself stays the link's text
  bool Changed = false;
};

// The questions of OK about a target (the text of the address edit), for the dialog and
// its tests: which "#" makes a file-and-bookmark question, and which "%xx" escape asks.
// Empty when the target raises no such question.
struct THyperlinkTargetParts {
  String Target;    // before the first "#"
  String Bookmark;  // after it
  bool HasBookmark = false;
};
THyperlinkTargetParts SplitHyperlinkTarget(StringView text);
// True when a "#" past the first character splits what looks like a file name: the text is
// no Internet address and the extension of the whole text has 1 to 3 characters or is a
// known file extension.
bool HashLooksLikePartOfFileName(StringView text);
// The first "%" followed by two hexadecimal digits in a file target, searched from its
// fourth-last character back to its first; empty when none (or the target is an address).
String EscapeInFileName(StringView target);

// Insert Hyperlink and Edit Hyperlink. True when the document changed.
bool EditHyperlinkWithDialog(TDoc& doc, bool editing);

}  // namespace qlx
