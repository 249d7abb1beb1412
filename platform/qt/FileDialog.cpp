/*
 * Runs an open, save or folder dialog extended with a folder list, an extra check box and a
 * preview panel. RunFileDialog hands the request to an installed answerer if there is one;
 * otherwise it builds the dialog from the spec, runs it modally and collects the result. While it
 * is open, typing a name, selecting a file or changing the type all lead to the same preview step,
 * and the client supplies the picture and the folder entries. Filter numbers count from 1.
 */
#include "platform/FileDialog.h"

#include "platform/Surface.h"
#include "platform/Window.h"
#include "platform/qt/ModalRun.h"
#include "platform/qt/WindowWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qlx::platform {
namespace {

QString QFromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
QString QFromUtf16(const String& text) { return QString::fromUtf16(text.data(), qsizetype(text.size())); }
String Utf16FromQ(const QString& text) { return String(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())); }

// One "Name|patterns" pair of a filter string.
struct TFilterPair {
  QString Name;
  QStringList Patterns;
};

// Parts are taken two at a time: "Text|*.txt;*.md|All|*.*" gives Text with two patterns and All
// with one. A name left over without patterns is dropped, and an empty filter gives no pairs.
std::vector<TFilterPair> SplitFilterPairs(const std::string& filter) {
  const QStringList parts = QFromUtf8(filter).split(u'|');
  std::vector<TFilterPair> pairs;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    pairs.push_back({parts[i], parts[i + 1].split(u';', Qt::SkipEmptyParts)});
  return pairs;
}

// The toolkit reads a filter's patterns from the parentheses of its text, so every entry
// shows its name followed by exactly the patterns of the pair.
QString ToolkitFilterText(const TFilterPair& pair) {
  QString name = pair.Name;
  // Patterns already in the name are cut first, so "Rich Text (*.rtf)" with *.rtf and *.doc
  // becomes "Rich Text (*.rtf *.doc)" and not a text with two lists.
  const qsizetype open = name.lastIndexOf(QStringLiteral(" ("));
  if (open > 0 && name.endsWith(u')')) name.truncate(open);
  return name + QStringLiteral(" (") + pair.Patterns.join(u' ') + u')';
}

// The extension of a filter's first pattern ("*.rtf" gives ".rtf"); empty for "*.*" and "*".
QString FilterExtension(const TFilterPair& pair) {
  if (pair.Patterns.isEmpty()) return {};
  const QString first = pair.Patterns.front().trimmed();
  if (!first.startsWith(QStringLiteral("*.")) || first.mid(2).contains(u'*')) return {};
  return first.mid(1);
}

QImage ImageOfSurface(TSurface& surface) {
  surface.Flush();
  QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
  // Copied row by row through each side's own row pointer, as the row lengths in memory may
  // differ; the top byte is forced to 0xFF, so 0x00336699 becomes 0xFF336699.
  for (int32_t y = 0; y < surface.Height(); ++y) {
    const TPixel* row = surface.Row(y);
    auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int32_t x = 0; x < surface.Width(); ++x) out[x] = 0xFF000000u | (row[x] & 0x00FFFFFFu);
  }
  return image;
}

// The panel right of the file list: the choice of preview, the preview button, a caption and
// the scrollable picture the client paints.
class TPreviewPanel final : public QFrame {
 public:
  TPreviewPanel(const TFileDialogSpec& spec, IFileDialogClient* client, QWidget* parent)
      : QFrame(parent), Client(client) {
    setObjectName(QStringLiteral("PreviewPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    Choice = new QComboBox(this);
    Choice->setObjectName(QStringLiteral("PreviewChoice"));
    for (const std::string& item : spec.PreviewChoices) Choice->addItem(QFromUtf8(item));
    Choice->setCurrentIndex(spec.PreviewChoice);
    Choice->setVisible(!spec.PreviewChoices.empty());
    Choice->setFixedWidth(130);
    Button = new QPushButton(QStringLiteral("Preview"), this);
    Button->setObjectName(QStringLiteral("PreviewButton"));
    Button->setToolTip(QStringLiteral("Preview"));
    top->addWidget(Choice);
    top->addStretch(1);
    top->addWidget(Button);
    layout->addLayout(top);
    Caption = new QLabel(this);
    layout->addWidget(Caption);
    Scroll = new QScrollArea(this);
    Scroll->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Picture = new QLabel(Scroll);
    Picture->setObjectName(QStringLiteral("PreviewPicture"));
    Picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Scroll->setWidget(Picture);
    Scroll->setWidgetResizable(true);
    layout->addWidget(Scroll, 1);
    setMinimumWidth(240);
    // Connected after the first index is set, so building the panel asks for no preview. Clearing
    // LastPath makes Show ask the client again though the file is the same.
    QObject::connect(Choice, &QComboBox::currentIndexChanged, this, [this](int) {
      LastPath.clear();
      Show(PendingPath, PendingFilter);
    });
    QObject::connect(Button, &QPushButton::clicked, this, [this] {
      if (Client) Client->ShowEnlargedPreview();
    });
    ShowNone();
  }

  int32_t ChoiceIndex() const { return Choice->currentIndex(); }

  // The wanted file is noted before the unchanged test, so a new preview choice can repeat it. A
  // file that could not be previewed counts as seen too and is not asked for again until the path,
  // type or choice changes.
  void Show(const QString& path, int32_t filterIndex) {
    PendingPath = path;
    PendingFilter = filterIndex;
    if (path == LastPath && filterIndex == LastFilter) return;
    LastPath = path;
    LastFilter = filterIndex;
    TSurface surface;
    std::string caption;
    const QSize area = Scroll->viewport()->size();
    // The client is asked only when there is a path, and is given the visible area, at least one
    // pixel high; a refusal or an unallocated surface shows (None) like no file at all.
    const bool shown = Client && !path.isEmpty() &&
                       Client->Preview(Utf16FromQ(path), filterIndex, ChoiceIndex(),
                                       TSize{area.width(), std::max(area.height(), 1)}, surface, caption) &&
                       surface.IsAllocated();
    if (!shown) {
      ShowNone();
      return;
    }
    Caption->setText(QFromUtf8(caption));
    Picture->setPixmap(QPixmap::fromImage(ImageOfSurface(surface)));
    Button->setVisible(true);
  }
  void Forget() { LastPath.clear(); }

 private:
  void ShowNone() {
    Caption->clear();
    Picture->setPixmap(QPixmap());
    Picture->setText(QStringLiteral("(None)"));
    Picture->setAlignment(Qt::AlignCenter);
    Button->setVisible(false);
  }

  IFileDialogClient* Client;
  QComboBox* Choice;
  QPushButton* Button;
  QLabel* Caption;
  QScrollArea* Scroll;
  QLabel* Picture;
  QString LastPath, PendingPath;
  int32_t LastFilter = 0, PendingFilter = 0;
};

// Widened to 64 bits so the product cannot overflow; 640 of 1920 gives 33, rounded down, and an
// empty whole gives 0.
int32_t PercentOf(int32_t part, int32_t whole) { return whole > 0 ? int32_t(int64_t(part) * 100 / whole) : 0; }

class TExtendedFileDialog {
 public:
  TExtendedFileDialog(const TFileDialogSpec& spec, IFileDialogClient* client, QWidget* parent)
      : Spec(spec), Client(client), Pairs(SplitFilterPairs(spec.Filter)), Dialog(parent, QFromUtf8(spec.Title)) {
    Dialog.setObjectName(spec.Save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    // AddControls and NameBox reach into the layout and child widgets of the toolkit's own dialog,
    // so the system's dialog is ruled out before they run.
    Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Names only: the preview beside the list shows what a file holds.
    Dialog.setViewMode(QFileDialog::List);
    Dialog.setAcceptMode(spec.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Dialog.setFileMode(spec.ChooseFolder ? QFileDialog::Directory
                       : spec.Save     ? QFileDialog::AnyFile
                                       : (spec.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
    if (spec.ChooseFolder) Dialog.setOption(QFileDialog::ShowDirsOnly, true);
    QStringList filters;
    for (const TFilterPair& pair : Pairs) filters << ToolkitFilterText(pair);
    if (!filters.isEmpty()) {
      Dialog.setNameFilters(filters);
      // Brings the filter number into range: with three filters 0 becomes 1 and 7 becomes 3, which
      // selects filters[2].
      const int32_t index = std::clamp<int32_t>(spec.FilterIndex, 1, int32_t(filters.size()));
      Dialog.selectNameFilter(filters[index - 1]);
    }
    // Without a folder the dialog starts in the current one, not in the folder a dialog of
    // this run visited last (the toolkit's own choice).
    Dialog.setDirectory(spec.Folder.empty() ? QDir::currentPath() : QFromUtf16(spec.Folder));
    if (!spec.FileName.empty()) Dialog.selectFile(QFromUtf16(spec.FileName));
    AddControls();
    DetachNameCompletion();
  }

  TFileDialogResult Run() {
    PlaceOnScreen();
    TFileDialogResult result;
    // The rest is filled in after a cancel too, so the caller still gets the size, type and
    // choices; only the files need an accepted dialog.
    result.Accepted = RunModalDialog(Dialog) == QDialog::Accepted;
    result.FilterIndex = CurrentFilterIndex();
    result.CheckBoxChecked = Check && Check->isChecked();
    result.PreviewChoice = Preview ? Preview->ChoiceIndex() : Spec.PreviewChoice;
    if (const QScreen* screen = Dialog.screen()) {
      const QRect available = screen->availableGeometry();
      result.WidthPercent = PercentOf(Dialog.width(), available.width());
      result.HeightPercent = PercentOf(Dialog.height(), available.height());
    }
    if (result.Accepted)
      for (const QString& file : Dialog.selectedFiles()) result.Files.push_back(Utf16FromQ(file));
    return result;
  }

 private:
  // Counts from 1; the spec's own number comes back when the selected text is not in the list. Of
  // two entries with the same text the first is reported.
  int32_t CurrentFilterIndex() const {
    const QStringList filters = Dialog.nameFilters();
    const qsizetype at = filters.indexOf(Dialog.selectedNameFilter());
    return at < 0 ? Spec.FilterIndex : int32_t(at + 1);
  }

  QLineEdit* NameBox() { return Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

  // The name box takes what is typed as it is typed: no list of completing names drops down
  // under it. That list is filled as the folders are read, behind the keys: on a busy machine
  // it came up after the typing was done, over the file types, and a typed name with its Enter
  // was lost (the dialog stood in the name's folder with an empty box).
  void DetachNameCompletion() {
    if (QLineEdit* box = NameBox()) box->setCompleter(nullptr);
  }

  void AddControls() {
    // Without a grid layout nothing is added and the three control pointers stay null, which Run
    // allows for.
    auto* grid = qobject_cast<QGridLayout*>(Dialog.layout());
    if (!grid) return;
    // Both counts are taken before anything is added. In a grid of 4 rows and 3 columns the label
    // goes to row 4, column 0, the folder list to column 1, the check box to column 2, and the
    // preview to column 3 beside rows 0 to 3.
    const int rows = grid->rowCount();
    const int columns = grid->columnCount();
    // Below the system controls: the folder history and the extra check box.
    auto* label = new QLabel(QStringLiteral("&Folders:"), &Dialog);
    Folders = new QComboBox(&Dialog);
    Folders->setObjectName(QStringLiteral("FolderCombo"));
    label->setBuddy(Folders);
    grid->addWidget(label, rows, 0);
    grid->addWidget(Folders, rows, 1, 1, columns - 2);
    Check = new QCheckBox(QFromUtf8(Spec.CheckBoxCaption).replace(u'\r', u'\n'), &Dialog);
    Check->setObjectName(QStringLiteral("ExtraCheckBox"));
    QFont small = Check->font();
    small.setPointSize(8);
    Check->setFont(small);
    Check->setVisible(Spec.ShowCheckBox);
    grid->addWidget(Check, rows, columns - 1);
    FillFolders();
    // activated fires only on the user's choice, so the refill at the end cannot call this again.
    // An empty answer from the client keeps the folder but still refreshes the list.
    QObject::connect(Folders, &QComboBox::activated, &Dialog, [this](int index) {
      const String folder = Client ? Client->FolderItemClicked(index) : String();
      if (!folder.empty()) Dialog.setDirectory(QFromUtf16(folder));
      FillFolders();
    });
    if (Spec.ShowPreview) {
      Preview = new TPreviewPanel(Spec, Client, &Dialog);
      grid->addWidget(Preview, 0, columns, rows, 1);
    }
    QObject::connect(&Dialog, &QFileDialog::currentChanged, &Dialog, [this](const QString& path) { PreviewPath(path); });
    // A click in the list puts the name into the name box, as typing does: either previews.
    if (QLineEdit* box = NameBox())
      QObject::connect(box, &QLineEdit::textChanged, &Dialog, [this](const QString& text) {
        // A relative name is taken from the folder on show: notes.rtf in /home/docs becomes
        // /home/docs/notes.rtf.
        PreviewPath(text.isEmpty() || QFileInfo(text).isAbsolute() ? text : Dialog.directory().absoluteFilePath(text));
      });
    QObject::connect(&Dialog, &QFileDialog::filterSelected, &Dialog, [this](const QString&) {
      if (Preview) Preview->Forget();
      // The extension changes before the preview: setText runs the textChanged handler, which puts
      // the new name into CurrentPath, so the last call uses that name.
      if (Spec.Save && Spec.ExtensionFollowsType) FollowTypeExtension();
      PreviewPath(CurrentPath);
    });
    QObject::connect(&Dialog, &QFileDialog::directoryEntered, &Dialog, [this](const QString& folder) {
      if (Client) Client->FolderChanged(Utf16FromQ(folder));
      SelectCurrentFolder(folder);
    });
  }

  void PreviewPath(const QString& path) {
    CurrentPath = path;
    if (!Preview) return;
    // A pattern typed into the name box names no file.
    const bool pattern = path.contains(u'*') || path.contains(u'?');
    // A folder, a missing file or a pattern becomes an empty path, which the panel treats as no
    // file.
    Preview->Show(pattern || !QFileInfo(path).isFile() ? QString() : path, CurrentFilterIndex());
  }

  void FillFolders() {
    Folders->clear();
    if (!Client) return;
    for (const String& item : Client->FolderItems(Folders->width())) Folders->addItem(QFromUtf16(item));
    Folders->setMaxVisibleItems(std::max(Folders->count(), 1) + 2);
    SelectCurrentFolder(Dialog.directory().absolutePath());
  }

  void SelectCurrentFolder(const QString& folder) {
    // Entries may end in a slash or not: /home/docs is looked up as /home/docs/ first, then as it
    // stands. With neither present the index is -1 and nothing is selected.
    const qsizetype found = Folders->findText(folder + u'/');
    Folders->setCurrentIndex(found >= 0 ? int(found) : Folders->findText(folder));
  }

  // The name's extension becomes the one of the chosen type, as the user expects a file
  // of that type to be named.
  void FollowTypeExtension() {
    QLineEdit* box = NameBox();
    const int32_t index = CurrentFilterIndex();
    if (!box || index < 1 || index > int32_t(Pairs.size())) return;
    const QString extension = FilterExtension(Pairs[size_t(index - 1)]);
    QString name = box->text();
    if (extension.isEmpty() || name.isEmpty()) return;
    const qsizetype dot = name.lastIndexOf(u'.');
    // With .rtf chosen, notes.txt becomes notes.rtf. A leading dot or one inside a folder name
    // marks no extension: .profile becomes .profile.rtf and a.b/notes becomes a.b/notes.rtf.
    if (dot > 0 && dot > name.lastIndexOf(u'/')) name.truncate(dot);
    box->setText(name + extension);
  }

  void PlaceOnScreen() {
    if (Spec.WidthPercent <= 0 || Spec.HeightPercent <= 0) return;
    const QScreen* screen = Dialog.screen() ? Dialog.screen() : QApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    // At most 95 percent of the screen's free area is used: of 1920 by 1040, 50 percent gives 960
    // by 520, placed 480 and 260 in from its top left corner.
    const int width = int(int64_t(available.width()) * std::min(Spec.WidthPercent, 95) / 100);
    const int height = int(int64_t(available.height()) * std::min(Spec.HeightPercent, 95) / 100);
    Dialog.resize(width, height);
    Dialog.move(available.left() + (available.width() - width) / 2, available.top() + (available.height() - height) / 2);
  }

  // Held by reference, so the caller's spec has to outlive the dialog.
  const TFileDialogSpec& Spec;
  IFileDialogClient* Client;
  std::vector<TFilterPair> Pairs;
  QFileDialog Dialog;
  // Owned by Dialog as child widgets; Preview stays null as well when the spec wants no preview.
  QComboBox* Folders = nullptr;
  QCheckBox* Check = nullptr;
  TPreviewPanel* Preview = nullptr;
  QString CurrentPath;
};

}  // namespace

namespace {
// Created on first use, so an answerer can be set even while other statics are still being built.
TFileDialogAnswerer& InstalledFileDialogAnswerer() {
  static TFileDialogAnswerer answerer;
  return answerer;
}
}  // namespace

void SetFileDialogAnswerer(TFileDialogAnswerer answerer) { InstalledFileDialogAnswerer() = std::move(answerer); }

TFileDialogResult RunFileDialog(const TFileDialogSpec& spec, IFileDialogClient* client, TWindow* owner) {
  if (InstalledFileDialogAnswerer()) return InstalledFileDialogAnswerer()(spec);
  QWidget* parent = owner && owner->Private().Widget ? owner->Private().Widget->window() : QApplication::activeWindow();
  TExtendedFileDialog dialog(spec, client, parent);
  return dialog.Run();
}

}  // namespace qlx::platform
