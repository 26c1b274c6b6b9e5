#include "font_libraries.h"

#include <dlfcn.h>

#include <cstdio>

#ifndef QUILL_FREETYPE_SONAME
#define QUILL_FREETYPE_SONAME "libfreetype.so.6"
#endif
#ifndef QUILL_FONTCONFIG_SONAME
#define QUILL_FONTCONFIG_SONAME "libfontconfig.so.1"
#endif

namespace win {

// Why a library cannot be used, said once; the fonts then find no face.
static void SayUnusable(const char* soname, const char* missing) {
    std::fprintf(stderr, "quill: the font library %s cannot be used (%s%s): no text can be drawn\n", soname,
                 missing ? "it has no " : "", missing ? missing : dlerror());
}

// Fills a library's functions from the shared object; the first one missing
// (or the object's own failure) leaves it unusable.
#define QUILL_FONT_FUNCTION_LOAD(name)                                                        \
    if (!missing && !(library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)))) \
        missing = #name;

const FreeTypeLibrary* FreeType() {
    static const FreeTypeLibrary* loaded = []() -> const FreeTypeLibrary* {
        static FreeTypeLibrary library;
        void* handle = dlopen(QUILL_FREETYPE_SONAME, RTLD_NOW | RTLD_LOCAL);
        const char* missing = nullptr;
        if (handle) {
            QUILL_FREETYPE_FUNCTIONS(QUILL_FONT_FUNCTION_LOAD)
            if (!missing) return &library;
        }
        SayUnusable(QUILL_FREETYPE_SONAME, missing);
        return nullptr;
    }();
    return loaded;
}

const FontconfigLibrary* Fontconfig() {
    static const FontconfigLibrary* loaded = []() -> const FontconfigLibrary* {
        static FontconfigLibrary library;
        void* handle = dlopen(QUILL_FONTCONFIG_SONAME, RTLD_NOW | RTLD_LOCAL);
        const char* missing = nullptr;
        if (handle) {
            QUILL_FONTCONFIG_FUNCTIONS(QUILL_FONT_FUNCTION_LOAD)
            if (!missing) return &library;
        }
        SayUnusable(QUILL_FONTCONFIG_SONAME, missing);
        return nullptr;
    }();
    return loaded;
}

}  // namespace win
