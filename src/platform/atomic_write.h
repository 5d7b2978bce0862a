// Replacing a file's content so that no failure leaves a damaged file behind.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform {

// Replaces the content of the file at `path` with `bytes`, creating the file when it does not
// exist. The bytes go to a temporary file in the target's folder, which is flushed to disk and
// then renamed over the target, so the file holds either its old or its new content, never a
// part. A symbolic link is followed: its target is replaced and the link stays. An existing file
// keeps its permission bits (and its owner where the system allows). On failure the target is
// untouched, no temporary file remains, and the error is the system's text ("... (os error N)").
// Targets that are not regular files (a device, a pipe) are written in place; one that takes no
// bytes for 5 seconds fails the write with the system's time-out text.
//
// The temporary file is "." + name + kTemporaryMark + the writer's process id + "-" + 8 letters
// or digits. A write that was killed leaves it behind; the next write into the same folder
// removes it (remove_stale_temporaries).
Status write_file_atomically(const std::string& path, std::string_view bytes);

inline constexpr std::string_view kTemporaryMark = ".tmp-";

// Removes the temporary files of our naming in `folder` whose writer has ended: its process no
// longer runs and nobody holds the lock on the file. Files of other names, of other users, and
// of writers still at work stay.
void remove_stale_temporaries(const std::string& folder);

}  // namespace platform
