#pragma once
// The sounds a backend can play, handed to it by the app: a "pack/name" key per clip and its samples.
// A backend knows no sound of its own; it plays what this gives it and skips any other name.

#include <string>
#include <vector>

namespace mf {

class ClipSource {
public:
    virtual ~ClipSource() = default;
    // Every clip's key, in a fixed order (a pack's clips play in turn in this order).
    virtual std::vector<std::string> Names() const = 0;
    // Mono samples in -1..1 at `sampleRate`; empty for an unknown key or a rate it cannot render.
    virtual std::vector<float> Samples(const std::string& name, int sampleRate) const = 0;
};

}  // namespace mf
