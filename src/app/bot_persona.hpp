#pragma once
// Who plays when the bot plays: how quickly it reacts, how precisely its finger lands and how often it
// stops to think. A seed draws one such player from the bot's own random stream, never the game's, so
// the game's own sequence is the one its seed gives whoever plays, and the same seed meets the same
// player. Every later draw (one reaction, one landing, one pause) comes from that stream too.

#include <glm/glm.hpp>

#include "platform/random.hpp"

namespace mf {

class BotPersona {
public:
    // The player a seed stands for, with a stream of its own.
    explicit BotPersona(uint64_t seed);

    // The player's habits, fixed for the whole run.
    int reactionFrames() const { return _reactionFrames; }
    float aimError() const { return _aimError; }
    float hesitation() const { return _hesitation; }
    int pauseFrames() const { return _pauseFrames; }

    // Frames between seeing something and acting on it: around the player's own reaction time.
    int Reaction();
    // Where a finger aimed at `target` lands, `targetSize` pixels being the size of what it aims at.
    glm::vec2 Land(glm::vec2 target, float targetSize);
    // Whether the player stops to think at a decision (a merge, a blade) before making it.
    bool Hesitates();
    // Whether the player, walking on an open stretch, lifts the finger for a moment this frame.
    bool PausesWhileWalking();
    // How long one such pause lasts.
    int Pause();

private:
    // Roughly normal with mean 0 and spread 1, from uniform draws only: the same on every compiler.
    float Spread();

    Random _stream;
    int _reactionFrames;  // mean delay, 60 to the second
    float _aimError;      // spread of a landing, in sizes of the thing aimed at
    float _hesitation;    // chance of stopping to think at one decision
    int _pauseFrames;     // mean length of a pause
};

}  // namespace mf
