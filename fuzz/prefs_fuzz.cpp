// Any bytes as the preferences file: reading them never fails, a value stored afterwards is kept, and
// the file left behind reads back as the values in memory.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.hpp"
#include "platform/prefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mf_fuzz_prefs_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "prefs.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    mf::LogCapture log;
    mf::Prefs prefs(file);
    prefs.SetInt("level", 3);
    if (prefs.GetInt("level") != 3) std::abort();
    if (prefs.persistent()) {
        const mf::Prefs again(file);
        if (again.values() != prefs.values()) std::abort();
    }
    return 0;
}
