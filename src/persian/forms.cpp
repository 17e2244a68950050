// Persian text: forms.
#include "persian/forms.h"
