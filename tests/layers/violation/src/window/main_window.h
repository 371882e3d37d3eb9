#pragma once

#include "tab/tab_private.h"
#include "tab/wrong_way.h"
