#include "ui/document/clipboard/FormatClipboards.h"

namespace qlx {

TFontFormatClipboard& FontFormatClipboard() {
  static TFontFormatClipboard clipboard;
  return clipboard;
}

TParFormatClipboard& ParFormatClipboard() {
  static TParFormatClipboard clipboard;
  return clipboard;
}

void CopyToParFormatClipboard(const TParFormat& format, const String& text) {
  TParFormatClipboard& clipboard = ParFormatClipboard();
  clipboard.Format = format;
  // What ties a paragraph to its style, outline, list or table does not travel with its
  // formatting: whoever pastes finds these undefined.
  for (const TParProp p : {TParProp::Style, TParProp::OutlineLevel, TParProp::List, TParProp::ListLevel,
                           TParProp::TableLevel, TParProp::Collapsed})
    SetParFormatFieldUndefined(clipboard.Format, static_cast<int>(p));
  clipboard.Text = text;
  clipboard.Filled = true;
}

}  // namespace qlx
