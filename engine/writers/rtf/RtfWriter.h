// The Rich Text Format writer: turns a document, or a range of it, into RTF for files,
// encrypted documents (format 4: the cipher's header, the enciphered RTF, the check block)
// and in-memory exports. It registers with the save dispatcher for the RTF family of
// format codes (0, 3, 4, 5); files always go through the safe save.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>

namespace qlx {

class TDoc;
struct TSaveContext;
class TRtfWriter;

// Writes the context's range of its document as RTF. 0 when written; 2 when the output
// failed (a cancelled write error) or an encrypted document has no password to write with.
uint8_t WriteRtf(TSaveContext& context);

// Makes WriteRtf the writer of the RTF family at the save dispatcher.
void RegisterRtfWriter();

// Document properties the model does not keep itself (title, subject, company ...): the
// document-properties feature installs their source; without one those groups are left out.
struct TRtfDocumentInfo {
  String Title, Subject, Manager, Company, Category, Keywords, Comments;
  int32_t CharsWithSpaces = 0, Chars = 0, Words = 0, Pages = 0;
  int32_t SaveCount = 0;
};
using TRtfDocumentInfoSource = std::function<TRtfDocumentInfo(const TDoc&)>;
void SetRtfDocumentInfoSource(TRtfDocumentInfoSource source);
bool RtfDocumentInfoSourceInstalled();
// The document's properties and statistics as they stand now, from the installed source; the
// statistics the file came with when none is installed. The other binary writers store the
// same counts.
TRtfDocumentInfo DocumentInfoForSaving(const TDoc& doc);

// Pictures and shapes: the picture writers install this seam. Without one, inline pictures
// and floating-shape anchors are left out of the RTF and the text around them is written.
class IRtfPictureWriter {
 public:
  virtual ~IRtfPictureWriter() = default;
  // An inline picture (the value of its object tag) at the current output position.
  virtual void WriteInlinePicture(TRtfWriter& writer, int32_t shape) = 0;
  // A floating shape whose anchor begins here ({\shp ...}).
  virtual void WriteShape(TRtfWriter& writer, int32_t shape, int32_t anchorPar) = 0;
  // Every floating shape of the document, for a shapes-only write.
  virtual void WriteAllShapes(TRtfWriter& writer) = 0;
};
// Installs the picture writer; returns the one it replaces (not owned).
IRtfPictureWriter* InstallRtfPictureWriter(IRtfPictureWriter* writer);

}  // namespace qlx
