#include "real_text.h"
