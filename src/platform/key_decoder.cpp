// Terminal input decoding.
#include "platform/key_decoder.h"
