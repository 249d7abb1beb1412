// The wizard that asks how a printer prints on both sides: whether it is a duplex printer,
// then either the binding it should use or how it takes sheets in and sends them out, one
// question a page, with Back and Next, each choice beside a picture of what it means (a click
// on the picture makes the choice). Its texts wrap and its layout follows their measured
// sizes; it edits a copy of the printer's information and gives it back only on OK.
#pragma once

#include "platform/Types.h"
#include "ui/document/printing/PrintPlan.h"

#include <array>
#include <memory>
#include <string>

namespace qlx {

namespace platform {
class TForm;
}
class TPreviewBox;

class TTwoSidedOptionsWizard {
 public:
  enum class TPage : uint8_t { Main, NonDuplexInput, NonDuplexOutput, Duplex };

  TTwoSidedOptionsWizard(const TTwoSidedPrinterInfo& info, StringView printer);
  ~TTwoSidedOptionsWizard();

  // True on OK.
  bool Execute();
  const TTwoSidedPrinterInfo& Info() const { return Edited; }
  TPage Page() const { return Current; }
  platform::TForm& Form() { return *Form_; }

 private:
  void OnClick(const std::string& name);
  void TakeChoice(const std::string& name);
  void Next();
  void Back();
  void UpdateControls();
  void Arrange();
  // Draws a picture at its box's size (again whenever the box is sized).
  void PaintPicture(size_t index);

  TTwoSidedPrinterInfo Edited;
  TPage Current = TPage::Main;
  std::unique_ptr<platform::TForm> Form_;
  // The pictures beside the choices, a click on one making its choice.
  std::array<std::unique_ptr<TPreviewBox>, 8> Pictures;
};

// Runs the wizard on the printer's information; on OK the information is the wizard's.
bool ExecuteTwoSidedOptionsWizard(TTwoSidedPrinterInfo& info, StringView printer);

}  // namespace qlx
