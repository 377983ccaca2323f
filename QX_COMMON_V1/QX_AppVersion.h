// The program's own version text.
#pragma once

#define QX_APP_VERSION "5.0.017.0"
