#include "ui/document/files/DroppedFiles.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/operations/objects/HyperlinkOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/text/URLs.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/HourglassCursor.h"

#include <algorithm>
#include <functional>

namespace qlx {

std::vector<String> DroppedFileNames(const std::vector<String>& dropped) {
  std::vector<String> names;
  for (const String& name : dropped) {
    const size_t first = name.find_first_not_of(u" \t\r\n");
    if (first == String::npos) continue;
    names.push_back(name.substr(first, name.find_last_not_of(u" \t\r\n") - first + 1));
  }
  return names;
}

int OpenDroppedFiles(TDocDispatcher& documents, const std::vector<String>& dropped) {
  int opened = 0;
  const std::vector<String> names = DroppedFileNames(dropped);
  // Reading the files takes a while; the idle pass gives the pointer its shape back.
  if (!names.empty()) ShowHourglassCursor();
  for (const String& name : names) {
    if (!CanOpenMoreDocuments()) break;
    if (documents.OpenDocument(name)) ++opened;
  }
  return opened;
}

namespace {

// A typed break that never merges with the typing around it.
constexpr uint8_t kDropBreakFlag = 47;
constexpr int32_t kDetectFormat = 7;

// Runs the insertion of each file, then chains every undo step the drop recorded after its
// first to the one before it, so that one Undo takes the whole drop back.
void InsertAsOneStep(TDoc& doc, const std::vector<String>& names,
                     const std::function<void(const String& name, size_t index)>& insert) {
  // New steps replace whatever could be redone, so they follow the step applied now.
  TUndoHistory& history = History(doc);
  const int32_t lastBefore = history.Current;
  for (size_t i = 0; i < names.size(); ++i) insert(names[i], i);
  for (int32_t i = lastBefore + 2; i <= history.Current; ++i)
    history.List[static_cast<size_t>(i)]->Flags |= OpFlag::Chained;
}

}  // namespace

// An internet shortcut is inserted as the address it holds: a temporary ".url" file with just
// that text (marked UTF-8 when it is not plain ASCII), which the program deletes at exit.
String ContentFileOfDroppedName(const String& name) {
  if (!EndsWithIgnoringCase(name, u".url")) return name;
  const Bytes address = platform::Utf16ToUtf8(GetInternetShortcutURL(name));
  const bool ascii = std::all_of(address.begin(), address.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
  const String copy = MakeTempFileName(u".url");
  if (copy.empty() || !platform::ReplaceFileAtomically(copy, (ascii ? "" : "\xEF\xBB\xBF") + address)) return name;
  return copy;
}

void InsertDroppedFileContents(TDoc& doc, const std::vector<String>& dropped) {
  InsertAsOneStep(doc, DroppedFileNames(dropped), [&doc](const String& name, size_t) {
    InsertFileContent(doc, ContentFileOfDroppedName(name), kDetectFormat);
  });
}

void InsertDroppedFileLinks(TDoc& doc, const std::vector<String>& dropped) {
  const std::vector<String> names = DroppedFileNames(dropped);
  if (names.empty()) return;
  // The links go where the caret is, one after the other; a selection is not replaced.
  TDocPos at = doc.Caret;
  // Each insertion starts from an empty selection at the position the last one ended.
  auto placeCaret = [&doc](const TDocPos& pos) {
    doc.Selection().SetSingleRange(pos.Par, pos.Offset, pos.Par, pos.Offset);
    doc.Caret = TDocPos{pos.Par, pos.Offset};
  };
  InsertAsOneStep(doc, names, [&](const String& name, size_t index) {
    placeCaret(at);
    if (index > 0) {
      TTypeTextArgs paragraphBreak;
      paragraphBreak.Text = u"\r";
      doc.PushModeFlagOn(kDropBreakFlag);
      PerformOperation(doc, OpCode::TypeText, paragraphBreak);
      doc.PopModeFlag();
      at = {at.Par + 1, 0};
      placeCaret(at);
    }
    TInsertHyperlinkArgs link;
    link.Code = BuildHyperlinkFieldCode(name, {}, {});
    link.Display = name;
    if (PerformOperation(doc, OpCode::InsertHyperlink, link)) at.Offset += static_cast<int32_t>(name.size());
  });
  placeCaret(at);
  // The window shows the caret after the last link.
  if (TDocDispatcher* documents = GetDocDispatcher())
    if (TDocForm* form = documents->FormOf(doc)) SetCaretAtParChar(form->View(), at.Par, at.Offset, 0);
}

}  // namespace qlx
