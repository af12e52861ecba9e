/*
 * Reads a whole regular file into memory up to a byte limit and reports the outcome as a status
 * with a problem text. The size is checked by fstat before the buffer is allocated and again while
 * reading, because the file may change in between.
 */
#include "platform/bounded_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mf {

namespace {

BoundedRead Fail(BoundedRead::Status status, std::string problem) {
    BoundedRead r;
    r.status = status;
    r.problem = std::move(problem);
    return r;
}

std::string TooLargeProblem(size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

BoundedRead ReadBoundedFile(const std::filesystem::path& path, size_t maxBytes) {
    // The file type is known only after the open, so O_NONBLOCK keeps a FIFO without a writer from
    // blocking here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return Fail(BoundedRead::Status::Missing, "no such file");
        return Fail(BoundedRead::Status::Unreadable, std::string("cannot be read: ") + std::strerror(err));
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Fail(BoundedRead::Status::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Fail(BoundedRead::Status::NotRegular, "not a regular file");
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes)
        return Fail(BoundedRead::Status::TooLarge, TooLargeProblem(maxBytes));

    BoundedRead r;
    r.status = BoundedRead::Status::Ok;
    r.text.resize(static_cast<size_t>(st.st_size));
    // One byte more than the limit tells a file that grew since fstat from one that did not.
    char extra = 0;
    size_t got = 0;
    while (true) {
        // With 10 bytes reported and a limit of 12, the first 10 go straight into the text, then
        // single-byte reads probe for the end. An 11th and 12th byte are appended; a 13th gives
        // TooLarge.
        char* dest = got < r.text.size() ? r.text.data() + got : &extra;
        const size_t want = got < r.text.size() ? r.text.size() - got : 1;
        const ssize_t n = ::read(fd, dest, want);
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply repeated.
            if (errno == EINTR) continue;
            return Fail(BoundedRead::Status::Unreadable,
                        std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        if (dest == &extra) {
            if (got >= maxBytes) return Fail(BoundedRead::Status::TooLarge, TooLargeProblem(maxBytes));
            r.text.push_back(extra);
            ++got;
            continue;
        }
        got += static_cast<size_t>(n);
    }
    // A file that shrank since fstat ends early; this cuts off the unused zero bytes.
    r.text.resize(got);
    return r;
}

}  // namespace mf
