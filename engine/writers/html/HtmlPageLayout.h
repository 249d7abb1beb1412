// The layout's answers to the HTML writer: the whole document laid out before a page is
// written, the space automatic paragraph spacing takes, how many leader characters fill a
// laid-out tab, and symbol-font characters drawn as small pictures. The engine's start-up
// installs it as the writer's layout source.
#pragma once

#include "engine/writers/html/HtmlWriter.h"

namespace qlx {

IHtmlLayoutSource& HtmlPageLayout();

}  // namespace qlx
