// App: startup.
#include "app/program.h"
