/*
 * Adds an Image with ray-casting switched off, so it never takes a press; the hexadecimal form
 * converts its colour, then calls the other.
 */
#include "content/ui_pieces.hpp"

#include "state/common.hpp"

namespace mf {

Image& AddPassiveImage(GameObject& o, const char* sprite, Color color, float cornerRadius) {
    Image& image = o.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    image.cornerRadius = cornerRadius;
    image.raycastTarget = false;
    return image;
}

Image& AddPassiveImage(GameObject& o, const char* sprite, const char* hex, float cornerRadius) {
    return AddPassiveImage(o, sprite, Common::ColorFromHex(hex), cornerRadius);
}

}  // namespace mf
