// The commands of the file range (100-2999): new documents (empty or from a template, New asking
// for a template when the option to always show the templates window is on), editing a
// template, opening through the Open dialog,
// closing, saving (Save, Save As, Save All), the document's properties, the recent-files
// history, emptying the clipboard history, the Word count box and sending documents by e-mail. A command whose part of the program is not built yet is
// refused, and its hint says why, rather than doing nothing.
#pragma once

#include "ui/commands/CommandManager.h"

#include <memory>

namespace qlx {

namespace FileCmd {
inline constexpr int32_t NewDocument = 100;
inline constexpr int32_t NewFromTemplate = 105;
inline constexpr int32_t EditTemplate = 125;
inline constexpr int32_t OpenDocument = 120;
inline constexpr int32_t CloseActiveDocument = 140;
inline constexpr int32_t CloseAllDocuments = 160;
inline constexpr int32_t Save = 180;
inline constexpr int32_t SaveAs = 200;
inline constexpr int32_t SaveCopyAs = 203;
inline constexpr int32_t SaveAsTemplate = 205;
inline constexpr int32_t SaveAll = 220;
inline constexpr int32_t ViewBackups = 122;
inline constexpr int32_t BackupOptions = 123;
inline constexpr int32_t SaveToBackups = 235;
inline constexpr int32_t SaveAsWebPage = 230;
inline constexpr int32_t SaveAsEbook = 231;
inline constexpr int32_t Properties = 240;
inline constexpr int32_t RemoveObsoleteRecent = 340;
inline constexpr int32_t ClearRecent = 343;
inline constexpr int32_t RemoveObsoleteInserted = 345;
inline constexpr int32_t ClearInserted = 346;
inline constexpr int32_t RemoveObsoletePictures = 349;
inline constexpr int32_t ClearPictures = 350;
inline constexpr int32_t ClearClipboardHistory = 355;
inline constexpr int32_t Exit = 360;
inline constexpr int32_t PrintPreview = 290;
inline constexpr int32_t CloseAndDelete = 170;
inline constexpr int32_t PageSettings = 260;
inline constexpr int32_t PageOrientation = 265;
inline constexpr int32_t SaveAsZip = 202;
inline constexpr int32_t SaveAllAsZip = 225;
inline constexpr int32_t ClosePrintPreview = 291;
inline constexpr int32_t WordCount = 600;
inline constexpr int32_t NewOfFormatFirst = 1000;  // 1000 + format code
inline constexpr int32_t NewOfFormatLast = 1099;
inline constexpr int32_t SendByMail = 300;
inline constexpr int32_t SendAllByMail = 320;
inline constexpr int32_t SendByMailZipped = 305;
inline constexpr int32_t SendAllByMailZipped = 325;
}  // namespace FileCmd

// The General flag of "Always show tem&plates window when creating new documents": New
// asks for a template as New from Template does.
inline constexpr uint32_t kGeneralFlagsAlwaysShowTemplates = 0x02000000;

std::unique_ptr<ICommandExecutor> MakeDocFileCommands();

// Opens the Open dialog and each chosen file (the read-only box opens them read-only).
void OpenDocumentsWithDialog();
// A new untitled document made from a template the user chooses; the template's file is
// only read. False when nothing was chosen or the document could not be made.
bool NewDocumentFromTemplate();
// Opens a template the user chooses as a document of its own, so that editing and saving it
// changes the template itself. False when nothing was chosen or the file could not be opened.
bool EditDocumentTemplate();

}  // namespace qlx
