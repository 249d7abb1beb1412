/*
 * Keeps one replaceable clipboard behind a global pointer and falls back to a desktop-backed
 * object while none is installed. Copying renders the first selected range as text and as RTF and
 * hands both to the desktop in one call. Pasting runs the other way: the paste engine is given the
 * current clipboard's paste source and asks it for data by format.
 */
#include "ui/document/EditClipboard.h"

#include "engine/model/Doc.h"
#include "engine/operations/PasteEngine.h"
#include "engine/operations/SelectionQueries.h"
#include "engine/operations/TextBoundaries.h"
#include "engine/writers/SaveDispatcher.h"
#include "foundation/Memory.h"
#include "platform/DesktopClipboard.h"


namespace qlx {
namespace {

class TDesktopEditClipboard final : public IEditClipboard, public IPasteClipboard {
 public:
  bool CopySelection(TDoc& doc) override {
    if (!HasSelection(doc)) return false;
    platform::SetDesktopClipboard(SelectionAsText(doc), SelectionAsRtf(doc));
    return true;
  }
  // One object plays both roles, so the source lives exactly as long as the clipboard itself.
  IPasteClipboard& PasteSource() override { return *this; }

  bool Open(int32_t) override { return true; }
  void Close() override {}
  bool HasFormat(int32_t format) override {
    if (format == ClipboardFormat::Rtf) return platform::DesktopClipboardRtf().has_value();
    if (format == ClipboardFormat::UnicodeText) return platform::DesktopClipboardText().has_value();
    return false;
  }
  bool Read(int32_t format, Bytes& out) override {
    if (format == ClipboardFormat::Rtf) {
      const std::optional<std::string> rtf = platform::DesktopClipboardRtf();
      if (!rtf) return false;
      out.assign(rtf->begin(), rtf->end());
      return true;
    }
    if (format != ClipboardFormat::UnicodeText) return false;
    const std::optional<String> text = platform::DesktopClipboardText();
    if (!text) return false;
    // The reader gets UTF-16 units, low byte first, with a closing zero unit: "A" becomes the four
    // bytes 41 00 00 00.
    out.resize((text->size() + 1) * 2);
    for (size_t i = 0; i <= text->size(); ++i) {
      const char16_t unit = i < text->size() ? (*text)[i] : u'\0';
      out[2 * i] = static_cast<char>(unit & 0xFF);
      out[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    return true;
  }
  bool NotWholeWords() override { return false; }
};

TDesktopEditClipboard& DesktopStandIn() {
  // Built on first use and kept until the program ends, so references and pointers to it stay
  // valid.
  static TDesktopEditClipboard standIn;
  return standIn;
}
IEditClipboard* gEditClipboard = nullptr;

TDocRange FirstSelectedRange(TDoc& doc) { return doc.Selection().GetRange(0); }

}  // namespace

void SetEditClipboard(IEditClipboard* clipboard) {
  gEditClipboard = clipboard;
  SetPasteClipboard(&EditClipboard().PasteSource());
}

IEditClipboard& EditClipboard() { return gEditClipboard ? *gEditClipboard : DesktopStandIn(); }

std::string SelectionAsRtf(TDoc& doc) {
  if (!HasSelection(doc)) return {};
  TMemory buffer;
  TDocSavingOptions saving;
  saving.ToMemory = true;
  saving.Target = &buffer;
  saving.Format = 0;
  saving.Flags = SaveFlag::SaveCopy;
  saving.Range = FirstSelectedRange(doc);
  // A failed write gives the same empty string as no selection.
  if (WriteDocument(doc, saving) != 0) return {};
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}

String SelectionAsText(TDoc& doc) {
  if (!HasSelection(doc)) return {};
  String text = GetFullRangeText(doc, FirstSelectedRange(doc), 0);
  String withLineEnds;
  withLineEnds.reserve(text.size());
  for (char16_t unit : text) {
    withLineEnds += unit;
    // The model ends a paragraph with a bare CR, so "a\rb" leaves here as "a\r\nb".
    if (unit == u'\r') withLineEnds += u'\n';
  }
  return withLineEnds;
}

}  // namespace qlx
