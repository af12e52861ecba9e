/*
 * Passes one colour on to each listed worker, skipping empty references.
 */
#include "units/color_manager.hpp"

#include "units/color_worker.hpp"

namespace mf {

void ColorManager::ApplyColor(Color color) {
    for (const Ref<ColorWorker>& worker : colorWorkers)
        if (worker) worker->ApplyColor(color);
}

}  // namespace mf
