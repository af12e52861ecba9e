// Compiled against a single layer by the layer check: includes the one header the check names.
#include MF_PROBE_HEADER
