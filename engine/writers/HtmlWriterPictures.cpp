// Pictures of a page: each picture is saved as a PNG or JPEG file beside the page (in the
// page's "_files" folder when asked) under a name no other file there has, and referenced by
// an img element of its displayed size; horizontal rules become hr elements.
#include "engine/writers/HtmlWriterState.h"

#include "engine/model/Doc.h"
#include "engine/model/DocGraphic.h"
#include "engine/model/Shape.h"
#include "engine/writers/SaveDispatcher.h"
#include "engine/writers/WriterOutput.h"
#include "platform/Files.h"
#include "platform/Unicode.h"

#include <cstdio>
#include <filesystem>

namespace qlx {

namespace {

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

}  // namespace

void THtmlWriter::PreparePictureFolder() {
  if (Out.ToMemory()) {
    PageFolder = platform::Utf16ToUtf8(Info.PictureFolder);
    PicturePrefix.clear();
    return;
  }
  const String& file = Context.Options.TargetFile.empty() ? Doc.FileName : Context.Options.TargetFile;
  const std::filesystem::path page(platform::Utf16ToUtf8(file));
  PageFolder = page.parent_path().string();
  if (PageFolder.empty()) PageFolder = ".";
  PicturePrefix = Info.SeparateFolder ? page.stem().string() + "_files/" : std::string();
}

void THtmlWriter::WritePicture(int32_t shapeHandle) {
  TShape* shape = Doc.ShapeOf(shapeHandle);
  if (!shape || shape->Deleted) return;
  if (shape->IsHorizontalRule()) {
    PendingText += "<hr style=\"width:100%;height:" + PtText(30) + ";background:gray;border:0\">";
    return;
  }
  if (PageFolder.empty()) return;
  TDocGraphic& graphic = shape->Graphic();
  if (!graphic.HasData()) return;
  const bool jpeg = graphic.Kind() == TPictureKind::Jpeg;
  Bytes data;
  if (jpeg || graphic.Kind() == TPictureKind::Png) {
    if (auto stored = graphic.ReadStoredBytes()) data = std::move(*stored);
  } else {
    data = graphic.GetPngData();
  }
  if (data.empty()) return;

  // Files already beside the page are never overwritten: the next free number is taken.
  std::string name;
  std::filesystem::path target;
  do {
    char number[16];
    std::snprintf(number, sizeof number, "Img%.6d", ++PictureCounter);
    name = PicturePrefix + number + (jpeg ? ".jpg" : ".png");
    target = std::filesystem::path(PageFolder) / name;
  } while (platform::FileExists(platform::Utf8ToUtf16(target.string())));
  if (!platform::CreateDirectories(platform::Utf8ToUtf16(target.parent_path().string())) ||
      !platform::ReplaceFileAtomically(platform::Utf8ToUtf16(target.string()), data))
    return;  // the page keeps its text; the picture is left out

  const TShapeProps& props = shape->Props;
  const int64_t width = int64_t{props.NaturalWidth} * props.ScaleX / 100;
  const int64_t height = int64_t{props.NaturalHeight} * props.ScaleY / 100;
  FlushRun();
  std::string source = Info.Fragment ? "file://" + target.string() : name;
  std::string img = "<img alt=\"\" src=\"" + HtmlAttrText(platform::Utf8ToUtf16(UrlPath(source))) + "\"";
  if (props.IsFloating()) img += " style=\"float:left;margin:0 " + PtText(180) + " 0 0\"";
  img += " width=\"" + std::to_string(TwipsToPixels(width)) + "\" height=\"" + std::to_string(TwipsToPixels(height)) + "\">";
  Write(img);
}

}  // namespace qlx
