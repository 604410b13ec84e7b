#include "real_digits.h"
