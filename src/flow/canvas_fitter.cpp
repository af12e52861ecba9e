#include "flow/canvas_fitter.hpp"

#include "platform/ui.hpp"

namespace mf {

void CanvasFitter::Update() {
    // Canvases of a newly loaded scene are built at the current size; only a change needs a fit.
    if (engine().screenSize() == _fittedScreen) return;
    _fittedScreen = engine().screenSize();
    FitCanvasesToScreen(engine());
}

}  // namespace mf
