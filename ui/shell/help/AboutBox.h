// The "About Quillora Word Processor" box: the program's picture, its name and version, and
// the credits of the components it is built on.
#pragma once

#include "foundation/forms/FormBase.h"

#include <memory>
#include <string>

namespace qlx {

class TResourcePicture;

class TAboutForm : public TFormEx {
 public:
  TAboutForm();
  ~TAboutForm() override;
  // The text the box shows, lines separated by "\r".
  static std::string AboutText();

 private:
  void Arrange();
  std::unique_ptr<TResourcePicture> Picture;
};

// Command "About Quillora": the box, modally.
void ShowAboutBox();

}  // namespace qlx
