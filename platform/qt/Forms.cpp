/*
 * Builds dialogs from a table of control specs and drives them by control name. The TFormDialog
 * constructor lays the controls out in design pixels, scales them, adds the standard buttons and
 * then connects the toolkit's signals to the form's handlers. TForm's accessors look a name up
 * with Find and act by the widget's type; an unknown name gives a neutral answer or does nothing.
 * A custom control with a live window leaves its value, text and items to its model. Buttons, Esc,
 * the close box and EndModal all end a form through Finish, which stores the result and clears
 * Running.
 */
#include "platform/Forms.h"
#include "platform/HookRegistry.h"
#include "platform/ModalFormHook.h"

#include "platform/Application.h"

#include "platform/qt/FormDialog.h"
#include "platform/qt/ModalRun.h"

#include "platform/Surface.h"
#include "platform/Window.h"
#include "platform/qt/WindowWidget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <optional>

namespace qlx::platform {

namespace {

// Design metrics of the form layout (design pixels).
constexpr int32_t kMargin = 8;
// Also the sideways gap between the standard buttons.
constexpr int32_t kRowGap = 6;
constexpr int32_t kColumnGap = 8;
// The width of a button whose spec gives none, and the least width of a standard button.
constexpr int32_t kButtonWidth = 74;
constexpr int32_t kButtonHeight = 22;
constexpr int32_t kGroupCaption = 16;  // room for a group box's caption
constexpr int32_t kTabBar = 24;        // room for a page control's tabs

int32_t Unscaled(int32_t designPixels) { return designPixels; }
// Turns design pixels into real ones. The setter puts Unscaled in place of a null scale, so S can
// call it without a test.
TDesignScale gDesignScale = &Unscaled;

// The help of forms that handle no F1 themselves: the program's help fills it at start-up.
THook<std::function<void(int32_t)>> gFormTopicHelp{"forms: the help topic of a form without its own help handler",
                                                    THookFiller::Program};

int32_t S(int32_t designPixels) { return gDesignScale(designPixels); }

// The length is passed on, so text holding a zero byte is not cut there.
QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
std::string U(const QString& text) { return text.toUtf8().toStdString(); }

// The form's check box: a box that may be grey steps unchecked, checked, grey, as the
// program's dialogs expect (a click on an unchecked box checks it), not the toolkit's
// unchecked, grey, checked.
// Hands the list keys typed in an edit to the form, which moves the linked list.
class TListKeyFilter : public QObject {
 public:
  TListKeyFilter(TForm& form, std::string name, QObject* parent) : QObject(parent), Form(form), Name(std::move(name)) {}

 protected:
  // Plain Home and End are left to the edit, where they move the caret; with Ctrl they mean the
  // first and last item. A key that is handed over does not reach the edit as well.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !Form.OnListKey) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    std::optional<TListKey> listKey;
    switch (key->key()) {
      case Qt::Key_Up: listKey = TListKey::Up; break;
      case Qt::Key_Down: listKey = TListKey::Down; break;
      case Qt::Key_PageUp: listKey = TListKey::PageUp; break;
      case Qt::Key_PageDown: listKey = TListKey::PageDown; break;
      case Qt::Key_Home: if (ctrl) listKey = TListKey::First; break;
      case Qt::Key_End: if (ctrl) listKey = TListKey::Last; break;
      default: break;
    }
    if (!listKey) return QObject::eventFilter(watched, event);
    Form.OnListKey(Name, *listKey);
    return true;
  }

 private:
  TForm& Form;
  std::string Name;
};

// A button's access key presses it at once. The toolkit's own answer shows the button down
// for a moment and clicks it only when a timer ends, so the keys typed after the access key
// (Enter for OK, Esc) were handled first: the dialog closed and the press was lost, or came
// after the dialog had gone.
class TAccessKeyPressFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Swallowing the shortcut event is what keeps the toolkit's delayed click from following.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return QObject::eventFilter(watched, event);
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // Two controls sharing a key: the toolkit moves between them, as it should.
    if (!button || static_cast<QShortcutEvent*>(event)->isAmbiguous() || !button->isEnabled())
      return QObject::eventFilter(watched, event);
    // click() runs the handlers before it returns, so the form may already be finished when the
    // next key is handled.
    button->click();
    return true;
  }
};

// Hands a double click on a label or an option button to the form: some dialogs take the
// choice a double click points at (the toolkit only reports double clicks of lists).
class TDoubleClickFilter : public QObject {
 public:
  TDoubleClickFilter(TForm& form, std::string name, QObject* parent) : QObject(parent), Form(form), Name(std::move(name)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonDblClick || !Form.OnDoubleClick) return QObject::eventFilter(watched, event);
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return QObject::eventFilter(watched, event);
    // The event is consumed, so the widget does not take it as another press. The first click has
    // reached it by now, so an option button is already checked when the handler runs.
    Form.OnDoubleClick(Name);
    return true;
  }

 private:
  TForm& Form;
  std::string Name;
};

class TFormCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // The toolkit calls this for a user's click or Space and for click(); SetValue sets the state
  // directly and does not pass here.
  void nextCheckState() override {
    if (!isTristate()) {
      QCheckBox::nextCheckState();
      return;
    }
    switch (checkState()) {
      case Qt::Unchecked: setCheckState(Qt::Checked); break;
      case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
      default: setCheckState(Qt::Unchecked); break;
    }
  }
};

// The form's combo box: reports its list opening and closing, remembers the item highlighted
// in the open list, and may open the list on Up and Down instead of moving the selection.
class TFormComboBox : public QComboBox {
 public:
  TFormComboBox(TForm& form, const TControlSpec& spec, QWidget* parent)
      : QComboBox(parent), Form(form), Name(spec.Name), ArrowsOpenList(spec.ArrowsOpenList) {
    // The signal comes for arrow keys as well as the mouse, so Highlighted follows both.
    connect(this, &QComboBox::highlighted, this, [this](int index) { Highlighted = index; });
  }
  void showPopup() override {
    // The handler runs before the list opens, so it can still fill or change the items; the
    // starting highlight is read after it for that reason.
    if (Form.OnDropDown) Form.OnDropDown(Name);
    Highlighted = currentIndex();
    QComboBox::showPopup();
    // The popup is resized once it has been shown. DroppedWidth can widen the list but not make it
    // narrower than the box: 120 on a box 150 wide gives 150.
    if (DroppedWidth > 0 && view() && view()->window()) {
      QWidget* popup = view()->window();
      popup->resize(std::max(DroppedWidth, width()), popup->height());
    }
    Dropped = true;
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    // This can be called for a list that is not open; Dropped keeps OnCloseUp to one call for each
    // opening.
    if (!Dropped) return;
    // Cleared before the handler runs, so DroppedDown already answers false inside it.
    Dropped = false;
    Highlighted = -1;
    if (Form.OnCloseUp) Form.OnCloseUp(Name);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // Alt with an arrow is left to the toolkit, and an open list keeps its arrow keys for moving
    // the highlight.
    if (ArrowsOpenList && arrow && !(event->modifiers() & Qt::AltModifier) && !Dropped) {
      showPopup();
      return;
    }
    QComboBox::keyPressEvent(event);
  }
  TForm& Form;
  std::string Name;
  bool ArrowsOpenList;
  bool Dropped = false;
  int Highlighted = -1;
  // In real pixels; 0 leaves the list at the toolkit's width.
  int32_t DroppedWidth = 0;
};

// A read-only edit keeps its text selectable and shows the button face behind it.
void MakeFormEditReadOnly(QWidget& edit, bool readOnly) {
  // Other kinds of widget are left as they are, so SetReadOnly on a combo box changes nothing.
  if (auto* e = qobject_cast<QLineEdit*>(&edit)) e->setReadOnly(readOnly);
  else if (auto* m = qobject_cast<QPlainTextEdit*>(&edit)) m->setReadOnly(readOnly);
  else return;
  // Starting from the application's palette, not the edit's own, brings the normal background back
  // when readOnly is false. Colours that other code has set on the edit are replaced too.
  QPalette palette = QApplication::palette(&edit);
  if (readOnly) palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  edit.setPalette(palette);
}

// In design pixels, for a control with neither Bounds nor Height. Group boxes, pages and page
// controls take their height from their contents instead.
int32_t DefaultHeight(TControlKind kind) {
  switch (kind) {
    case TControlKind::Label: return 13;
    case TControlKind::Button: return kButtonHeight;
    case TControlKind::CheckBox:
    case TControlKind::RadioButton: return 17;
    case TControlKind::Edit:
    case TControlKind::NumericEdit:
    case TControlKind::ComboBox: return 21;
    case TControlKind::ListBox: return 82;
    case TControlKind::Tree: return 120;
    case TControlKind::ScrollBar: return 17;
    case TControlKind::Custom: return 82;
    default: return 60;
  }
}


}  // namespace

TFormDialog::TFormDialog(TForm& form, const TFormSpec& spec, QWidget* parent)
    : QDialog(parent), Form(form), Spec(spec) {
  setObjectName(Q(spec.Name));
  setWindowTitle(Q(spec.Caption));
  // Every name is known before any widget is built, so a label can find its buddy.
  for (const TControlSpec& c : spec.Controls) Controls[c.Name].Spec = c;
  // Without a client width the form is 320 design pixels wide; a margin of 8 on both sides leaves
  // 304 for the controls.
  const int32_t designWidth = spec.ClientSize.Width > 0 ? spec.ClientSize.Width : 320;
  const int32_t used = Layout("", this, designWidth - 2 * kMargin, kMargin);
  // Room for a gap and one row of buttons, 28 in all. With contents down to 100 and no height
  // given, the form is 100 + 28 + 8 = 136 high, and the buttons start at 136 - 8 - 22 = 106, which
  // is 6 below the contents.
  const int32_t buttonRow = spec.Buttons ? kRowGap + kButtonHeight : 0;
  const TSize client{designWidth,
                     spec.ClientSize.Height > 0 ? spec.ClientSize.Height : used + buttonRow + kMargin};
  // Must come before the Connect loop: the buttons enter Controls here and are wired with the
  // rest.
  AddStandardButtons(client);
  setFixedSize(S(client.Width), S(client.Height));
  for (auto& [name, control] : Controls) Connect(control);
  // A label's access key moves to the control after it in the table.
  for (size_t i = 0; i + 1 < spec.Controls.size(); ++i) {
    if (spec.Controls[i].Kind != TControlKind::Label) continue;
    // The widget is null when no container laid out has the name in the spec's Parent; the cast
    // then gives null too.
    auto* label = qobject_cast<QLabel*>(Controls[spec.Controls[i].Name].Widget);
    if (label) label->setBuddy(Controls[spec.Controls[i + 1].Name].Widget);
  }
}

namespace {

// The toolkit's radio buttons and check boxes draw their caption on one line: one that wraps
// keeps its caption aside and is given it broken into lines at the button's width, each break
// where a word ends ("\n" starts a line of its own).
constexpr const char* kWrappedCaption = "qlxWrappedCaption";

// Fills each line with words until the next would pass width. A word wider than width stays whole
// on its own line, runs of spaces shrink to one, and an empty paragraph keeps its empty line. At
// width 60, words of 30, 25 and 20 pixels with 4-pixel spaces put 30 + 4 + 25 = 59 on the first
// line and the third word on the next.
QString BreakCaptionIntoLines(const QFontMetrics& metrics, const QString& caption, int width) {
  QStringList lines;
  for (const QString& paragraph : caption.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      // Measured as the style measures the caption for the button's size.
      if (!line.isEmpty() && metrics.boundingRect(QRect(), Qt::TextShowMnemonic, longer).width() > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = longer;
      }
    }
    lines.push_back(line);
  }
  return lines.join(QLatin1Char('\n'));
}

// Breaks the kept caption anew for the button's present width, so it can be run after each change
// of size or text. It starts from the property and not from the button's text, which already holds
// the breaks of the last run.
void WrapButtonCaption(QAbstractButton& button) {
  const QVariant caption = button.property(kWrappedCaption);
  if (!caption.isValid()) return;
  QStyleOptionButton option;
  option.initFrom(&button);
  const bool radio = qobject_cast<QRadioButton*>(&button) != nullptr;
  QStyle* style = button.style();
  const int indicator =
      style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, &option, &button) +
      style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, &option,
                         &button);
  // The caption gets what the mark and its gap leave. At least 1, since a very narrow button would
  // give zero or less.
  int width = std::max(1, button.width() - indicator);
  button.setText(BreakCaptionIntoLines(button.fontMetrics(), caption.toString(), width));
  // The style adds room of its own around the caption (the focus frame): narrower lines
  // until the whole button fits.
  for (int tries = 0; tries < 8 && button.sizeHint().width() > button.width() && width > 1; ++tries) {
    // Takes off the excess: a button 100 wide that asks for 106 has its caption broken 6 pixels
    // narrower. A long word can keep the button too wide however often it is broken, so the number
    // of tries is limited.
    width = std::max(1, width - (button.sizeHint().width() - button.width()));
    button.setText(BreakCaptionIntoLines(button.fontMetrics(), caption.toString(), width));
  }
}

// For callers holding a plain widget: one that is not a button is left alone.
void WrapButtonCaption(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) WrapButtonCaption(*button);
}

}  // namespace

// Makes the widget for one spec and gives it the control's name, which FocusedControl reads back.
// Placing and connecting it are left to the callers. For an edit, Caption is the starting text.
QWidget* TFormDialog::Build(const TControlSpec& c, QWidget* parent) {
  QWidget* w = nullptr;
  switch (c.Kind) {
    case TControlKind::Label: {
      auto* l = new QLabel(Q(c.Caption), parent);
      l->setWordWrap(c.WordWrap);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      w = l;
      break;
    }
    case TControlKind::Button: {
      auto* b = new QPushButton(Q(c.Caption), parent);
      // In a dialog a push button is auto-default unless told otherwise, and Enter would then
      // press the focused button in place of the form's default one.
      b->setAutoDefault(false);
      b->setDefault(c.Default);
      b->setCheckable(c.Toggle);
      w = b;
      break;
    }
    case TControlKind::CheckBox: w = new TFormCheckBox(Q(c.Caption), parent); break;
    case TControlKind::RadioButton: w = new QRadioButton(Q(c.Caption), parent); break;
    case TControlKind::Edit: {
      if (c.MultiLine) {
        auto* m = new QPlainTextEdit(Q(c.Caption), parent);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves on to the next control instead of typing a tab character.
        m->setTabChangesFocus(true);
        if (c.ReadOnly) MakeFormEditReadOnly(*m, true);
        if (c.MaxLength > 0) {
          // The multi-line edit has no length limit of its own, so text that is too long is cut
          // after the change. setPlainText signals the change again, but the text fits by then and
          // the nested call does nothing more.
          const int limit = c.MaxLength;
          connect(m, &QPlainTextEdit::textChanged, m, [m, limit] {
            if (m->toPlainText().size() > limit) m->setPlainText(m->toPlainText().left(limit));
          });
        }
        w = m;
        break;
      }
      auto* e = new QLineEdit(Q(c.Caption), parent);
      if (c.MaxLength > 0) e->setMaxLength(c.MaxLength);
      if (c.ReadOnly) MakeFormEditReadOnly(*e, true);
      if (c.Password) e->setEchoMode(QLineEdit::Password);
      if (c.ListKeys) e->installEventFilter(new TListKeyFilter(Form, c.Name, e));
      w = e;
      break;
    }
    case TControlKind::NumericEdit: {
      auto* e = new QSpinBox(parent);
      // A Max below Min is raised to Min: 5 to 3 becomes 5 to 5.
      e->setRange(c.Min, std::max(c.Min, c.Max));
      w = e;
      break;
    }
    case TControlKind::ListBox: {
      auto* l = new QListWidget(parent);
      // SelectedItems tests for this mode to tell the two kinds of list apart.
      if (c.MultiSelect) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
      for (const std::string& item : c.Items) l->addItem(Q(item));
      w = l;
      break;
    }
    case TControlKind::ComboBox: {
      auto* b = new TFormComboBox(Form, c, parent);
      b->setEditable(c.Editable);
      for (const std::string& item : c.Items) b->addItem(Q(item));
      w = b;
      break;
    }
    case TControlKind::GroupBox: w = new QGroupBox(Q(c.Caption), parent); break;
    case TControlKind::PageControl: w = new QTabWidget(parent); break;
    case TControlKind::Page: {
      // Made without a parent, because the tab widget takes the page over in addTab. Under another
      // parent the page must be given it here, or it would be a window of its own.
      w = new QWidget();
      if (auto* tabs = qobject_cast<QTabWidget*>(parent)) tabs->addTab(w, Q(c.Caption));
      else w->setParent(parent);
      break;
    }
    case TControlKind::Tree: {
      auto* t = new QTreeWidget(parent);
      t->setHeaderHidden(true);
      w = t;
      break;
    }
    case TControlKind::ScrollBar: {
      // With Bounds the longer side decides: 17 wide by 100 high is vertical, a square is
      // horizontal. Without Bounds the bar is horizontal.
      const bool vertical = !c.Bounds.IsEmpty() ? c.Bounds.Height() > c.Bounds.Width() : false;
      auto* s = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent);
      s->setRange(c.Min, std::max(c.Min, c.Max));
      w = s;
      break;
    }
    case TControlKind::Custom: {
      // An empty area until the program attaches its window; the layout keeps that window
      // the size of the area.
      w = new QWidget(parent);
      auto* layout = new QVBoxLayout(w);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      break;
    }
  }
  // The whole caption is kept here; Layout has it broken once the widget has its size.
  if (c.WordWrap && (c.Kind == TControlKind::RadioButton || c.Kind == TControlKind::CheckBox))
    w->setProperty(kWrappedCaption, Q(c.Caption));
  w->setObjectName(Q(c.Name));
  return w;
}

// Goes through the table in order, takes the controls of this parent and calls itself for
// containers. Controls with Bounds stay where those say; the others flow in rows. Coordinates are
// design pixels relative to container and are scaled when the geometry is set. The result is the
// lowest bottom edge, or top itself when the parent has no controls.
int32_t TFormDialog::Layout(const std::string& parentName, QWidget* container, int32_t innerWidth,
                            int32_t top) {
  int32_t rowTop = top;
  // The lowest edge so far, counting controls with Bounds too, so a new row after them starts
  // below them.
  int32_t rowBottom = top;
  int32_t nextX = kMargin;
  for (const TControlSpec& spec : Spec.Controls) {
    if (spec.Parent != parentName) continue;
    TControl& control = Controls[spec.Name];
    // Built before its children are laid out, as they need it for their container.
    control.Widget = Build(spec, container);
    if (spec.Kind == TControlKind::Tree) FillTree(control, spec.Items);
    const bool placed = !spec.Bounds.IsEmpty();
    // Bounds win over Width, and Width over the default: 74 for a button, the whole inner width
    // for other kinds.
    const int32_t width = placed ? spec.Bounds.Width()
                          : spec.Width > 0 ? spec.Width
                          : spec.Kind == TControlKind::Button ? kButtonWidth
                                                              : innerWidth;
    // Containers lay out their own controls first: one without a height grows to hold them.
    int32_t contentHeight = 0;
    if (spec.Kind == TControlKind::GroupBox) {
      // With a single label 13 high in the group, the label runs from 16 to 29 and the margin
      // below makes the group 37 high.
      contentHeight = Layout(spec.Name, control.Widget, width - 2 * kMargin, kGroupCaption) + kMargin;
    } else if (spec.Kind == TControlKind::Page) {
      // A page outside a page control: one of the pages a wizard shows in turn.
      contentHeight = Layout(spec.Name, control.Widget, width - 2 * kMargin, kMargin) + kMargin;
    } else if (spec.Kind == TControlKind::PageControl) {
      int32_t tallest = 0;
      // The outer loop passes these pages over, since their Parent is the page control and not
      // parentName. Their tabs come in table order, and the tallest page sets the height: contents
      // down to 29 give 29 + 8 + 24 = 61.
      for (const TControlSpec& page : Spec.Controls) {
        if (page.Parent != spec.Name) continue;
        TControl& pageControl = Controls[page.Name];
        pageControl.Widget = Build(page, control.Widget);
        tallest = std::max(tallest, Layout(page.Name, pageControl.Widget, width - 2 * kMargin, kMargin));
      }
      contentHeight = tallest + kMargin + kTabBar;
    }
    TRect r = spec.Bounds;
    if (!placed) {
      // A Height in the spec wins even over taller contents.
      const int32_t height = spec.Height > 0 ? spec.Height
                             : contentHeight > 0 ? contentHeight
                                                 : DefaultHeight(spec.Kind);
      // A control asking for the same row still starts a new one when it does not fit. With an
      // inner width of 304 the limit is 312: two buttons take 8 to 82 and 90 to 164, and a third
      // control 150 wide would end at 322, so it moves down.
      const bool sameRow = spec.SameRow && nextX + width <= innerWidth + kMargin;
      if (!sameRow) {
        // The first row starts at top itself, later ones after a gap: with top 8 and a first row
        // down to 29, the next starts at 35.
        rowTop = rowBottom == top ? top : rowBottom + kRowGap;
        nextX = kMargin;
      }
      r = {nextX, rowTop, nextX + width, rowTop + height};
      nextX = r.Right + kColumnGap;
    }
    rowBottom = std::max(rowBottom, r.Bottom);
    control.Widget->setGeometry(S(r.Left), S(r.Top), S(r.Width()), S(r.Height()));
    // Needs the final width, so it has to follow setGeometry.
    WrapButtonCaption(control.Widget);
  }
  return rowBottom;
}

void TFormDialog::AddStandardButtons(TSize client) {
  struct TStandard {
    uint8_t Bit;
    const char* Name;
    const char* Caption;
    int Result;
  };
  // The order here is the order on the screen, left to right, and in StandardButtons. Apply and
  // Help carry no result, so PressButton knows them by name and leaves the form open.
  const TStandard standard[] = {
      {FormButtons::OK, kOKButton, "OK", FormResult::OK},
      {FormButtons::Cancel, kCancelButton, "Cancel", FormResult::Cancel},
      {FormButtons::Apply, kApplyButton, "&Apply", FormResult::None},
      {FormButtons::Help, kHelpButton, "&Help", FormResult::None},
  };
  int32_t count = 0;
  for (const TStandard& b : standard) count += (Spec.Buttons & b.Bit) ? 1 : 0;
  // The row ends at the right margin. Two buttons in a client width of 320 start at 320 - 8 - 148
  // - 6 = 158 and cover 158 to 232 and 238 to 312.
  int32_t x = client.Width - kMargin - count * kButtonWidth - (count - 1) * kRowGap;
  const int32_t y = client.Height - kMargin - kButtonHeight;
  for (const TStandard& b : standard) {
    if (!(Spec.Buttons & b.Bit)) continue;
    TControlSpec spec;
    spec.Name = b.Name;
    spec.Kind = TControlKind::Button;
    spec.Caption = b.Caption;
    spec.ModalResult = b.Result;
    spec.Default = b.Bit == FormButtons::OK;
    spec.Bounds = {x, y, x + kButtonWidth, y + kButtonHeight};
    // Entered like a control of the table, so TForm's methods reach the button by its name.
    TControl& control = Controls[spec.Name];
    control.Spec = spec;
    control.Widget = Build(spec, this);
    control.Widget->setGeometry(S(x), S(y), S(kButtonWidth), S(kButtonHeight));
    StandardButtons.push_back(control.Widget);
    x += kButtonWidth + kRowGap;
  }
}

void TFormDialog::PlaceStandardButtons(TSize clientPixels) {
  std::vector<int32_t> widths;
  int32_t total = 0;
  for (QWidget* button : StandardButtons) {
    // Measured at each call, so a caption changed by SetText gets its width at the next
    // SetClientSize.
    widths.push_back(std::max(S(kButtonWidth), int32_t(button->sizeHint().width())));
    total += widths.back();
  }
  if (StandardButtons.empty()) return;
  total += (int32_t(StandardButtons.size()) - 1) * S(kRowGap);
  // Unscaled, widths of 74 and 90 in a client area 400 wide give 400 - 8 - 170 = 222 as the left
  // edge of the row.
  int32_t x = clientPixels.Width - S(kMargin) - total;
  const int32_t y = clientPixels.Height - S(kMargin) - S(kButtonHeight);
  for (size_t i = 0; i < StandardButtons.size(); ++i) {
    StandardButtons[i]->setGeometry(x, y, widths[i], S(kButtonHeight));
    x += widths[i] + S(kRowGap);
  }
}

// Ties one widget's signals to the form's handlers under the control's name. The order of the
// casts matters: a push button is a QAbstractButton too and must be caught first, because its
// click goes to PressButton, which can end the form. The handlers are looked up when a signal
// arrives, so they may be set or replaced after the form is built.
void TFormDialog::Connect(TControl& control) {
  const std::string name = control.Spec.Name;
  auto changed = [this, name] {
    if (Form.OnChange) Form.OnChange(name);
  };
  QWidget* w = control.Widget;
  // The filters are children of the widget they watch and are deleted with it.
  if (qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w)) w->installEventFilter(new TDoubleClickFilter(Form, name, w));
  if (qobject_cast<QAbstractButton*>(w)) w->installEventFilter(new TAccessKeyPressFilter(w));
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    const TControlSpec spec = control.Spec;
    connect(b, &QPushButton::clicked, this, [this, spec] { PressButton(spec); });
  } else if (auto* c = qobject_cast<QAbstractButton*>(w)) {
    connect(c, &QAbstractButton::clicked, this, [this, name] {
      if (Form.OnClick) Form.OnClick(name);
    });
    // An option button that loses its check toggles as well, so moving the choice from one to
    // another reports a change for both.
    connect(c, &QAbstractButton::toggled, this, changed);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    connect(e, &QLineEdit::textChanged, this, changed);
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
    connect(m, &QPlainTextEdit::textChanged, this, changed);
  } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
    connect(s, &QSpinBox::valueChanged, this, changed);
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    connect(l, &QListWidget::currentRowChanged, this, changed);
    // With several items to choose, a Ctrl click changes the choice, not the current item.
    if (control.Spec.MultiSelect) connect(l, &QListWidget::itemSelectionChanged, this, changed);
    connect(l, &QListWidget::itemDoubleClicked, this, [this, name] {
      if (Form.OnDoubleClick) Form.OnDoubleClick(name);
    });
  } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
    connect(cb, &QComboBox::currentIndexChanged, this, changed);
    // Choosing an item here changes both index and text, so one choice can call OnChange more than
    // once.
    if (cb->isEditable()) connect(cb, &QComboBox::editTextChanged, this, changed);
  } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
    connect(t, &QTabWidget::currentChanged, this, changed);
  } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
    connect(tree, &QTreeWidget::currentItemChanged, this, changed);
  } else if (auto* sb = qobject_cast<QScrollBar*>(w)) {
    connect(sb, &QScrollBar::valueChanged, this, changed);
  }
}

void TFormDialog::FillTree(TControl& control, const std::vector<std::string>& items) {
  auto* tree = qobject_cast<QTreeWidget*>(control.Widget);
  if (!tree) return;
  tree->clear();
  // clear() deletes the nodes, so the pointers to them must go too. Places in this list are the
  // item numbers that Value and SetValue use for a tree.
  control.TreeItems.clear();
  // Leading spaces give the level; an item deeper than one below its predecessor hangs on
  // the deepest item there is.
  std::vector<QTreeWidgetItem*> path;
  for (const std::string& item : items) {
    const size_t level = std::min(item.find_first_not_of(' ') == std::string::npos ? 0 : item.find_first_not_of(' '),
                                  path.size());
    // Cuts path back to the new item's ancestors, one for each level. Items with 0, 1 and 3
    // leading spaces get levels 0, 1 and 2, as path holds two nodes at the third; another item
    // with 1 space then hangs on the first again.
    path.resize(level);
    auto* node = path.empty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(path.back());
    // An item of nothing but spaces becomes a top-level node without text.
    node->setText(0, Q(item.substr(item.find_first_not_of(' ') == std::string::npos ? item.size() : item.find_first_not_of(' '))));
    path.push_back(node);
    control.TreeItems.push_back(node);
  }
  tree->expandAll();
}

// A name that has a spec but no widget gives null as well, so callers may use Widget without
// testing it.
TFormDialog::TControl* TFormDialog::Find(const std::string& name) {
  const auto it = Controls.find(name);
  return it == Controls.end() || !it->second.Widget ? nullptr : &it->second;
}

const TFormDialog::TControl* TFormDialog::Find(const std::string& name) const {
  const auto it = Controls.find(name);
  return it == Controls.end() || !it->second.Widget ? nullptr : &it->second;
}

void TFormDialog::Finish(int result) {
  ResultCode = result;
  // Cleared before done(), so a close event that follows from ending the dialog is accepted
  // without asking OnCloseQuery a second time.
  Running = false;
  done(result);
}

// OnClick comes first for every button, Help and Apply included. A button without a ModalResult
// does no more than that and leaves the form open.
void TFormDialog::PressButton(const TControlSpec& spec) {
  if (Form.OnClick) Form.OnClick(spec.Name);
  if (spec.Name == kHelpButton) {
    Form.Help();
    return;
  }
  if (spec.Name == kApplyButton) {
    // Without OnValidate the contents count as valid. When validation fails, OnApply is not
    // called.
    if (!Form.OnValidate || Form.OnValidate()) {
      if (Form.OnApply) Form.OnApply();
    }
    return;
  }
  if (spec.ModalResult == FormResult::None) return;
  // Only OK commits what the form holds; every other result leaves without validating.
  if (spec.ModalResult == FormResult::OK && Form.OnValidate && !Form.OnValidate()) return;
  Finish(spec.ModalResult);
}

void TFormDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    Form.Help();
    return;
  }
  // Esc and Enter go on to QDialog, which turns them into reject() and a press of the default
  // button.
  QDialog::keyPressEvent(event);
}

bool TFormDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && Form.OnActivate) Form.OnActivate();
  if (event->type() == QEvent::WindowDeactivate && Form.OnDeactivate) Form.OnDeactivate();
  return QDialog::event(event);
}

void TFormDialog::closeEvent(QCloseEvent* event) {
  // A dialog that is not running has no result to give, so it closes without a question.
  if (!Running) {
    event->accept();
    return;
  }
  if (Form.OnCloseQuery && !Form.OnCloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  Finish(Spec.CancelResult);
}

// Overridden because the toolkit's own reject() would end the dialog without asking OnCloseQuery
// and without the form's CancelResult.
void TFormDialog::reject() {
  // Esc: as the close box.
  if (Form.OnCloseQuery && !Form.OnCloseQuery()) return;
  Finish(Spec.CancelResult);
}

// ---- the form ----

void SetFormDesignScale(TDesignScale scale) { gDesignScale = scale ? scale : &Unscaled; }

namespace {
// Forms are built on the interface's thread only.
uint64_t gFormsBuilt = 0;
}  // namespace

// Goes up with each TForm made and does not come down when one is destroyed.
uint64_t FormsBuilt() { return gFormsBuilt; }

TForm::TForm(const TFormSpec& spec, TWindow* owner) {
  ++gFormsBuilt;
  // The dialog's parent is the owner's top-level window, even when the owner is a child inside it.
  // Without an owner's widget the dialog has no parent.
  QWidget* parent = owner && owner->Private().Widget ? owner->Private().Widget->window() : nullptr;
  Dialog = std::make_unique<TFormDialog>(*this, spec, parent);
}

// Defined here, where TFormDialog is a complete type, as the unique pointer needs that to delete
// it.
TForm::~TForm() = default;

namespace {
TModalFormHook& InstalledModalFormHook() {
  // Made on first use, so a hook can be set even while static objects of other files are still
  // being made.
  static TModalFormHook hook;
  return hook;
}
}  // namespace

void SetModalFormHook(TModalFormHook hook) { InstalledModalFormHook() = std::move(hook); }

// Finds the running forms among the toolkit's widgets, so there is no list of open forms to keep
// in step. It takes a dynamic_cast, since TFormDialog declares no Q_OBJECT. Embedded forms are
// included while visible, and the caller should not rely on the order.
std::vector<TForm*> OpenForms() {
  std::vector<TForm*> forms;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* dialog = dynamic_cast<TFormDialog*>(widget); dialog && dialog->Running && dialog->isVisible())
      forms.push_back(&dialog->Form);
  return forms;
}

namespace {

// A form of fixed size narrower than its title bar needs would show its title cut short: it
// grows to the title's width (the bottom row's buttons move with its right edge).
void WidenFormForItsTitle(TForm& form, QDialog& dialog) {
  // Equal least and greatest sizes mark a fixed size; a dialog that can be resized is left alone.
  if (dialog.minimumSize() != dialog.maximumSize()) return;
  const TSize client = form.ClientSize();
  const int32_t title = form.CaptionBarWidth();
  if (client.Width < title) form.SetClientSize({title, client.Height});
}

}  // namespace

int TForm::ShowModal() {
  WidenFormForItsTitle(*this, *Dialog);
  // Cleared at each showing, so a form shown again does not report its previous answer.
  Dialog->ResultCode = FormResult::None;
  Dialog->Running = true;
  // Posted, because RunModalDialog does not return before the form has ended and the hook works on
  // a running form. The form owns the dialog, so while the QPointer is set the captured form is
  // there too. The hook is tested again inside, as it may be removed before the task runs.
  if (InstalledModalFormHook())
    PostTask([this, dialog = QPointer<TFormDialog>(Dialog.get())] {
      if (dialog && dialog->Running && InstalledModalFormHook()) InstalledModalFormHook()(*this);
    });
  RunModalDialog(*Dialog);
  // Also covers a run that ended without Finish; the result is then still None.
  Dialog->Running = false;
  return Dialog->ResultCode;
}

// Returns at once; IsOpen and Result tell later how the form stands. The modal form hook is not
// run from here, but AnswerWithModalFormHook can run it on the open form.
void TForm::Open() {
  WidenFormForItsTitle(*this, *Dialog);
  Dialog->ResultCode = FormResult::None;
  Dialog->Running = true;
  Dialog->show();
}

void TForm::OpenBlockingOthers() {
  // The toolkit applies a change of modality when a window is next shown, so a form already
  // running is left as it is.
  if (!Dialog->Running) Dialog->setWindowModality(Qt::ApplicationModal);
  Open();
}

bool ModalFormHookInstalled() { return static_cast<bool>(InstalledModalFormHook()); }

void AnswerWithModalFormHook(TForm& form) {
  if (InstalledModalFormHook() && form.IsOpen()) InstalledModalFormHook()(form);
}

void TForm::Activate() {
  Dialog->raise();
  Dialog->activateWindow();
}

void TForm::EmbedIn(TWindow& host) {
  QWidget* widget = host.Private().Widget;
  if (!widget) return;
  // Qt::Widget takes away the window flags, so the dialog becomes an area inside the host, which
  // Embedded recognises by isWindow(). A change of parent hides a widget, hence the show() below.
  Dialog->setParent(widget, Qt::Widget);
  Dialog->move(0, 0);
  Dialog->ResultCode = FormResult::None;
  Dialog->Running = true;
  Dialog->show();
}

bool TForm::Embedded() const { return !Dialog->isWindow(); }

void TForm::EndModal(int result) { Dialog->Finish(result); }
bool TForm::IsOpen() const { return Dialog->Running; }
int TForm::Result() const { return Dialog->ResultCode; }

void TForm::CloseBox() {
  // close() sends a close event, so OnCloseQuery is asked and may keep the form open; otherwise
  // CancelResult becomes the result.
  if (Dialog->Running) Dialog->close();
}

void TForm::Help() {
  const int32_t topic = Dialog->Spec.HelpContext;
  // The form's own handler gets the topic even when it is 0; the program's help is called for
  // topics above 0 only.
  if (OnHelp) OnHelp(topic);
  else if (topic > 0 && gFormTopicHelp) gFormTopicHelp(topic);
}

void SetFormTopicHelp(std::function<void(int32_t helpContext)> show) { gFormTopicHelp = std::move(show); }

bool TForm::HasControl(const std::string& name) const { return Dialog->Find(name) != nullptr; }

std::string TForm::Caption() const { return Dialog->windowTitle().toStdString(); }

int32_t TForm::CaptionBarWidth() const {
  // Window managers draw the title in a bold face of about the interface font's size, with
  // the icon at its left and up to three buttons and the frame's padding at its right.
  QFont font = Dialog->font();
  font.setBold(true);
  // An estimate from the height of the font: 16 pixels give 6 * 16 + 24 = 120, to which the width
  // of the title is added.
  const int buttons = 6 * QFontMetrics(font).height() + 24;
  return QFontMetrics(font).horizontalAdvance(Dialog->windowTitle()) + buttons;
}

std::vector<std::pair<std::string, TControlKind>> TForm::ControlList() const {
  std::vector<std::pair<std::string, TControlKind>> list;
  // Sorted by name, as the map keeps them, not in table order; the standard buttons are included.
  for (const auto& [name, control] : Dialog->Controls)
    if (control.Widget) list.emplace_back(name, control.Spec.Kind);
  return list;
}

bool TForm::ShownWithForm(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  // isVisibleTo tells whether the control would show if the dialog did, so this works before the
  // form is shown. For a control on a page behind another it gives false, where Visible gives
  // true.
  return c && c->Shown && c->Widget->isVisibleTo(Dialog.get());
}

// One number stands for the state of each kind: 0, 1 or 2 (grey) for a check box, 0 or 1 for other
// buttons, the index of the current item for lists, combo boxes, tabs and trees, with -1 for none,
// and the number itself for spin boxes and scroll bars. Unknown names and other kinds give 0.
int32_t TForm::Value(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return 0;
  if (ICustomControl* model = c->LiveModel()) return model->ControlValue();
  QWidget* w = c->Widget;
  // Tested before QAbstractButton, which a check box is too: that branch would report grey as 1.
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    switch (box->checkState()) {
      case Qt::Checked: return 1;
      case Qt::PartiallyChecked: return 2;
      default: return 0;
    }
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? 1 : 0;
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentRow();
  if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->currentIndex();
  if (auto* s = qobject_cast<QSpinBox*>(w)) return s->value();
  if (auto* s = qobject_cast<QScrollBar*>(w)) return s->value();
  if (auto* t = qobject_cast<QTabWidget*>(w)) return t->currentIndex();
  if (auto* t = qobject_cast<QTreeWidget*>(w)) {
    // The toolkit numbers tree items within their parent; the place in TreeItems counts them
    // through the whole table.
    const auto it = std::find(c->TreeItems.begin(), c->TreeItems.end(), t->currentItem());
    return it == c->TreeItems.end() ? -1 : int32_t(it - c->TreeItems.begin());
  }
  return 0;
}

// Takes the same numbers that Value gives. The change goes through the widget's signals, so it can
// come back through OnChange.
void TForm::SetValue(const std::string& name, int32_t value) {
  TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return;
  if (ICustomControl* model = c->LiveModel()) {
    model->SetControlValue(value);
    return;
  }
  QWidget* w = c->Widget;
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    // The box stays three-state afterwards, so later clicks of the user step through grey as well.
    if (value == 2) box->setTristate(true);
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
  } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
    // An exclusive group refuses to uncheck its checked button; a dialog may show none.
    const bool exclusive = b->autoExclusive();
    if (value == 0) b->setAutoExclusive(false);
    b->setChecked(value != 0);
    b->setAutoExclusive(exclusive);
  } else if (auto* b = qobject_cast<QPushButton*>(w); b && b->isCheckable()) {
    b->setChecked(value != 0);
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    // An index outside the list clears the choice: with 3 items, 0 to 2 choose one, and 3 or -1
    // none. Combo boxes and trees below keep the same rule.
    l->setCurrentRow(value >= 0 && value < l->count() ? value : -1);
  } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
    cb->setCurrentIndex(value >= 0 && value < cb->count() ? value : -1);
  } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
    s->setValue(value);
  } else if (auto* s = qobject_cast<QScrollBar*>(w)) {
    s->setValue(value);
  } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
    t->setCurrentIndex(value);
  } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
    t->setCurrentItem(value >= 0 && size_t(value) < c->TreeItems.size() ? c->TreeItems[size_t(value)] : nullptr);
  }
}

// For a list, combo box or tree this is the text of the current item, for a page control the
// caption of the open tab.
std::string TForm::Text(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return {};
  if (ICustomControl* model = c->LiveModel()) return model->ControlText();
  QWidget* w = c->Widget;
  if (auto* l = qobject_cast<QLabel*>(w)) return U(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    // The button's own text holds the line breaks of WrapButtonCaption; the caller gets the
    // caption as it was given.
    const QVariant wrapped = b->property(kWrappedCaption);
    return U(wrapped.isValid() ? wrapped.toString() : b->text());
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) return U(e->text());
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return U(m->toPlainText());
  if (auto* s = qobject_cast<QSpinBox*>(w)) return U(s->text());
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentItem() ? U(l->currentItem()->text()) : std::string();
  if (auto* cb = qobject_cast<QComboBox*>(w)) return U(cb->currentText());
  if (auto* g = qobject_cast<QGroupBox*>(w)) return U(g->title());
  if (auto* t = qobject_cast<QTreeWidget*>(w)) return t->currentItem() ? U(t->currentItem()->text(0)) : std::string();
  if (auto* t = qobject_cast<QTabWidget*>(w)) return U(t->tabText(t->currentIndex()));
  return {};
}

// Lists, trees and page controls have no case here and keep their texts.
void TForm::SetText(const std::string& name, const std::string& text) {
  TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return;
  QWidget* w = c->Widget;
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Q(text));
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (b->property(kWrappedCaption).isValid()) {
      b->setProperty(kWrappedCaption, Q(text));
      WrapButtonCaption(*b);
    } else {
      b->setText(Q(text));
    }
  }
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(Q(text));
  else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(Q(text));
  else if (auto* s = qobject_cast<QSpinBox*>(w)) {
    bool ok = false;
    // Text that is not a whole number leaves the value alone: 12 with spaces around it sets 12,
    // 12x sets nothing. The spin box keeps the number within its range.
    const int value = Q(text).trimmed().toInt(&ok);
    if (ok) s->setValue(value);
  }
  else if (auto* cb = qobject_cast<QComboBox*>(w)) {
    // A box that cannot be edited shows its own items only: a text it does not hold gives index
    // -1, which clears the choice.
    if (cb->isEditable()) cb->setEditText(Q(text));
    else cb->setCurrentIndex(cb->findText(Q(text)));
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(Q(text));
}

void TForm::InsertText(const std::string& name, const std::string& text) {
  TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return;
  QLineEdit* edit = qobject_cast<QLineEdit*>(c->Widget);
  if (auto* cb = qobject_cast<QComboBox*>(c->Widget); cb && cb->isEditable()) edit = cb->lineEdit();
  // Goes in at the caret and replaces any selected text. For an editable combo box this is the
  // edit inside it; for other kinds edit is null.
  if (edit) edit->insert(Q(text));
}

void TForm::SelectAllText(const std::string& name) {
  TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return;
  QLineEdit* edit = qobject_cast<QLineEdit*>(c->Widget);
  if (auto* cb = qobject_cast<QComboBox*>(c->Widget); cb && cb->isEditable()) edit = cb->lineEdit();
  if (edit) edit->selectAll();
}

void TForm::SelectTextRange(const std::string& name, int32_t start, int32_t length) {
  TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return;
  QLineEdit* edit = qobject_cast<QLineEdit*>(c->Widget);
  if (auto* cb = qobject_cast<QComboBox*>(c->Widget); cb && cb->isEditable()) edit = cb->lineEdit();
  // Start and length count UTF-16 units, not the bytes of the UTF-8 string that Text returns:
  // after one accented letter of two bytes, the next character is at 1, not 2.
  if (edit) edit->setSelection(start, length);
}

namespace {

QIcon IconOfSurface(const TSurface& surface) {
  // The surface's top byte is not read as opacity: each pixel gets a full one, so the icon has no
  // transparent parts.
  QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
  for (int32_t y = 0; y < surface.Height(); ++y)
    for (int32_t x = 0; x < surface.Width(); ++x) image.setPixel(x, y, surface.PixelAt(x, y) | 0xFF000000u);
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

void TForm::SetButtonPicture(const std::string& name, const TSurface& picture) {
  TFormDialog::TControl* c = Dialog->Find(name);
  auto* button = c ? qobject_cast<QPushButton*>(c->Widget) : nullptr;
  // Tested before the caption is cleared, so an empty picture leaves the button as it was.
  if (!button || !picture.IsAllocated()) return;
  button->setIcon(IconOfSurface(picture));
  button->setIconSize(QSize(picture.Width(), picture.Height()));
  button->setText(QString());
}

void TForm::SetHint(const std::string& name, const std::string& hint) {
  if (TFormDialog::TControl* c = Dialog->Find(name)) c->Widget->setToolTip(Q(hint));
}

std::string TForm::Hint(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  return c ? U(c->Widget->toolTip()) : std::string();
}

void TForm::SetItemPictures(const std::string& name, const std::vector<TSurface>& pictures) {
  TFormDialog::TControl* c = Dialog->Find(name);
  if (!c || pictures.empty()) return;
  // The first picture sets the icon size for all items. Surplus pictures are ignored, and items
  // past the last picture keep the icon they have.
  const QSize size(pictures.front().Width(), pictures.front().Height());
  if (auto* cb = qobject_cast<QComboBox*>(c->Widget)) {
    cb->setIconSize(size);
    for (int i = 0; i < cb->count() && size_t(i) < pictures.size(); ++i) cb->setItemIcon(i, IconOfSurface(pictures[size_t(i)]));
  } else if (auto* l = qobject_cast<QListWidget*>(c->Widget)) {
    l->setIconSize(size);
    for (int i = 0; i < l->count() && size_t(i) < pictures.size(); ++i)
      l->item(i)->setIcon(IconOfSurface(pictures[size_t(i)]));
  }
}

void TForm::SetItems(const std::string& name, const std::vector<std::string>& items) {
  TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return;
  if (ICustomControl* model = c->LiveModel()) {
    model->SetControlItems(items);
    return;
  }
  if (auto* l = qobject_cast<QListWidget*>(c->Widget)) {
    l->clear();
    for (const std::string& item : items) l->addItem(Q(item));
  } else if (auto* cb = qobject_cast<QComboBox*>(c->Widget)) {
    // An empty combo box takes the first item added as its current one, so OnChange can run while
    // the later items are still missing.
    cb->clear();
    for (const std::string& item : items) cb->addItem(Q(item));
  } else if (c->Spec.Kind == TControlKind::Tree) {
    // Goes through FillTree so that TreeItems matches the new nodes.
    Dialog->FillTree(*c, items);
  }
}

int32_t TForm::ItemCount(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return 0;
  if (ICustomControl* model = c->LiveModel()) return model->ControlItemCount();
  if (auto* l = qobject_cast<QListWidget*>(c->Widget)) return l->count();
  if (auto* cb = qobject_cast<QComboBox*>(c->Widget)) return cb->count();
  if (auto* t = qobject_cast<QTabWidget*>(c->Widget)) return t->count();
  // TreeItems is empty for kinds other than trees, so they give 0.
  return int32_t(c->TreeItems.size());
}

std::vector<int32_t> TForm::SelectedItems(const std::string& name) const {
  std::vector<int32_t> items;
  const TFormDialog::TControl* c = Dialog->Find(name);
  const auto* l = c ? qobject_cast<const QListWidget*>(c->Widget) : nullptr;
  if (!l) return items;
  // In a single-choice list the current row counts as the selection, which keeps this in step with
  // Value.
  if (l->selectionMode() != QAbstractItemView::ExtendedSelection) {
    if (l->currentRow() >= 0) items.push_back(l->currentRow());
    return items;
  }
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->isSelected()) items.push_back(i);
  return items;
}

void TForm::SetSelectedItems(const std::string& name, const std::vector<int32_t>& items) {
  TFormDialog::TControl* c = Dialog->Find(name);
  auto* l = c ? qobject_cast<QListWidget*>(c->Widget) : nullptr;
  if (!l) return;
  l->clearSelection();
  std::vector<int32_t> rows = items;
  // Sorted so that the topmost row becomes current and is scrolled to, whatever the caller's
  // order: 7 and 2 make row 2 current. Rows outside the list are passed over.
  std::sort(rows.begin(), rows.end());
  QListWidgetItem* first = nullptr;
  for (const int32_t i : rows) {
    QListWidgetItem* item = i >= 0 && i < l->count() ? l->item(i) : nullptr;
    if (!item) continue;
    if (!first) {
      first = item;
      // NoUpdate moves the current item without touching the selection being built up.
      l->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    }
    item->setSelected(true);
  }
  if (first) l->scrollToItem(first);
}

bool TForm::ReadOnly(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return false;
  if (const auto* e = qobject_cast<const QLineEdit*>(c->Widget)) return e->isReadOnly();
  if (const auto* m = qobject_cast<const QPlainTextEdit*>(c->Widget)) return m->isReadOnly();
  return false;
}

void TForm::SetReadOnly(const std::string& name, bool readOnly) {
  if (TFormDialog::TControl* c = Dialog->Find(name)) MakeFormEditReadOnly(*c->Widget, readOnly);
}

TSize TForm::PreferredSize(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return {};
  const QSize hint = c->Widget->sizeHint();
  // A label that wraps needs the height of its lines at the width it has.
  auto* label = qobject_cast<QLabel*>(c->Widget);
  if (label && label->wordWrap() && label->width() > 0) return {label->width(), label->heightForWidth(label->width())};
  return {hint.width(), hint.height()};
}

// The room a control needs to show its caption whole, in real pixels. Kinds without a case of
// their own here fall back to PreferredSize.
TSize TForm::CaptionSize(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return {};
  // An empty label (a spacer or a marker) holds no caption to cut.
  if (auto* label = qobject_cast<QLabel*>(c->Widget); label && label->text().isEmpty()) return {0, 0};
  auto* check = qobject_cast<QAbstractButton*>(c->Widget);
  if (check && !qobject_cast<QPushButton*>(c->Widget) && !check->text().isEmpty()) {
    // A check box or radio button: its mark, the gap the style keeps and the caption.
    const bool radio = qobject_cast<QRadioButton*>(c->Widget) != nullptr;
    QStyle* style = check->style();
    const int mark = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, check);
    const int gap = style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
    const QSize text = check->fontMetrics().size(Qt::TextShowMnemonic, check->text());
    // A mark of 16, a gap of 6 and a text of 80 by 14 make 102 by 16.
    return {mark + gap + text.width(), std::max(mark, text.height())};
  }
  auto* button = qobject_cast<QPushButton*>(c->Widget);
  if (!button) return PreferredSize(name);
  // The caption and picture with a few pixels of frame on each side: a button narrower than
  // that shows its caption touching or under its border. Styles that give every button a
  // least width for looks are not asked.
  constexpr int kFrame = 4;
  const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
  // At least one line high, so a button with a picture alone is not flatter than one with text. In
  // a font 14 high, a text 30 wide gives 38 by 18; a picture 16 wide beside it makes the width 30
  // + 16 + 4 + 8 = 58.
  int width = text.width(), height = std::max(text.height(), button->fontMetrics().height());
  if (!button->icon().isNull()) {
    width += button->iconSize().width() + (text.width() > 0 ? kFrame : 0);
    height = std::max(height, button->iconSize().height());
  }
  return {width + 2 * kFrame, height + kFrame};
}

int32_t TForm::PreferredHeightForWidth(const std::string& name, int32_t width) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return 0;
  // A wrapped label grows taller as it gets narrower; a widget whose height does not depend on its
  // width gives its usual height.
  if (c->Widget->hasHeightForWidth() && width > 0) return c->Widget->heightForWidth(width);
  return c->Widget->sizeHint().height();
}

void TForm::SetRange(const std::string& name, int32_t min, int32_t max) {
  TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return;
  // As in Build, a max below min becomes min. The toolkit moves the present value into the new
  // range, which can call OnChange.
  if (auto* s = qobject_cast<QScrollBar*>(c->Widget)) s->setRange(min, std::max(min, max));
  else if (auto* e = qobject_cast<QSpinBox*>(c->Widget)) e->setRange(min, std::max(min, max));
}

int32_t TForm::ScrollPage(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  auto* s = c ? qobject_cast<QScrollBar*>(c->Widget) : nullptr;
  return s ? s->pageStep() : 0;
}

void TForm::SetScrollPage(const std::string& name, int32_t page) {
  TFormDialog::TControl* c = Dialog->Find(name);
  // The toolkit sizes the thumb from its page step.
  if (auto* s = c ? qobject_cast<QScrollBar*>(c->Widget) : nullptr) s->setPageStep(std::max(page, 0));
}

bool TForm::Click(const std::string& name) {
  TFormDialog::TControl* c = Dialog->Find(name);
  if (!c || !c->Widget->isEnabled()) return false;
  auto* b = qobject_cast<QAbstractButton*>(c->Widget);
  if (!b) return false;
  // Takes the same way as the user's click, through PressButton for a push button, so the form may
  // have ended by the time this returns.
  b->click();
  return true;
}

void TForm::SetAllowGrey(const std::string& name, bool allow) {
  TFormDialog::TControl* c = Dialog->Find(name);
  auto* box = c ? qobject_cast<QCheckBox*>(c->Widget) : nullptr;
  // A box that is grey at the moment is left as it is, whatever allow says.
  if (box && box->checkState() != Qt::PartiallyChecked) box->setTristate(allow);
}

bool TForm::Enabled(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  return c && c->Widget->isEnabled();
}

void TForm::SetEnabled(const std::string& name, bool enabled) {
  if (TFormDialog::TControl* c = Dialog->Find(name)) c->Widget->setEnabled(enabled);
}

bool TForm::TextMasked(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  const auto* edit = c ? qobject_cast<const QLineEdit*>(c->Widget) : nullptr;
  // Every echo mode but the normal one counts as masked.
  return edit && edit->echoMode() != QLineEdit::Normal;
}

void TForm::SetTextMasked(const std::string& name, bool masked) {
  TFormDialog::TControl* c = Dialog->Find(name);
  if (auto* edit = c ? qobject_cast<QLineEdit*>(c->Widget) : nullptr)
    edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

bool TForm::Visible(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  // Asked of the control itself: a form that is not shown yet still has visible controls.
  return c && c->Shown;
}

void TForm::SetVisible(const std::string& name, bool visible) {
  TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return;
  // Recorded apart from the widget's state, because a page behind another is hidden by the toolkit
  // though the program still shows it.
  c->Shown = visible;
  // A page's widget is shown and hidden by its page control; hiding one removes its tab.
  if (c->Spec.Kind == TControlKind::Page) {
    // A page outside a page control finds no tab widget here and is shown or hidden below like
    // other controls.
    const TFormDialog::TControl* pages = Dialog->Find(c->Spec.Parent);
    if (auto* tabs = pages ? qobject_cast<QTabWidget*>(pages->Widget) : nullptr) {
      tabs->setTabVisible(tabs->indexOf(c->Widget), visible);
      return;
    }
  }
  c->Widget->setVisible(visible);
}

void TForm::FocusControl(const std::string& name) {
  // For a custom control with a window attached, the focus proxy passes the focus on to that
  // window.
  if (TFormDialog::TControl* c = Dialog->Find(name)) c->Widget->setFocus(Qt::OtherFocusReason);
}

std::string TForm::FocusedControl() const {
  // The focus may sit on a part inside a control, such as the edit of a combo box, so the search
  // climbs the parents to the first widget that bears a known control's name.
  for (QWidget* w = Dialog->focusWidget(); w && w != Dialog.get(); w = w->parentWidget()) {
    const std::string name = U(w->objectName());
    if (Dialog->Find(name)) return name;
  }
  return {};
}

TRect TForm::ControlBounds(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return {};
  // Relative to the dialog even for a control inside a group or page, whereas SetControlBounds
  // takes bounds relative to the control's parent widget.
  const QPoint topLeft = c->Widget->mapTo(Dialog.get(), QPoint(0, 0));
  return {topLeft.x(), topLeft.y(), topLeft.x() + c->Widget->width(), topLeft.y() + c->Widget->height()};
}

TRect TForm::ControlScreenBounds(const std::string& name) const {
  const TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return {};
  const QPoint topLeft = c->Widget->mapToGlobal(QPoint(0, 0));
  return {topLeft.x(), topLeft.y(), topLeft.x() + c->Widget->width(), topLeft.y() + c->Widget->height()};
}

TSize TForm::ClientSize() const { return {Dialog->width(), Dialog->height()}; }

void TForm::SetControlBounds(const std::string& name, const TRect& bounds) {
  if (TFormDialog::TControl* c = Dialog->Find(name)) {
    // Real pixels, unlike the Bounds of a spec, which Layout scales.
    c->Widget->setGeometry(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    WrapButtonCaption(c->Widget);
  }
}

void TForm::SetClientSize(TSize size) {
  // An empty or negative size is ignored. The size is in real pixels, and of the controls only the
  // standard buttons move with it.
  if (size.Width <= 0 || size.Height <= 0) return;
  Dialog->setFixedSize(size.Width, size.Height);
  Dialog->PlaceStandardButtons(size);
}

void TForm::SetDefaultButton(const std::string& name, bool isDefault) {
  TFormDialog::TControl* c = Dialog->Find(name);
  // A dialog has one default button at a time, so giving the role to one takes it from another.
  if (auto* b = c ? qobject_cast<QPushButton*>(c->Widget) : nullptr) b->setDefault(isDefault);
}

// For an embedded form this is relative to the host, not to the screen, and so is MoveTo.
TPoint TForm::ScreenPosition() const { return {Dialog->x(), Dialog->y()}; }

void TForm::MoveTo(TPoint screenPosition) { Dialog->move(screenPosition.X, screenPosition.Y); }

// Changing a window flag hides a window that is shown, and nothing here shows it again, so call
// this before the form is opened.
void TForm::SetHelpButton(bool shown) { Dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, shown); }

bool TForm::HasHelpButton() const { return Dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint); }

void TForm::AttachWindow(const std::string& name, TWindow& window, ICustomControl* model) {
  TFormDialog::TControl* c = Dialog->Find(name);
  QWidget* widget = window.Private().Widget;
  if (!c || c->Spec.Kind != TControlKind::Custom || !widget) return;
  // The window attached before is taken out, not deleted. Attaching the same window again just
  // sets its new model.
  if (c->Attached && c->Attached != widget) c->Attached->setParent(nullptr);
  // Attached becomes null by itself when the window is destroyed, and LiveModel then stops handing
  // out the model, so the two must be set together.
  c->Attached = widget;
  c->Model = model;
  window.Private().PassDialogKeys = true;
  widget->setParent(c->Widget);
  c->Widget->layout()->addWidget(widget);
  // Focus given to the control by name or by Tab lands in the program's window.
  c->Widget->setFocusProxy(widget);
  c->Widget->setFocusPolicy(Qt::StrongFocus);
  // The layout places its widget when it is next activated; this gives the window its size at
  // once.
  widget->setGeometry(0, 0, c->Widget->width(), c->Widget->height());
  widget->show();
}

namespace {

// Null for an unknown name and for controls of another kind, so callers test one pointer for both.
TFormComboBox* ComboOf(const TFormDialog& dialog, const std::string& name) {
  const TFormDialog::TControl* c = dialog.Find(name);
  return c ? dynamic_cast<TFormComboBox*>(c->Widget) : nullptr;
}

}  // namespace

bool TForm::DroppedDown(const std::string& name) const {
  const TFormComboBox* combo = ComboOf(*Dialog, name);
  return combo && combo->Dropped;
}

void TForm::ShowDropDown(const std::string& name, bool show) {
  TFormComboBox* combo = ComboOf(*Dialog, name);
  // Nothing happens when the list is already as asked, so OnDropDown and OnCloseUp are not called
  // without a change.
  if (!combo || combo->Dropped == show) return;
  if (show) combo->showPopup();
  else combo->hidePopup();
}

int32_t TForm::HighlightedItem(const std::string& name) const {
  const TFormComboBox* combo = ComboOf(*Dialog, name);
  // Unlike Value, which gives the chosen item, this follows the highlight before a choice is made.
  return combo && combo->Dropped ? combo->Highlighted : -1;
}

void TForm::SetDroppedWidth(const std::string& name, int32_t width) {
  // Takes effect when the list is next opened, as showPopup reads it then.
  if (TFormComboBox* combo = ComboOf(*Dialog, name)) combo->DroppedWidth = width;
}

// Connect ties no signals for a custom control, so its changes can reach OnChange this way.
void TForm::NotifyChange(const std::string& name) {
  if (OnChange) OnChange(name);
}

void TForm::NotifyClick(const std::string& name) {
  if (OnClick) OnClick(name);
}

void TForm::SetContextMenu(const std::string& name, bool own) {
  TFormDialog::TControl* c = Dialog->Find(name);
  if (!c) return;
  QWidget* w = c->Widget;
  // Removed first, or a second call with own set would leave two connections and OnContextMenu
  // would run twice for one request.
  QObject::disconnect(w, &QWidget::customContextMenuRequested, Dialog.get(), nullptr);
  w->setContextMenuPolicy(own ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
  if (!own) return;
  // The point arrives in the control's coordinates and is handed on in screen coordinates. With
  // the dialog as context the connection ends when the dialog does, and the form owns the dialog,
  // so the captured form is still there when the lambda runs.
  QObject::connect(w, &QWidget::customContextMenuRequested, Dialog.get(), [this, name, w](const QPoint& point) {
    const QPoint global = w->mapToGlobal(point);
    if (OnContextMenu) OnContextMenu(name, {global.x(), global.y()});
  });
}

bool TForm::RequestContextMenu(const std::string& name) {
  const TFormDialog::TControl* c = Dialog->Find(name);
  // The policy is the one SetContextMenu sets with own; without it there is no handler to ask, and
  // the answer is false.
  if (!c || !c->Widget->isEnabled() || c->Widget->contextMenuPolicy() != Qt::CustomContextMenu) return false;
  // The request is made for the middle of the control: 100 by 20 gives the point 50, 10.
  emit c->Widget->customContextMenuRequested(QPoint(c->Widget->width() / 2, c->Widget->height() / 2));
  return true;
}

void TForm::NotifyDoubleClick(const std::string& name) {
  if (OnDoubleClick) OnDoubleClick(name);
}

bool TForm::Grab(TSurface& into) const {
  const QImage image = Dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // A null image fails before Allocate is called, so the caller's surface is not touched in that
  // case.
  if (image.isNull() || !into.Allocate(image.width(), image.height())) return false;
  for (int y = 0; y < image.height(); ++y) {
    // Rows are fetched one by one because the image may pad them. Each pixel's top byte, which
    // this format does not use for colour, is cleared for the surface; IconOfSurface fills it the
    // other way round.
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    TPixel* out = into.Row(y);
    for (int x = 0; x < image.width(); ++x) out[x] = row[x] & 0x00FFFFFFu;
  }
  return true;
}

}  // namespace qlx::platform
