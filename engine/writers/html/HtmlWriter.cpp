/*
 * Holds what the page writer shares: the page info and layout source that a write reads, the entry
 * points, and the conversions for text, colours, lengths and link targets. WriteHtml runs a
 * THtmlWriter with the current page info and turns an exception into a result code.
 * WriteHtmlFragment swaps in info for a fragment, sends the range through the save dispatcher into
 * memory, then puts the former info back. The info is shared by the whole module, so it must be
 * set before a write starts.
 */
#include "engine/writers/html/HtmlWriter.h"
#include "platform/HookRegistry.h"

#include "engine/writers/html/HtmlWriterState.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/text/Memory.h"
#include "engine/writers/saving/WriterOutput.h"
#include "platform/Unicode.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <exception>

namespace qlx {

namespace {

THtmlPageInfo gPageInfo;
// Users of this source test it for null and then do without the layout's answers.
THook<IHtmlLayoutSource*> gLayoutSource{"HTML writer: the page layout (tab widths, spacing, symbol glyphs)", THookFiller::Engine};

struct TNamedColor {
  uint32_t Value;
  const char* Name;
};
// Values are 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
constexpr std::array<TNamedColor, 16> kNamedColors = {{
    {0x000000, "black"}, {0x008000, "green"}, {0xC0C0C0, "silver"}, {0x00FF00, "lime"},
    {0x808080, "gray"}, {0x008080, "olive"}, {0xFFFFFF, "white"}, {0x00FFFF, "yellow"},
    {0x000080, "maroon"}, {0x800000, "navy"}, {0x0000FF, "red"}, {0xFF0000, "blue"},
    {0x800080, "purple"}, {0x808000, "teal"}, {0xFF00FF, "fuchsia"}, {0xFFFF00, "aqua"},
}};

// Schemes whose links would run code or carry a document of their own when followed.
constexpr std::array<std::string_view, 4> kRefusedSchemes = {"javascript", "vbscript", "data", "livescript"};

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The scheme as a browser sees it: blanks and control characters inside it are ignored.
std::string SchemeOf(const std::string& target) {
  std::string scheme;
  for (const char c : target) {
    if (c == ':') return Lower(scheme);
    if (static_cast<unsigned char>(c) <= 0x20) continue;
    // A character that no scheme can hold ends the search: in "docs/a:b" the slash comes before
    // the colon, so there is no scheme.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    scheme += c;
  }
  return {};
}

}  // namespace

void SetHtmlPageInfo(const THtmlPageInfo& info) { gPageInfo = info; }
void SetHtmlLayoutSource(IHtmlLayoutSource* source) { gLayoutSource = source; }
IHtmlLayoutSource* HtmlLayoutSource() { return gLayoutSource; }
const THtmlPageInfo& CurrentHtmlPageInfo() { return gPageInfo; }

std::string HtmlEscape(StringView text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'&': out += "&amp;"; break;
      case u'<': out += "&lt;"; break;
      case u'>': out += "&gt;"; break;
      case u' ':
        // Three blanks give two no-break spaces and a plain one, so the run keeps its width and
        // can still wrap at its end.
        out += i + 1 < text.size() && text[i + 1] == u' ' ? "\xC2\xA0" : " ";
        break;
      default: {
        // Runs of ordinary characters convert as one piece, so surrogate pairs stay whole.
        size_t end = i;
        while (end < text.size() && text[end] != u'&' && text[end] != u'<' && text[end] != u'>' && text[end] != u' ')
          ++end;
        out += platform::Utf16ToUtf8(text.substr(i, end - i));
        // The loop's own increment then lands on end, the first character not yet written.
        i = end - 1;
      }
    }
  }
  return out;
}

std::string HtmlAttrText(StringView text) {
  std::string out;
  // Working on bytes is enough, because the escaped characters are ASCII and never occur inside a
  // multi-byte UTF-8 sequence.
  for (const char c : platform::Utf16ToUtf8(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string HtmlColor(uint32_t color) {
  color &= 0xFFFFFF;
  for (const TNamedColor& named : kNamedColors)
    if (named.Value == color) return named.Name;
  char text[8];
  // Red and blue change places: 0x123456 has red 56, green 34 and blue 12, and becomes #563412.
  // The eight bytes just hold the hash sign, six digits and the terminator.
  std::snprintf(text, sizeof text, "#%.6x", (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF));
  return text;
}

std::string PtText(int32_t twips) {
  char text[32];
  // A twip is a twentieth of a point, so 250 gives 12.5pt.
  std::snprintf(text, sizeof text, "%g", twips * 0.05);
  const std::string value = text;
  return value == "0" || value == "-0" ? std::string("0") : value + "pt";
}

std::string LinkTarget(StringView target) {
  std::string text = platform::Utf16ToUtf8(target);
  const size_t first = text.find_first_not_of(" \t\r\n");
  text = first == std::string::npos ? std::string() : text.substr(first);
  if (text.empty()) return {};
  const std::string scheme = SchemeOf(text);
  for (const std::string_view refused : kRefusedSchemes)
    if (scheme == refused) return {};
  if (scheme.empty() && text.front() != '#' && Lower(text.substr(0, 4)) == "www.") text = "http://" + text;
  std::string out;
  for (const char c : text) {
    if (c == ' ') out += "%20";
    else if (c == '\\') out += '/';
    else out += c;
  }
  return out;
}

uint8_t WriteHtml(TSaveContext& context) {
  try {
    THtmlWriter writer(context, gPageInfo);
    writer.Run();
  } catch (const std::exception&) {
    return 2;
  }
  // Output errors that raised no exception are picked up here.
  return context.Out.Failed() ? 2 : 0;
}

std::string WriteHtmlFragment(TDoc& doc, const TDocRange& range, const String& pictureFolder) {
  const THtmlPageInfo saved = gPageInfo;
  THtmlPageInfo fragment;
  fragment.Fragment = true;
  fragment.PictureFolder = pictureFolder;
  // WriteHtml takes its info from gPageInfo, and the saving options have no field set for it here,
  // so the fragment's settings travel through the shared variable.
  gPageInfo = fragment;
  TMemory memory;
  TDocSavingOptions options;
  options.ToMemory = true;
  options.Target = &memory;
  options.Flags = SaveFlag::SaveHtml | SaveFlag::SaveCopy;
  options.Range = range;
  const uint8_t result = WriteDocument(doc, options);
  gPageInfo = saved;
  if (result != 0) return {};
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

void RegisterHtmlWriter() { RegisterFormatWriter(TWriterKind::Html, WriteHtml); }

}  // namespace qlx
