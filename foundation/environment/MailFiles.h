// Sending files as e-mail attachments: each file is copied under the name it is to carry
// into a fresh temporary folder (two files of one name get "name (1).ext" and so on), and the
// desktop's mail helper opens a new message with the copies attached. The copies stay until
// the program's temporary files are removed at exit, as the mail program may read them late.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <vector>

namespace qlx {

inline constexpr const char* kMailClientError = "Error launching mail client.";
inline constexpr const char* kMailHelperMissing =
    "Documents cannot be sent by e-mail because the desktop's mail helper (xdg-email, from the "
    "xdg-utils package) is not installed.\rSave the document and attach it in your mail program.";

// The attachment names for the display names, in order: a name already taken by an earlier
// entry gets " (n)" before its extension, n = 1, 2, ... until it is free.
std::vector<String> MailAttachmentNames(const std::vector<String>& displayNames);

// Starts a program with arguments, no shell; replaceable for tests (the default starts it).
std::function<bool(const String& program, const std::vector<String>& arguments)>& MailLauncher();

// Opens a new message with the files attached under the display names' file names. False,
// after telling the user, when the copies could not be made or the mail helper not started.
bool SendFilesByMail(const std::vector<String>& displayNames, const std::vector<String>& files);

}  // namespace qlx
