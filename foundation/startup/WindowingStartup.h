// The windowing part of the start-up, run once the application object exists: it measures
// the interface font and the screen for the scaling helpers, connects the form layer to that
// scaling, and installs the message-box window as the message boxes' backend.
#pragma once

namespace qlx {

enum class TWindowingMode {
  OnDisplay,  // the real program: measured font, real message boxes
  Headless,   // tests: the design font and 96 pixels per inch, boxes left to the test
};

void StartWindowing(TWindowingMode mode);

}  // namespace qlx
