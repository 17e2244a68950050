// App: main_screen.
#include "app/program.h"
