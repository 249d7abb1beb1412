// One line per control in a dialog's control table: a control of a kind, with its name,
// caption and place (and the group box or page holding it). Dialogs that list their
// controls with fixed positions build every entry through it.
#pragma once

#include "platform/Forms.h"

namespace qlx::platform {

inline TControlSpec FormControl(const char* name, TControlKind kind, const char* caption, TRect bounds,
                                const char* parent = "") {
  TControlSpec c;
  c.Name = name;
  c.Kind = kind;
  c.Caption = caption;
  c.Bounds = bounds;
  c.Parent = parent;
  return c;
}

}  // namespace qlx::platform
