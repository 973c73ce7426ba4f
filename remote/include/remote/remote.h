/* The serial-link library: the thermal cycler's operations over the serial line.
 * Every argument and result is a 32-bit value; where a result is a 16-bit value,
 * 0 means failure and its cause is the last link error (GetRemoteError). */
#ifndef REMOTE_REMOTE_H
#define REMOTE_REMOTE_H

#include <stdint.h>

#include "remote/export.h"
#include "remote/records.h"

REMOTE_EXTERN_C_BEGIN

/* Port: the library chooses its port itself when it is loaded; afterwards this
 * only answers 1. */
REMOTE_API int32_t InitRemoteComm(int32_t baud, int32_t portIndex);

/* Link error: the last one (LinkErrorCode), and clearing it (drains the input; result 0). */
REMOTE_API int32_t GetRemoteError(void);
REMOTE_API int32_t ClearRemoteError(void);

/* Slave parameters: 0 firmware version x 1000, 4 transfer-buffer address, 24 (index
 * = head) estimated time to complete in tenths of a second. 0 on failure. */
REMOTE_API int32_t GetSlaveParameter(int32_t parameter, int32_t index);
/* Always 0 (the function has no result); success shows only in the link error. */
REMOTE_API int32_t SetSlaveParameter(int32_t parameter, int32_t second, int32_t third);

REMOTE_EXTERN_C_END

#endif
