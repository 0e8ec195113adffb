// Writing files the commands produce without ever leaving a half-written file
// where a good one was: the text goes to a temporary file beside the target,
// which is flushed and then renamed over it. A symbolic link is followed, so
// the file it names is replaced and the link stays.
#pragma once

#include <string>
#include <string_view>

#include "common/result.hpp"

namespace varnel::cli {

// The file a write to `path` replaces: `path` itself, or, when it is a
// symbolic link, the file at the end of its chain of links (which need not
// exist yet).
std::string link_target(const std::string& path);

// Replaces the file at link_target(`path`) with `text`. A new file gets the
// permissions the umask gives; a replaced one keeps its own. The error names
// the file and the system's reason.
Status replace_file(const std::string& path, std::string_view text);

// The system's reason for the last failed call, "No space left on device".
std::string reason();

}  // namespace varnel::cli
