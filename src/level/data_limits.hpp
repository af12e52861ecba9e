#pragma once
// The largest level the game builds: the loader and the validator refuse the same files past these,
// with a FILE: key: problem line. They are chosen so that the largest level accepted builds in a few
// milliseconds and plays at full speed (data/LEVELS.md lists them with the measurements), and so that
// no value read from a file, nor any value the game derives from it, can overflow.
//
//   what                                   limit    shipped levels
//   merge level of a card or a soldier     1..20    1..8
//   grid width x height (slots)            8 x 6    5 x 3
//   chunk width (cells across the track)   1..20    3..5
//   chunk height (rows)                    0..400   1..15
//   chunks listed by a level               32       3..6
//   soldiers in a level (boss included)    160      3..66
//   saw blades in a level                  24       0..3
//   records of any type in a level         200      3..68
//   track length (units, boss excluded)    200      3.2..10.2
//   saw blade |pos1|, |pos2|               10       0.25..0.5
//   saw blade scale                        (0, 10]  1..1.5
//   saw blade speed                        0..100   0.5..1
//   saw blade rotateSpeed (degrees/s)      |x| <= 100000

namespace mf {

// A merge adds one level; two cards at the limit still merge, and a few merges past it stay far from
// overflow. Past about 120 levels a soldier's health, which doubles with every level, stops being a
// finite float.
constexpr int kMaxMergeLevel = 20;

// Every slot is a card on screen and an anchor in the army's formation.
constexpr int kMaxGridWidth = 8;
constexpr int kMaxGridHeight = 6;

constexpr int kMaxChunkWidth = 20;
constexpr int kMaxChunkHeight = 400;
constexpr int kMaxLevelChunks = 32;

// Counted over every use of a chunk: a chunk listed twice counts twice. Fights cost in the square of
// the soldiers on the field.
constexpr int kMaxLevelSoldiers = 160;
constexpr int kMaxLevelSawblades = 24;
constexpr int kMaxLevelRecords = 200;

// Beyond these a trap's path or size stops being a number the simulation can step (and the bot can
// plan against), and a track needs more ground and decor than a level can hold.
constexpr float kMaxSawPathX = 10.f;  // |pos1|, |pos2|; the track itself is 1 unit wide
constexpr float kMaxSawScale = 10.f;
constexpr float kMaxSawSpeed = 100.f;
constexpr float kMaxSawRotateSpeed = 100000.f;  // degrees per second
constexpr float kMaxTrackLength = 200.f;        // units; the shipped levels are about 10

}  // namespace mf
