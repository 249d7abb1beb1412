/*
 * Settles pictures and shapes once a document has been read. One pass walks the INCLUDEPICTURE
 * fields, turns a field's reference into a local path or an https address, reads the bytes, puts
 * the decoded picture into the field's result and then removes the field. A second pass brings
 * shape properties to a common form and renumbers the floating shapes. The downloader is shared
 * state set through a hook, while the cache of downloads lives for a single resolving pass.
 */
#include "engine/readers/loader/PictureFixups.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/readers/loader/FormatDetection.h"
#include "engine/readers/loader/LoadContext.h"
#include "engine/readers/loader/ReaderSupport.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Bitmap.h"
#include "platform/LinkedFiles.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <map>
#include <memory>

namespace qlx {

namespace {

// The program fetches them over HTTPS; the tools and tests without it fetch nothing.
THook<TLinkedPictureDownloader> gDownloaderHook{"pictures: linked pictures fetched from the web", THookFiller::Program};
THook<TLinkedPictureDownloader>& Downloader() { return gDownloaderHook; }

// Distinct addresses fetched in one load; a document naming more is not fetched further.
constexpr size_t kMaxDownloadsPerLoad = 64;
constexpr uint8_t kHeaderFooterLayer = 3;

bool StartsWithNoCase(StringView text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

String WithForwardSlashes(StringView text) {
  String out(text);
  std::replace(out.begin(), out.end(), u'\\', u'/');
  return out;
}

String FolderOf(const String& path) {
  // Expects forward slashes: "/docs/a.rtf" gives "/docs", and a bare "a.rtf" gives an empty
  // folder, which later makes relative references refused.
  const size_t slash = path.find_last_of(u'/');
  return slash == String::npos ? String() : path.substr(0, slash);
}

// The first argument of the code that is not a switch: the picture's reference.
String ReferenceOf(const TField& field) {
  for (const String& word : TokenizeFieldCode(field.Code))
    if (!word.empty() && word.front() != u'\\') return word;
  return {};
}

struct TResultPicture {
  bool BeginFound = false;
  std::size_t AfterBegin = 0;    // byte offset right after the begin mark
  std::size_t FirstSize = 0;     // bytes of the result's first item; 0 for an empty result
  TObjHandle Shape = kNoObject;  // the picture standing first in the result
};

// Scans in two states: until the field's begin mark is met items are passed over, then the very
// next item, character or tag, settles the answer and stops the scan.
TResultPicture FindResultPicture(const TPar& par, TObjHandle field) {
  TResultPicture found;
  bool next = false;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(),
      [&](std::size_t, std::size_t, int32_t) {
        if (next) found.FirstSize = 2;  // a literal character
        return !next;
      },
      [&](std::size_t offset, const TTag& tag, int32_t) {
        if (next) {
          // The field's own end mark right after its begin mark means an empty result. FirstSize
          // then stays 0, so the end mark is not deleted as if it were content.
          const bool ownEnd = tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd) && tag.Value == field;
          if (!ownEnd) found.FirstSize = kTagSize;
          if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) found.Shape = tag.Value;
          return false;
        }
        if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin) && tag.Value == field) {
          found.BeginFound = true;
          found.AfterBegin = offset + kTagSize;
          next = true;
        }
        return true;
      });
  return found;
}

// Gives nullptr when the bytes can't be stored or decoded. The shape is not yet in the document at
// that point, so a failure leaves the document as it was.
std::unique_ptr<TShape> PictureShapeFromBytes(TDoc& doc, std::string_view bytes) {
  auto shape = std::make_unique<TShape>(&doc);
  if (!shape->Graphic().StorePicture(bytes)) return nullptr;
  if (!shape->Graphic().Load()) return nullptr;
  const TSize pixels = shape->Graphic().NaturalPixelSize();
  // The natural size is kept in twips, so the decoded pixel size is converted here.
  shape->Props.NaturalWidth = pixels.Width * kTwipsPerPixel;
  shape->Props.NaturalHeight = pixels.Height * kTwipsPerPixel;
  return shape;
}

// The downloads of one load: each address is fetched at most once, a failure included.
class TDownloadCache {
 public:
  std::optional<Bytes> Fetch(const std::string& url) {
    // The look-up comes before the limit, so an address fetched earlier is still served once 64
    // addresses are in the cache.
    if (const auto it = Results.find(url); it != Results.end()) return it->second;
    if (Results.size() >= kMaxDownloadsPerLoad || !Downloader()) return std::nullopt;
    std::optional<Bytes> bytes = Downloader()(url, TLinkedPictureLimits{});
    if (bytes && bytes->size() > TLinkedPictureLimits{}.MaxBytes) bytes.reset();
    // A nullopt is stored as well, so a dead address named by ten fields costs one attempt rather
    // than ten.
    Results[url] = bytes;
    return bytes;
  }

 private:
  std::map<std::string, std::optional<Bytes>> Results;
};

// The new picture takes the place of the result's first character (the placeholder picture,
// which is freed, or the text a reader put there), or fills an empty result.
void PutPictureIntoResult(TDoc& doc, TPar& par, const TResultPicture& result, std::unique_ptr<TShape> shape) {
  // The document takes ownership of the shape and gives the handle that the tag will carry.
  const TObjHandle handle = doc.AddShape(std::move(shape));
  if (result.Shape != kNoObject) doc.DeleteShape(result.Shape);
  // Deleting first and inserting at the same offset keeps AfterBegin valid, since it lies before
  // the removed bytes. The new tag therefore lands directly after the begin mark.
  if (result.FirstSize > 0) par.Text.Delete(result.AfterBegin, result.FirstSize);
  InsertFormatTag(par.Text, result.AfterBegin, static_cast<uint8_t>(TTagKind::InlineObject), handle);
  par.RecountLength();
  par.TextChanged();
}

bool SamePoint(const std::vector<TPoint>& p, size_t a, size_t b) { return p[a].X == p[b].X && p[a].Y == p[b].Y; }

}  // namespace

void SetLinkedPictureDownloader(TLinkedPictureDownloader downloader) { Downloader() = std::move(downloader); }

// Kind starts as Refused, so each early return below is a refusal. With the base folder "/docs",
// "img\a.png" becomes "/docs/img/a.png".
TLinkedPictureSource ClassifyLinkedPicture(StringView reference, StringView baseFolder) {
  TLinkedPictureSource source;
  if (reference.empty()) return source;
  if (StartsWithNoCase(reference, u"https://")) {
    const Bytes url = platform::Utf16ToUtf8(reference);
    // Blanks and control characters have no place in an address a document hands out.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; }))
      return source;
    source.Kind = TLinkedPictureSource::TKind::Https;
    source.Url = url;
    return source;
  }
  String path;
  if (StartsWithNoCase(reference, u"file://")) {
    // Only files of this computer: "file:///path" or "file://localhost/path".
    String rest = WithForwardSlashes(reference.substr(7));
    // Nine characters are erased, not ten, so the slash after the host stays:
    // "localhost/pics/a.png" becomes "/pics/a.png".
    if (StartsWithNoCase(rest, u"localhost/")) rest.erase(0, 9);
    if (rest.empty() || rest.front() != u'/') return source;
    path = std::move(rest);
  } else {
    const size_t colon = reference.find(u':');
    // Any other scheme (plain http among them) is refused; a one-letter "scheme" is a drive
    // letter, which names no file here.
    if (colon != StringView::npos && colon > 1) return source;
    if (colon == 1) return source;
    path = WithForwardSlashes(reference);
    if (path.empty()) return source;
    if (path.front() != u'/') {
      if (baseFolder.empty()) return source;
      path = String(baseFolder) + u"/" + path;
    }
  }
  source.Kind = TLinkedPictureSource::TKind::LocalFile;
  source.Path = std::move(path);
  return source;
}

std::optional<Bytes> ReadLinkedPicture(const TLinkedPictureSource& source, bool mayDownload) {
  const TLinkedPictureLimits limits;
  std::optional<Bytes> bytes;
  if (source.Kind == TLinkedPictureSource::TKind::LocalFile) bytes = platform::ReadLinkedFile(source.Path, limits.MaxBytes);
  else if (source.Kind == TLinkedPictureSource::TKind::Https && mayDownload && Downloader())
    bytes = Downloader()(source.Url, limits);
  // The size is checked again here because an installed downloader is any function and may return
  // more than it was asked for.
  if (bytes && bytes->size() > limits.MaxBytes) bytes.reset();
  return bytes;
}

// Rows from h/3 to 2h/3, both included, are not looked at, as a placeholder may draw its sign
// there. With a height of 30, rows 0 to 9 and 21 to 29 must be white.
bool IsBlankPlaceholderPicture(TShape& shape) {
  platform::TBitmap bitmap;
  // A picture that can't be rendered does not count as blank, so ResolveIncludePictures keeps it
  // instead of replacing it.
  if (!shape.Graphic().CreateBitmap(bitmap) || bitmap.IsEmpty()) return false;
  const int32_t h = bitmap.Height();
  for (int32_t y = 0; y < h; ++y) {
    if (y >= h / 3 && y <= 2 * h / 3) continue;
    for (int32_t x = 0; x < bitmap.Width(); ++x)
      if ((bitmap.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
  }
  return true;
}

void ResolveIncludePictures(TLoadContext& c) {
  TDoc& doc = c.Doc;
  // Handles are gathered first because the loop below removes fields from the very list being
  // walked here.
  std::vector<TObjHandle> fields;
  for (const auto& field : doc.RangeObjects())
    if (field->Kind == TRangeKind::Field && field->FieldType() == TFieldType::IncludePicture)
      fields.push_back(doc.HandleOf(field.get()));
  if (fields.empty()) return;
  // A preview shows what the file holds; it never reaches for other files or the network.
  const bool mayFetch = !(c.Options.Flags & kOpenPreview);
  // A download needs both the user's option and a load that is not a preview; local files need
  // just the latter.
  const bool mayDownload = mayFetch && (LoadSaveOptions().Flags & kLoadSaveFlagsDownloadImages) != 0;
  const String baseFolder = c.Options.FromMemory ? String() : FolderOf(WithForwardSlashes(c.Options.FileName));
  TDownloadCache downloads;
  // The flag is pushed for the whole loop and popped at the end, so an early return added in
  // between would leave it set.
  doc.PushModeFlagOn(DocMode::NoPostActions);
  UpdateRangeObjects(doc);
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    const TObjHandle handle = *it;
    TField* field = doc.RangeObjectOf(handle);
    // A field can disappear with the removal of another one, so its handle is looked up afresh.
    if (!field) continue;
    const TDocRange range = FieldRange(doc, handle);
    if (range.Start.Par < 0 || range.Start.Par >= doc.ParagraphCount()) continue;
    TPar& par = doc.Paragraph(range.Start.Par);
    const TResultPicture result = FindResultPicture(par, handle);
    if (!result.BeginFound) continue;
    if (result.Shape != kNoObject) {
      TShape* current = doc.ShapeOf(result.Shape);
      // A real picture stored in the file wins over its link: nothing is fetched for it.
      if (current && !IsBlankPlaceholderPicture(*current)) {
        RemoveField(doc, handle);  // the stored picture stays, the link goes
        continue;
      }
    }
    const String reference = ReferenceOf(*field);
    if (reference.empty()) continue;
    // The code is rewritten with the reference alone before the preview test, so fields left in
    // place, in a preview or after a failed fetch, also lose their switches.
    field->Code = u"INCLUDEPICTURE \"" + EscapeFieldCodeText(reference) + u"\"";
    if (!mayFetch) continue;
    const TLinkedPictureSource source = ClassifyLinkedPicture(reference, baseFolder);
    std::optional<Bytes> bytes;
    if (source.Kind == TLinkedPictureSource::TKind::LocalFile)
      bytes = platform::ReadLinkedFile(source.Path, TLinkedPictureLimits{}.MaxBytes);
    else if (source.Kind == TLinkedPictureSource::TKind::Https && mayDownload)
      bytes = downloads.Fetch(source.Url);
    // A failed read leaves the field and its present result in the document.
    if (!bytes) continue;
    std::unique_ptr<TShape> shape = PictureShapeFromBytes(doc, *bytes);
    if (!shape) continue;
    PutPictureIntoResult(doc, par, result, std::move(shape));
    // The edit moved the marks of this paragraph, so they are rescanned before the field is
    // removed.
    RangeBook(doc).Request(range.Start.Par, range.Start.Par);
    UpdateRangeObjects(doc);
    RemoveField(doc, handle);
  }
  RangeBook(doc).Request(kRescanWholeDocument, kRescanToEnd);
  UpdateRangeObjects(doc);
  doc.PopModeFlag();
}

void NormalizeShapes(TLoadContext& c) {
  TDoc& doc = c.Doc;
  if (doc.ShapeCount() == 0) return;
  const bool rtfFamily = doc.Format == kFormatRtf || doc.Format == kFormatEncrypted;
  std::vector<TShape*> shapes = doc.ShapesInOrder();
  for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
    TShape& shape = **it;
    TShapeProps& props = shape.Props;
    // A shape without a type counts as a picture frame. Other types skip the repairs below but
    // still take part in the sorting.
    const int32_t type = props.HasProp(ShapeProp::ShapeType) ? props.GetProp(ShapeProp::ShapeType) : kPictureFrameShapeType;
    props.RemoveProp(ShapeProp::ShapeType);
    props.SetProp(ShapeProp::ShapeType, type);
    if (type != kPictureFrameShapeType) continue;
    if (props.IsFloating()) {
      TRect& r = props.FloatRect;
      // One missing side makes the whole rectangle unusable, so it is replaced by the natural size
      // at the origin.
      if (r.Left == kPropNone || r.Top == kPropNone || r.Right == kPropNone || r.Bottom == kPropNone)
        r = TRect{0, 0, props.NaturalWidth, props.NaturalHeight};
      props.SetPropIfMissing(ShapeProp::LayoutInCell, 1);
    }
    const TPlacementKind kind = props.Placement;
    // The wrap polygon has a meaning for these two placements alone; for the others it is dropped.
    // With None the behind-document setting is left as read.
    if (kind == TPlacementKind::Tight || kind == TPlacementKind::Through) {
      props.SetProp(ShapeProp::BehindDocument, 1);
    } else {
      props.WrapPolygon.clear();
      if (kind != TPlacementKind::None) props.RemoveProp(ShapeProp::BehindDocument);
    }
    if (!props.WrapPolygon.empty()) {
      // Repeated vertices (and the closing copy of the first) add nothing to the outline.
      std::vector<TPoint> points = WrapPolygonFromBytes(props.WrapPolygon);
      // Walking down from the end keeps the remaining indices valid while erasing. A, A, B, A
      // first becomes A, B, A, and the closing copy then goes, leaving A, B.
      for (size_t i = points.size(); i-- > 1;)
        if (SamePoint(points, i - 1, i)) points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
      if (points.size() >= 2 && SamePoint(points, 0, points.size() - 1)) points.pop_back();
      props.WrapPolygon = WrapPolygonToBytes(points);
    }
    if (rtfFamily) props.SetPropIfMissing(ShapeProp::LockAspectRatio, 1);
  }
  // Shapes of the header and footer layer come first, then the rest, both groups by their old
  // z-order.
  doc.SortShapes([](const TShape& a, const TShape& b) {
    const bool headerA = a.Layer == kHeaderFooterLayer, headerB = b.Layer == kHeaderFooterLayer;
    if (headerA != headerB) return headerA;
    return a.Props.ZOrder < b.Props.ZOrder;
  });
  int32_t z = 0;
  bool inHeaders = true;
  for (TShape* shape : doc.ShapesInOrder()) {
    // Numbering restarts at the first shape outside the headers: header shapes at 5 and 9 and body
    // shapes at 2 and 7 become 0, 1 and 0, 1.
    if (inHeaders && shape->Layer != kHeaderFooterLayer) {
      inHeaders = false;
      z = 0;
    }
    // Inline shapes take no number, so they leave no gap between the floating ones.
    if (shape->Props.IsFloating()) shape->Props.ZOrder = z++;
  }
}

}  // namespace qlx
