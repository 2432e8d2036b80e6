// engine/core/assert.h — programmer mistakes: the message names the fix.
//
// On in every build, the optimised ones included: NDEBUG (which CMake sets for RelWithDebInfo and Release)
// plays no part, so the build the tests run in checks what the game checks. Each assert is one compare on
// a path that is not hot; a build that really wants them gone passes -DENGINE_ENABLE_ASSERTS=0
// (CMake: -DREVLINE_ENABLE_ASSERTS=OFF).
#pragma once

#include <cstdio>
#include <cstdlib>

#ifndef ENGINE_ENABLE_ASSERTS
#define ENGINE_ENABLE_ASSERTS 1
#endif

#if ENGINE_ENABLE_ASSERTS
#define ENGINE_ASSERT(cond)                                                                                  \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: assertion failed: %s\n", __FILE__, __LINE__, #cond);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
#else
#define ENGINE_ASSERT(cond) ((void)0)
#endif
