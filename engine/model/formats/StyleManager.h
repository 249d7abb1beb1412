// The application-wide style manager: the built-in default style list that new documents
// copy and imports take styles from, and the switch that holds off recognising built-in
// styles while a preview document loads.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/formats/Style.h"

#include <memory>

namespace qlx {

class TStyleManager {
 public:
  // Builds the 34 default styles ("Normal" first) and recognises them as built-in.
  // normalFont: the face of "Normal" (the registry's "Arial"; kNoFont when there is no
  // registry, as in tests that need none).
  explicit TStyleManager(int32_t normalFont);

  const TStyleList& DefaultStyles() const { return Defaults; }
  // Gives a list a "Normal" style, unless it has a style of that name already.
  void EnsureNormalStyle(TStyleList& list) const;

  // While set, RecognizeBuiltInStyles does nothing.
  bool SuppressRecognition = false;

 private:
  TStyleList Defaults;
};

// The application-wide manager: installed once at start-up after the font registry.
TStyleManager* GetStyleManager();
void InstallStyleManager(std::unique_ptr<TStyleManager> manager);

}  // namespace qlx
