// The two-page title screen.
#include "console/console.h"
