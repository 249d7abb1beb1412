// The question of the whole-document AutoCorrect run: a small window at the foot of the main
// window that stays up for the whole run while the other windows wait. Each correction is
// already made when it asks, and the text blinks between the corrected and the previous form
// until a button answers. After "AutoCorrect All" only Cancel stays live, and the run looks
// at it between paragraphs.
#pragma once

#include "proofing/autocorrect/DocumentAutocorrect.h"

#include <chrono>
#include <memory>

namespace platform {
class TForm;
}

namespace qlx {

class TAutocorrectQuestion final : public IDocumentAutocorrectUi {
 public:
  TAutocorrectQuestion();
  ~TAutocorrectQuestion() override;

  void BeginRun(int32_t) override {}
  void Progress(int32_t) override {}
  int Ask(TDoc& doc, const String& description, const String& word, int32_t language, bool reportOnly) override;
  void EndRun(bool cancelled) override;
  void Report(int32_t changes) override;

 private:
  void Create(int32_t language);
  void Setup(const String& description, const String& word, int32_t language, bool reportOnly);
  void PlaceOverMainWindowFoot();
  // One tick of the blink: the previous text shows for one tick in seven.
  void Blink(TDoc& doc);
  void ShowCorrection(TDoc& doc);

  std::unique_ptr<platform::TForm> Form_;
  TDoc* Doc_ = nullptr;
  int Answer_ = AcDecision::None;
  int32_t Language_ = 0;
  String Word_;
  int BlinkCount_ = 0;
  bool PreviousOnShow_ = false;
};

}  // namespace qlx
