/*
 * Copies the designer's list into the lookup map, on the first call only.
 */
#include "level/templates_reference.hpp"

namespace mf {

void TemplatesReference::BuildReferences() {
    if (_isBuild) return;
    _isBuild = true;
    for (const TemplateReference& ref : templatesReference)
        templatesRefDict.Add(ref.key, ref.template_);
}

}  // namespace mf
