/* Test controls of the serial-link library. The program never calls these: they
 * let a test point the loaded library at a simulated instrument without waiting
 * through the real search. */
#ifndef REMOTE_TESTING_H
#define REMOTE_TESTING_H

#include <stdint.h>

#include "remote/export.h"

REMOTE_EXTERN_C_BEGIN

/* Closes the port, forgets the port choice, the link error and the transfer
 * address as a fresh load would, and searches COM1..COM4 again (re-reading
 * PARVEX_COM1..PARVEX_COM4). Result 1 when an instrument answered, else 0. */
REMOTE_API int32_t RemoteTestRescan(void);

/* Replaces the search's pauses (NULL: real sleeps). Before the library is loaded
 * the environment variable PARVEX_SCAN_PAUSE_MS (milliseconds) shortens them. */
REMOTE_API void RemoteTestSetPause(void (*pause)(int32_t ms));

/* Writes the link log to `path` (NULL: "REMOTERR.LOG" in the program folder). */
REMOTE_API void RemoteTestSetLogFile(const char* path);

/* The wait of one read or write call of the serial port in milliseconds (10 by default). */
REMOTE_API void RemoteTestSetReadWait(int32_t ms);

REMOTE_EXTERN_C_END

#endif
