// Saving a document's pictures as picture files: the six file types of the picture save
// dialog, the write of one picture in a type (its stored bytes as they are when the type is
// its own, else converted), Save Picture As for the selected pictures (the first through the
// dialog, the rest numbered after it), and picture clips in the clip library.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qlx {

class TDoc;
class TShape;

enum class TPictureFileType : int32_t { Bmp = 0, Emf = 1, Wmf = 2, Jpeg = 3, Gif = 4, Png = 5 };

inline constexpr const char* kSavePictureTitle = "Save Picture As";
inline constexpr const char* kSavePictureFilter =
    "Windows Bitmaps (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|Windows Metafile (*.wmf)|*.wmf|"
    "JPEG File Interchange Format (*.jpg;*.jpeg)|*.jpg;*.jpeg|CompuServe GIF (*.gif)|*.gif|"
    "Portable Network Graphics (*.png)|*.png";

// ".bmp", ".emf", ".wmf", ".jpg", ".gif", ".png".
StringView PictureFileExtension(TPictureFileType type);
// The type the picture's stored bytes already are (PNG when they are nothing the list has).
TPictureFileType OwnPictureFileType(const TShape& shape);

// The pictures of the selection: the selected floating shapes, then the pictures in the
// selected text, in document order, each once.
std::vector<TShape*> SelectedPictures(TDoc& doc);

// The one picture that is all the selection holds, or null.
TShape* SoleSelectedPicture(TDoc& doc);

// Writes the picture as a file of the type: its stored bytes unchanged when they are of that
// type, else converted from its bitmap. A type it cannot be converted to leaves no file.
bool WritePictureFile(TShape& shape, const String& fileName, TPictureFileType type);

// What the picture save dialog is shown and answers.
struct TPictureSaveRequest {
  String Title;
  String FileName;  // full path with the extension of the type
  TPictureFileType Type = TPictureFileType::Png;
};
struct TPictureSaveAnswer {
  String FileName;
  TPictureFileType Type = TPictureFileType::Png;
};
using TPictureSaveDialog = std::function<std::optional<TPictureSaveAnswer>(const TPictureSaveRequest&)>;
// The program's save dialog with the picture types.
std::optional<TPictureSaveAnswer> RunPictureSaveDialog(const TPictureSaveRequest& request);

// The numbered names of saved pictures: a template with "%s" for the number's padding and
// its digits (the padding first, so "Picture%s%s" gives "Picture001"), a counter and a digit
// count, kept for the whole run.
struct TPictureNaming {
  String Template = u"Picture%s%s";
  uint32_t Counter = 0;
  int32_t Digits = 0;
  // The next name without extension: the counter advances and is padded to the digits.
  String NextName();
  // Learns from a name the user chose: trailing digits continue the numbering from there.
  void LearnFrom(const String& chosenStem, bool several);
};
TPictureNaming& PictureNaming();

// Save Picture As for the selected pictures: the first through the dialog, then every other
// one beside it without asking, under the next free numbered names. The number saved.
int SavePictures(TDoc& doc, const TPictureSaveDialog& dialog);
int SavePictures(TDoc& doc);

// The picture side of Add To Clip Library: "Clip n" with the chosen type's extension in the
// picture subfolder (Images at first), asked again while the name lies outside the library.
bool AddPictureClipToLibrary(TShape& shape, const TPictureSaveDialog& dialog);

}  // namespace qlx
