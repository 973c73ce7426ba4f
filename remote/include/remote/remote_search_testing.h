/* Test control of the serial-link library. The program never uses it: it lives in
 * the environment, not among the library's exports, whose list is the library's
 * interface and nothing more. A test process loads the library once and starts the
 * program many times; a start that is to find its instrument as a newly started
 * program does is preceded by the search that the library makes as it loads. */
#ifndef REMOTE_REMOTE_SEARCH_TESTING_H
#define REMOTE_REMOTE_SEARCH_TESTING_H

#include <stdio.h>
#include <stdlib.h>

/* A number; when it differs from its value at the library's last search, the next
 * InitRemoteComm first searches COM1..COM4 again, as at the library's load (the port
 * closed, its choice and the link error forgotten, PARVEX_COM1..4 read again). */
#define REMOTE_SEARCH_AGAIN_VARIABLE "PARVEX_SEARCH_AGAIN"

/* The next InitRemoteComm is preceded by a search, as at the library's load. */
static inline void RemoteTestSearchAgain(void) {
    const char* text = getenv(REMOTE_SEARCH_AGAIN_VARIABLE);
    char next[24];
    snprintf(next, sizeof next, "%ld", (text != NULL ? strtol(text, NULL, 10) : 0) + 1);
    setenv(REMOTE_SEARCH_AGAIN_VARIABLE, next, 1);
}

#endif /* REMOTE_REMOTE_SEARCH_TESTING_H */
