// "Bookmarks": picks one bookmark of a document by name, from a list in the order the user
// chose (by name or by place), or typed with the list following the typing. The Hyperlink
// dialog uses it for links to a bookmark of this document or of another.
#pragma once

#include "platform/Forms.h"
#include "platform/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

class TBookmarkForm {
 public:
  explicit TBookmarkForm(TDoc& doc);
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  String Result() const;

 private:
  void FillList(const String& select);
  void NameTyped();
  void SortChanged();
  bool OkAllowed();

  std::unique_ptr<platform::TForm> Form_;
  TDoc& Doc;
  std::vector<String> Names;
  bool Updating = false;
};

// Runs the chooser; true on OK with the chosen name.
bool ExecuteBookmarkDialog(TDoc& doc, String& name);

// The name a dialog's text control gives (a bookmark, an entry identifier): its UTF-8 text
// as UTF-16 without the blanks around it.
String NameOfControlText(const std::string& text);

}  // namespace qlx
