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
 * never moves it. It answers 1 while the port is open and its device is there,
 * else 0, and opens nothing: a search that found no instrument stands, and no port
 * is asked again (a port that opens but never answers would keep every ask ten
 * seconds). With REMOTE_OPEN_AGAIN added to `portIndex` (the user's Initialize
 * Instrument) a port that is not open, or whose device has gone, is opened again:
 * the one the search chose, else `portIndex`; 1 when that succeeded, else 0. */
#define REMOTE_OPEN_AGAIN 0x100
REMOTE_API int32_t InitRemoteComm(int32_t baud, int32_t portIndex);

/* Link error: the last one (LinkErrorCode), and clearing it (drains the input; result 0). */
REMOTE_API int32_t GetRemoteError(void);
REMOTE_API int32_t ClearRemoteError(void);

/* One wait for an action of many requests. While the latch is armed, the first
 * request that fails (not written, or not answered) stops it: the state becomes
 * REMOTE_ASKING_STOPPED plus that request's link error. A stopped latch sends no
 * request; each fails at once with that link error, as if it too had gone
 * unanswered. Off, every request is sent. SetAskingLatch answers the state it
 * replaced. */
#define REMOTE_ASKING_OFF 0
#define REMOTE_ASKING_ARMED 1
#define REMOTE_ASKING_STOPPED 0x100
REMOTE_API int32_t SetAskingLatch(int32_t state);
REMOTE_API int32_t GetAskingLatch(void);

/* Slave parameters: 0 firmware version x 1000, 4 transfer-buffer address, 24 (index
 * = head) estimated time to complete in tenths of a second. 0 on failure. */
REMOTE_API int32_t GetSlaveParameter(int32_t parameter, int32_t index);
/* Always 0 (the function has no result); success shows only in the link error. */
REMOTE_API int32_t SetSlaveParameter(int32_t parameter, int32_t second, int32_t third);

/* ---- Instrument and run control ---- */

/* Command (InstrumentControlCommand), head 0 or 1, value (see the command). The
 * instrument's 16-bit reply, non-zero when accepted; 0 on failure. */
REMOTE_API int32_t InstrumentControl(int32_t command, int32_t head, int32_t value);
/* The status word (InstStatusBits); 0 on failure. */
REMOTE_API int32_t GetInstrumentStatus(void);
/* Non-zero when done; 0 on failure. */
REMOTE_API int32_t ClearRunProtocol(int32_t head, int32_t slot);
/* 1 when the record was filled, else 0 (the record is then left as it was). */
REMOTE_API int32_t GetHeadStatus2(RemoteHeadStatusRec2* status, int32_t head);
REMOTE_API int32_t GetHeadStatus(RemoteHeadStatusRec* status, int32_t head);
/* Writes the protocol to the instrument's transfer buffer, then stores it at the
 * head and slot; 1 when the instrument accepted it, else 0. A record of more than
 * 12 cycles or a cycle of more than 9 steps is refused before anything is sent. */
REMOTE_API int32_t StoreRunProtocol2(const RunProtocolRec* protocol, int32_t head, int32_t slot);
/* Format 1: more than 9 cycles or a cycle of more than 9 steps is refused. */
REMOTE_API int32_t StoreRunProtocol(const RemoteProtocolRec* protocol, int32_t head, int32_t slot);

/* ---- Protocols, folders, users and items kept on the instrument ---- */

REMOTE_API int32_t StoreProtocol(const RemoteProtocolRec* protocol, int32_t protocolHandle);
REMOTE_API int32_t StoreProtocol2(const RunProtocolRec* protocol, int32_t protocolHandle);
/* Inserts answer the new 16-bit handle, or 0xFFFF on failure. */
REMOTE_API int32_t InsertProtocol(const RemoteProtocolRec* protocol, int32_t first, int32_t second);
REMOTE_API int32_t InsertProtocol2(const RunProtocolRec* protocol, int32_t first, int32_t second);
/* `name` is a 25-byte folder name field. */
REMOTE_API int32_t InsertFolder(const char* name, int32_t first, int32_t second);
REMOTE_API int32_t InsertUser(const RemoteUserRec* user, int32_t value);
/* 1 when the record was fetched and decoded, else 0. */
REMOTE_API int32_t GetProtocol(RemoteProtocolRec* protocol, int32_t protocolHandle);
REMOTE_API int32_t GetProtocol2(RunProtocolRec* protocol, int32_t protocolHandle);
REMOTE_API int32_t GetUser(RemoteUserRec* user, int32_t userHandle);
/* `name` receives 25 bytes. */
REMOTE_API int32_t GetFolder(char* name, int32_t folderHandle);
/* Handle lookups by terminated name: the handle; 0xFFFF when the name could not
 * be written, 0 when the lookup failed. */
REMOTE_API int32_t GetFolderHandle(const char* name);
REMOTE_API int32_t GetProtocolHandle(const char* name);
REMOTE_API int32_t GetUserHandle(const char* name);
REMOTE_API int32_t GetItemCount(int32_t handle, int32_t selector);
/* `handles` must hold REMOTE_ITEM_LIST_CAPACITY values; answers the count copied. */
REMOTE_API int32_t GetItemList(uint16_t* handles, int32_t handle, int32_t selector);
/* `name` must hold REMOTE_ITEM_NAME_CAPACITY bytes; a longer name is refused
 * (link error 9). 1 / 0. */
REMOTE_API int32_t GetItemName(char* name, int32_t itemHandle);
REMOTE_API int32_t GetItemType(int32_t itemHandle);
REMOTE_API int32_t DeleteItem(int32_t itemHandle);

/* ---- Texts ---- */

/* "Torvane Version 2.032": the text length plus 1, at most the capacity; 0 on failure. */
REMOTE_API int32_t GetPCRVersion(char* text, int32_t capacity);
/* The announced byte count, at most the capacity; 0 on failure. */
REMOTE_API int32_t GetPCRSerNum(char* text, int32_t capacity);
/* "REMOTE.DLL Version 2.007": 24, at most the capacity. */
REMOTE_API int32_t GetDLLVersion(char* text, int32_t capacity);
/* Copies "REMOTE.DLL" and its terminator (REMOTE_DLL_NAME_SIZE bytes); answers 11. */
REMOTE_API int32_t GetDLLName(char* name);
/* 11, at most the capacity. */
REMOTE_API int32_t GetDLLName2(char* name, int32_t capacity);

REMOTE_EXTERN_C_END

#endif
