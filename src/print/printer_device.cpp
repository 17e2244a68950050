// Printing: printer_device.
#include "menu/commands.h"
