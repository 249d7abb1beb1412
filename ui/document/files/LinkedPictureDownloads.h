// Linked pictures on the web: a document's INCLUDEPICTURE of an https address is fetched,
// when the user allows downloads, on a worker thread of its own with the picture's size and
// time limits (past the time the attempt is cancelled, whatever the server does), into a
// private temporary file that is read and removed. The program installs it at start-up.
#pragma once

#include "engine/readers/loader/PictureFixups.h"
#include "platform/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace qlx {

// One fetch; nullopt on any failure, a refused certificate, a body past the size limit or a
// fetch past the time limit. `extraAuthorities`: PEM files trusted beside the system's.
std::optional<Bytes> FetchLinkedPicture(const std::string& httpsUrl, const TLinkedPictureLimits& limits,
                                        const std::vector<String>& extraAuthorities = {});

void InstallLinkedPictureDownloads();
void RemoveLinkedPictureDownloads();

}  // namespace qlx
