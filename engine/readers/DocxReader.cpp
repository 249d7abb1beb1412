#include "engine/readers/DocxReader.h"
#include "engine/readers/ReaderSupport.h"

#include "engine/readers/DocumentLoader.h"
#include "engine/readers/DocxPackage.h"
#include "engine/readers/DocxTranslator.h"
#include "engine/readers/LoadContext.h"
#include "engine/readers/RtfReader.h"
#include "engine/model/Doc.h"
#include "engine/model/Style.h"

#include <algorithm>

namespace qlx {

namespace {

std::optional<TDocxTranslation> Translate(TUnpackedZip& zip) {
  try {
    TDocxPackage package(zip);
    return TranslateDocx(package);
  } catch (const TDocxBroken&) {
    return std::nullopt;
  }
}

}  // namespace

bool ReadDocxForLoad(TLoadContext& c) {
  std::unique_ptr<TUnpackedZip> own;
  TUnpackedZip* zip = PackageForLoad(c, own);
  if (!zip) return false;
  std::optional<TDocxTranslation> translation = Translate(*zip);
  if (!translation) return false;
  TInputBuffer input;
  input.AttachMemory(translation->Rtf);
  TRtfReadResult result = ReadRtf(c.Doc, input, TRtfReadOptions{});
  const bool ok = HandOverRtfResult(c, result);
  for (const auto& [number, key] : translation->StyleHotKeys)
    if (TStyle* style = c.Doc.Styles.At(number)) style->HotKey = key;
  if (translation->CaretPar >= 0) {
    c.CaretPar = translation->CaretPar;
    c.CaretOffset = translation->CaretOffset;
  }
  return ok;
}

void RegisterDocxFormatReader() {
  if (!FormatReaderFor(kFormatDocx)) SetFormatReader(kFormatDocx, &ReadDocxForLoad);
}

Bytes TranslateDocxBytes(std::string_view package) {
  TUnpackedZip zip(package, String());
  std::optional<TDocxTranslation> translation = Translate(zip);
  return translation ? std::move(translation->Rtf) : Bytes();
}

}  // namespace qlx
