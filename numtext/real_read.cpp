#include "real_read.h"
