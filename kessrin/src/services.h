// The service objects other than the document. Each export that needs one answers
// 1000 while the application object holds none.
#pragma once

#include "camera_emulator.h"
#include "run_time_exec.h"
