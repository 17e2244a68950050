// Persian text: text_order.
#include "persian/text_order.h"
