// Rendering cost of the busiest fight: frames of the crowd scene through the real window backend (run it
// with SDL_VIDEODRIVER=offscreen where there is no display). Reports frames per second and draw calls;
// the draw calls must stay flat as the armies grow.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/sprites.hpp"
#include "crowd_scene.hpp"
#include "platform/engine.hpp"
#include "platform/sdl/sdl_backend.hpp"

namespace {

void RenderCrowd(benchmark::State& state) {
    mf::Engine engine;
    mf::SdlBackendOptions options;
    options.vsync = false;
    options.audio = false;
    options.sprites = &mf::GameSprites();
    if (const char* msaa = std::getenv("MF_MSAA")) options.msaaSamples = std::atoi(msaa);
    std::unique_ptr<mf::Backend> backend = mf::CreateSdlBackend(engine, options);
    auto& sdl = static_cast<mf::sdl::SdlBackend&>(*backend);
    mf::bench::CrowdOptions crowd;
    crowd.soldiersPerSide = static_cast<int>(state.range(0));
    crowd.arrows = static_cast<int>(state.range(1));
    crowd.particleSystems = static_cast<int>(state.range(2));
    mf::bench::BuildCrowdScene(engine, crowd);
    // Let particles and trails fill up before measuring.
    for (int i = 0; i < 60; ++i) {
        engine.Tick(1.f / 60.f);
        backend->Render(engine);
    }
    for (auto _ : state) {
        engine.Tick(1.f / 60.f);
        backend->Render(engine);
    }
    const mf::sdl::RenderStats& stats = sdl.renderStats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["meshes"] = stats.meshInstances;
    state.counters["particles"] = stats.particles;
    state.counters["uiQuads"] = stats.uiQuads;
    state.counters["triangles"] = stats.triangles;
}

}  // namespace

// soldiers per side, arrows, particle systems: a skirmish, the busiest fight of the campaign, and a
// crowd far beyond it.
BENCHMARK(RenderCrowd)
    ->Args({10, 4, 2})
    ->Args({40, 24, 12})
    ->Args({160, 48, 24})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// `--screenshot FILE` writes a frame of the busiest fight instead of measuring: what the figures are of.
int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--screenshot") {
            mf::Engine engine;
            mf::SdlBackendOptions options;
            options.audio = false;
            options.sprites = &mf::GameSprites();
            options.vsync = false;
            std::unique_ptr<mf::Backend> backend = mf::CreateSdlBackend(engine, options);
            mf::bench::BuildCrowdScene(engine);
            for (int frame = 0; frame < 60; ++frame) {
                engine.Tick(1.f / 60.f);
                backend->Render(engine);
            }
            return backend->SaveScreenshot(engine, argv[i + 1]) ? 0 : 1;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
