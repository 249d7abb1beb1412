// The "Save As Web Page" dialog: the page's title, keywords and author, whether pictures go
// to a folder of their own, and the page's background colour and picture. It works on the
// program's web-page options and the document's web info; Cancel leaves both as they were.
#pragma once

#include "engine/writers/html/HtmlWriter.h"
#include "platform/Forms.h"
#include "ui/dialogs/format/FormatPreview.h"

#include <functional>
#include <memory>

namespace qlx {

class TDoc;

// What one document keeps for its web page between exports.
struct TWebPageInfo {
  String Title, Keywords, Author;
};
// The document's web info (empty texts until the first export).
TWebPageInfo& WebPageInfoOf(const TDoc& doc);
// Forgets the info of a document that closes.
void ForgetWebPageInfo(const TDoc& doc);

// The colours the "Color:" list offers after "(None)", as 0x00BBGGRR.
inline constexpr uint32_t kWebBackgroundNone = 0x80000000u;

// The background sample: the colour (none: the window colour), the picture tiled over it at
// the scale a page 8.5 inches wide would give it, "Preview" six times, and a frame.
void PaintWebBackgroundPreview(platform::TSurface& bitmap, uint32_t color, const String& picture);

class TSaveAsWebForm {
 public:
  explicit TSaveAsWebForm(TDoc& doc, String pagePath);
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();

  // Stores the three texts in the document's web info; false (with the message, the picture
  // edit focused) when the background picture no longer exists.
  bool Validate();
  // The page info the HTML writer needs for the current choices.
  THtmlPageInfo PageInfo() const;
  // Writes the page to `path` through the HTML writer; true when written.
  bool WriteWebPage(const String& path);

 private:
  TDoc& Doc;
  String PagePath;
  std::unique_ptr<platform::TForm> Form_;
  TPreviewBox Preview;
  bool Refreshing = false;
  void Refresh();
  void RefreshPreview();
  void OnClicked(const std::string& name);
  void OnChanged(const std::string& name);
  void Browse();
  void PreviewInBrowser();
};

// Tests answer the dialog instead of showing it: true for Save (the form's choices taken).
using TSaveAsWebRunner = std::function<bool(TSaveAsWebForm& form)>;
void SetSaveAsWebRunner(TSaveAsWebRunner runner);

// Shows the dialog for a page about to be written to `pagePath`: on Save the page is
// written and true returned; on Cancel the options and the document's web info are put back.
bool ExecuteSaveAsWebDialog(TDoc& doc, const String& pagePath);


}  // namespace qlx
