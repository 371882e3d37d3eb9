#pragma once

#include "tab/wrong_way.h"
#include "tab/tab_private.h"
