/* Test controls of the serial-link library, for the tests of this folder, which
 * link its objects statically. The shipped library does not export them: its
 * interface is the operations of remote.h. */
#ifndef REMOTE_TESTING_H
#define REMOTE_TESTING_H

#include <stdint.h>

#include "remote/export.h"

REMOTE_EXTERN_C_BEGIN

/* Closes the port, forgets the port choice, the link error and the transfer
 * address as a fresh load would, and searches COM1..COM4 again (re-reading
 * PARVEX_COM1..PARVEX_COM4). Result 1 when an instrument answered, else 0. */
int32_t RemoteTestRescan(void);

/* Replaces the search's pauses (NULL: real sleeps). Before the library is loaded
 * the environment variable PARVEX_SCAN_PAUSE_MS (milliseconds) shortens them. */
void RemoteTestSetPause(void (*pause)(int32_t ms));

/* Writes the link log to `path` (NULL: "REMOTERR.LOG" in the program folder). */
void RemoteTestSetLogFile(const char* path);

/* The wait of one read or write call of the serial port in milliseconds (10 by default). */
void RemoteTestSetReadWait(int32_t ms);

/* The port index (0 = COM1) the search started at load tries now, or -1 when no
 * search runs. Never waits. */
int32_t RemoteSearchPort(void);

REMOTE_EXTERN_C_END

#endif
