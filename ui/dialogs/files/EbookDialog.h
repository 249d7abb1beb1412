// "Save As eBook": the book's ten texts, its cover (the document's pictures as thumbnails,
// "(None)", or a picture file), and the export's switches, which the dialog writes into the
// options as they change (the command restores them on Cancel). Save applies the cover
// choice to the document as one undoable step; the preview writes the book to a temporary
// file, takes the cover choice back and opens the book in the desktop's reader.
#pragma once

#include "engine/writers/epub/EbookCovers.h"
#include "engine/writers/epub/EbookExport.h"
#include "platform/Forms.h"
#include "platform/Surface.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

class TEbookForm {
 public:
  TEbookForm(TDoc& doc, const TSaveDocAsEbook_Options& texts);
  platform::TForm& Form() { return *Form_; }

  // The ten edits' texts in field order.
  TSaveDocAsEbook_Options GetOptions() const;
  // True when Save may close the dialog; otherwise the faulty field is focused and told.
  bool ValidateInput();
  // Writes the chosen cover into the document; true when that changed the document.
  bool ApplyCoverChoice();
  // Every control's change or click: the switches follow the controls at once.
  void ControlChange(const std::string& sender);

  // The cover list: "(None)" first, then the candidates, then "Load from file...".
  const std::vector<TAvailableCover>& Covers() const { return Covers_; }
  int32_t ChosenCover() const;

 private:
  TDoc& Doc;
  std::unique_ptr<platform::TForm> Form_;
  std::vector<TAvailableCover> Covers_;
  // The thumbnails' pixels, one square of ThumbnailSize per item of the cover box.
  std::vector<std::vector<uint32_t>> Thumbnails;
  bool Ready = false;
  int32_t ThumbnailSize = 62;
  void FillCoverComboBox();
  void LoadCoverFromFile();
  void Preview();
  std::vector<uint32_t> PictureThumbnail(TObjHandle shape);
  std::vector<uint32_t> TextThumbnail(const std::string& text);
  void ShowCoverItems(int32_t chosen);
};

// Tests answer the dialog instead of showing it: true for Save.
using TEbookFormRunner = std::function<bool(TEbookForm& form)>;
void SetEbookFormRunner(TEbookFormRunner runner);
// Where "Load from file" gets its picture (the program's picture dialog unless a test
// installs its own).
using TEbookPictureChooser = std::function<std::optional<String>()>;
void SetEbookPictureChooser(TEbookPictureChooser chooser);
// Opens a finished book for the preview; the desktop's reader unless a test installs its own.
using TEbookReaderLauncher = std::function<bool(const String& file)>;
void SetEbookReaderLauncher(TEbookReaderLauncher launcher);

// Runs the dialog with the texts: on Save the cover choice is in the document and `texts`
// holds the edits; false on Cancel.
bool ExecuteEbookDialog(TDoc& doc, TSaveDocAsEbook_Options& texts);

}  // namespace qlx
