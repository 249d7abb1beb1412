// Embedded fonts of an eBook: for every run format of the style sheet, the installed font
// file of exactly that family and style is copied into "Ops/fonts/" once, unless the user
// excepted the family or the font's licence forbids embedding, and gets its @font-face rule.
#include "engine/model/fonts/FontFileScan.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/writers/epub/EbookBuild.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <filesystem>

namespace qlx {

void TEbookBuild::EmbedFonts() {
  FontFiles.clear();
  FontFaceRules.clear();
  const TFontManager* fonts = GetFontManager();
  if (!fonts) return;
  std::vector<TFontFileFace> faces;
  std::vector<TFontFileEntry> files;
  ScanFontFiles(faces, files);
  std::vector<String> exceptions;
  for (const String& name : Settings.EmbedExceptions) exceptions.push_back(platform::ToLower(name));
  std::vector<bool> used(files.size(), false);
  for (const TEbookGroup& group : Styles.Groups) {
    for (int32_t r = 0; r < group.Runs.Size(); ++r) {
      const TEbookRunRecord& record = group.Runs.At(r);
      const int32_t handle = record.Props[static_cast<size_t>(TCharProp::Font)];
      if (handle == kUndefined32 || handle == kNoFont) continue;
      const String family = platform::ToLower(fonts->FontOrDefault(handle).Name);
      const auto flag = [&](TCharProp p) {
        const int32_t v = record.Props[static_cast<size_t>(p)];
        return v != kUndefined32 && v > 0 ? 1 : 0;
      };
      const uint8_t style = static_cast<uint8_t>(flag(TCharProp::Bold) + 2 * flag(TCharProp::Italic));
      int32_t chosen = -1;
      for (const TFontFileFace& face : faces) {
        if (platform::ToLower(face.Name) != family) continue;
        const TFontFileEntry& file = files[static_cast<size_t>(face.File)];
        if (file.Style == style && !file.StandIn) {
          chosen = face.File;
          break;
        }
      }
      if (chosen < 0 || used[static_cast<size_t>(chosen)]) continue;
      if (std::find(exceptions.begin(), exceptions.end(), family) != exceptions.end()) continue;
      const TFontFileEntry& file = files[static_cast<size_t>(chosen)];
      // The licence decides, and a collection file is no font a reader could load alone.
      const std::filesystem::path path(platform::Utf16ToUtf8(file.Path));
      std::string extension = path.extension().string();
      for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!FontEmbeddingAllowed(file.EmbeddingBits) || extension == ".ttc" || extension == ".otc") continue;
      used[static_cast<size_t>(chosen)] = true;
      std::string copied;
      for (const char c : path.filename().string())
        if (c != ' ') copied += c;
      if (std::find(FontFiles.begin(), FontFiles.end(), copied) == FontFiles.end()) {
        FontSources["Ops/fonts/" + copied] = file.Path;
        FontFiles.push_back(copied);
      }
      std::string name;
      for (const char c : platform::Utf16ToUtf8(fonts->FontOrDefault(handle).Name))
        if (c != '"' && c != '\\' && c != '{' && c != '}' && c != ';') name += c;
      FontFaceRules.push_back("@font-face{font-family:\"" + name + "\";font-style:" +
                              ((file.Style & 2) ? "italic" : "normal") + ";font-weight:" +
                              ((file.Style & 1) ? "bold" : "normal") + ";src:url(fonts/" + copied + ")}");
    }
  }
}

}  // namespace qlx
