#include "int_text.h"
