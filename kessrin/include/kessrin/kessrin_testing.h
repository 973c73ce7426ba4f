/* Test controls of the instrument library. The program never calls these: they let
 * a test that moves the instrument with its own clock skip the emulated camera's
 * real-time waits. */
#ifndef KESSRIN_KESSRIN_TESTING_H
#define KESSRIN_KESSRIN_TESTING_H

#include <stdint.h>

#include "kessrin/kessrin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The emulated camera's wait after each reading, in milliseconds of the library's
 * clock (500 by default); a negative value restores the default. */
KESSRIN_API void KessrinTestSetReadingWait(int32_t ms);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KESSRIN_KESSRIN_TESTING_H */
