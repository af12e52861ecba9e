#include "content/persistent.hpp"

#include <vector>

#include "analytics/event_init.hpp"
#include "audio/music_loop.hpp"
#include "audio/sound_clips.hpp"
#include "audio/sound_manager.hpp"
#include "content/sound_packs.hpp"
#include "flow/anti_kill.hpp"
#include "flow/black_screen_overlay.hpp"
#include "flow/canvas_fitter.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "state/game_static.hpp"
#include "state/time_manager.hpp"

namespace mf {

TemplatePtr PersistentTemplate() {
    static const TemplatePtr tpl = MakeTemplate("Persistent", [](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject("Persistent");
        // AntiKill first: a second copy must be gone before its game state could register.
        root.AddComponent<AntiKill>();
        root.AddComponent<GameStatic>();
        root.AddComponent<TimeManager>();
        // Every scene brings a copy (the second one goes at once): copy the list, do not compose it again.
        static const std::vector<SoundsPack> packs = GameSoundPacks();
        root.AddComponent<SoundManager>().soundsPacks = packs;
        auto& music = root.AddComponent<MusicLoop>();
        music.pack = SoundClips::kMusic.pack;
        music.sound = SoundClips::kMusic.name;
        root.AddComponent<CanvasFitter>();
        // Kept for the whole run: the sessions it counts span every scene.
        root.AddComponent<EventInit>();

        GameObject& canvas = e.CreateObject("OverlayCanvas", &root.transform());
        canvas.AddComponent<Canvas>().sortOrder = 1000;
        canvas.AddComponent<UIElement>().SetSize(glm::vec2(e.screenSize()));

        GameObject& black = e.CreateObject("BlackScreen", &canvas.transform());
        auto& el = black.AddComponent<UIElement>();
        // Larger than any screen it may be resized to: it must always cover everything.
        el.SetSize(glm::vec2(e.screenSize()) * 4.f);
        auto& img = black.AddComponent<Image>();
        img.color = Color(0.f, 0.f, 0.f, 1.f);
        img.raycastTarget = false;
        black.AddComponent<BlackScreenOverlay>();
        return root;
    });
    return tpl;
}

}  // namespace mf
