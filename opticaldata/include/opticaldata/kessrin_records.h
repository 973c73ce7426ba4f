// Kessrin's boundary records for code that also uses the optical catalog's
// records. Both name a response-matrix element record at global scope; the
// library's is seen here under another name so that the two can meet in one file.
#pragma once

#include "common/optical_records.h"

#define ResponseMatrixElementRecB KessrinResponseMatrixElementRecB
#include "kessrin/records.h"
#undef ResponseMatrixElementRecB
