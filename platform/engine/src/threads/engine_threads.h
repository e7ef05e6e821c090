// The engine's own threads (IO and file), started and stopped with the engine.
#pragma once

#include "include/cef_task.h"

namespace engine::threads {

// Starts the IO thread and the file thread (which serves every file and
// process-launcher thread id). Repeated calls do nothing.
void Start();
// Runs the tasks already due on each thread, releases the delayed ones and
// joins them. Repeated calls do nothing.
void Stop();
bool Running();

}  // namespace engine::threads
