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

// Opens the shared object and has `fill` take the library's functions from it
// (it names the first one missing); nullptr, with the reason said, when
// either fails. Once for each library.
template <typename Library, typename Fill>
static const Library* Open(const char* soname, Fill fill) {
    static Library library;
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    const char* missing = handle ? fill(handle, library) : nullptr;
    if (handle && !missing) return &library;
    SayUnusable(soname, missing);
    return nullptr;
}

#define QUILL_FONT_FUNCTION_LOAD(name)                                                                \
    if (!missing && !(library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)))) \
        missing = #name;

const FreeTypeLibrary* FreeType() {
    static const FreeTypeLibrary* loaded =
        Open<FreeTypeLibrary>(QUILL_FREETYPE_SONAME, [](void* handle, FreeTypeLibrary& library) {
            const char* missing = nullptr;
            QUILL_FREETYPE_FUNCTIONS(QUILL_FONT_FUNCTION_LOAD)
            return missing;
        });
    return loaded;
}

const FontconfigLibrary* Fontconfig() {
    static const FontconfigLibrary* loaded =
        Open<FontconfigLibrary>(QUILL_FONTCONFIG_SONAME, [](void* handle, FontconfigLibrary& library) {
            const char* missing = nullptr;
            QUILL_FONTCONFIG_FUNCTIONS(QUILL_FONT_FUNCTION_LOAD)
            return missing;
        });
    return loaded;
}

}  // namespace win
