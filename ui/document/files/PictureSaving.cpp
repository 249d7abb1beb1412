/*
 * Writes pictures from a document to disk, either as their stored bytes or converted to the chosen
 * type, and picks numbered names for them. SavePictures collects the selection and sends the first
 * picture through the dialog; the folder and type chosen there are then used for the remaining
 * ones. The numbering is one shared object: each proposed name advances its counter, and each
 * accepted name resets its template, so the order of those calls decides the next name. Clip
 * library saves use their own names and ask again until the file lies inside the library.
 */
#include "ui/document/files/PictureSaving.h"

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/pictures/ColorReduction.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/pictures/GifImage.h"
#include "foundation/pictures/JpegImage.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/Metafile.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "ui/document/clipboard/ClipLibrary.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qlx {
namespace {

constexpr const char16_t* kDefaultPictureTemplate = u"Picture%s%s";

// Replaces the first two "%s" from left to right, padding first and then digits; further ones and
// other characters are copied as they stand. "Picture%s%s" with "00" and "7" gives "Picture007".
String FormatPictureTemplate(const String& pattern, const String& padding, const String& digits) {
  String out;
  int used = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's' && used < 2) {
      out += used++ == 0 ? padding : digits;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

String DecimalText(uint32_t number) {
  const std::string digits = std::to_string(number);
  return String(digits.begin(), digits.end());
}

// The range is half-open: within one paragraph, offsets 3 to 5 take in 3 and 4 but not 5. An empty
// range therefore holds nothing, and paragraphs strictly between the ends count whole.
bool InSelectedRange(const TDocRange& range, int32_t par, int32_t offset) {
  if (par < range.Start.Par || par > range.End.Par) return false;
  if (par == range.Start.Par && offset < range.Start.Offset) return false;
  if (par == range.End.Par && offset >= range.End.Offset) return false;
  return true;
}

// The bytes the picture keeps, when they already are a file of the type.
std::optional<Bytes> StoredBytesOfType(const TDocGraphic& graphic, TPictureFileType type) {
  std::optional<Bytes> stored = graphic.ReadStoredBytes();
  if (!stored) return std::nullopt;
  const TPictureFormat format = DetectPictureFormat(*stored);
  // Bmp has no case here, so a BMP file is made by conversion whatever bytes the picture stores.
  const bool same = (type == TPictureFileType::Png && format == TPictureFormat::Png) ||
                    (type == TPictureFileType::Jpeg && format == TPictureFormat::Jpeg) ||
                    (type == TPictureFileType::Gif && format == TPictureFormat::Gif) ||
                    (type == TPictureFileType::Emf && format == TPictureFormat::Emf) ||
                    (type == TPictureFileType::Wmf && format == TPictureFormat::Wmf);
  if (!same) return std::nullopt;
  return stored;
}

// A GIF of the bitmap: its own colours when it has at most 256, else reduced to 256.
Bytes EncodePictureGif(platform::TBitmap bitmap) {
  ReduceBitmapColorDepth(bitmap);
  // The depth reduction above comes first so that a bitmap with few colours can become indexed and
  // keep them; only one that is still not indexed loses colours here.
  if (!bitmap.IsIndexed()) bitmap = ReduceBitmapColors(bitmap, 7);
  TGIFImage gif;
  gif.AddFrame(bitmap);
  return gif.SaveToStream();
}

// The picture converted to the type from its bitmap (a metafile of the other kind is drawn
// first, so a metafile is written as one bitmap record); nullopt when it cannot be.
std::optional<Bytes> ConvertedPictureBytes(TShape& shape, TPictureFileType type) {
  // PNG is taken straight from the graphic and needs no bitmap; the other types depend on
  // CreateBitmap succeeding.
  if (type == TPictureFileType::Png) {
    Bytes png = shape.Graphic().GetPngData();
    if (png.empty()) return std::nullopt;
    return png;
  }
  platform::TBitmap bitmap;
  if (!shape.Graphic().CreateBitmap(bitmap) || bitmap.IsEmpty()) return std::nullopt;
  Bytes bytes;
  switch (type) {
    case TPictureFileType::Jpeg: bytes = EncodeJpeg(bitmap); break;
    case TPictureFileType::Gif: bytes = EncodePictureGif(bitmap); break;
    case TPictureFileType::Emf: bytes = platform::RecordBitmapMetafile(bitmap); break;
    case TPictureFileType::Wmf: bytes = platform::RecordBitmapWindowsMetafile(bitmap); break;
    default: bytes = platform::WriteBmp(bitmap); break;
  }
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

String PictureLibraryFolder() { return platform::ExcludeTrailingSeparator(GetOptionsHolder().ClipLib.Folder); }

void NotePictureInClipLibrary(const String& fileName) {
  const String library = PictureLibraryFolder();
  // Only a file inside the library makes its display stale, so saves elsewhere mark nothing. An
  // empty library folder means there is none to check.
  if (!library.empty() && ClipSubfolderOf(fileName, library)) CurrentSaveHost().MarkClipLibraryForRefresh();
}

// The picture through the dialog, or beside the previous one under the next free number.
bool SaveOnePicture(TShape& shape, const TPictureSaveDialog* dialog, bool several, String& folder,
                    TPictureFileType& type) {
  TPictureNaming& naming = PictureNaming();
  if (dialog) {
    TPictureSaveRequest request;
    request.Title = u"Save Picture As";
    request.Type = type;
    // NextName advances the counter even if the user then cancels, so the next proposal moves on
    // by one.
    request.FileName = platform::JoinPath(folder, naming.NextName() + String(PictureFileExtension(type)));
    const std::optional<TPictureSaveAnswer> answer = (*dialog)(request);
    if (!answer || answer->FileName.empty()) return false;
    type = answer->Type;
    folder = platform::FolderPart(answer->FileName);
    // Learning happens before the write, so the numbering follows the chosen name even if writing
    // fails. After "Photo007" the next picture is tried as "Photo008".
    naming.LearnFrom(platform::ChangeExtension(platform::NamePart(answer->FileName), u""), several);
    const bool written = WritePictureFile(shape, answer->FileName, type);
    if (written) NotePictureInClipLibrary(answer->FileName);
    return written;
  }
  String name;
  // Each pass takes a new number until the name is free, so pictures saved without asking do not
  // replace existing files. If "Photo008" exists, "Photo009" is tried.
  do {
    name = platform::JoinPath(folder, naming.NextName() + String(PictureFileExtension(type)));
  } while (platform::FileExists(name));
  const bool written = WritePictureFile(shape, name, type);
  if (written) NotePictureInClipLibrary(name);
  return written;
}

}  // namespace

StringView PictureFileExtension(TPictureFileType type) {
  // Clamping keeps a value outside the enum from indexing past the six extensions; their order
  // must match the enum.
  const auto index = static_cast<size_t>(std::clamp(static_cast<int32_t>(type), 0, 5));
  return kPictureExtensions[index];
}

TPictureFileType OwnPictureFileType(const TShape& shape) {
  switch (shape.Graphic().Kind()) {
    case TPictureKind::Jpeg: return TPictureFileType::Jpeg;
    case TPictureKind::Metafile: {
      const std::optional<Bytes> stored = shape.Graphic().ReadStoredBytes();
      // The kind alone does not tell the two metafile types apart, so the bytes decide. Unreadable
      // or unrecognised bytes count as EMF.
      return stored && DetectPictureFormat(*stored) == TPictureFormat::Wmf ? TPictureFileType::Wmf
                                                                           : TPictureFileType::Emf;
    }
    default: return TPictureFileType::Png;
  }
}

std::vector<TShape*> SelectedPictures(TDoc& doc) {
  std::vector<TShape*> pictures;
  const auto add = [&](TShape* shape) {
    // An inline picture can be selected as a shape and also lie in the selected text; the search
    // keeps it from being saved twice. Null and deleted shapes are dropped here too.
    if (shape && !shape->Deleted && std::find(pictures.begin(), pictures.end(), shape) == pictures.end())
      pictures.push_back(shape);
  };
  for (TObjHandle handle : doc.SelectedShapes) add(doc.ShapeOf(handle));
  const TCompoundFragment& selection = doc.Selection();
  for (int32_t i = 0; i < selection.GetCount(); ++i) {
    const TDocRange range = selection.GetRange(i);
    // The bounds are held to the existing paragraphs, so a range reaching past the document's end
    // is cut short.
    for (int32_t par = std::max(0, range.Start.Par); par <= range.End.Par && par < doc.ParagraphCount(); ++par) {
      std::vector<TShape*> here;
      for (TObjHandle handle : doc.Paragraph(par).AnchoredShapes) {
        TShape* shape = doc.ShapeOf(handle);
        if (shape && shape->Props.Placement == TPlacementKind::Inline &&
            InSelectedRange(range, par, shape->AnchorOffset))
          here.push_back(shape);
      }
      // The anchor list is not assumed to be in text order, so the pictures of a paragraph are
      // sorted by offset before they join the result.
      std::sort(here.begin(), here.end(), [](const TShape* a, const TShape* b) { return a->AnchorOffset < b->AnchorOffset; });
      for (TShape* shape : here) add(shape);
    }
  }
  return pictures;
}

TShape* SoleSelectedPicture(TDoc& doc) {
  const std::vector<TShape*> pictures = SelectedPictures(doc);
  if (pictures.size() != 1) return nullptr;
  const TCompoundFragment& selection = doc.Selection();
  // With no text range, or just a caret as tested below, the picture can only have come from the
  // selected shapes, so nothing else is selected with it.
  if (selection.GetCount() == 0) return pictures.front();
  if (selection.GetCount() > 1) return nullptr;
  const TDocRange range = selection.GetRange(0);
  if (range.Start.Par == range.End.Par && range.Start.Offset == range.End.Offset) return pictures.front();
  // Text selected: only the picture's own character may be.
  const TShape& picture = *pictures.front();
  const bool onlyPicture = range.Start.Par == range.End.Par && range.End.Offset - range.Start.Offset == 1 &&
                           picture.Props.Placement == TPlacementKind::Inline &&
                           picture.AnchorOffset == range.Start.Offset;
  return onlyPicture ? pictures.front() : nullptr;
}

bool WritePictureFile(TShape& shape, const String& fileName, TPictureFileType type) {
  // Stored bytes come first because they keep the picture exactly as it is; conversion is the
  // fallback.
  std::optional<Bytes> bytes = StoredBytesOfType(shape.Graphic(), type);
  if (!bytes) bytes = ConvertedPictureBytes(shape, type);
  // A picture that cannot become the type leaves no file behind, half-written or old.
  if (!bytes || bytes->empty()) return false;
  return platform::ReplaceFileAtomically(fileName, *bytes);
}

std::optional<TPictureSaveAnswer> RunPictureSaveDialog(const TPictureSaveRequest& request) {
  TSaveAsRequest dialog;
  dialog.Title = platform::Utf16ToUtf8(request.Title);
  dialog.Filter = kSavePictureFilter;
  dialog.FileName = request.FileName;
  // The dialog counts filters from 1 and the enum from 0, so Png, 5, is filter 6. The entries of
  // kSavePictureFilter must stay in enum order for this and for the way back below.
  dialog.FilterIndex = static_cast<int32_t>(request.Type) + 1;
  const TSaveAsAnswer answer = RunSaveAsDialog(dialog);
  if (!answer.Accepted || answer.FileName.empty()) return std::nullopt;
  const auto type = static_cast<TPictureFileType>(std::clamp(answer.FilterIndex - 1, 0, 5));
  String name = platform::AbsolutePath(answer.FileName);
  // Only a name without any extension gets one; a typed extension stays even if it differs from
  // the chosen type, and the type decides what is written.
  if (platform::ExtensionOf(name).empty()) name += PictureFileExtension(type);
  return TPictureSaveAnswer{name, type};
}

String TPictureNaming::NextName() {
  // The counter returns to 1 just short of the type's limit, so the addition cannot overflow.
  Counter = Counter >= std::numeric_limits<uint32_t>::max() - 1 ? 1 : Counter + 1;
  const String digits = DecimalText(Counter);
  // With Digits 3, number 8 gets "00" and becomes "008", while 1000 gets no padding and simply
  // grows longer.
  const String padding(static_cast<size_t>(std::max<int32_t>(0, Digits - static_cast<int32_t>(digits.size()))), u'0');
  return FormatPictureTemplate(Template.empty() ? String(kDefaultPictureTemplate) : Template, padding, digits);
}

void TPictureNaming::LearnFrom(const String& chosenStem, bool several) {
  size_t digitsStart = chosenStem.size();
  while (digitsStart > 0 && chosenStem[digitsStart - 1] >= u'0' && chosenStem[digitsStart - 1] <= u'9') --digitsStart;
  const size_t digitCount = chosenStem.size() - digitsStart;
  // Nine digits at most fit the 32-bit counter, since 999999999 is below its limit. A longer run
  // of digits is treated as part of the name.
  if (digitCount > 0 && digitCount <= 9) {
    Template = chosenStem.substr(0, digitsStart) + u"%s%s";
    Counter = static_cast<uint32_t>(std::stoul(platform::Utf16ToUtf8(chosenStem.substr(digitsStart))));
    Digits = static_cast<int32_t>(digitCount);
  } else if (several) {
    // The counter is left alone: if "Picture1" was proposed and the user chose "Holiday", the next
    // picture becomes "Picture2".
    Template = kDefaultPictureTemplate;
  } else {
    // The chosen name itself counts as number 1, so without padding "Holiday" is followed by
    // "Holiday2".
    Counter = 1;
    Template = chosenStem.empty() ? String(kDefaultPictureTemplate) : chosenStem + u"%s%s";
  }
  GeneralOptions().SavePicTmplt = platform::Utf16ToUtf8(Template);
}

TPictureNaming& PictureNaming() {
  // Only the template comes back from the options, on first use; the counter and digit count start
  // at 0 in each run.
  static TPictureNaming naming = [] {
    TPictureNaming made;
    const Bytes saved = GeneralOptions().SavePicTmplt;
    if (!saved.empty()) made.Template = platform::Utf8ToUtf16(saved);
    return made;
  }();
  return naming;
}

int SavePictures(TDoc& doc, const TPictureSaveDialog& dialog) {
  const std::vector<TShape*> pictures = SelectedPictures(doc);
  if (pictures.empty() || !dialog) return 0;
  String folder = ProposedSaveFolder();
  if (folder.empty()) folder = GetAppFolder(TAppFolder::UserFolder);
  // The first picture's own type is just the proposal; the dialog can change it, and the loop
  // below then uses the changed type for every other picture.
  TPictureFileType type = OwnPictureFileType(*pictures.front());
  if (!SaveOnePicture(*pictures.front(), &dialog, pictures.size() > 1, folder, type)) return 0;
  int saved = 1;
  // A picture that fails here is left out of the count without stopping the rest, whereas a
  // cancelled or failed first one ends the command.
  for (size_t i = 1; i < pictures.size(); ++i) saved += SaveOnePicture(*pictures[i], nullptr, true, folder, type) ? 1 : 0;
  RequestUIUpdate();
  return saved;
}

int SavePictures(TDoc& doc) { return SavePictures(doc, RunPictureSaveDialog); }

bool AddPictureClipToLibrary(TShape& shape, const TPictureSaveDialog& dialog) {
  TClipLibraryOptions& options = GetOptionsHolder().ClipLib;
  const String library = PictureLibraryFolder();
  if (library.empty() || !dialog) return false;
  ForceFolders(library + u"/Images");
  ForceFolders(library + u"/Tables");
  // The remembered subfolder may have been removed or renamed since, so Images, created just
  // above, takes its place.
  if (!FolderExists(platform::JoinPath(library, options.AddGraphicClip_RecentFolder)))
    options.AddGraphicClip_RecentFolder = u"Images";
  TPictureSaveRequest request;
  request.Title = platform::Utf8ToUtf16(kClipLibraryTitle);
  request.Type = OwnPictureFileType(shape);
  for (;;) {
    const String folder = platform::JoinPath(library, options.AddGraphicClip_RecentFolder);
    // The name is worked out anew on each round, so after a refused folder the proposal is back
    // inside the library but keeps the type the user last chose.
    request.FileName = NextFreeClipName(folder, PictureFileExtension(request.Type));
    const std::optional<TPictureSaveAnswer> answer = dialog(request);
    if (!answer) return false;
    request.Type = answer->Type;
    const std::optional<String> subfolder = ClipSubfolderOf(answer->FileName, library);
    if (!subfolder) {
      ShowErrorFmtW(kClipOutsideLibraryFormat, library);
      continue;
    }
    if (!WritePictureFile(shape, answer->FileName, answer->Type)) return false;
    // The remembered clip and subfolder change only after a successful write, so a cancelled or
    // failed attempt leaves both as they were.
    options.RecentClip = answer->FileName;
    options.AddGraphicClip_RecentFolder = *subfolder;
    CurrentSaveHost().MarkClipLibraryForRefresh();
    RequestUIUpdate();
    return true;
  }
}

}  // namespace qlx
