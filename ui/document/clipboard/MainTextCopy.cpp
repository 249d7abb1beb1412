/*
 * Round-trips the main text through a memory buffer, so the target is built from the written bytes
 * alone.
 */
#include "ui/document/clipboard/MainTextCopy.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/text/Memory.h"

namespace qlx {

bool CopyMainTextThroughMemory(TDoc& from, TDoc& to) {
  TMemory buffer;
  TDocSavingOptions saving;
  saving.ToMemory = true;
  saving.Target = &buffer;
  saving.Format = 0;
  saving.Flags = SaveFlag::SaveCopy;
  const int32_t last = from.MainParagraphCount() - 1;
  // The end offset counts the last paragraph's mark; without paragraphs, last is -1 and the offset
  // 0, so paragraph -1 is never looked up.
  MakeRange(0, 0, last, last >= 0 ? from.Paragraph(last).Length : 0, saving.Range);
  if (WriteDocument(from, saving) != 0 || buffer.Size() == 0) return false;
  TDocOpeningOptions opening;
  InitMemoryOpeningOptions(opening, buffer.Data(), buffer.Size());
  return LoadDocument(to, opening);
}

}  // namespace qlx
