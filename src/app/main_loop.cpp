// App: main_loop.
#include "app/program.h"
