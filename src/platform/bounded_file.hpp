#pragma once
// Reads a whole file that the game did not write itself (preferences, level data) without trusting
// it: only a regular file is read, never more than a stated size, and the open never waits (a FIFO
// or a device behind a link is refused instead of blocking or filling memory).

#include <cstddef>
#include <filesystem>
#include <string>

namespace mf {

struct BoundedRead {
    enum class Status { Ok, Missing, Unreadable, NotRegular, TooLarge };
    Status status = Status::Missing;
    std::string text;     // the file's bytes when Ok
    std::string problem;  // what went wrong otherwise, for a log line
};

BoundedRead ReadBoundedFile(const std::filesystem::path& path, size_t maxBytes);

}  // namespace mf
