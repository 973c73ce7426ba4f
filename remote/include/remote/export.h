/* Symbol export and C linkage for the serial-link library. */
#ifndef REMOTE_EXPORT_H
#define REMOTE_EXPORT_H

#if defined(__GNUC__)
/* Keeps the symbol exported even when the build hides symbols by default. */
#define REMOTE_API __attribute__((visibility("default")))
#else
#define REMOTE_API
#endif

#ifdef __cplusplus
#define REMOTE_EXTERN_C_BEGIN extern "C" {
#define REMOTE_EXTERN_C_END }
#else
#define REMOTE_EXTERN_C_BEGIN
#define REMOTE_EXTERN_C_END
#endif

#ifdef __cplusplus
#define REMOTE_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
/* C spells the check as the C11 keyword, which needs no header. */
#define REMOTE_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#endif
