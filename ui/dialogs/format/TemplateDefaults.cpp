#include "ui/dialogs/format/TemplateDefaults.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SafeFileSave.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/text/Memory.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "ui/document/files/DocDispatcher.h"

#include <memory>
#include <string_view>

namespace qlx {

namespace {

// The question is text of its own: a "%" in it must not read as a placeholder.
std::string QuestionAsFormat(const std::string& question) {
  std::string out;
  for (const char c : question) {
    out += c;
    if (c == '%') out += '%';
  }
  return out + "\n\nThis change will affect all new documents created from the \"%s\" template.";
}

String FileNamePart(const String& path) {
  const size_t slash = path.find_last_of(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool ConfirmTemplateDefault(const std::string& question, const std::function<void(TDoc& templateDoc)>& change) {
  const String name = GetTemplateNameForFormat(static_cast<int32_t>(TDocFormat::Rtf));
  const String path = TemplatePathOfName(name);
  if (MessageDlgFmtW(QuestionAsFormat(question), FileNamePart(path), TMsgDlgType::Confirm,
                     MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return false;
  TDoc* open = nullptr;
  std::unique_ptr<TDoc> loaded = OpenTemplateDoc(name, &open);
  TDoc* doc = open ? open : loaded.get();
  if (!doc) return false;
  change(*doc);
  if (open) return true;  // the user saves an open template with its window
  return WriteHiddenTemplate(loaded, path);
}

bool WriteHiddenTemplate(std::unique_ptr<TDoc>& loaded, const String& path) {
  // A hidden template is written back to its file in the templates folder as RTF. The
  // loaded template keeps its file open and locked against writers while it lives, so it is
  // written to memory first and freed before its file is replaced.
  if (!loaded || !EnsureTemplatesFolder()) return false;
  return WriteHiddenDocument(loaded, path);
}

bool WriteHiddenDocument(std::unique_ptr<TDoc>& loaded, const String& path) {
  if (!loaded) return false;
  TMemory text;
  if (WriteMainStoryToMemory(*loaded, text, static_cast<int32_t>(TDocFormat::Rtf)) != 0) return false;
  loaded.reset();
  if (!platform::ReplaceFileAtomically(path, std::string_view(reinterpret_cast<const char*>(text.Data()), text.Size()))) {
    ShowErrorFmtW(kCannotCreateFile, path);
    return false;
  }
  return true;
}

}  // namespace qlx
