// Kessrin's boundary records together with the optical catalog's records, for
// code that uses both.
#pragma once

#include "common/optical_records.h"
#include "kessrin/records.h"
