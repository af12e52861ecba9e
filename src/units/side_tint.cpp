/*
 * Scales the colour's RGB by each live piece's shade, leaving alpha as given.
 */
#include "units/side_tint.hpp"

namespace mf {

void SideTint::Apply(Color color) {
    for (const Piece& piece : pieces)
        if (MeshRenderer* r = piece.renderer.get()) r->color = Color(glm::vec3(color) * piece.shade, color.a);
}

}  // namespace mf
