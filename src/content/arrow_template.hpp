#pragma once
// The arrow an archer shoots: a thin shaft with a head, pointing along its own up axis, with a trail
// that fades after it lands and then takes the trail's object with it.

#include "platform/template.hpp"

namespace mf {

// Key "arrow" of the template table.
TemplatePtr ArrowTemplate();

}  // namespace mf
