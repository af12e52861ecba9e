/*
 * Describes the arrow as a template: an empty root carrying the ArrowController, with shaft, head
 * and trail as separate children. The template is made on the first call and shared by later ones.
 * Scales and offsets sit on the children, so the root keeps unit scale and its up axis is the
 * arrow's direction.
 */
#include "content/arrow_template.hpp"

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/trail.hpp"
#include "state/common.hpp"
#include "units/arrow_controller.hpp"

namespace mf {

TemplatePtr ArrowTemplate() {
    static const TemplatePtr tpl = MakeTemplate("arrow", [](Engine& e) -> GameObject& {
        GameObject& arrow = e.CreateObject("arrow");
        // The shaft is the first renderer of the tree: the archer paints it in its side colour.
        GameObject& body = e.CreateObject("Shaft", &arrow.transform());
        body.transform().SetLocalScale({0.008f, 0.1f, 0.008f});
        auto& bodyMesh = body.AddComponent<MeshRenderer>();
        bodyMesh.mesh = PrimitiveMesh::Cylinder;
        bodyMesh.color = Common::ColorFromHex("8b5a2b");

        // Made after the shaft, so that the shaft stays the first renderer and the head keeps its
        // own steel colour.
        GameObject& head = e.CreateObject("Head", &arrow.transform());
        head.transform().SetLocalPosition({0.f, 0.055f, 0.f});
        head.transform().SetLocalScale({0.018f, 0.025f, 0.018f});
        auto& headMesh = head.AddComponent<MeshRenderer>();
        headMesh.mesh = PrimitiveMesh::Cone;
        headMesh.color = Common::ColorFromHex("d9dee5");

        GameObject& trailObject = e.CreateObject("Trail", &arrow.transform());
        // The trail starts at the tail, opposite the head at +0.055.
        trailObject.transform().SetLocalPosition({0.f, -0.05f, 0.f});
        auto& trail = trailObject.AddComponent<TrailRenderer>();
        // Over a quarter of a second the trail narrows to nothing while its alpha falls from 0.7
        // to 0.
        trail.time = 0.25f;
        trail.startWidth = 0.012f;
        trail.endWidth = 0.f;
        trail.startColor = Color(1.f, 1.f, 1.f, 0.7f);
        trail.endColor = Color(1.f, 1.f, 1.f, 0.f);
        trail.minVertexDistance = 0.005f;

        arrow.AddComponent<ArrowController>();
        return arrow;
    });
    return tpl;
}

}  // namespace mf
