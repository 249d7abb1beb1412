// Start-up of layout: installs the paragraph line builder, the spacing pagination hands to
// the line formatter, the table source, the floating-shape service and the re-layout that
// runs after each editing operation. The program calls InitLayout once, before any document
// is laid out.
#pragma once

namespace qlx {

void InitLayout();

}  // namespace qlx
