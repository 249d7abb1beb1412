/*
 * Takes a load from zip to document: obtains the package, opens its parts, and calls Read only
 * once OpenParts has succeeded.
 */
#include "engine/readers/docx/DocxReader.h"
#include "engine/readers/loader/ReaderSupport.h"

#include "engine/readers/loader/DocumentLoader.h"
#include "engine/readers/docx/DocxPackage.h"
#include "engine/readers/docx/DocxReadState.h"
#include "engine/readers/loader/LoadContext.h"

namespace qlx {

bool ReadDocxForLoad(TLoadContext& c) {
  // Declared first, so whatever it owns is destroyed after package and state.
  std::unique_ptr<TUnpackedZip> own;
  TUnpackedZip* zip = PackageForLoad(c, own);
  if (!zip) return false;
  TDocxPackage package(*zip);
  TDocxReadState state(c, package);
  try {
    if (!state.OpenParts()) return false;
  } catch (const TDocxBroken&) {
    return false;
  }
  state.Read();
  return true;
}

void RegisterDocxFormatReader() {
  // A reader already set for the format stays.
  if (!FormatReaderFor(kFormatDocx)) SetFormatReader(kFormatDocx, &ReadDocxForLoad);
}

}  // namespace qlx
