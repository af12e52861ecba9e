/*
 * Post puts a job in a queue, Run takes it off on the writer thread and hands it to
 * WriteAtomically, and Wait, Pending and TakeProblems read the per-file state that both sides
 * update. One mutex guards the queue and that state, and it is let go during disk work so that
 * posts need not wait for a write. Without a writer thread, Post does the write itself.
 */
#include "platform/file_saver.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace mf {

namespace {

std::string Problem(const std::filesystem::path& path) {
    return "cannot write " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

FileSaver& FileSaver::Shared() {
    static FileSaver saver;
    return saver;
}

FileSaver::~FileSaver() {
    {
        const std::lock_guard lock(_mutex);
        // Set under the mutex, so the writer cannot miss it between testing its condition and
        // going to sleep.
        _stopping = true;
    }
    _work.notify_all();
    if (_thread.joinable()) _thread.join();
}

void FileSaver::Post(const std::filesystem::path& target, const std::filesystem::path& temp,
                     std::string text) {
    std::unique_lock lock(_mutex);
    FileState& file = _files[target];
    if (file.queued) {
        for (Job& job : _queue)
            if (job.target == target) {
                // The waiting job keeps its place in the queue, and `waiting` does not grow.
                job.temp = temp;
                job.text = std::move(text);
                return;
            }
    }
#ifndef __EMSCRIPTEN__
    if (!_started) {
        try {
            _thread = std::thread([this] { Run(); });
            _started = true;
        } catch (const std::system_error&) {
            // No thread to be had: the save is made here, as it was before there was a writer.
        }
    }
#endif
    if (!_started) {
        lock.unlock();
        std::string problem = WriteAtomically(target, temp, text);
        lock.lock();
        // Looked up afresh: while the mutex was free, TakeProblems may have erased the entry
        // behind `file`.
        if (!problem.empty()) _files[target].problems.push_back(std::move(problem));
        return;
    }
    _queue.push_back(Job{target, temp, std::move(text)});
    file.queued = true;
    // With one write in flight this goes from 1 to 2; a third post then only replaces the queued
    // text, and it stays 2.
    ++file.waiting;
    _work.notify_one();
}

void FileSaver::Wait(const std::filesystem::path& target) {
    std::unique_lock lock(_mutex);
    _done.wait(lock, [&] {
        auto it = _files.find(target);
        return it == _files.end() || it->second.waiting == 0;
    });
}

bool FileSaver::Pending(const std::filesystem::path& target) const {
    const std::lock_guard lock(_mutex);
    auto it = _files.find(target);
    return it != _files.end() && it->second.waiting > 0;
}

std::vector<std::string> FileSaver::TakeProblems(const std::filesystem::path& target) {
    const std::lock_guard lock(_mutex);
    auto it = _files.find(target);
    if (it == _files.end()) return {};
    std::vector<std::string> problems = std::move(it->second.problems);
    // An entry with work outstanding must stay, as Run counts its `waiting` down later.
    if (it->second.waiting == 0) _files.erase(it);
    return problems;
}

void FileSaver::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _work.wait(lock, [&] { return _stopping || !_queue.empty(); });
        // Reached with an empty queue only when stopping, so queued jobs are written first.
        if (_queue.empty()) return;
        Job job = std::move(_queue.front());
        _queue.pop_front();
        // Cleared before the write, so a post made during it queues a new job.
        _files[job.target].queued = false;
        lock.unlock();
        std::string problem = WriteAtomically(job.target, job.temp, job.text);
        lock.lock();
        FileState& file = _files[job.target];
        if (!problem.empty()) file.problems.push_back(std::move(problem));
        --file.waiting;
        _done.notify_all();
    }
}

std::string FileSaver::WriteAtomically(const std::filesystem::path& target, const std::filesystem::path& temp,
                                       const std::string& text) {
    std::error_code ec;
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    std::filesystem::create_directories(dir, ec);

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Problem(temp);
    size_t written = 0;
    bool ok = true;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // A write may be partial: if 6 of 10 bytes went out, the next starts at 6 with 4 left.
        written += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // Close comes first in the expression, so it runs even after a failure.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        // Built before the unlink, which could overwrite errno.
        std::string problem = Problem(target);
        ::unlink(temp.c_str());
        return problem;
    }
    // The rename itself must reach the disk too.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

}  // namespace mf
