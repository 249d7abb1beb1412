// The Qt dialog behind a TForm: it owns the widgets, keeps them by name and routes their
// signals to the form's handlers. Backend code that adds what a description cannot say (a
// message box's icon) reaches the widgets through it.
#pragma once

#include "platform/Forms.h"

#include <QDialog>
#include <QPointer>

#include <map>
#include <string>
#include <vector>

class QTreeWidgetItem;

namespace qlx::platform {

// The dialog of a form: owns the widgets, keeps them by name and routes their signals.
class TFormDialog : public QDialog {
 public:
  TFormDialog(TForm& form, const TFormSpec& spec, QWidget* parent);

  struct TControl {
    TControlSpec Spec;
    QWidget* Widget = nullptr;     // owned by the dialog through Qt's parent chain
    std::vector<QTreeWidgetItem*> TreeItems;  // in table order
    bool Shown = true;  // the control's own visibility: a page behind another stays shown
    QPointer<QWidget> Attached;       // an owner-drawn control's window, while it lives
    ICustomControl* Model = nullptr;  // valid only while Attached is
    ICustomControl* LiveModel() const { return Attached ? Model : nullptr; }
  };

  TControl* Find(const std::string& name);
  const TControl* Find(const std::string& name) const;
  void Finish(int result);
  void PressButton(const TControlSpec& spec);
  void FillTree(TControl& control, const std::vector<std::string>& items);

  TForm& Form;
  TFormSpec Spec;
  std::map<std::string, TControl> Controls;
  int ResultCode = FormResult::None;
  bool Running = false;  // shown and not yet ended

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void reject() override;

 private:
  QWidget* Build(const TControlSpec& spec, QWidget* parent);
  // Places the controls whose parent is parentName in rows; returns the height used.
  int32_t Layout(const std::string& parentName, QWidget* container, int32_t innerWidth, int32_t top);
  void Connect(TControl& control);
  void AddStandardButtons(TSize client);
 public:
  // Lines the standard buttons up at the bottom right of a client area in real pixels, each
  // as wide as its caption needs and at least the standard width: a form laid out in code
  // calls this through SetClientSize once it knows its size.
  void PlaceStandardButtons(TSize clientPixels);

 private:
  std::vector<QWidget*> StandardButtons;  // in row order
};

}  // namespace qlx::platform
