/* Test controls of the instrument library. The program never uses these: they let
 * a test that moves the instrument with its own clock skip the emulated camera's
 * real-time waits. They live in the environment, not among the library's exports,
 * whose list is the library's interface and nothing more. */
#ifndef KESSRIN_KESSRIN_TESTING_H
#define KESSRIN_KESSRIN_TESTING_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* The emulated camera's wait after each reading, in milliseconds of the library's
 * clock: 0 up to the default 500; anything else keeps the default. */
#define KESSRIN_READING_WAIT_VARIABLE "PARVEX_CAMERA_READING_WAIT_MS"

/* Sets that wait for the readings from now on; a negative value restores the default. */
static inline void KessrinTestSetReadingWait(int32_t ms) {
    if (ms < 0) {
        unsetenv(KESSRIN_READING_WAIT_VARIABLE);
        return;
    }
    char text[16];
    snprintf(text, sizeof text, "%d", (int)ms);
    setenv(KESSRIN_READING_WAIT_VARIABLE, text, 1);
}

#endif /* KESSRIN_KESSRIN_TESTING_H */
