// Documents of plain paragraphs for the selection, boundary and format tests, and the
// installation of stand-ins for the services those units ask of other parts of the program.
#pragma once

#include "engine/model/document/Doc.h"

#include <memory>
#include <string>
#include <vector>

namespace qlx::test {

// One main-story paragraph per text, each closed by a paragraph mark. InitEngineGlobals
// must have run.
std::unique_ptr<TDoc> MakeTextDoc(const std::vector<std::u16string>& paragraphs);

// Appends paragraphs to a story of the document.
void AppendStoryParagraphs(TDoc& doc, TStory story, const std::vector<std::u16string>& paragraphs);

// Resets the boundary services to stand-ins: an address has "://", "www." or an "@" with a
// dot after it; "Mr." and "etc." are exceptions; "txt" and "rtf" are supported extensions.
void InstallBoundaryStandIns();
// Removes every installed service (each test starts from none).
void ClearBoundaryServices();

}  // namespace qlx::test
