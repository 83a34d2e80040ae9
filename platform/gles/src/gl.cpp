/*
 * Defines one pointer per GL entry point in the MATINEE_GL_FUNCTIONS list and fills them through a
 * resolver given by the caller. The same list drives definition and loading, so the two cannot
 * drift apart. Loading must succeed before GL is called through these pointers.
 */
#include "platform/gles/gl.hpp"

#define MATINEE_GL_DEFINE(type, name) type matinee_##name = nullptr;
MATINEE_GL_FUNCTIONS(MATINEE_GL_DEFINE)
#undef MATINEE_GL_DEFINE

namespace platform::gles {

// Stops at the first name that resolves to null and reports it through `missing`, if given;
// pointers after it keep their earlier values.
bool loadGl(GlProcResolver resolve, const char** missing) {
#define MATINEE_GL_LOAD(type, name)                                                                       \
    matinee_##name = reinterpret_cast<type>(resolve(#name));                                                        \
    if (matinee_##name == nullptr) {                                                                                \
        if (missing != nullptr)                                                                           \
            *missing = #name;                                                                             \
        return false;                                                                                     \
    }
    MATINEE_GL_FUNCTIONS(MATINEE_GL_LOAD)
#undef MATINEE_GL_LOAD
    return true;
}

} // namespace platform::gles
