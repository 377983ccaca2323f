// A TCP port for a test's own server, so that test runs side by side on one
// machine (and anything else listening there) never meet on a fixed port.
#pragma once
#include <cstdint>

// A port that the system handed out for port 0 on every local address and
// that nothing listens on at the moment; 0 when none could be had.
int32_t FreeTcpPort();
