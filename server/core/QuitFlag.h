// The process-wide quit flag: set only by the console-signal handler (on a
// thread of its own), read by the main loop before every frame.
#pragma once

#include <atomic>

extern std::atomic<bool> g_bQuit;
