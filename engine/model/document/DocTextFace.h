// The face a document's text is shown in: that of its first main-text character, else the
// program's default face. The plain-text encoding questions preview the text in it.
#pragma once

#include "platform/Types.h"

namespace qlx {

class TDoc;

String DocTextFaceName(const TDoc* doc);

}  // namespace qlx
