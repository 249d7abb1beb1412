/*
 * Maps a template path to built-in RTF text and runs the document loader over that text as memory
 * input.
 */
#include "engine/model/document/TemplateLoading.h"

#include "foundation/environment/DocTemplates.h"

namespace qlx {

bool LoadBuiltInTemplate(const String& path, TDocOpeningOptions& options, TDoc& doc) {
  const std::string_view resource = BuiltInTemplateForPath(path);
  if (resource.empty()) return false;
  const auto text = LoadBuiltInTemplateText(resource);
  if (!text) return false;
  // The options only borrow the text's buffer, so `text` has to outlive the LoadDocument call.
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(text->data()), text->size());
  const bool loaded = LoadDocument(doc, options);
  // The text dies here; the caller may keep the options.
  options.Data = nullptr;
  options.Size = 0;
  return loaded;
}

}  // namespace qlx
