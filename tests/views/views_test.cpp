#include "views/views.h"

#include <gtest/gtest.h>
