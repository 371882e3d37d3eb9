#pragma once

// A higher part including a lower one: allowed.
#include "platform/app/app_core.h"
