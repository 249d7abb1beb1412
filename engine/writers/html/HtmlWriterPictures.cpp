// Pictures of a page: each picture is saved as a PNG or JPEG file beside the page (in the
// page's "_files" folder when asked) under a name no other file there has, and referenced by
// an img element of its displayed size and wrapping; horizontal rules become hr elements,
// symbol-font characters small pictures of their glyphs, and the page background a tiled
// picture.
#include "engine/writers/html/HtmlWriterState.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/WriterOutput.h"
#include "platform/Files.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace qlx {

namespace {

// Turns shapes, symbol characters and the background into files on disk plus the markup that
// points at them. PreparePictureFolder has to run first, because an empty PageFolder makes
// SavePictureFile refuse and pictures drop out without an error. SavePictureFile then returns a
// name relative to the page, which PictureSource turns into the src text; an empty name means
// nothing was saved, and each caller handles that itself. Markup goes either into PendingText, as
// part of the current run, or through Write, and then FlushRun comes first so that earlier text
// stays in front.
constexpr int32_t kPosHRight = 3;
// An inch is 914400 EMU and 1440 twips, hence 635 EMU to a twip.
constexpr int32_t kEmuPerTwip = 635;

// Adding half the divisor rounds to the nearest pixel at 96 to the inch: 1440 twips give 96, 22
// give 1 and 23 give 2.
int32_t TwipsToPixels(int64_t twips) { return static_cast<int32_t>((twips * 96 + 720) / 1440); }

// A relative reference for src: blanks escaped, forward slashes.
std::string UrlPath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == ' ') out += "%20";
    else if (c == '\\') out += '/';
    else out += c;
  }
  return out;
}

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // The cast keeps bytes above 127 from reaching tolower as negative values, for which it is
  // undefined.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

std::string Percent(int32_t value) { return std::to_string(value) + "%"; }

// The style of a horizontal rule: its width (a percentage of the page or a length), height,
// colour and alignment.
std::string RuleStyle(const TShapeProps& props) {
  std::string width;
  const int32_t percent = props.GetProp(ShapeProp::PctHR);
  // The percentage is held in tenths: 500 gives a width of 50% with margins of 25% on both sides,
  // which centres the rule. Values outside 10 to 1000 fall back to the absolute width.
  if (percent >= 10 && percent <= 1000) {
    const int32_t margin = std::max(0, (100 - percent / 10) / 2);
    width = Percent(percent / 10) + ";margin-left:" + Percent(margin) + ";margin-right:" + Percent(margin) + ";";
  } else {
    const int32_t twips = props.GetProp(ShapeProp::WidthHR);
    width = twips < 1 ? std::string("100%") : PtText(twips);
  }
  std::string align;
  switch (props.GetProp(ShapeProp::AlignHR)) {
    case 0: align = ";text-align:left;margin-left:0"; break;
    case 2: align = ";text-align:right;margin-right:0"; break;
    default: break;
  }
  const int32_t height = props.GetProp(ShapeProp::HeightHR);
  // A height outside 2 to 31680 twips is replaced by 30 twips, which is 1.5 points.
  const std::string heightText = PtText(height >= 2 && height <= 31680 ? height : 30);
  const int32_t fill = props.GetProp(ShapeProp::FillColor);
  return "width:" + width + ";height:" + heightText + ";background:" + HtmlColor(static_cast<uint32_t>(fill)) +
         ";border:0" + align;
}

// EMU of a wrap distance as points for a margin ("0" for none).
std::string WrapMargin(const TShapeProps& props, int32_t key) { return PtText(props.GetProp(key) / kEmuPerTwip); }

}  // namespace

void THtmlWriter::PreparePictureFolder() {
  if (Out.ToMemory()) {
    // With output to memory there is no page path to derive a folder from, so the caller's folder
    // is used; if it is empty, no picture files are written.
    PageFolder = platform::Utf16ToUtf8(Info.PictureFolder);
    PicturePrefix.clear();
    return;
  }
  const String& file = Context.Options.TargetFile.empty() ? Doc.FileName : Context.Options.TargetFile;
  const std::filesystem::path page(platform::Utf16ToUtf8(file));
  PageFolder = page.parent_path().string();
  // A bare file name has no parent path, and an empty PageFolder would switch pictures off, so the
  // current directory is named explicitly.
  if (PageFolder.empty()) PageFolder = ".";
  // For a page "report.htm" the prefix is "report_files/", and it becomes part of each returned
  // name, so the reference and the file agree.
  PicturePrefix = Info.SeparateFolder ? page.stem().string() + "_files/" : std::string();
}

std::string THtmlWriter::SavePictureFile(const Bytes& data, const std::string& stem, const std::string& extension) {
  if (PageFolder.empty() || data.empty()) return {};
  // Files already beside the page are never overwritten: the next free number is taken.
  const bool glyph = stem == "symbol";
  std::string name;
  std::filesystem::path target;
  // The counters are raised before use and keep their value between calls, so a search goes on
  // from the last number tried: Img000001.png, then Img000002.png.
  do {
    char number[32];
    if (glyph) std::snprintf(number, sizeof number, "symbol%d", ++GlyphCounter);
    else std::snprintf(number, sizeof number, "Img%.6d", ++PictureCounter);
    name = PicturePrefix + number + extension;
    target = std::filesystem::path(PageFolder) / name;
  } while (platform::FileExists(platform::Utf8ToUtf16(target.string())));
  // The folder is created only here, so a page without saved pictures gets no "_files" folder.
  if (!platform::CreateDirectories(platform::Utf8ToUtf16(target.parent_path().string())) ||
      !platform::ReplaceFileAtomically(platform::Utf8ToUtf16(target.string()), data))
    return {};  // the page keeps its text; the picture is left out
  return name;
}

std::string THtmlWriter::PictureSource(const std::string& name) const {
  // A fragment has no fixed place of its own to resolve a relative name against, so it gets the
  // full path. Path escaping runs before attribute escaping, since the latter must see the final
  // text.
  const std::string source = Info.Fragment ? "file://" + (std::filesystem::path(PageFolder) / name).string() : name;
  return HtmlAttrText(platform::Utf8ToUtf16(UrlPath(source)));
}

// Writes a bare attribute with a leading blank, so it must be called while a start tag is still
// open. The picture's bytes are copied unchanged under their own extension in lower case.
void THtmlWriter::WriteBackgroundAttribute() {
  if (Info.BackgroundPicture.empty() || !platform::FileExists(Info.BackgroundPicture)) return;
  const std::optional<Bytes> data = platform::ReadWholeFile(Info.BackgroundPicture);
  if (!data) return;
  const std::string name = SavePictureFile(*data, "Img", LowerExtension(platform::Utf16ToUtf8(Info.BackgroundPicture)));
  if (!name.empty()) Write(" background=\"" + PictureSource(name) + "\"");
}

void THtmlWriter::AddSymbolGlyphs(StringView text) {
  IHtmlLayoutSource* layout = HtmlLayoutSource();
  for (const char16_t c : text) {
    // A glyph is drawn once per page for each character in each font, size, weight, slant
    // and colour.
    const std::array<int32_t, 5> key = {CurrentFormat[TCharProp::Font], CurrentFormat[TCharProp::Size],
                                        CurrentFormat[TCharProp::Bold], CurrentFormat[TCharProp::Italic],
                                        CurrentFormat[TCharProp::Color]};
    auto found = Glyphs.find({c, key});
    if (found == Glyphs.end()) {
      // Only the five properties in the key differ from the default format, so two characters with
      // equal keys cannot need different pictures.
      TCharFormat format = DefaultCharFormat();
      format[TCharProp::Font] = key[0];
      format[TCharProp::Size] = key[1];
      format[TCharProp::Bold] = key[2];
      format[TCharProp::Italic] = key[3];
      format[TCharProp::Color] = key[4];
      // A failed save is remembered too, as an empty name, so the same glyph is not drawn and
      // tried again.
      found = Glyphs.emplace(std::make_pair(c, key), SavePictureFile(layout->GlyphPicture(Doc, format, c), "symbol", ".png")).first;
    }
    if (found->second.empty()) {
      // Without a picture the character is written as text; codes F000 to F0FF lose their high
      // byte, so F0B7 becomes B7.
      PendingText += HtmlEscape(String(1, c >= 0xF000 && c <= 0xF0FF ? static_cast<char16_t>(c & 0xFF) : c));
      continue;
    }
    FlushRun();
    Write("<img alt=\"\" src=\"" + PictureSource(found->second) + "\">");
  }
}

void THtmlWriter::WritePicture(int32_t shapeHandle) {
  TShape* shape = Doc.ShapeOf(shapeHandle);
  if (!shape || shape->Deleted) return;
  const TShapeProps& props = shape->Props;
  if (shape->IsHorizontalRule()) {
    // A rule needs no file, so it is handled before the folder check and appears even when
    // pictures cannot be written.
    PendingText += "<hr style=\"" + RuleStyle(props) + "\">";
    return;
  }
  if (PageFolder.empty()) return;
  TDocGraphic& graphic = shape->Graphic();
  if (!graphic.HasData()) return;
  const bool jpeg = graphic.Kind() == TPictureKind::Jpeg;
  Bytes data;
  if (jpeg || graphic.Kind() == TPictureKind::Png) {
    // PNG and JPEG data is saved as stored, without re-encoding. If reading fails, data stays
    // empty and SavePictureFile declines it.
    if (auto stored = graphic.ReadStoredBytes()) data = std::move(*stored);
  } else {
    data = graphic.GetPngData();
  }
  const std::string name = SavePictureFile(data, "Img", jpeg ? ".jpg" : ".png");
  if (name.empty()) return;

  // Scale is in percent and the product is taken in 64 bits to avoid overflow: 2880 twips at 50
  // give 1440, or 96 pixels.
  int64_t width = int64_t{props.NaturalWidth} * props.ScaleX / 100;
  int64_t height = int64_t{props.NaturalHeight} * props.ScaleY / 100;
  FlushRun();
  std::string img = "<img alt=\"\" src=\"" + PictureSource(name) + "\"";
  const bool right = props.GetProp(ShapeProp::PosH) == kPosHRight;
  const TPar* anchor = shape->AnchorPar;
  const int32_t tableLevel = anchor ? GetParFormatField(anchor->Format, TParProp::TableLevel) : 0;
  // The undefined marker is excluded explicitly so that it is never compared as a real nesting
  // level. The style set here overrides the pixel attributes added at the end.
  if (props.AutoFit && tableLevel != kUndefined32 && tableLevel > 0) {
    img += " style=\"width:100%;max-height:100%\"";
  } else if (props.IsFloating()) {
    std::string left = "0", rightMargin = "0";
    if (props.Placement == TPlacementKind::TopAndBottom) {
      img += " style=\"display:block";
      // Auto margins place the block: position 1 fixes the left side, 3 the right, and any other
      // value leaves both auto, which centres it.
      left = props.GetProp(ShapeProp::PosH) == 1 ? "0" : "auto";
      rightMargin = right ? "0" : "auto";
    } else {
      img += std::string(" style=\"float:") + (right ? "right" : "left");
      // Only the side facing the text gets its wrap distance; the outer side stays 0, so the
      // picture sits at the edge.
      if (right) left = WrapMargin(props, ShapeProp::WrapDistLeft);
      else rightMargin = WrapMargin(props, ShapeProp::WrapDistRight);
    }
    // CSS reads the four margins as top, right, bottom, left.
    img += ";margin:" + WrapMargin(props, ShapeProp::WrapDistTop) + " " + rightMargin + " " +
           WrapMargin(props, ShapeProp::WrapDistBottom) + " " + left + "\"";
    // A floating picture with a known rectangle takes its size from there instead of the scaled
    // natural size.
    if (props.FloatRect.Left != kPropNone && props.FloatRect.Right != kPropNone) {
      width = int64_t{props.FloatRect.Right} - props.FloatRect.Left;
      height = int64_t{props.FloatRect.Bottom} - props.FloatRect.Top;
    }
  }
  img += " width=\"" + std::to_string(TwipsToPixels(width)) + "\" height=\"" + std::to_string(TwipsToPixels(height)) + "\">";
  Write(img);
}

}  // namespace qlx
