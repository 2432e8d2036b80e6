// engine/core/assert.h — programmer mistakes: the message names the fix.
#pragma once

#include <cstdio>
#include <cstdlib>

#ifndef NDEBUG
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
