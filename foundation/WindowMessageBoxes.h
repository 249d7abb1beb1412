// The message-box backend that shows real windows: it turns a box request into the
// platform's message-box form (caption and icon by type, buttons by the bit set in bit
// order) and returns the button's modal result. The start-up installs it for windowed runs.
#pragma once

#include "foundation/MessageDialogs.h"
#include "platform/MessageBoxForm.h"

namespace qlx {

class TWindowMessageBoxes : public IMessageBoxBackend {
 public:
  int Show(const TMessageBoxRequest& request) override;
};

// The window layout of a request: what TWindowMessageBoxes shows, for tests to check.
platform::TMessageBoxLayout MessageBoxLayoutFor(const TMessageBoxRequest& request);

// Connects the form layer to the interface font's scaling; the start-up calls it once the
// application exists and the font height is known.
void InstallFormScaling();  // StartWindowing calls it

}  // namespace qlx
