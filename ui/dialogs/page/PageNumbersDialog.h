// The "Insert Page Numbers" dialog: where page numbers go (header or footer), how they are
// aligned and whether the first page shows one, with a miniature of the page at the caret.
// The Insert Page Numbers command runs it on the remembered choice and inserts the numbers.
#pragma once

#include "engine/model/sections/PageFormat.h"
#include "platform/Forms.h"
#include "ui/dialogs/format/FormatPreview.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace qlx {

class TDoc;

inline constexpr const char* kPageNumbersBlockedText =
    "This document contains one or more nonempty headers or footers. Page numbers cannot be inserted automatically "
    "in the existing headers/footers because this might affect the current contents of these headers or footers "
    "badly.\r\rTo insert a page number, please\r\r a) activate the \"View | Header and Footer\" mode,\r b) place the "
    "caret within the target header or footer,\r c) use the \"Insert Page Number\" button from the "
    "\"Header/Footer\" toolbar.";

// Position (0 header, 1 footer), alignment (0 left, 1 centre, 2 right, 3 inside, 4 outside)
// and the first-page flag, as the options keep them.
using TPageNumberChoice = std::array<uint8_t, 3>;

// What "&Format..." runs: the page-number format of the document; true when it changed it.
using TPageNumberFormatRunner = std::function<bool()>;

class TPageNumForm {
 public:
  TPageNumForm(const TPageFormat& page, const TPageNumberChoice& choice, TPageNumberFormatRunner runFormat = {});
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  TPageNumberChoice Choice() const;
  const platform::TSurface& PreviewBitmap() { return Preview.Bitmap(); }

 private:
  std::unique_ptr<platform::TForm> Form_;
  TPreviewBox Preview;
  TPageFormat Page;
  TPageNumberFormatRunner RunFormat;
  void PaintPreview();
  void FormatClicked();
};

// Tests answer the dialog instead of showing it: true for OK.
using TPageNumFormRunner = std::function<bool(TPageNumForm& form)>;
void SetPageNumFormRunner(TPageNumFormRunner runner);

// The dialog on the choice; true on OK, when the choice is updated.
bool ExecutePageNumbersDialog(const TPageFormat& page, TPageNumberChoice& choice,
                              TPageNumberFormatRunner runFormat = {});

// The Insert Page Numbers command: the dialog on the remembered choice, then the numbers as
// one undoable step, or the reason they cannot go in. True when numbers were inserted.
bool InsertPageNumbersWithDialog(TDoc& doc);

}  // namespace qlx
