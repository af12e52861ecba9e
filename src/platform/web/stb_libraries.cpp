// The one translation unit that holds stb's implementations: Debian ships them as headers only, and the
// desktop takes them from libstb instead.
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
