// Writes the game's icon, painted from its own logo picture, as a PNG.
//   mergefront_icon FILE

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>

#include "content/sprites.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mergefront_icon FILE\n");
        return 2;
    }
    mf::SpriteImage image = mf::PaintSprite("logo");
    if (image.empty()) {
        std::fprintf(stderr, "mergefront_icon: there is no logo picture\n");
        return 1;
    }
    // Pictures are painted premultiplied; image files keep straight alpha.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        if (const int a = image.rgba[i + 3]; a > 0)
            for (size_t c = i; c < i + 3; ++c)
                image.rgba[c] = static_cast<uint8_t>(std::min(255, (image.rgba[c] * 255 + a / 2) / a));
    if (!stbi_write_png(argv[1], image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        std::fprintf(stderr, "mergefront_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
