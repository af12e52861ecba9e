/*
 * Gives a test a private directory in which it can write, replace, remove or copy in the JSON
 * resources that an engine then reads through root(). The constructor makes the directory empty
 * and the destructor deletes it, so the object must outlive whatever still reads from it.
 */
#pragma once
// A data root of its own for one test, removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace mf::test {

class TempData {
public:
    TempData() {
        static std::atomic<int> counter{0};
        // The process id separates test processes running at the same time, the counter separates
        // objects within one process.
        const std::string name = "mf_level_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        _root = std::filesystem::path(testing::TempDir()) / name;
        // A process id can be reused, so files left by an earlier run are cleared first.
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
    }
    ~TempData() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }
    // A copy would delete the same directory a second time, while the other object may still use
    // it.
    TempData(const TempData&) = delete;
    TempData& operator=(const TempData&) = delete;

    const std::filesystem::path& root() const { return _root; }

    // `resource` as the game names it, e.g. "Json/Chunks/squad".
    void Write(const std::string& resource, const std::string& text) const {
        // Resource names may contain slashes, so the parent directories are created as needed.
        const std::filesystem::path file = _root / (resource + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Removing a resource that doesn't exist is not an error.
    void Remove(const std::string& resource) const { std::filesystem::remove(_root / (resource + ".json")); }

    void CopyFrom(const std::filesystem::path& source) const {
        std::filesystem::copy(
            source, _root,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::filesystem::path _root;
};

}  // namespace mf::test
