// FreeUdpPort: UDP ports for servers under test that no other test takes.
#pragma once

// A UDP port on which nothing listens right now, on any local address, and
// which no other process of the test suite is handed while this one lives.
// Ports come from outside the system's ephemeral range (so no socket bound to
// port 0 is ever given one), from a block of ports that this process holds a
// lock on; 0 when none can be found.
int FindFreeUdpPort();
