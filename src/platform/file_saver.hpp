#pragma once
// Writes whole files atomically (temp file, fsync, rename, fsync of the folder) on a thread of its own,
// so a frame never waits on the disk: two fsyncs cost a millisecond or more, and progress is saved on
// every coin. Each file's texts reach the disk in the order they were posted; a text still waiting is
// replaced by a newer one for the same file, as the newer one holds every value.
//
// Nothing of the game runs on the writer thread: its problems are kept until the owner asks for them,
// so they are logged on the game's thread. Saves still waiting at exit are written before the process
// ends. In the browser (no threads) a post writes at once.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mf {

class FileSaver {
public:
    // The one writer of the process; first used before any owner of a file, so it outlives them all.
    static FileSaver& Shared();

    FileSaver() = default;
    // Writes what is still waiting, then ends the thread.
    ~FileSaver();
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;

    // `temp` is the name the text is written to before it is renamed to `target`.
    void Post(const std::filesystem::path& target, const std::filesystem::path& temp, std::string text);
    // Returns once every text posted for `target` so far is on the disk (or failed).
    void Wait(const std::filesystem::path& target);
    // Whether a text for `target` is posted and not yet written.
    bool Pending(const std::filesystem::path& target) const;
    // The problems of the writes of `target` since the last call, oldest first.
    std::vector<std::string> TakeProblems(const std::filesystem::path& target);

    // Writes `text` to `target` through `temp` now, on the calling thread. Empty when it worked, else
    // what went wrong.
    static std::string WriteAtomically(const std::filesystem::path& target, const std::filesystem::path& temp,
                                       const std::string& text);

private:
    struct Job {
        std::filesystem::path target;
        std::filesystem::path temp;
        std::string text;
    };
    struct FileState {
        int waiting = 0;  // posted and not yet written: 0 or 1 in the queue, plus 1 while in flight
        bool queued = false;
        std::vector<std::string> problems;
    };

    void Run();
    void Record(const Job& job, std::string problem);

    mutable std::mutex _mutex;
    std::condition_variable _work;
    std::condition_variable _done;
    std::deque<Job> _queue;
    std::map<std::filesystem::path, FileState> _files;
    bool _stopping = false;
    bool _started = false;
    std::thread _thread;
};

}  // namespace mf
