// Checks a screenshot of the game the way a person glancing at it would: the picture has the window's
// size, is not blank, the merge grid stands out from the world above it, and soldiers of both sides
// show in the world. Prints what it measured; exit 0 when every check holds, 1 otherwise, 2 on usage.
// With --picture only the size and the not-blank checks run: for moments without a grid or a fight.
//   mergefront_shot_check FILE [--size WxH] [--picture]

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

struct Pixel {
    float r, g, b;
};

struct Image {
    int width = 0, height = 0;
    unsigned char* data = nullptr;
    Pixel At(int x, int y) const {
        const unsigned char* p = data + (static_cast<size_t>(y) * width + x) * 3;
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
    }
};

// Hue in degrees, saturation and value, as a painter names a colour.
void ToHsv(Pixel p, float& hue, float& saturation, float& value) {
    const float hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b}), d = hi - lo;
    value = hi;
    saturation = hi > 0.f ? d / hi : 0.f;
    if (d <= 0.f) {
        hue = 0.f;
        return;
    }
    if (hi == p.r)
        hue = 60.f * std::fmod((p.g - p.b) / d + 6.f, 6.f);
    else if (hi == p.g)
        hue = 60.f * ((p.b - p.r) / d + 2.f);
    else
        hue = 60.f * ((p.r - p.g) / d + 4.f);
}

float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.f - d);
}

struct BandStats {
    Pixel mean{0, 0, 0};
    float lumaDeviation = 0.f;
};

BandStats Band(const Image& image, int y0, int y1) {
    BandStats s;
    double r = 0, g = 0, b = 0, l = 0, l2 = 0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = image.At(x, y);
            const double luma = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
            r += p.r, g += p.g, b += p.b, l += luma, l2 += luma * luma, ++n;
        }
    if (n == 0) return s;
    s.mean = {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n)};
    s.lumaDeviation = static_cast<float>(std::sqrt(std::max(0.0, l2 / n - (l / n) * (l / n))));
    return s;
}

bool Check(bool ok, const char* what, const std::string& measured) {
    std::printf("%s %s: %s\n", ok ? "ok  " : "FAIL", what, measured.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mergefront_shot_check FILE [--size WxH] [--picture]\n");
        return 2;
    }
    int wantW = 540, wantH = 960;
    bool pictureOnly = false;
    for (int i = 2; i < argc; ++i)
        if (std::string(argv[i]) == "--size" && i + 1 < argc &&
            std::sscanf(argv[i + 1], "%dx%d", &wantW, &wantH) == 2)
            ++i;
        else if (std::string(argv[i]) == "--picture")
            pictureOnly = true;
        else {
            std::fprintf(stderr, "mergefront_shot_check: unknown argument %s\n", argv[i]);
            return 2;
        }
    Image image;
    int channels = 0;
    image.data = stbi_load(argv[1], &image.width, &image.height, &channels, 3);
    if (!image.data) {
        std::printf("FAIL cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    bool ok = true;
    char text[160];

    std::snprintf(text, sizeof text, "%dx%d, wanted %dx%d", image.width, image.height, wantW, wantH);
    ok &= Check(image.width == wantW && image.height == wantH, "size", text);

    // Not blank: many distinct colours (in 5-bit steps) and real contrast.
    std::set<int> colours;
    for (int y = 0; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2) {
            const Pixel p = image.At(x, y);
            colours.insert((static_cast<int>(p.r * 31.f) << 10) | (static_cast<int>(p.g * 31.f) << 5) |
                           static_cast<int>(p.b * 31.f));
        }
    const BandStats whole = Band(image, 0, image.height);
    std::snprintf(text, sizeof text, "%zu distinct colours, brightness deviation %.3f", colours.size(),
                  whole.lumaDeviation);
    ok &= Check(colours.size() >= 64 && whole.lumaDeviation >= 0.04f, "not blank", text);
    if (pictureOnly) {
        stbi_image_free(image.data);
        return ok ? 0 : 1;
    }

    // The grid fills the lower third; the world's far end is at the top.
    const int gridTop = image.height * 66 / 100, gridBottom = image.height * 96 / 100;
    const BandStats top = Band(image, 0, image.height / 10), grid = Band(image, gridTop, gridBottom);
    const float dr = grid.mean.r - top.mean.r, dg = grid.mean.g - top.mean.g, db = grid.mean.b - top.mean.b;
    const float difference = std::sqrt(dr * dr + dg * dg + db * db);
    std::snprintf(text, sizeof text, "mean colour differs by %.3f, grid brightness deviation %.3f",
                  difference, grid.lumaDeviation);
    ok &= Check(difference >= 0.05f && grid.lumaDeviation >= 0.03f, "grid stands out", text);

    // Soldiers in the world above the grid: pixels of either side's hue (lit and fogged, so a range).
    const float allyHue = 176.f, enemyHue = 333.f;  // 2ec4b6 and ff5499
    long ally = 0, enemy = 0;
    for (int y = 0; y < gridTop; ++y)
        for (int x = 0; x < image.width; ++x) {
            float h, s, v;
            ToHsv(image.At(x, y), h, s, v);
            if (s < 0.4f || v < 0.3f) continue;
            if (HueDistance(h, allyHue) < 14.f) ++ally;
            if (HueDistance(h, enemyHue) < 14.f) ++enemy;
        }
    std::snprintf(text, sizeof text, "%ld ally pixels, %ld enemy pixels", ally, enemy);
    ok &= Check(ally >= 15 && enemy >= 15, "both sides on the field", text);

    stbi_image_free(image.data);
    return ok ? 0 : 1;
}
