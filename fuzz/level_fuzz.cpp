// A level file and two chunk files, split at NUL bytes, over a copy of the shipped data: the validator
// and the file readers read them; when the validator finds nothing wrong the game builds and plays the
// level without one error. A building takes a hundred times a reading, so of the files the validator
// refuses only one in eight is built too (the game must survive those as well).

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "app/game_app.hpp"
#include "content/template_table.hpp"
#include "level/level_file.hpp"
#include "level/level_validator.hpp"
#include "platform/data_error.hpp"
#include "platform/log.hpp"

namespace {

const std::string kLevel = "Real/Prototype/1-1";

std::filesystem::path Root() {
    static const std::filesystem::path root = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("mf_fuzz_level_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::copy(MF_SOURCE_DATA_DIR, dir, std::filesystem::copy_options::recursive);
        return dir;
    }();
    return root;
}

void Write(const std::filesystem::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Every reader the loader uses, on every cell; a DataError is the expected answer to a bad file.
void ReadLikeTheLoader(const mf::Resources& resources) {
    try {
        const mf::LevelFile level = mf::ReadLevelFile(resources, kLevel);
        for (int r = 0; r < level.gridHeight; ++r)
            for (int c = 0; c < level.gridWidth; ++c)
                (void)mf::ReadGridCell(level, r, c, mf::LevelResourcePath(kLevel));
        std::vector<mf::ChunkFile> track;
        for (const std::string& name : level.chunks) {
            const mf::ChunkFile chunk = mf::ReadChunkFile(resources, name);
            for (int r = 0; r < chunk.height; ++r) {
                for (int c = 0; c < chunk.width; ++c) {
                    const nlohmann::json* cell = mf::ReadMapCell(chunk, r, c, name);
                    if (!cell) continue;
                    const std::string type = mf::ReadRecordType(*cell, name, "");
                    if (type == "human") (void)mf::ReadSoldierRecord(*cell, name);
                    if (type == "groundSawblade") (void)mf::ReadSawbladeRecord(*cell, name);
                }
            }
            track.push_back(chunk);
        }
        track.pop_back();
        (void)mf::LayoutTrack(track, kLevel);
    } catch (const mf::DataError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    for (int i = 0; i < 3; ++i) {
        const size_t end = i < 2 ? std::min(input.find('\0'), input.size()) : input.size();
        parts[i] = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
    }
    const std::filesystem::path root = Root();
    Write(root / ("Json/Levels/" + kLevel + ".json"), parts[0]);
    Write(root / "Json/Chunks/a.json", parts[1]);
    Write(root / "Json/Chunks/b.json", parts[2]);

    mf::LogCapture log;
    const mf::Resources resources(root);
    const bool clean = mf::ValidateLevels(resources, {kLevel}, mf::GameTemplateKeys()).empty();
    ReadLikeTheLoader(resources);
    if (!clean &&
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size)) % 8 != 0)
        return 0;
    mf::EngineConfig config;
    config.dataRoot = root;
    mf::Engine engine(config);
    mf::StartGame(engine, "GamePlay");
    for (int i = 0; i < 3; ++i)
        engine.Tick(1.f / 60.f);
    // A level the validator passes must build: a fault it missed is a finding.
    if (clean && log.Count(mf::LogLevel::Error) != 0) std::abort();
    return 0;
}
